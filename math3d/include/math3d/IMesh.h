#pragma once

// The mesh interface the renderer plug-in reads meshes through. The order of
// the virtual operations is part of the plug-in boundary: new operations go
// at the end.

#include "math3d/PluginRecords.h"
#include "math3d/TextureSection.h"
#include "math3d/vector3.h"

#include <cstdint>

namespace Mesh {

// The index of a face corner whose vertex was deleted.
inline constexpr uint32_t kNoVertex = 0xFFFFFFFF;

class IMesh {
public:
    virtual ~IMesh() = default;

    // Append a vertex and return its index.
    virtual uint32_t AddVertex(const vector3& position) = 0;
    virtual uint32_t AddVertex(const tVertex& vertex) = 0;
    virtual uint32_t AddVertex(float x, float y, float z) = 0;
    // Insert before `index`, moving the faces' indices along with their
    // vertices; returns `index`, or the vertex count (changing nothing) when
    // index is not below it.
    virtual uint32_t InsertVertex(uint32_t index, const vector3& position) = 0;
    virtual uint32_t InsertVertex(uint32_t index, const tVertex& vertex) = 0;
    virtual uint32_t InsertVertex(uint32_t index, float x, float y, float z) = 0;
    // Appends copies of the point until `index` exists, then moves it there.
    virtual void SetVertex(uint32_t index, float x, float y, float z) = 0;
    // Faces keep pointing at their vertices; those at the removed one point
    // nowhere (0xFFFFFFFF) and stay.
    virtual void DeleteVertex(uint32_t index) = 0;

    // Append a copy and return its index; out-of-range corners are logged
    // and kept.
    virtual uint32_t AddFace(const tFace& face) = 0;
    // As InsertVertex, for faces.
    virtual uint32_t InsertFace(uint32_t index, const tFace& face) = 0;
    // Removes the face stored at that address; any other pointer does nothing.
    virtual void DeleteFace(const tFace* face) = 0;
    // The corners are top-left, top-right, bottom-left, bottom-right; two
    // faces (n, n+1, n+2) and (n+2, n+1, n+3). Returns n, the first new
    // vertex.
    virtual uint32_t AddQuad(const vector3& p0, float u0, float v0, const vector3& p1, float u1,
                             float v1, const vector3& p2, float u2, float v2, const vector3& p3,
                             float u3, float v3) = 0;
    virtual uint32_t AddQuad(const vector3& p0, const vector3& p1, const vector3& p2,
                             const vector3& p3, const TextureSection& section) = 0;
    // With the faces' default texture coordinates.
    virtual uint32_t AddQuad(const vector3& p0, const vector3& p1, const vector3& p2,
                             const vector3& p3) = 0;
    // Corner k takes the section corner ck: 0 top-left, 1 top-right,
    // 2 bottom-left, 3 bottom-right.
    virtual uint32_t AddTriangle(const vector3& p0, const vector3& p1, const vector3& p2,
                                 const TextureSection& section, int c0, int c1, int c2) = 0;
    virtual uint32_t AddTriangle(const vector3& p0, float u0, float v0, const vector3& p1, float u1,
                                 float v1, const vector3& p2, float u2, float v2) = 0;
    virtual void ClearFaces() = 0;
    // Flat normals; run after building or changing the mesh.
    virtual void CalculateNormals() = 0;
    virtual void CalculateBoundingBox() = 0;
    // The face nearest to start that the line (or the segment, end
    // excluded) meets from its front; `normal`, when given, receives that
    // face's stored corner-0 normal. Nothing is written without a hit.
    virtual bool IntersectLine(const vector3& start, const vector3& end, vector3& hit,
                               vector3* normal) const = 0;
    virtual bool IntersectSegment(const vector3& start, const vector3& end, vector3& hit,
                                  vector3* normal) const = 0;

    virtual uint32_t FaceCount() const = 0;
    // Out of range: a shared default face, logged as an error.
    virtual tFace& Face(uint32_t index) = 0;
    virtual const tFace& Face(uint32_t index) const = 0;
    virtual uint32_t VertexCount() const = 0;
    // Out of range: a shared zero vertex.
    virtual tVertex& Vertex(uint32_t index) = 0;
    virtual const tVertex& Vertex(uint32_t index) const = 0;
};

} // namespace Mesh
