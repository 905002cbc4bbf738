/*
 * Checks four mesh files of the program folder against what the game expects of them: extent, face
 * indices, normals, texture coordinates and face colours. LoadMesh reads a fresh copy for each
 * test, so the bounding box or normals that one test calculates are not there for the next. The
 * GameMesh fixture runs one bounds test per row of kMeshes; the plain GameMeshes tests below it
 * look at single files. SectionUV turns the game's own tile table into texture coordinates, which
 * ties the meshes to the texture layout.
 */
#include "ProgramFolder.h"

#include "game/TileSections.h"
#include "math3d/LoadT3D.h"
#include "math3d/MD3Loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

using quarnel::test::FileStem;
using quarnel::test::ProgramFile;

// By the file's extension, as the game picks its loader.
std::unique_ptr<BMesh> LoadMesh(const std::string& file) {
    // Either loader returns a raw pointer that the unique_ptr takes over. A name that does not end
    // in .t3d goes to MD3Loader, whatever its extension is.
    const std::string path = ProgramFile(file);
    if (file.ends_with(".t3d")) {
        return std::unique_ptr<BMesh>(LoadT3D(path.c_str()));
    }
    MD3Loader loader;
    return std::unique_ptr<BMesh>(loader.Load(path.c_str()));
}

// One row of expectations. The box limits how far the mesh may extend, and the two reach values
// keep it from being too small or floating too high.
struct MeshCase {
    const char* file;
    // The box every vertex lies in.
    vector3 low;
    vector3 high;
    // The lowest and the highest vertex reach at least this far.
    float reachesBelow;
    float reachesAbove;
};

// Local units: the cell floor's centre at the origin, z up. A lowered trap
// sinks by 0.5, so all of it must stay below that.
constexpr float kHalf = 0.45f;
constexpr MeshCase kMeshes[] = {
    {"data/player.t3d", {-kHalf, -kHalf, 0}, {kHalf, kHalf, 0.85f}, 0, 0.75f},
    {"data/box.t3d", {-kHalf, -kHalf, 0}, {kHalf, kHalf, 0.9f}, 0, 0.9f},
    {"data/stachelfalle.md3", {-kHalf, -kHalf, 0}, {kHalf, kHalf, 0.49f}, 0, 0.3f},
    {"data/diamant.md3", {-0.3f, -0.3f, 0}, {0.3f, 0.3f, 0.7f}, 0.1f, 0.6f},
};

// GoogleTest finds this by argument-dependent lookup and prints the file's name for a parameter
// instead of the struct's raw bytes.
void PrintTo(const MeshCase& mesh, std::ostream* out) { *out << mesh.file; }

constexpr float kTolerance = 1e-4f;

class GameMesh : public ::testing::TestWithParam<MeshCase> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests may use m_Mesh
    // without checking it for null.
    void SetUp() override {
        m_Mesh = LoadMesh(GetParam().file);
        ASSERT_NE(m_Mesh, nullptr);
    }

    std::unique_ptr<BMesh> m_Mesh;
};

TEST_P(GameMesh, FacesIndexItsVerticesWhichStayInBounds) {
    const MeshCase& expected = GetParam();
    ASSERT_GT(m_Mesh->FaceCount(), 0u);
    // The indices are checked first, and a bad one ends the test, before anything is calculated
    // from the mesh.
    for (uint32_t face = 0; face < m_Mesh->FaceCount(); ++face) {
        for (const uint32_t index : m_Mesh->Face(face).index) {
            ASSERT_LT(index, m_Mesh->VertexCount()) << "face " << face;
        }
    }
    m_Mesh->CalculateBoundingBox();
    const vector3 low = m_Mesh->GetBoundingBox().GetMin();
    const vector3 high = m_Mesh->GetBoundingBox().GetMax();
    // The first pair gives the list its element type; the braces after it are converted to that
    // type. Each pair holds a measured value and its limit.
    for (const auto& [reached, limit] :
         {std::pair{low.x, expected.low.x}, {low.y, expected.low.y}, {low.z, expected.low.z}}) {
        EXPECT_GE(reached, limit - kTolerance);
    }
    for (const auto& [reached, limit] : {std::pair{high.x, expected.high.x},
                                         {high.y, expected.high.y},
                                         {high.z, expected.high.z}}) {
        EXPECT_LE(reached, limit + kTolerance);
    }
    // With the checks above, this holds the lowest vertex between two values: the diamond's must
    // lie from 0 to 0.1, the other meshes' at 0, each within kTolerance.
    EXPECT_LE(low.z, expected.reachesBelow + kTolerance);
    EXPECT_GE(high.z, expected.reachesAbove - kTolerance);
}

INSTANTIATE_TEST_SUITE_P(AllFour, GameMesh, ::testing::ValuesIn(kMeshes), [](const auto& info) {
    // The name starts after the five characters of "data/". For "data/player.t3d" the dot is at
    // 11, so 11 - 5 = 6 characters give "player". Test names must be unique and may not hold a
    // slash or a dot.
    const std::string file = info.param.file;
    return file.substr(5, file.find('.') - 5);
});

vector3 FaceCentre(const BMesh& mesh, const Mesh::tFace& face) {
    return (mesh.Vertex(face.index[0]).position + mesh.Vertex(face.index[1]).position +
            mesh.Vertex(face.index[2]).position) /
           3.0f;
}

// Lit from outside, both are convex solids whose faces all face away from
// their middle.
TEST(GameMeshes, BoxAndDiamondNormalsPointOutward) {
    // Each centre lies at half the height that kMeshes allows the file: 0.45 of 0.9 and 0.35 of
    // 0.7.
    const struct {
        const char* file;
        vector3 centre;
    } solids[] = {
        {"data/box.t3d", {0.0f, 0.0f, 0.45f}},
        {"data/diamant.md3", {0.0f, 0.0f, 0.35f}},
    };
    for (const auto& solid : solids) {
        SCOPED_TRACE(solid.file);
        const auto mesh = LoadMesh(solid.file);
        ASSERT_NE(mesh, nullptr);
        // The normals must be calculated before the loop reads them.
        mesh->CalculateNormals();
        for (uint32_t index = 0; index < mesh->FaceCount(); ++index) {
            const Mesh::tFace& face = mesh->Face(index);
            const vector3 outward = FaceCentre(*mesh, face) - solid.centre;
            // A positive dot product means less than 90 degrees between the normal and the way
            // from the middle to the face. A face with reversed winding gives a negative one.
            EXPECT_GT(face.normal[0].dot(outward), 0.0f) << "face " << index;
        }
    }
}

TEST(GameMeshes, DiamondIsAnOctahedronAroundItsMiddle) {
    const auto diamond = LoadMesh("data/diamant.md3");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->FaceCount(), 8u);
    diamond->CalculateBoundingBox();
    const BoundingBox& box = diamond->GetBoundingBox();
    // The tolerances allow a width and a height from 0.45 to 0.55 and a middle from 0.33 to 0.37.
    EXPECT_NEAR(box.Width(), 0.5f, 0.05f);
    EXPECT_NEAR(box.Height(), 0.5f, 0.05f);
    EXPECT_NEAR(box.Center().z, 0.35f, 0.02f);
}

struct UVRange {
    float left, right, top, bottom;
};

// The right and bottom edges are one past the section's last pixel. The size is made a float
// first, since dividing whole numbers would give 0 for positions inside the texture.
UVRange SectionUV(int section) {
    const TileSections::Rect& rect = TileSections::kSections[static_cast<size_t>(section)];
    const float size = static_cast<float>(TileSections::kTextureSize);
    return {rect.x / size, (rect.x + rect.width) / size, rect.y / size,
            (rect.y + rect.height) / size};
}

// Every corner of the box shows the block face; a corner of the box is a
// corner of the section.
TEST(GameMeshes, EveryBoxCornerLiesOnACornerOfTheBlockFace) {
    const auto box = LoadMesh("data/box.t3d");
    ASSERT_NE(box, nullptr);
    const UVRange section = SectionUV(TileSections::kBoxSkin);
    // These numbers fix the section's place independently of the table: moving it there fails here
    // even if the mesh is changed along with it.
    EXPECT_FLOAT_EQ(section.left, 41.0f / 256.0f);
    EXPECT_FLOAT_EQ(section.bottom, 59.0f / 256.0f);
    for (uint32_t index = 0; index < box->FaceCount(); ++index) {
        const Mesh::tFace& face = box->Face(index);
        for (int corner = 0; corner < 3; ++corner) {
            SCOPED_TRACE(testing::Message() << "face " << index << " corner " << corner);
            const float u = face.u[corner];
            const float v = face.v[corner];
            // Compared without a tolerance: whole pixels divided by 256 are exact in a float, as
            // 41/256 = 0.16015625 is, so the mesh has to load with exactly these values.
            EXPECT_TRUE(u == section.left || u == section.right) << u;
            EXPECT_TRUE(v == section.top || v == section.bottom) << v;
        }
    }
}

// Pick-ups draw with whichever texture is still bound, usually the tiles:
// the diamond's coordinates keep well inside the diamond icon.
TEST(GameMeshes, DiamondCoordinatesPointIntoTheDiamondIcon) {
    const auto diamond = LoadMesh("data/diamant.md3");
    ASSERT_NE(diamond, nullptr);
    const UVRange icon = SectionUV(TileSections::kDiamond);
    // A quarter is kept free on each side, which leaves the middle half: of an icon 40 pixels
    // wide, the 20 in the middle.
    const float marginU = (icon.right - icon.left) / 4.0f;
    const float marginV = (icon.bottom - icon.top) / 4.0f;
    for (uint32_t index = 0; index < diamond->FaceCount(); ++index) {
        const Mesh::tFace& face = diamond->Face(index);
        for (int corner = 0; corner < 3; ++corner) {
            SCOPED_TRACE(testing::Message() << "face " << index << " corner " << corner);
            EXPECT_GT(face.u[corner], icon.left + marginU);
            EXPECT_LT(face.u[corner], icon.right - marginU);
            EXPECT_GT(face.v[corner], icon.top + marginV);
            EXPECT_LT(face.v[corner], icon.bottom - marginV);
        }
    }
}

// Drawn without a texture, the player shows the colours of its faces, and
// its front is the side towards +x.
TEST(GameMeshes, PlayerIsColouredAndFacesPlusX) {
    const auto player = LoadMesh("data/player.t3d");
    ASSERT_NE(player, nullptr);
    // A default-constructed face gives the colour to differ from.
    const Mesh::tFace plain;
    for (uint32_t index = 0; index < player->FaceCount(); ++index) {
        EXPECT_NE(player->Face(index).color[0], plain.color[0]) << "face " << index;
    }
    player->CalculateBoundingBox();
    const BoundingBox& box = player->GetBoundingBox();
    // The front must reach at least 0.05 further from the origin than the back: with a back at
    // -0.3, beyond 0.35.
    EXPECT_GT(box.GetMax().x, -box.GetMin().x + 0.05f);
}

} // namespace
