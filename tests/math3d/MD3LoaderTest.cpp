#include "SinkCapture.h"

#include "math3d/MD3Loader.h"
#include "meshfiles/LittleEndian.h"
#include "meshfiles/MD3Writer.h"
#include "support/FileBytes.h"
#include "support/ProcessProbes.h"
#include "support/TestFlags.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace quarnel::meshfiles;

namespace {

// One frame of three vertices, the triangle (0, 1, 2) and its coordinates.
MD3Surface Triangle() {
    MD3Surface surface;
    surface.st = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    surface.xyz = {{64, -128, 32}, {0, 64, 0}, {64, 64, 0}};
    surface.triangles = {{0, 1, 2}};
    return surface;
}

MD3Model OneSurface() {
    MD3Model model;
    model.surfaces = {Triangle()};
    return model;
}

// Two frames and three tags before a two-frame surface and a one-frame one.
MD3Model TwoSurfaces() {
    MD3Model model;
    model.frames = 2;
    model.tags = 3;
    MD3Surface first = Triangle();
    first.frames = 2;
    first.shaders = 1;
    first.xyz.insert(first.xyz.end(), {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    model.surfaces = {first, Triangle()};
    return model;
}

// A case name as a file name.
std::string SeedName(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

class MD3LoaderTest : public SinkCapture {
protected:
    std::unique_ptr<BMesh> LoadBytes(const std::string& bytes) {
        EXPECT_TRUE(quarnel::test::WriteFileBytes(m_Path, bytes));
        const int before = quarnel::test::OpenDescriptorCount();
        std::unique_ptr<BMesh> mesh(m_Loader.Load(m_Path.c_str()));
        EXPECT_EQ(quarnel::test::OpenDescriptorCount(), before);
        return mesh;
    }

    std::string Invalid() const {
        return "Invalid file format (Version not 15): " + m_Path + "!\n";
    }

    // Refused with the invalid-format line as the only new line.
    void ExpectRefused(const std::string& bytes) {
        const size_t before = LogLines().size();
        EXPECT_EQ(LoadBytes(bytes), nullptr);
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + long(before), lines.end()),
                  std::vector<std::string>{Invalid()});
    }

    quarnel::test::TempDir m_Dir;
    const std::string m_Path = m_Dir.File("model.md3");
    MD3Loader m_Loader;
};

} // namespace

TEST_F(MD3LoaderTest, AMissingFileIsNamed) {
    const std::string missing = m_Dir.File("missing.md3");
    const int before = quarnel::test::OpenDescriptorCount();
    EXPECT_EQ(m_Loader.Load(missing.c_str()), nullptr);
    EXPECT_EQ(m_Loader.Load(m_Dir.Path().c_str()), nullptr);
    EXPECT_EQ(quarnel::test::OpenDescriptorCount(), before);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"Unable to find the file: " + missing + "!\n",
                                        "Unable to find the file: " + m_Dir.Path() + "!\n"}));
}

TEST_F(MD3LoaderTest, OnlyVersion15OfIDP3IsRead) {
    MD3Model model = OneSurface();
    model.ident = "IDP2";
    ExpectRefused(WriteMD3(model).bytes);
    model.ident = "IDP3";
    model.version = 14;
    ExpectRefused(WriteMD3(model).bytes);
}

TEST_F(MD3LoaderTest, ReadsASurfaceWithItsWindingReversed) {
    const std::string bytes = WriteMD3(OneSurface()).bytes;
    quarnel::test::WriteFuzzSeed("md3", "one-surface", bytes);
    const std::unique_ptr<BMesh> mesh = LoadBytes(bytes);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(LogLines().empty());
    ASSERT_EQ(mesh->VertexCount(), 3u);
    const vector3 first = mesh->Vertex(0).position;
    EXPECT_EQ(first.x, 1.0f);
    EXPECT_EQ(first.y, -2.0f);
    EXPECT_EQ(first.z, 0.5f);
    ASSERT_EQ(mesh->FaceCount(), 1u);
    const Mesh::tFace& face = mesh->Face(0);
    const uint32_t indices[3] = {1, 0, 2};
    const float u[3] = {0.3f, 0.1f, 0.5f};
    const float v[3] = {0.4f, 0.2f, 0.6f};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(face.index[k], indices[k]);
        EXPECT_EQ(face.u[k], u[k]);
        EXPECT_EQ(face.v[k], v[k]);
        EXPECT_EQ(face.color[k], 0xFFFFFFFFu);
        EXPECT_EQ(face.normal[k].lengthSquared(), 0.0f);
    }
}

TEST_F(MD3LoaderTest, SurfacesFollowTheTagsAndCountEveryFramesVertices) {
    MD3File file = WriteMD3(TwoSurfaces());
    ASSERT_EQ(file.surfaceStarts[0], 892u);
    // The header's own surface offset is not used.
    PutI32(file.bytes, MD3::header::kSurfaceOffset, 12345);
    quarnel::test::WriteFuzzSeed("md3", "two-surfaces", file.bytes);
    const std::unique_ptr<BMesh> mesh = LoadBytes(file.bytes);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->VertexCount(), 9u);
    EXPECT_EQ(mesh->Vertex(3).position.x, 1.0f / 64);
    ASSERT_EQ(mesh->FaceCount(), 2u);
    EXPECT_EQ(mesh->Face(1).index[0], 7u);
    EXPECT_EQ(mesh->Face(1).index[1], 6u);
    EXPECT_EQ(mesh->Face(1).index[2], 8u);
}

TEST_F(MD3LoaderTest, EveryCutOfAGoodFileIsRefused) {
    const MD3File file = WriteMD3(TwoSurfaces());
    const size_t size = file.bytes.size();
    // Every length inside the header and around each record boundary, and a
    // stride through the rest.
    std::vector<size_t> lengths;
    for (size_t length = 0; length < size; length += length <= 110 ? 1 : 7) {
        lengths.push_back(length);
    }
    for (const size_t start : file.surfaceStarts) {
        lengths.insert(lengths.end(), {start - 1, start, start + 107, start + 108});
    }
    lengths.push_back(size - 1);
    for (const size_t length : lengths) {
        SCOPED_TRACE(length);
        ExpectRefused(file.bytes.substr(0, length));
    }
}

TEST_F(MD3LoaderTest, AShortFileAfterAGoodOneIsNotReadWithTheOldHeader) {
    const std::string bytes = WriteMD3(OneSurface()).bytes;
    ASSERT_NE(LoadBytes(bytes), nullptr);
    ExpectRefused(bytes.substr(0, 8));
}

TEST_F(MD3LoaderTest, DamagedFieldsAreRefused) {
    const MD3File two = WriteMD3(TwoSurfaces());
    const size_t first = two.surfaceStarts[0];
    const size_t second = two.surfaceStarts[1];
    using Patch = std::pair<size_t, int32_t>;
    struct Case {
        const char* name;
        std::vector<Patch> patches;
    };
    const std::vector<Case> cases = {
        {"frames negative", {{MD3::header::kFrames, -1}}},
        {"tags negative", {{MD3::header::kTags, -1}}},
        {"surfaces negative", {{MD3::header::kSurfaces, -1}}},
        {"frames beyond the file", {{MD3::header::kFrames, 1000}}},
        {"frame-tag product overflows",
         {{MD3::header::kFrames, 0x7FFFFFFF}, {MD3::header::kTags, 0x7FFFFFFF}}},
        {"surfaces beyond the file", {{MD3::header::kSurfaces, 3}}},
        {"surface frames negative", {{first + MD3::surface::kFrames, -1}}},
        {"shaders negative", {{first + MD3::surface::kShaders, -1}}},
        {"shaders beyond the file", {{first + MD3::surface::kShaders, 100}}},
        {"vertices negative", {{first + MD3::surface::kVertices, -1}}},
        {"triangles negative", {{first + MD3::surface::kTriangles, -1}}},
        {"triangles beyond the file", {{first + MD3::surface::kTriangles, 1000}}},
        {"triangle offset negative", {{first + MD3::surface::kTrianglesOffset, -4}}},
        {"st offset beyond the file", {{first + MD3::surface::kStOffset, 0x7FFFFFF0}}},
        {"vertex offset beyond the file", {{first + MD3::surface::kVerticesOffset, 600}}},
        {"surface frames beyond the file", {{first + MD3::surface::kFrames, 0x7FFFFFFF}}},
        {"frame-vertex product overflows",
         {{first + MD3::surface::kFrames, 0x7FFFFFFF},
          {first + MD3::surface::kVertices, 0x7FFFFFFF}}},
        {"end offset 0 with two surfaces", {{first + MD3::surface::kEndOffset, 0}}},
        {"end offset below a header", {{first + MD3::surface::kEndOffset, 107}}},
        {"end offset beyond the file", {{first + MD3::surface::kEndOffset, 0x7FFFFFFF}}},
        {"most surfaces with end offset 0",
         {{MD3::header::kSurfaces, 0x7FFFFFFF}, {first + MD3::surface::kEndOffset, 0}}},
        {"triangle index equal to the vertex count", {{second + MD3::surface::kSize, 3}}},
        {"triangle index negative", {{second + MD3::surface::kSize + 4, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = two.bytes;
        for (const Patch& patch : c.patches) {
            PutI32(bytes, patch.first, patch.second);
        }
        quarnel::test::WriteFuzzSeed("md3", SeedName(c.name), bytes);
        ExpectRefused(bytes);
    }
}
