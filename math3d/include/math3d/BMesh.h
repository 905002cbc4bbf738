#pragma once

// The engine's triangle mesh: vertex and face arrays on the global heap and
// a bounding box. Nothing forces a face's indices to be valid; operations
// that meet an invalid one log it and go on.

#include "foundation/GlobalAllocator.h"
#include "math3d/BoundingBox.h"
#include "math3d/IMesh.h"

#include <vector>

class BMesh : public Mesh::IMesh {
public:
    BMesh() = default;
    ~BMesh() override = default;

    uint32_t AddVertex(const vector3& position) override;
    uint32_t AddVertex(const Mesh::tVertex& vertex) override;
    uint32_t AddVertex(float x, float y, float z) override;
    uint32_t InsertVertex(uint32_t index, const vector3& position) override;
    uint32_t InsertVertex(uint32_t index, const Mesh::tVertex& vertex) override;
    uint32_t InsertVertex(uint32_t index, float x, float y, float z) override;
    void SetVertex(uint32_t index, float x, float y, float z) override;
    void DeleteVertex(uint32_t index) override;

    uint32_t AddFace(const Mesh::tFace& face) override;
    uint32_t InsertFace(uint32_t index, const Mesh::tFace& face) override;
    void DeleteFace(const Mesh::tFace* face) override;
    uint32_t AddQuad(const vector3& p0, float u0, float v0, const vector3& p1, float u1, float v1,
                     const vector3& p2, float u2, float v2, const vector3& p3, float u3,
                     float v3) override;
    uint32_t AddQuad(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3,
                     const TextureSection& section) override;
    uint32_t AddQuad(const vector3& p0, const vector3& p1, const vector3& p2,
                     const vector3& p3) override;
    uint32_t AddTriangle(const vector3& p0, const vector3& p1, const vector3& p2,
                         const TextureSection& section, int c0, int c1, int c2) override;
    uint32_t AddTriangle(const vector3& p0, float u0, float v0, const vector3& p1, float u1,
                         float v1, const vector3& p2, float u2, float v2) override;
    void ClearFaces() override;
    void CalculateNormals() override;
    void CalculateBoundingBox() override;
    bool IntersectLine(const vector3& start, const vector3& end, vector3& hit,
                       vector3* normal) const override;
    bool IntersectSegment(const vector3& start, const vector3& end, vector3& hit,
                          vector3* normal) const override;

    uint32_t FaceCount() const override;
    Mesh::tFace& Face(uint32_t index) override;
    const Mesh::tFace& Face(uint32_t index) const override;
    uint32_t VertexCount() const override;
    Mesh::tVertex& Vertex(uint32_t index) override;
    const Mesh::tVertex& Vertex(uint32_t index) const override;

    // As the last CalculateBoundingBox left it.
    const BoundingBox& GetBoundingBox() const { return m_BoundingBox; }

private:
    // A triangle test of geometry: start, end, the three corners, the hit.
    using TriangleTest = bool (*)(const vector3&, const vector3&, const vector3&, const vector3&,
                                  const vector3&, vector3&);
    // The texture coordinates of one corner.
    struct UV {
        float u;
        float v;
    };

    uint32_t InsertVertexRecord(uint32_t index, const Mesh::tVertex& vertex);
    // Through the virtual AddVertex and AddFace, so a derived mesh's
    // versions apply; without coordinates the faces keep their defaults.
    uint32_t AppendQuad(const vector3 (&points)[4], const UV* uv);
    uint32_t AppendTriangle(const vector3 (&points)[3], const UV (&uv)[3]);
    bool Pick(TriangleTest test, const vector3& start, const vector3& end, vector3& hit,
              vector3* normal) const;

    std::vector<Mesh::tVertex, VQ::GlobalAllocator<Mesh::tVertex>> m_Vertices;
    std::vector<Mesh::tFace, VQ::GlobalAllocator<Mesh::tFace>> m_Faces;
    BoundingBox m_BoundingBox;
};
