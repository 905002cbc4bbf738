#pragma once

// Builds T3D mesh files (math3d/T3DFormat.h). Every chunk form can also be written
// with made-up contents, so tests can build damaged files.

#include "math3d/T3DFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::meshfiles {

class T3DWriter {
public:
    using Vertex = std::array<float, 3>;
    // One-based vertex numbers and the face value.
    struct Face {
        uint32_t a, b, c;
        int32_t value;
    };
    using Rgb = std::array<uint8_t, 3>;
    // u0, v0, u1, v1, u2, v2.
    using TexCoords = std::array<float, 6>;

    explicit T3DWriter(uint16_t magic = T3D::kMagic, uint32_t version = T3D::kVersion);

    T3DWriter& Object();
    T3DWriter& Vertices(const std::vector<Vertex>& vertices);
    // A count that need not match the vertices stored after it.
    T3DWriter& Vertices(uint32_t count, const std::vector<Vertex>& vertices);
    T3DWriter& Faces(const std::vector<Face>& faces);
    T3DWriter& Diffuse(uint32_t face, const std::array<Rgb, 3>& colors);
    T3DWriter& Texture(uint32_t face, const TexCoords& uv);
    T3DWriter& NamedTexture(uint32_t face, const TexCoords& uv, const std::string& name);
    T3DWriter& Normals(uint32_t face, const std::array<float, 9>& normals);
    T3DWriter& FaceCheck(uint32_t face);
    T3DWriter& Frame(uint32_t first, uint32_t second, const std::string& name);
    T3DWriter& End();
    // Any chunk, with the length of its body.
    T3DWriter& Chunk(uint16_t id, const std::string& body);
    // Any bytes, for headers that announce more than follows.
    T3DWriter& Raw(const std::string& bytes);

    const std::string& Bytes() const { return m_Bytes; }

private:
    std::string m_Bytes;
};

} // namespace quarnel::meshfiles
