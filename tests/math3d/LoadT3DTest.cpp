/*
 * Tests the T3D loader by writing byte strings to a temporary file, loading it and comparing the
 * mesh and both text sinks. Most inputs come from T3DWriter, so the first test compares the
 * writer's output with bytes spelled out by hand. The file is a header followed by chunks of a
 * two-byte id, a four-byte length and a body, up to an end chunk. Face and vertex numbers start at
 * 1 in the file and at 0 in the mesh. Failed loads must return null, leave no descriptor open and
 * log the step that stopped them, where the loader has a line for it.
 */
#include "SinkCapture.h"

#include "math3d/LoadT3D.h"
#include "meshfiles/T3DWriter.h"
#include "support/FileBytes.h"
#include "support/ProcessProbes.h"
#include "support/TestFlags.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using quarnel::meshfiles::T3DWriter;
using quarnel::test::HexBytes;

namespace {

// Header, object, three vertices, the face (1, 2, 3) with value 7, its
// diffuse colours 0A 14 1E, end.
const std::string kFullFixture = HexBytes("CD AB 00 00 00 00 02 00 00 00"
                                          "00 A0 00 00 00 00"
                                          "00 A2 28 00 00 00 03 00 00 00"
                                          "00 00 00 00 00 00 00 00 00 00 00 00"
                                          "00 00 80 3F 00 00 00 00 00 00 00 00"
                                          "00 00 00 00 00 00 80 3F 00 00 00 00"
                                          "00 A3 14 00 00 00 01 00 00 00"
                                          "01 00 00 00 02 00 00 00 03 00 00 00 07 00 00 00"
                                          "02 F0 0D 00 00 00 01 00 00 00"
                                          "0A 14 1E 0A 14 1E 0A 14 1E"
                                          "FF FF 00 00 00 00");

const std::vector<T3DWriter::Vertex> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// An object with the triangle and one face, ready for face chunks.
T3DWriter OneFace() {
    T3DWriter writer;
    // The indices count from 1, so this face uses all three vertices. Later face chunks address it
    // as face 1.
    writer.Object().Vertices(kTriangle).Faces({{1, 2, 3, 0}});
    return writer;
}

// Loads within one test share a single path, and the captured text of earlier loads stays in the
// sinks, so a test that loads repeatedly must look at the newest lines.
class LoadT3DTest : public SinkCapture {
protected:
    // Loads the bytes from a file of their own; the descriptors open before
    // and after must agree.
    std::unique_ptr<BMesh> LoadBytes(const std::string& bytes) {
        WriteBytes(bytes);
        // Counted after the write, so that the comparison covers the load alone.
        const int before = quarnel::test::OpenDescriptorCount();
        // LoadT3D hands over a raw pointer that the caller owns; the unique_ptr frees the mesh
        // even when a later assertion leaves the test early.
        std::unique_ptr<BMesh> mesh(LoadT3D(m_Path.c_str()));
        EXPECT_EQ(quarnel::test::OpenDescriptorCount(), before);
        return mesh;
    }

    // Fatal assertions need a function that returns void, so the write cannot sit directly in
    // LoadBytes, which returns a mesh.
    void WriteBytes(const std::string& bytes) {
        ASSERT_TRUE(quarnel::test::WriteFileBytes(m_Path, bytes));
    }

    // "<p>" stands for the file's path.
    std::vector<std::string> WithPath(std::vector<std::string> lines) const {
        // The vector was taken by value, so the caller's table keeps its placeholders. At most one
        // placeholder per line is replaced.
        for (std::string& line : lines) {
            const size_t at = line.find("<p>");
            if (at != std::string::npos) {
                line.replace(at, 3, m_Path);
            }
        }
        return lines;
    }

    // The letter tells where loading stopped: a for a missing or wrong magic, b for the version, c
    // when the chunks run out before an end chunk, d for a chunk that was refused.
    std::string Aborted(char step) const {
        return "Loaded " + m_Path + " aborted (" + step + ")\n";
    }

    // Must stay above m_Path, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    quarnel::test::TempDir m_Dir;
    const std::string m_Path = m_Dir.File("mesh.t3d");
};

} // namespace

TEST_F(LoadT3DTest, ReadsVerticesFacesAndColours) {
    const std::string written = T3DWriter()
                                    .Object()
                                    .Vertices(kTriangle)
                                    .Faces({{1, 2, 3, 7}})
                                    .Diffuse(1, {{{10, 20, 30}, {10, 20, 30}, {10, 20, 30}}})
                                    .End()
                                    .Bytes();
    // Ties the writer to the hand-written layout. The other tests build their files with it, so an
    // error in the writer should surface here first.
    ASSERT_EQ(written, kFullFixture);
    quarnel::test::WriteFuzzSeed("t3d", "full", kFullFixture);

    const std::unique_ptr<BMesh> mesh = LoadBytes(kFullFixture);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->VertexCount(), 3u);
    EXPECT_EQ(mesh->Vertex(1).position.x, 1.0f);
    EXPECT_EQ(mesh->Vertex(2).position.y, 1.0f);
    ASSERT_EQ(mesh->FaceCount(), 1u);
    const Mesh::tFace& face = mesh->Face(0);
    EXPECT_EQ(face.index[0], 0u);
    EXPECT_EQ(face.index[1], 1u);
    EXPECT_EQ(face.index[2], 2u);
    EXPECT_EQ(face.value, 7);
    // The file has no texture chunk, so the coordinates must equal those of a freshly constructed
    // face.
    const Mesh::tFace defaults;
    for (int k = 0; k < 3; ++k) {
        // The bytes 0A 14 1E become red, green and blue from the high end down, with full alpha FF
        // added on top.
        EXPECT_EQ(face.color[k], 0xFF0A141Eu);
        EXPECT_EQ(face.u[k], defaults.u[k]);
        EXPECT_EQ(face.v[k], defaults.v[k]);
    }
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(DebugText(), "");
}

// The stream mixes chunks that store values with ones that are passed over silently, among them
// the unknown id 0x1234. Its end chunk has a two-byte body, which must not spoil the load.
TEST_F(LoadT3DTest, FaceChunksStoreTheirValues) {
    const std::string bytes = OneFace()
                                  .Texture(1, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f})
                                  .Normals(1, {1, 2, 3, 4, 5, 6, 7, 8, 9})
                                  .FaceCheck(0)
                                  .Frame(1, 2, "frame")
                                  .Chunk(0xF005, "ignored")
                                  .Chunk(0x1234, "unknown")
                                  .Faces({{0, 3, 2, -1}})
                                  .NamedTexture(2, {1, 2, 3, 4, 5, 6}, "name")
                                  .Chunk(T3D::kEnd, HexBytes("00 00"))
                                  .Bytes();
    quarnel::test::WriteFuzzSeed("t3d", "face-chunks", bytes);
    const std::unique_ptr<BMesh> mesh = LoadBytes(bytes);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->FaceCount(), 2u);
    const Mesh::tFace& first = mesh->Face(0);
    // The six floats are u, v pairs per corner, so u[1] is the third and v[2] the sixth. Normals
    // are stored as x, y, z per corner, which makes normal[1].x the fourth number.
    EXPECT_EQ(first.u[1], 0.3f);
    EXPECT_EQ(first.v[2], 0.6f);
    EXPECT_EQ(first.normal[2].z, 9.0f);
    EXPECT_EQ(first.normal[1].x, 4.0f);
    // Face number 0 points nowhere and is kept with the usual line.
    const Mesh::tFace& second = mesh->Face(1);
    // Index 0 minus 1 wraps around to the largest unsigned value. Such a face still takes its
    // place in the list, so the named texture for face 2 finds it.
    EXPECT_EQ(second.index[0], 0xFFFFFFFFu);
    EXPECT_EQ(second.value, -1);
    EXPECT_EQ(second.u[2], 5.0f);
    EXPECT_EQ(LogLines(), std::vector<std::string>{
                              "BMesh::AddFace Vertex Index out of bounds Nr 0 - -1 > 3\n"});
    EXPECT_EQ(DebugText(), "");
}

TEST_F(LoadT3DTest, DamagedFilesGiveTheirLines) {
    struct Case {
        const char* name;
        std::string bytes;
        // -1: no mesh.
        int vertices;
        std::vector<std::string> logs;
        std::string debug;
    };
    // A file without an object gives null and no message, unlike an empty object, which gives a
    // mesh with 0 vertices. A second object chunk starts afresh and drops the first one's
    // vertices. Face number 0 is accepted by the face check but refused for textures and normals.
    const std::vector<Case> cases = {
        {"no object", T3DWriter().End().Bytes(), -1, {}, ""},
        {"empty object", T3DWriter().Object().End().Bytes(), 0, {}, ""},
        {"later object wins",
         T3DWriter().Object().Vertices(kTriangle).Object().End().Bytes(),
         0,
         {},
         ""},
        {"face check of face 0", OneFace().FaceCheck(0).End().Bytes(), 3, {}, ""},
        {"magic big-endian",
         HexBytes("AB CD 00 00 00 00 02 00 00 00"),
         -1,
         {"Loaded <p> aborted (a)\n"},
         ""},
        {"empty file", "", -1, {"Loaded <p> aborted (a)\n"}, ""},
        {"version 1", T3DWriter(0xABCD, 1).End().Bytes(), -1, {"Loaded <p> aborted (b)\n"}, ""},
        {"no end chunk", T3DWriter().Object().Bytes(), -1, {"Loaded <p> aborted (c)\n"}, ""},
        {"vertices first",
         T3DWriter().Vertices(kTriangle).Object().End().Bytes(),
         -1,
         {"Vertex-List ohne Objekt\n", "Loaded <p> aborted (d)\n"},
         ""},
        {"faces first",
         T3DWriter().Faces({{1, 2, 3, 0}}).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         "Face-List ohne Objekt\n"},
        {"frame first",
         T3DWriter().Frame(0, 0, "").End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         "Frame ohne Objekt\n"},
        {"texture first",
         T3DWriter().Texture(1, {}).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         "Texture ohne Objekt\n"},
        {"diffuse first",
         T3DWriter().Diffuse(1, {}).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         "Diffuse ohne Objekt\n"},
        {"normals first",
         T3DWriter().Normals(1, {}).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         ""},
        {"texture of face 0",
         OneFace().Texture(0, {}).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         "Texture invalid face\n"},
        {"named texture of face 2",
         OneFace().NamedTexture(2, {}, "x").End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         "Texture invalid face\n"},
        {"diffuse of face 2",
         OneFace().Diffuse(2, {}).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         ""},
        {"face check of face 2",
         OneFace().FaceCheck(2).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         ""},
        {"normals of face 0",
         OneFace().Normals(0, {}).End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         ""},
        {"chunk id 0",
         T3DWriter().Object().Chunk(0, "").End().Bytes(),
         -1,
         {"Loaded <p> aborted (d)\n"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sinks keep growing over the loop, so their sizes before the load mark where this
        // case's output begins.
        const size_t logsBefore = LogLines().size();
        const size_t debugBefore = DebugText().size();
        const std::unique_ptr<BMesh> mesh = LoadBytes(c.bytes);
        ASSERT_EQ(mesh != nullptr, c.vertices >= 0);
        // Held in a variable because both iterators below must come from the same vector.
        const std::vector<std::string> all = LogLines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(logsBefore), all.end()),
                  WithPath(c.logs));
        EXPECT_EQ(DebugText().substr(debugBefore), c.debug);
        if (mesh != nullptr) {
            EXPECT_EQ(mesh->VertexCount(), uint32_t(c.vertices));
        }
    }
    // Index 8 is the case "vertices first"; inserting a case above it would store other bytes
    // under this name.
    quarnel::test::WriteFuzzSeed("t3d", "vertices-first", cases[8].bytes);
}

TEST_F(LoadT3DTest, AFileThatDoesNotOpenGivesNullWithALineNamingIt) {
    const int before = quarnel::test::OpenDescriptorCount();
    const std::string missing = m_Dir.File("missing.t3d");
    EXPECT_EQ(LoadT3D(missing.c_str()), nullptr);
    // A directory exists and may even open for reading on some systems, yet it must be reported
    // just like a missing file.
    EXPECT_EQ(LoadT3D(m_Dir.Path().c_str()), nullptr);
    EXPECT_EQ(quarnel::test::OpenDescriptorCount(), before);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"LoadT3D Could not open " + missing + "\n",
                                        "LoadT3D Could not open " + m_Dir.Path() + "\n"}));
    EXPECT_EQ(DebugText(), "");
}

TEST_F(LoadT3DTest, CountsBeyondTheChunkAppendOnlyWhatItHolds) {
    // 0xFFFFFFFF vertices announced, one stored.
    std::unique_ptr<BMesh> mesh =
        LoadBytes(T3DWriter().Object().Vertices(0xFFFFFFFF, {{1, 2, 3}}).End().Bytes());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 1u);
    EXPECT_EQ(mesh->Vertex(0).position.z, 3.0f);

    // A cut last record counts, its missing bytes read as zeros.
    T3DWriter cut;
    // Announces 5 vertices but holds four floats after the count: (1, 2, 3) and the x of a second
    // vertex, 4. The result is two vertices, the second being (4, 0, 0).
    std::string body = HexBytes("05 00 00 00 00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40");
    cut.Object().Chunk(T3D::kVertexList, body);
    // The face record stops after two indices. The third reads as 0 and, less 1, becomes
    // 0xFFFFFFFF.
    body = HexBytes("FF FF FF FF 01 00 00 00 02 00 00 00");
    const std::string bytes = cut.Chunk(T3D::kFaceList, body).End().Bytes();
    quarnel::test::WriteFuzzSeed("t3d", "counts-beyond", bytes);
    mesh = LoadBytes(bytes);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->VertexCount(), 2u);
    EXPECT_EQ(mesh->Vertex(1).position.x, 4.0f);
    EXPECT_EQ(mesh->Vertex(1).position.y, 0.0f);
    ASSERT_EQ(mesh->FaceCount(), 1u);
    EXPECT_EQ(mesh->Face(0).index[1], 1u);
    EXPECT_EQ(mesh->Face(0).index[2], 0xFFFFFFFFu);
}

TEST_F(LoadT3DTest, EveryCutOfAGoodFileIsRefused) {
    const std::vector<std::string> aborts = {Aborted('a'), Aborted('b'), Aborted('c'),
                                             Aborted('d')};
    // Runs from the empty file to one byte short of the whole. Even a cut inside the end chunk's
    // zero length must fail, so a reader that filled in zeros there would be caught.
    for (size_t length = 0; length < kFullFixture.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(LoadBytes(kFullFixture.substr(0, length)), nullptr);
        // Calling back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(LogLines().empty());
        // The step depends on where the cut falls, so all four letters are accepted. Just the last
        // line is compared, since others may come before it.
        EXPECT_NE(std::find(aborts.begin(), aborts.end(), LogLines().back()), aborts.end());
    }
}

#if !defined(QUARNEL_SANITIZERS)
TEST_F(LoadT3DTest, AHugeChunkLengthIsNotAllocated) {
    // An object chunk that announces 0xFFFFFFF0 bytes. Under a 1 GiB limit an
    // attempt to reserve them would fail with an out-of-memory line.
    const std::string bytes = T3DWriter().Raw(HexBytes("00 A0 F0 FF FF FF")).Bytes();
    quarnel::test::WriteFuzzSeed("t3d", "huge", bytes);
    // Written before the limit applies, so the limited part covers the load and its checks.
    WriteBytes(bytes);
    // The callback reports through its result: 0 for the expected refusal, 1 for another outcome
    // and 2 for an out-of-memory line. The announced length is 16 bytes short of 4 GiB, well above
    // the limit.
    const int result = quarnel::test::RunWithDataLimit(size_t{1} << 30, [&] {
        const std::unique_ptr<BMesh> mesh(LoadT3D(m_Path.c_str()));
        const std::vector<std::string> lines = LogLines();
        for (const std::string& line : lines) {
            if (line.find("Out of memory") != std::string::npos) {
                return 2;
            }
        }
        // Step c is expected because the object chunk itself is acceptable, but the file ends
        // before an end chunk.
        return mesh == nullptr && !lines.empty() && lines.back() == Aborted('c') ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}
#endif
