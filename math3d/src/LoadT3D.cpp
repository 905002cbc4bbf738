#include "math3d/LoadT3D.h"

#include "foundation/Chunk.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "math3d/T3DFormat.h"
#include "platform/debug.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kReadMode = 1;

// One chunk's body, read through a memory stream over the chunk's bytes:
// reads past its end give 0.
struct Body {
    VQ::IO::MemoryStream& stream;
    uint32_t size;

    // The records of `recordSize` bytes after the leading count that the body
    // still holds, a cut last one included. A count from the file is never
    // trusted beyond that: its missing records would all read as zeros.
    uint32_t RecordsAfterCount(uint32_t count, uint32_t recordSize) const {
        const uint32_t left = size > 4 ? size - 4 : 0;
        return std::min(count, left / recordSize + (left % recordSize != 0 ? 1 : 0));
    }
};

using MeshPtr = std::unique_ptr<BMesh>;

// Face numbers are one-based; `allowZero` admits the face check's 0.
bool IsFaceNumber(const BMesh& mesh, uint32_t number, bool allowZero) {
    return (number >= 1 || allowZero) && number <= mesh.FaceCount();
}

bool ReadVertices(BMesh& mesh, Body body) {
    const uint32_t count = body.RecordsAfterCount(body.stream.ReadU32(), 12);
    for (uint32_t i = 0; i < count; ++i) {
        const float x = body.stream.ReadF32();
        const float y = body.stream.ReadF32();
        const float z = body.stream.ReadF32();
        mesh.AddVertex(x, y, z);
    }
    return true;
}

bool ReadFaces(BMesh& mesh, Body body) {
    const uint32_t count = body.RecordsAfterCount(body.stream.ReadU32(), 16);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t a = body.stream.ReadU32();
        const uint32_t b = body.stream.ReadU32();
        const uint32_t c = body.stream.ReadU32();
        Mesh::tFace face(a - 1, b - 1, c - 1);
        face.value = body.stream.ReadI32();
        mesh.AddFace(face);
    }
    return true;
}

void ReadTexCoords(Mesh::tFace& face, VQ::IO::IIOStream& stream) {
    for (int k = 0; k < 3; ++k) {
        face.u[k] = stream.ReadF32();
        face.v[k] = stream.ReadF32();
    }
}

void ReadDiffuse(Mesh::tFace& face, VQ::IO::IIOStream& stream) {
    for (uint32_t& color : face.color) {
        const uint32_t red = stream.ReadU8();
        const uint32_t green = stream.ReadU8();
        const uint32_t blue = stream.ReadU8();
        color = 0xFF000000u + red * 65536u + green * 256u + blue;
    }
}

void ReadNormals(Mesh::tFace& face, VQ::IO::IIOStream& stream) {
    for (vector3& normal : face.normal) {
        normal.x = stream.ReadF32();
        normal.y = stream.ReadF32();
        normal.z = stream.ReadF32();
    }
}

// Reads the face number of a chunk that names a face and checks it; the
// two debugger texts are written for the failures the engine reports (null:
// nothing is written).
bool ReadFaceNumber(const BMesh* mesh, VQ::IO::IIOStream& stream, const char* noMeshText,
                    const char* badFaceText, bool allowZero, uint32_t& number) {
    if (mesh == nullptr) {
        if (noMeshText != nullptr) {
            plat::OutputDebugStringA(noMeshText);
        }
        return false;
    }
    number = stream.ReadU32();
    if (!IsFaceNumber(*mesh, number, allowZero)) {
        if (badFaceText != nullptr) {
            plat::OutputDebugStringA(badFaceText);
        }
        return false;
    }
    return true;
}

// False when the chunk is an error.
bool HandleChunk(uint16_t id, Body body, MeshPtr& mesh) {
    BMesh* current = mesh.get();
    VQ::IO::IIOStream& stream = body.stream;
    uint32_t face = 0;
    switch (id) {
    case T3D::kInvalid:
        return false;
    case T3D::kObject:
        mesh = std::make_unique<BMesh>();
        return true;
    case T3D::kVertexList:
        if (current == nullptr) {
            LogToViewer("Vertex-List ohne Objekt");
            return false;
        }
        return ReadVertices(*current, body);
    case T3D::kFaceList:
        if (current == nullptr) {
            plat::OutputDebugStringA("Face-List ohne Objekt\n");
            return false;
        }
        return ReadFaces(*current, body);
    case T3D::kFrame:
        if (current == nullptr) {
            plat::OutputDebugStringA("Frame ohne Objekt\n");
            return false;
        }
        // Two numbers and a name that the engine does not use.
        return true;
    case T3D::kNamedTexture:
    case T3D::kTexture:
        // The name after the named form's coordinates is not used.
        if (!ReadFaceNumber(current, stream, "Texture ohne Objekt\n", "Texture invalid face\n",
                            false, face)) {
            return false;
        }
        ReadTexCoords(current->Face(face - 1), stream);
        return true;
    case T3D::kDiffuse:
        if (!ReadFaceNumber(current, stream, "Diffuse ohne Objekt\n", nullptr, false, face)) {
            return false;
        }
        ReadDiffuse(current->Face(face - 1), stream);
        return true;
    case T3D::kFaceCheck:
        // Stores nothing, so face 0 passes.
        return ReadFaceNumber(current, stream, nullptr, nullptr, true, face);
    case T3D::kNormals:
        if (!ReadFaceNumber(current, stream, nullptr, nullptr, false, face)) {
            return false;
        }
        ReadNormals(current->Face(face - 1), stream);
        return true;
    default:
        // The end chunk's body is not interpreted; unknown chunks are skipped.
        return true;
    }
}

// The abort lines name the step that failed: (a) magic, (b) version,
// (c) a chunk could not be read, (d) a chunk was an error.
BMesh* Abort(VQ::IO::FileStream& file, const char* path, char step) {
    file.Close();
    LogToViewer("Loaded %s aborted (%c)", path, step);
    return nullptr;
}

BMesh* ReadT3D(VQ::IO::FileStream& file, const char* path) {
    if (file.ReadU16() != T3D::kMagic) {
        return Abort(file, path, 'a');
    }
    file.ReadU32();
    if (file.ReadU32() != T3D::kVersion) {
        return Abort(file, path, 'b');
    }
    VQ::Chunk chunk;
    MeshPtr mesh;
    for (;;) {
        if (!chunk.Read(file)) {
            return Abort(file, path, 'c');
        }
        VQ::IO::MemoryStream stream = chunk.GetMemoryStream();
        bool handled = false;
        try {
            handled = HandleChunk(chunk.Id(), Body{stream, chunk.data.Size()}, mesh);
        } catch (const std::bad_alloc&) {
            handled = false;
        }
        if (!handled) {
            return Abort(file, path, 'd');
        }
        if (chunk.Id() == T3D::kEnd) {
            break;
        }
    }
    file.Close();
    return mesh.release();
}

} // namespace

BMesh* LoadT3D(const char* path) {
    VQ::IO::FileStream file(path, kReadMode);
    if (!file.IsOpen()) {
        // Else a missing model only shows as an invisible unit.
        LogToViewer("LoadT3D Could not open %s", path != nullptr ? path : "");
        return nullptr;
    }
    return ReadT3D(file, path);
}
