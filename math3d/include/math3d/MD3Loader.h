#pragma once

// Reads MD3 models (identifier IDP3, version 15) into a new mesh: every
// frame's vertices and the faces over frame 0 with their texture
// coordinates. Skins, tags, frame boxes and the packed normals are dropped.
// One loader reads several files one after another.

#include "math3d/BMesh.h"
#include "math3d/MD3Format.h"
#include "platform/types.h"

#include <array>
#include <cstdint>
#include <vector>

class MD3Loader {
public:
    MD3Loader();
    // Closes a file a failed read left open.
    ~MD3Loader();
    MD3Loader(const MD3Loader&) = delete;
    MD3Loader& operator=(const MD3Loader&) = delete;

    // The mesh, owned by the caller, or null with one log line. Every size,
    // offset and index of the file is checked against the file: a damaged
    // file is refused as a whole. Normals and the bounding box are left to
    // the caller.
    BMesh* Load(const char* path);
    void Close();

private:
    // The fields of a surface header that the reader uses.
    struct SurfaceHeader {
        int32_t frames;
        int32_t shaders;
        int32_t vertices;
        int32_t triangles;
        int32_t trianglesOffset;
        int32_t stOffset;
        int32_t verticesOffset;
        int32_t endOffset;
    };

    bool ReadHeader();
    bool ReadSurfaces();
    bool ReadSurface(uint64_t start, SurfaceHeader& surface);
    void ConvertSurface();
    void FreeSurface();
    // `count` bytes at `offset`, all of them inside the file.
    bool ReadAt(uint64_t offset, void* destination, uint64_t count);
    bool Fits(uint64_t offset, uint64_t count) const;

    BMesh* m_Mesh;
    // Vertices added so far, over every surface.
    uint32_t m_VertexCount;
    plat::HANDLE m_File;
    uint64_t m_FileSize;
    uint8_t m_Header[MD3::header::kSize];
    std::vector<std::array<int32_t, 3>> m_Triangles;
    std::vector<std::array<float, 2>> m_St;
    std::vector<std::array<int16_t, 3>> m_Positions;
};
