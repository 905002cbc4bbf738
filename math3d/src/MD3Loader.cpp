/*
 * Turns an MD3 model file into a BMesh that the caller owns. Load runs the whole path: ReadHeader
 * accepts the file and records its size, ReadSurfaces walks the surfaces, and for each one
 * ReadSurface fills m_Triangles, m_St and m_Positions before ConvertSurface adds them to m_Mesh.
 * Reads go through ReadAt, which needs m_FileSize to be set first. Counts and offsets come from
 * the file, so they are checked against its size before memory is allocated for them.
 */
#include "math3d/MD3Loader.h"

#include "foundation/DebugLog.h"
#include "platform/error.h"
#include "platform/file.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Fields decoded byte by byte, little-endian, whatever the host's padding.
uint32_t U32At(const uint8_t* bytes, size_t offset) {
    // The lowest byte comes first: 78 56 34 12 gives 0x12345678.
    return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
           uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

int32_t I32At(const uint8_t* bytes, size_t offset) {
    // FF FF FF FF becomes -1, which lets the callers refuse negative counts and offsets.
    return static_cast<int32_t>(U32At(bytes, offset));
}

int16_t I16At(const uint8_t* bytes, size_t offset) {
    // The sign survives the cast: C0 FF is 0xFFC0, or -64.
    return static_cast<int16_t>(uint16_t{bytes[offset]} | uint16_t{bytes[offset + 1]} << 8);
}

float F32At(const uint8_t* bytes, size_t offset) {
    const uint32_t bits = U32At(bytes, offset);
    float value = 0.0f;
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// a * b * c, false when it does not fit in 64 bits.
bool Product(uint64_t a, uint64_t b, uint64_t c, uint64_t& result) {
    uint64_t ab = 0;
    // The second product is skipped once the first overflows, so result means something only when
    // this returns true.
    return !__builtin_mul_overflow(a, b, &ab) && !__builtin_mul_overflow(ab, c, &result);
}

} // namespace

MD3Loader::MD3Loader()
    : m_Mesh(nullptr), m_VertexCount(0), m_File(plat::INVALID_HANDLE_VALUE),
      m_FileSize(0), m_Header{} {}

MD3Loader::~MD3Loader() { Close(); }

// Returns a new mesh, or nullptr after logging. A file with a good header and no surfaces gives an
// empty mesh, not a failure.
BMesh* MD3Loader::Load(const char* path) {
    Close();
    m_File = plat::CreateFileA(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                               plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_File == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Unable to find the file: %s!", path);
        return nullptr;
    }
    bool ok = false;
    // Held here until release, so a failed or interrupted load destroys the half-built mesh.
    std::unique_ptr<BMesh> mesh;
    try {
        if (ReadHeader()) {
            mesh = std::make_unique<BMesh>();
            // A borrowed pointer for ConvertSurface; it is cleared below, before ownership leaves
            // this method.
            m_Mesh = mesh.get();
            ok = ReadSurfaces();
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Runs on success and failure alike, since ReadSurface can stop with its arrays partly filled.
    FreeSurface();
    m_Mesh = nullptr;
    Close();
    // One message covers each failure after the open: bad header, bad surface, failed read or
    // exhausted memory.
    if (!ok) {
        LogToViewer("Invalid file format (Version not 15): %s!", path);
        return nullptr;
    }
    return mesh.release();
}

// Resetting the handle makes a repeated call harmless; Load and the destructor both rely on that.
void MD3Loader::Close() {
    if (m_File != plat::INVALID_HANDLE_VALUE) {
        plat::CloseHandle(m_File);
        m_File = plat::INVALID_HANDLE_VALUE;
    }
}

bool MD3Loader::ReadHeader() {
    // Zeroed for every file, so a short header cannot pass with the bytes
    // of the previous one.
    std::memset(m_Header, 0, sizeof m_Header);
    plat::DWORD high = 0;
    const plat::DWORD low = plat::GetFileSize(m_File, &high);
    // The size must be known before the ReadAt below, which checks its range against it.
    m_FileSize = uint64_t{high} << 32 | low;
    return ReadAt(0, m_Header, MD3::header::kSize) && std::memcmp(m_Header, "IDP3", 4) == 0 &&
           I32At(m_Header, MD3::header::kVersion) == MD3::kVersion;
}

bool MD3Loader::ReadSurfaces() {
    const int32_t frames = I32At(m_Header, MD3::header::kFrames);
    const int32_t tags = I32At(m_Header, MD3::header::kTags);
    const int32_t surfaces = I32At(m_Header, MD3::header::kSurfaces);
    if (frames < 0 || tags < 0 || surfaces < 0) {
        return false;
    }
    // The header's own offsets are not used: frames follow the header, tags
    // the frames and the first surface the tags.
    uint64_t tagBytes = 0;
    // Three factors from 31-bit counts can pass 64 bits, so this product is checked for overflow.
    if (!Product(uint64_t(frames), uint64_t(tags), MD3::kTagSize, tagBytes)) {
        return false;
    }
    const uint64_t frameBytes = uint64_t(frames) * MD3::kFrameSize;
    // The first test bounds the header plus frames by the file size, so the sum in the second
    // cannot wrap.
    if (!Fits(MD3::header::kSize, frameBytes) || !Fits(MD3::header::kSize + frameBytes, tagBytes)) {
        return false;
    }
    uint64_t start = MD3::header::kSize + frameBytes + tagBytes;
    m_VertexCount = 0;
    for (int32_t i = 0; i < surfaces; ++i) {
        SurfaceHeader surface{};
        if (!ReadSurface(start, surface)) {
            return false;
        }
        // Must come between reading and freeing: it takes its input from the arrays ReadSurface
        // has just filled.
        ConvertSurface();
        FreeSurface();
        // The end offset of the last surface is not checked, as nothing is read after it.
        if (i + 1 < surfaces) {
            // Each further surface lies wholly after the one before, so the
            // loop ends within the file.
            if (surface.endOffset < int32_t(MD3::surface::kSize) ||
                !Fits(start, uint64_t(surface.endOffset))) {
                return false;
            }
            start += uint64_t(surface.endOffset);
        }
    }
    return true;
}

// Reads the surface at start into the member arrays. Its offsets count from start, not from the
// beginning of the file.
bool MD3Loader::ReadSurface(uint64_t start, SurfaceHeader& surface) {
    uint8_t header[MD3::surface::kSize] = {};
    if (!ReadAt(start, header, MD3::surface::kSize)) {
        return false;
    }
    using namespace MD3::surface;
    surface.frames = I32At(header, kFrames);
    surface.shaders = I32At(header, kShaders);
    surface.vertices = I32At(header, kVertices);
    surface.triangles = I32At(header, kTriangles);
    surface.trianglesOffset = I32At(header, kTrianglesOffset);
    surface.stOffset = I32At(header, kStOffset);
    surface.verticesOffset = I32At(header, kVerticesOffset);
    surface.endOffset = I32At(header, kEndOffset);
    if (surface.frames < 0 || surface.shaders < 0 || surface.vertices < 0 ||
        surface.triangles < 0 || surface.trianglesOffset < 0 || surface.stOffset < 0 ||
        surface.verticesOffset < 0) {
        return false;
    }
    const uint64_t vertices = uint64_t(surface.vertices);
    const uint64_t triangleBytes = uint64_t(surface.triangles) * MD3::kTriangleSize;
    const uint64_t stBytes = vertices * MD3::kStSize;
    uint64_t positionBytes = 0;
    // The shaders that follow the header are dropped; they need only be there.
    if (!Fits(start + MD3::surface::kSize, uint64_t(surface.shaders) * MD3::kShaderSize) ||
        !Product(uint64_t(surface.frames), vertices, MD3::kVertexSize, positionBytes)) {
        return false;
    }
    const uint64_t trianglesAt = start + uint64_t(surface.trianglesOffset);
    const uint64_t stAt = start + uint64_t(surface.stOffset);
    const uint64_t positionsAt = start + uint64_t(surface.verticesOffset);
    // All three blocks must lie within the file before any buffer is sized, so an absurd count
    // fails here and not in an allocation.
    if (!Fits(trianglesAt, triangleBytes) || !Fits(stAt, stBytes) ||
        !Fits(positionsAt, positionBytes)) {
        return false;
    }

    // One buffer serves the triangle, coordinate and position blocks in turn.
    std::vector<uint8_t> bytes(triangleBytes);
    if (!ReadAt(trianglesAt, bytes.data(), triangleBytes)) {
        return false;
    }
    m_Triangles.resize(size_t(surface.triangles));
    for (size_t t = 0; t < m_Triangles.size(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const int32_t index = I32At(bytes.data(), t * MD3::kTriangleSize + k * 4);
            // ConvertSurface looks up m_St with these indices unchecked, so each must be below the
            // surface's vertex count.
            if (index < 0 || index >= surface.vertices) {
                return false;
            }
            m_Triangles[t][k] = index;
        }
    }

    bytes.resize(stBytes);
    if (!ReadAt(stAt, bytes.data(), stBytes)) {
        return false;
    }
    m_St.resize(size_t(vertices));
    for (size_t v = 0; v < m_St.size(); ++v) {
        m_St[v] = {F32At(bytes.data(), v * MD3::kStSize),
                   F32At(bytes.data(), v * MD3::kStSize + 4)};
    }

    bytes.resize(positionBytes);
    if (!ReadAt(positionsAt, bytes.data(), positionBytes)) {
        return false;
    }
    // Holds frames times vertices entries, frame after frame, with frame 0 first.
    m_Positions.resize(size_t(positionBytes / MD3::kVertexSize));
    for (size_t v = 0; v < m_Positions.size(); ++v) {
        const size_t at = v * MD3::kVertexSize;
        // Only the three 16-bit coordinates at the start of each record are used.
        m_Positions[v] = {I16At(bytes.data(), at), I16At(bytes.data(), at + 2),
                          I16At(bytes.data(), at + 4)};
    }
    return true;
}

void MD3Loader::ConvertSurface() {
    // Taken before the loop raises the count. If the first surface has 2 frames of 10 vertices,
    // the second starts at base 20.
    const uint32_t base = m_VertexCount;
    // Every frame's vertices are added; the faces use those of frame 0.
    for (const auto& position : m_Positions) {
        // Positions are in steps of 1/64: a stored 96 becomes 1.5.
        m_Mesh->AddVertex(static_cast<float>(position[0] / 64.0),
                          static_cast<float>(position[1] / 64.0),
                          static_cast<float>(position[2] / 64.0));
        ++m_VertexCount;
    }
    // The first two corners are exchanged, which reverses the file's
    // winding; each corner carries the coordinate of its own vertex.
    for (const auto& triangle : m_Triangles) {
        // With base 20, the file's triangle 4, 5, 6 becomes the face 25, 24, 26.
        const int32_t corners[3] = {triangle[1], triangle[0], triangle[2]};
        Mesh::tFace face(base + uint32_t(corners[0]), base + uint32_t(corners[1]),
                         base + uint32_t(corners[2]));
        for (int k = 0; k < 3; ++k) {
            face.u[k] = m_St[size_t(corners[k])][0];
            face.v[k] = m_St[size_t(corners[k])][1];
        }
        m_Mesh->AddFace(face);
    }
}

void MD3Loader::FreeSurface() {
    m_Triangles.clear();
    m_St.clear();
    m_Positions.clear();
}

bool MD3Loader::Fits(uint64_t offset, uint64_t count) const {
    // Subtracting avoids the wrap that offset + count could cause. In a file of 100 bytes, 10
    // bytes at 90 fit and 11 do not; 0 bytes at 100 fit too.
    return offset <= m_FileSize && count <= m_FileSize - offset;
}

bool MD3Loader::ReadAt(uint64_t offset, void* destination, uint64_t count) {
    if (!Fits(offset, count)) {
        return false;
    }
    // An empty block succeeds without touching destination, which may be null when it comes from
    // an empty vector.
    if (count == 0) {
        return true;
    }
    // SetFilePointer takes the offset in two halves and writes the new upper half back into high.
    plat::LONG high = static_cast<plat::LONG>(offset >> 32);
    const plat::DWORD low = plat::SetFilePointer(
        m_File, static_cast<plat::LONG>(offset & 0xFFFFFFFF), &high, plat::FILE_BEGIN);
    // This value can also be the lower half of a valid position, so the error code has to decide.
    if (low == plat::INVALID_SET_FILE_POINTER && plat::GetLastError() != 0) {
        return false;
    }
    // One read moves less than 4 GiB; a larger block is refused.
    plat::DWORD read = 0;
    // A short read counts as failure, so the caller never decodes a partly filled block.
    return count <= 0xFFFFFFFF &&
           plat::ReadFile(m_File, destination, static_cast<plat::DWORD>(count), &read, nullptr) !=
               plat::FALSE &&
           read == count;
}
