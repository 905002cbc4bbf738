/*
 * Edits an indexed triangle mesh and finds where a line or segment hits it. Faces refer to
 * vertices by number, so inserting or deleting a vertex also renumbers the face corners, and a
 * corner whose vertex is deleted becomes Mesh::kNoVertex. The quad and triangle builders append
 * vertices before the faces that name them, because AddFace checks corners against the current
 * vertex count. Normals and the bounding box do not follow these edits: CalculateNormals and
 * CalculateBoundingBox must run again, and Pick hands out the stored face normal as it is.
 */
#include "math3d/BMesh.h"

#include "foundation/DebugLog.h"
#include "math3d/Geometry.h"

#include <type_traits>

namespace {

// Beyond any squared distance a pick can report.
constexpr float kFarAway = 6e9f;

// Logs every corner of the face that names no vertex; the face stays.
void LogBadCorners(const Mesh::tFace& face, uint32_t vertexCount) {
    for (int k = 0; k < 3; ++k) {
        if (face.index[k] >= vertexCount) {
            LogToViewer("BMesh::AddFace Vertex Index out of bounds Nr %d - %d > %d", k,
                        static_cast<int32_t>(face.index[k]), static_cast<int32_t>(vertexCount));
        }
    }
}

// Applies `change` to every corner index of every face, except the corners
// that point nowhere: they keep pointing nowhere.
template <typename Faces, typename Change> void ForEachCorner(Faces& faces, Change change) {
    for (Mesh::tFace& face : faces) {
        for (uint32_t& index : face.index) {
            if (index != Mesh::kNoVertex) {
                index = change(index);
            }
        }
    }
}

// The stored record, or a default that lives for the whole run. The const
// and the mutable twin instantiate this apart, so each has its own default;
// it is reset on every return, so what a caller wrote into it cannot change
// later answers.
template <typename Record, typename Records>
Record& AtOrFallback(Records& records, uint32_t index) {
    if (index < records.size()) {
        return records[index];
    }
    // Out-of-range calls of one instantiation share this object, so a reference kept from one such
    // call sees the reset made by the next.
    static std::remove_const_t<Record> fallback;
    fallback = std::remove_const_t<Record>();
    return fallback;
}

void LogIfNoFace(uint32_t index, uint32_t faceCount) {
    if (index >= faceCount) {
        LogErrorToViewer("BMesh::Face: Accessing Face index out of bounds");
    }
}

} // namespace

uint32_t BMesh::AddVertex(const vector3& position) { return AddVertex(Mesh::tVertex(position)); }

uint32_t BMesh::AddVertex(const Mesh::tVertex& vertex) {
    m_Vertices.push_back(vertex);
    return static_cast<uint32_t>(m_Vertices.size() - 1);
}

uint32_t BMesh::AddVertex(float x, float y, float z) {
    return AddVertex(Mesh::tVertex(vector3(x, y, z)));
}

uint32_t BMesh::InsertVertex(uint32_t index, const vector3& position) {
    return InsertVertexRecord(index, Mesh::tVertex(position));
}

uint32_t BMesh::InsertVertex(uint32_t index, const Mesh::tVertex& vertex) {
    return InsertVertexRecord(index, vertex);
}

uint32_t BMesh::InsertVertex(uint32_t index, float x, float y, float z) {
    return InsertVertexRecord(index, Mesh::tVertex(vector3(x, y, z)));
}

uint32_t BMesh::InsertVertexRecord(uint32_t index, const Mesh::tVertex& vertex) {
    // An index equal to the count is refused as well, so this cannot append; the returned count,
    // one past the last vertex, signals the refusal.
    if (index >= VertexCount()) {
        return VertexCount();
    }
    m_Vertices.insert(m_Vertices.begin() + index, vertex);
    // The vertices from index on have moved up by one, so their corners follow: inserting at 2
    // turns corners 1, 2, 3 into 1, 3, 4.
    ForEachCorner(m_Faces, [index](uint32_t i) { return i >= index ? i + 1 : i; });
    return index;
}

void BMesh::SetVertex(uint32_t index, float x, float y, float z) {
    const Mesh::tVertex vertex(vector3(x, y, z));
    // Gaps are filled with the same position: with 2 vertices, index 4 appends numbers 2, 3 and 4,
    // all alike.
    while (VertexCount() <= index) {
        m_Vertices.push_back(vertex);
    }
    m_Vertices[index] = vertex;
}

void BMesh::DeleteVertex(uint32_t index) {
    if (index >= VertexCount()) {
        return;
    }
    m_Vertices.erase(m_Vertices.begin() + index);
    // Deleting 2 turns corners 1, 2, 3 into 1, kNoVertex, 2; the face itself stays, so face
    // numbers do not change.
    ForEachCorner(m_Faces, [index](uint32_t i) {
        return i > index ? i - 1 : (i == index ? Mesh::kNoVertex : i);
    });
}

uint32_t BMesh::AddFace(const Mesh::tFace& face) {
    m_Faces.push_back(face);
    LogBadCorners(face, VertexCount());
    return static_cast<uint32_t>(m_Faces.size() - 1);
}

uint32_t BMesh::InsertFace(uint32_t index, const Mesh::tFace& face) {
    if (index >= FaceCount()) {
        return FaceCount();
    }
    m_Faces.insert(m_Faces.begin() + index, face);
    LogBadCorners(face, VertexCount());
    return index;
}

// The face is found by its address inside the mesh, so a copy with equal contents, a null pointer
// or the fallback from Face removes nothing. Erasing shifts later faces down by one, so pointers
// and numbers taken for them before no longer hold.
void BMesh::DeleteFace(const Mesh::tFace* face) {
    // Addresses compared for equality only: `<` on a pointer into another
    // object is not defined.
    for (auto it = m_Faces.begin(); it != m_Faces.end(); ++it) {
        if (&*it == face) {
            m_Faces.erase(it);
            return;
        }
    }
}

uint32_t BMesh::AppendQuad(const vector3 (&points)[4], const UV* uv) {
    const uint32_t n = AddVertex(points[0]);
    AddVertex(points[1]);
    AddVertex(points[2]);
    AddVertex(points[3]);
    // Both triangles share the edge between points 1 and 2 and run round the quad the same way;
    // for n = 4 they are 4, 5, 6 and 6, 5, 7.
    static constexpr uint32_t kCorners[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (const auto& corners : kCorners) {
        Mesh::tFace face(n + corners[0], n + corners[1], n + corners[2]);
        // Without uv both triangles keep the face defaults (0, 0), (1, 0), (1, 1).
        if (uv != nullptr) {
            for (int k = 0; k < 3; ++k) {
                face.u[k] = uv[corners[k]].u;
                face.v[k] = uv[corners[k]].v;
            }
        }
        AddFace(face);
    }
    return n;
}

uint32_t BMesh::AppendTriangle(const vector3 (&points)[3], const UV (&uv)[3]) {
    const uint32_t n = AddVertex(points[0]);
    AddVertex(points[1]);
    AddVertex(points[2]);
    Mesh::tFace face(n, n + 1, n + 2);
    for (int k = 0; k < 3; ++k) {
        face.u[k] = uv[k].u;
        face.v[k] = uv[k].v;
    }
    AddFace(face);
    return n;
}

uint32_t BMesh::AddQuad(const vector3& p0, float u0, float v0, const vector3& p1, float u1,
                        float v1, const vector3& p2, float u2, float v2, const vector3& p3,
                        float u3, float v3) {
    const UV uv[4] = {{u0, v0}, {u1, v1}, {u2, v2}, {u3, v3}};
    return AppendQuad({p0, p1, p2, p3}, uv);
}

uint32_t BMesh::AddQuad(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3,
                        const TextureSection& section) {
    vector2 corners[4];
    // The corners arrive as top left, top right, bottom left, bottom right, so p0 to p3 must come
    // in that order.
    section.GetCorners(corners[0], corners[1], corners[2], corners[3]);
    UV uv[4];
    for (int k = 0; k < 4; ++k) {
        uv[k] = {corners[k].x, corners[k].y};
    }
    return AppendQuad({p0, p1, p2, p3}, uv);
}

uint32_t BMesh::AddQuad(const vector3& p0, const vector3& p1, const vector3& p2,
                        const vector3& p3) {
    return AppendQuad({p0, p1, p2, p3}, nullptr);
}

uint32_t BMesh::AddTriangle(const vector3& p0, const vector3& p1, const vector3& p2,
                            const TextureSection& section, int c0, int c1, int c2) {
    vector2 corners[4];
    section.GetCorners(corners[0], corners[1], corners[2], corners[3]);
    // A corner number outside 0..3 names no section corner: that corner keeps
    // the face's default coordinate.
    const Mesh::tFace defaults;
    // Numbers 0 to 3 pick top left, top right, bottom left and bottom right.
    const int numbers[3] = {c0, c1, c2};
    UV uv[3];
    for (int k = 0; k < 3; ++k) {
        const bool known = numbers[k] >= 0 && numbers[k] <= 3;
        uv[k] = known ? UV{corners[numbers[k]].x, corners[numbers[k]].y}
                      : UV{defaults.u[k], defaults.v[k]};
    }
    return AppendTriangle({p0, p1, p2}, uv);
}

uint32_t BMesh::AddTriangle(const vector3& p0, float u0, float v0, const vector3& p1, float u1,
                            float v1, const vector3& p2, float u2, float v2) {
    return AppendTriangle({p0, p1, p2}, {{u0, v0}, {u1, v1}, {u2, v2}});
}

void BMesh::ClearFaces() { m_Faces.clear(); }

void BMesh::CalculateNormals() {
    for (Mesh::tFace& face : m_Faces) {
        face.CalculateNormal(*this, false);
    }
}

void BMesh::CalculateBoundingBox() {
    // Starting from a reset box lets it shrink after vertices were moved or deleted; vertices used
    // by no face count too.
    m_BoundingBox.Reset();
    for (const Mesh::tVertex& vertex : m_Vertices) {
        m_BoundingBox.AddPoint(vertex.position);
    }
}

// Tests the faces in turn and keeps the hit nearest to start. On a miss hit and normal stay
// untouched. hit must not refer to start or end, since it is written while both are still needed
// for later faces.
bool BMesh::Pick(TriangleTest test, const vector3& start, const vector3& end, vector3& hit,
                 vector3* normal) const {
    float best = kFarAway;
    bool found = false;
    for (const Mesh::tFace& face : m_Faces) {
        vector3 candidate;
        if (!test(start, end, Vertex(face.index[0]).position, Vertex(face.index[1]).position,
                  Vertex(face.index[2]).position, candidate)) {
            continue;
        }
        const float distance = (start - candidate).lengthSquared();
        // Strictly less, so of two faces hit at the same distance the first stored wins. The
        // starting limit 6e9 is a squared distance: hits about 77,460 units or more from start are
        // not reported.
        if (distance < best) {
            best = distance;
            hit = candidate;
            found = true;
            if (normal != nullptr) {
                *normal = face.normal[0];
            }
        }
    }
    return found;
}

bool BMesh::IntersectLine(const vector3& start, const vector3& end, vector3& hit,
                          vector3* normal) const {
    return Pick(lineTriangleIntersect, start, end, hit, normal);
}

bool BMesh::IntersectSegment(const vector3& start, const vector3& end, vector3& hit,
                             vector3* normal) const {
    return Pick(segmentTriangleIntersect, start, end, hit, normal);
}

uint32_t BMesh::FaceCount() const { return static_cast<uint32_t>(m_Faces.size()); }

// The reference points into the vector, so adding, inserting or deleting faces can invalidate it.
// Past the end, writes go to the fallback and are lost on the next such call.
Mesh::tFace& BMesh::Face(uint32_t index) {
    LogIfNoFace(index, FaceCount());
    return AtOrFallback<Mesh::tFace>(m_Faces, index);
}

const Mesh::tFace& BMesh::Face(uint32_t index) const {
    LogIfNoFace(index, FaceCount());
    return AtOrFallback<const Mesh::tFace>(m_Faces, index);
}

uint32_t BMesh::VertexCount() const { return static_cast<uint32_t>(m_Vertices.size()); }

// Works like Face, but an index past the end is not logged.
Mesh::tVertex& BMesh::Vertex(uint32_t index) {
    return AtOrFallback<Mesh::tVertex>(m_Vertices, index);
}

const Mesh::tVertex& BMesh::Vertex(uint32_t index) const {
    return AtOrFallback<const Mesh::tVertex>(m_Vertices, index);
}
