/*
 * Exercises building a triangle mesh, editing its vertices and faces, calculating normals and
 * bounds, and picking with lines and segments. Faces refer to vertices by index, so most editing
 * tests check that those indices still lead to the same corners afterwards, or to the "no vertex"
 * mark when the corner is gone. Bad indices do not throw: depending on the call they are logged,
 * ignored or answered with a default object, and the log fixture captures the exact text. Normals
 * are stored in the faces and must be calculated before picking can report useful ones.
 */
#include "MathExpect.h"
#include "SinkCapture.h"

#include "math3d/BMesh.h"

#include <array>
#include <memory>

namespace {

using Indices = std::array<uint32_t, 3>;

Indices IndicesOf(const Mesh::tFace& face) { return {face.index[0], face.index[1], face.index[2]}; }

// Compares exactly, because texture coordinates are expected to be copied and not computed.
void ExpectUV(const Mesh::tFace& face, const std::array<vector2, 3>& uv) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(face.u[k], uv[k].x);
        EXPECT_EQ(face.v[k], uv[k].y);
    }
}

// A default face is not blank: it names vertices 0, 1, 2 and carries the texture corners (0, 0),
// (1, 0), (1, 1). Only its normals and value are zero.
void ExpectDefaultFace(const Mesh::tFace& face) {
    EXPECT_EQ(IndicesOf(face), (Indices{0, 1, 2}));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(face.color[k], 0xFFFFFFFFu);
        EXPECT_EQ(face.reserved[k], -1);
        ExpectNear(face.normal[k], {0, 0, 0});
    }
    EXPECT_EQ(face.value, 0);
    ExpectUV(face, {{{0, 0}, {1, 0}, {1, 1}}});
}

BMesh MeshOfVertices(uint32_t count) {
    BMesh mesh;
    // Each vertex has its own index as x, so a test can tell from the position which vertex moved
    // where.
    for (uint32_t i = 0; i < count; ++i) {
        mesh.AddVertex(static_cast<float>(i), 0, 0);
    }
    return mesh;
}

// Two triangles facing +z, one at z = 0 and one at z = 1, in the given order.
BMesh StackedTriangles(float firstZ, float secondZ) {
    BMesh mesh;
    for (const float z : {firstZ, secondZ}) {
        mesh.AddTriangle({0, 0, z}, 0, 0, {1, 0, z}, 1, 0, {0, 1, z}, 0, 1);
    }
    // New faces have zero normals, and picking reports the stored normal, so this has to run
    // before the mesh is handed out.
    mesh.CalculateNormals();
    return mesh;
}

// Counts the calls the quad and triangle builders make through the two
// virtual operations they must use.
class CountingMesh : public BMesh {
public:
    using BMesh::AddVertex;
    // Counts and then forwards, so the mesh is still really built. Declaring this overload hides
    // the other AddVertex forms of the base class, which the using declaration brings back.
    uint32_t AddVertex(const vector3& position) override {
        ++vertexCalls;
        return BMesh::AddVertex(position);
    }
    uint32_t AddFace(const Mesh::tFace& face) override {
        ++faceCalls;
        return BMesh::AddFace(face);
    }
    int vertexCalls = 0;
    int faceCalls = 0;
};

} // namespace

using BMeshLog = SinkCapture;

TEST(BMesh, QuadsAreTwoFacesOverFourNewVertices) {
    BMesh mesh;
    // The result is the index of the first new vertex, not of a face. Each quad adds four
    // vertices, hence 0, 4 and 8 in this test.
    EXPECT_EQ(mesh.AddQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 0u);
    ASSERT_EQ(mesh.VertexCount(), 4u);
    ASSERT_EQ(mesh.FaceCount(), 2u);
    EXPECT_EQ(IndicesOf(mesh.Face(0)), (Indices{0, 1, 2}));
    // The second triangle runs 2, 1, 3 and not 1, 2, 3, so that both halves wind the same way and
    // face +z.
    EXPECT_EQ(IndicesOf(mesh.Face(1)), (Indices{2, 1, 3}));
    // Without given coordinates, both faces keep the default ones. The texture is therefore not
    // spread across the quad as a whole.
    ExpectUV(mesh.Face(1), {{{0, 0}, {1, 0}, {1, 1}}});
    ExpectNear(mesh.Vertex(3).position, {1, 1, 0});

    EXPECT_EQ(mesh.AddQuad({0, 0, 1}, 0.1f, 0.2f, {1, 0, 1}, 0.3f, 0.4f, {0, 1, 1}, 0.5f, 0.6f,
                           {1, 1, 1}, 0.7f, 0.8f),
              4u);
    EXPECT_EQ(IndicesOf(mesh.Face(3)), (Indices{6, 5, 7}));
    ExpectUV(mesh.Face(2), {{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}});
    // Coordinates follow the corners, so face 3 lists those of corners 2, 1 and 3 in that order.
    ExpectUV(mesh.Face(3), {{{0.5f, 0.6f}, {0.3f, 0.4f}, {0.7f, 0.8f}}});

    TextureSection section;
    section.uLeft = 0.25f;
    section.uRight = 0.75f;
    section.vTop = 0.125f;
    section.vBottom = 0.5f;
    EXPECT_EQ(mesh.AddQuad({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}, section), 8u);
    // The section's corners are numbered 0 left top, 1 right top, 2 left bottom and 3 right
    // bottom.
    ExpectUV(mesh.Face(4), {{{0.25f, 0.125f}, {0.75f, 0.125f}, {0.25f, 0.5f}}});
    ExpectUV(mesh.Face(5), {{{0.25f, 0.5f}, {0.75f, 0.125f}, {0.75f, 0.5f}}});

    // Corner numbers pick section corners; one outside 0..3 keeps the default.
    EXPECT_EQ(mesh.AddTriangle({0, 0, 3}, {1, 0, 3}, {0, 1, 3}, section, 3, 0, 7), 12u);
    EXPECT_EQ(IndicesOf(mesh.Face(6)), (Indices{12, 13, 14}));
    // Corner 3 gives (0.75, 0.5) and corner 0 gives (0.25, 0.125). There is no corner 7, so the
    // third vertex keeps its default (1, 1).
    ExpectUV(mesh.Face(6), {{{0.75f, 0.5f}, {0.25f, 0.125f}, {1, 1}}});
}

TEST(BMesh, BuildersGoThroughTheVirtualVertexAndFaceOperations) {
    CountingMesh mesh;
    Mesh::IMesh& asInterface = mesh;
    asInterface.AddQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    asInterface.AddQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, TextureSection());
    asInterface.AddTriangle({0, 0, 0}, 0, 0, {1, 0, 0}, 1, 0, {0, 1, 0}, 0, 1);
    asInterface.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, TextureSection(), 0, 1, 2);
    // Two quads with four vertices and two triangles with three make 14. The faces are 2 + 2 + 1 +
    // 1 = 6. A builder that wrote to the storage directly would bypass overrides and lower these
    // counts.
    EXPECT_EQ(mesh.vertexCalls, 14);
    EXPECT_EQ(mesh.faceCalls, 6);
}

TEST_F(BMeshLog, FacesWithCornersOutsideTheMeshAreLoggedAndKept) {
    BMesh mesh = MeshOfVertices(3);
    // The bad corner is reported but the face is stored unchanged, so code that walks the faces
    // must check indices itself.
    EXPECT_EQ(mesh.AddFace(Mesh::tFace(0, 1, 5)), 0u);
    EXPECT_EQ(LogLines(),
              std::vector<std::string>{"BMesh::AddFace Vertex Index out of bounds Nr 2 - 5 > 3\n"});
    EXPECT_EQ(IndicesOf(mesh.Face(0)), (Indices{0, 1, 5}));

    // An insert at the end changes nothing; one before a face logs the same way.
    EXPECT_EQ(mesh.InsertFace(1, Mesh::tFace(0, 1, 2)), 1u);
    EXPECT_EQ(mesh.FaceCount(), 1u);
    EXPECT_EQ(mesh.InsertFace(0, Mesh::tFace(Mesh::kNoVertex, 1, 2)), 0u);
    EXPECT_EQ(IndicesOf(mesh.Face(0)), (Indices{Mesh::kNoVertex, 1, 2}));
    EXPECT_EQ(LogLines().back(), "BMesh::AddFace Vertex Index out of bounds Nr 0 - -1 > 3\n");
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST(BMesh, VertexEditsKeepFacesOnTheirVertices) {
    BMesh mesh = MeshOfVertices(4);
    mesh.AddFace(Mesh::tFace(0, 1, 2));
    mesh.AddFace(Mesh::tFace(1, 2, 3));

    // Index 4 is one past the last vertex, so nothing is inserted, although the index still comes
    // back.
    EXPECT_EQ(mesh.InsertVertex(4, 9, 9, 9), 4u);
    EXPECT_EQ(mesh.VertexCount(), 4u);
    EXPECT_EQ(mesh.InsertVertex(0, vector3(7, 7, 7)), 0u);
    // The new vertex pushes the others up by one, and each stored corner goes up with them, from
    // (0, 1, 2) to (1, 2, 3).
    EXPECT_EQ(IndicesOf(mesh.Face(0)), (Indices{1, 2, 3}));
    EXPECT_EQ(IndicesOf(mesh.Face(1)), (Indices{2, 3, 4}));
    ExpectNear(mesh.Vertex(0).position, {7, 7, 7});
    ExpectNear(mesh.Vertex(1).position, {0, 0, 0});
    mesh.DeleteVertex(0);

    mesh.DeleteVertex(1);
    EXPECT_EQ(mesh.VertexCount(), 3u);
    // Deleting vertex 1 marks corners that used it as pointing nowhere and lowers those above it:
    // (0, 1, 2) becomes (0, none, 1).
    EXPECT_EQ(IndicesOf(mesh.Face(0)), (Indices{0, Mesh::kNoVertex, 1}));
    EXPECT_EQ(IndicesOf(mesh.Face(1)), (Indices{Mesh::kNoVertex, 1, 2}));
    // With three vertices left, index 3 is outside the mesh and the call has no effect.
    mesh.DeleteVertex(3);
    EXPECT_EQ(mesh.VertexCount(), 3u);

    // A corner that points nowhere keeps doing so through later edits.
    mesh.DeleteVertex(0);
    mesh.InsertVertex(0, Mesh::tVertex(vector3(5, 5, 5)));
    // The delete turned (0, none, 1) into (none, none, 0), and the insert raised the last corner
    // to 1. The mark has to be left out of such shifts, since adding one to it as an ordinary
    // unsigned value would wrap round to vertex 0.
    EXPECT_EQ(IndicesOf(mesh.Face(0)), (Indices{Mesh::kNoVertex, Mesh::kNoVertex, 1}));
    EXPECT_EQ(IndicesOf(mesh.Face(1)), (Indices{Mesh::kNoVertex, 1, 2}));
}

TEST(BMesh, SetVertexGrowsTheMeshUpToTheIndex) {
    BMesh mesh;
    mesh.SetVertex(5, 1, 2, 3);
    ASSERT_EQ(mesh.VertexCount(), 6u);
    // The vertices created on the way to index 5 get the same position as the one asked for, not
    // zero.
    for (uint32_t i = 0; i < 6; ++i) {
        ExpectNear(mesh.Vertex(i).position, {1, 2, 3});
        EXPECT_EQ(mesh.Vertex(i).reserved, 0u);
    }
    // Inside the mesh the call replaces one vertex and leaves the count alone.
    mesh.SetVertex(2, 4, 5, 6);
    EXPECT_EQ(mesh.VertexCount(), 6u);
    ExpectNear(mesh.Vertex(2).position, {4, 5, 6});
}

TEST_F(BMeshLog, OutOfRangeAccessGivesFreshDefaults) {
    BMesh mesh;
    mesh.AddQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    const BMesh& constMesh = mesh;
    // The non-const calls return a writable fallback object. The first round dirties it, and the
    // second proves that the next bad access starts from defaults again and that the stored faces
    // were not touched.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Mesh::tFace& face = mesh.Face(2);
        ExpectDefaultFace(face);
        ExpectDefaultFace(constMesh.Face(7));
        face.index[0] = 42;
        face.u[1] = 9;
        face.color[2] = 0;
        Mesh::tVertex& vertex = mesh.Vertex(4);
        ExpectNear(vertex.position, {0, 0, 0});
        ExpectNear(constMesh.Vertex(Mesh::kNoVertex).position, {0, 0, 0});
        vertex.position = vector3(1, 2, 3);
    }
    const std::string error = "[Error]BMesh::Face: Accessing Face index out of bounds\n";
    // Two bad face accesses in each of two rounds give four lines. Bad vertex accesses add none,
    // so they leave no trace in the log.
    EXPECT_EQ(LogLines(), std::vector<std::string>(4, error));
}

TEST_F(BMeshLog, NormalsAreFlatAndSkipFacesOutsideTheMesh) {
    BMesh mesh = MeshOfVertices(0);
    mesh.AddTriangle({0, 0, 0}, 0, 0, {1, 0, 0}, 1, 0, {0, 1, 0}, 0, 1);
    mesh.CalculateNormals();
    for (int k = 0; k < 3; ++k) {
        // The normal is the cross product of the edges (1, 0, 0) and (0, 1, 0), which is (0, 0,
        // 1), and all three corners get it.
        ExpectNear(mesh.Face(0).normal[k], {0, 0, 1});
    }
    // The flag reverses the normal.
    mesh.Face(0).CalculateNormal(mesh, true);
    ExpectNear(mesh.Face(0).normal[2], {0, 0, -1});

    mesh.AddFace(Mesh::tFace(0, Mesh::kNoVertex, 2));
    mesh.Face(1).normal[0] = vector3(0, 1, 0);
    // Taken after AddFace, which already logs the bad corner once, so the difference below belongs
    // to the normal calculation.
    const size_t before = LogLines().size();
    mesh.CalculateNormals();
    // A face with a missing corner is passed over and keeps whatever normals it had.
    ExpectNear(mesh.Face(1).normal[0], {0, 1, 0});
    ASSERT_EQ(LogLines().size(), before + 1);
    EXPECT_EQ(LogLines().back(), "Vertex Index out of bounds 0,-1,2 > 3\n");
}

TEST(BMesh, PickingFindsTheNearestFrontFace) {
    // Both storage orders must give the same answer, so the nearest face wins and not the first
    // one found.
    for (const auto& [first, second] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
        SCOPED_TRACE(first);
        const BMesh mesh = StackedTriangles(first, second);
        vector3 hit;
        vector3 normal;
        // The second point just sets the direction: the line goes on past z = 4 and hits the upper
        // triangle at z = 1.
        ASSERT_TRUE(mesh.IntersectLine({0.25f, 0.25f, 5}, {0.25f, 0.25f, 4}, hit, &normal));
        ExpectNear(hit, {0.25f, 0.25f, 1});
        ExpectNear(normal, {0, 0, 1});
        // This starts between the triangles, so the one at z = 1 lies behind it and the hit is at
        // z = 0. Null is accepted when no normal is wanted.
        ASSERT_TRUE(mesh.IntersectSegment({0.25f, 0.25f, 0.5f}, {0.25f, 0.25f, -1}, hit, nullptr));
        ExpectNear(hit, {0.25f, 0.25f, 0});
    }
}

TEST(BMesh, PickingReportsTheStoredNormalAndWritesNothingWithoutAHit) {
    BMesh mesh = StackedTriangles(0, 1);
    // Alters the upper triangle's first corner, so that a stored normal can be told from one
    // worked out from the geometry, which would be (0, 0, 1).
    mesh.Face(1).normal[0] = vector3(0, 1, 0);
    vector3 hit(7, 7, 7);
    vector3 normal(8, 8, 8);
    // From below every face is a back face; the segment stops short of both.
    EXPECT_FALSE(mesh.IntersectLine({0.25f, 0.25f, -5}, {0.25f, 0.25f, -4}, hit, &normal));
    // The segment ends exactly on the plane of the upper triangle, and that end point is not
    // counted as a hit.
    EXPECT_FALSE(mesh.IntersectSegment({0.25f, 0.25f, 5}, {0.25f, 0.25f, 1}, hit, &normal));
    ExpectNear(hit, {7, 7, 7});
    ExpectNear(normal, {8, 8, 8});
    ASSERT_TRUE(mesh.IntersectLine({0.25f, 0.25f, 5}, {0.25f, 0.25f, 4}, hit, &normal));
    // The normal comes from the face's first corner as stored, so outdated normals would be
    // reported too.
    ExpectNear(normal, {0, 1, 0});
    // A hit farther than the pick range is ignored.
    EXPECT_FALSE(mesh.IntersectLine({0.25f, 0.25f, 1e5f}, {0.25f, 0.25f, 0}, hit, nullptr));
}

TEST(BMesh, DeleteFaceRemovesOnlyAStoredFace) {
    BMesh mesh;
    mesh.AddQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
    const Mesh::tFace copy = mesh.Face(0);
    // A face is recognised by its address in the mesh, not by its content, so an equal copy
    // removes nothing.
    mesh.DeleteFace(&copy);
    mesh.DeleteFace(nullptr);
    EXPECT_EQ(mesh.FaceCount(), 2u);
    mesh.DeleteFace(&mesh.Face(0));
    ASSERT_EQ(mesh.FaceCount(), 1u);
    // The second face has moved up into slot 0, so indices and references held from before the
    // delete no longer fit.
    EXPECT_EQ(IndicesOf(mesh.Face(0)), (Indices{2, 1, 3}));
    mesh.ClearFaces();
    EXPECT_EQ(mesh.FaceCount(), 0u);
    EXPECT_EQ(mesh.VertexCount(), 4u);
}

TEST(BMesh, BoundingBoxEnclosesEveryVertexAndTheMeshDeletesThroughItsInterface) {
    // The owner holds the interface type, so deleting through it needs a virtual destructor there.
    std::unique_ptr<Mesh::IMesh> owned = std::make_unique<BMesh>();
    auto& mesh = static_cast<BMesh&>(*owned);
    mesh.AddVertex(1, -2, 3);
    mesh.AddVertex(Mesh::tVertex(vector3(-1, 4, 0)));
    mesh.CalculateBoundingBox();
    // Each corner of the box mixes both vertices: the lowest x and z come from the second, the
    // lowest y from the first.
    ExpectNear(mesh.GetBoundingBox().GetMin(), {-1, -2, 0});
    ExpectNear(mesh.GetBoundingBox().GetMax(), {1, 4, 3});
}
