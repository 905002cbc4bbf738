#pragma once

// Collects the vertices and triangles of a solid made of convex parts and
// turns them into T3D or MD3 bytes with the writers of tools/meshfiles.

#include "math3d/TextureSection.h"
#include "math3d/vector3.h"
#include "meshfiles/T3DWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

using Rgb = quarnel::meshfiles::T3DWriter::Rgb;

constexpr Rgb kWhite{255, 255, 255};

class MeshBuilder {
public:
    struct Vertex {
        vector3 position;
        float u;
        float v;
    };
    struct Triangle {
        uint32_t a, b, c;
        Rgb colour;
    };

    uint32_t AddVertex(const vector3& position, float u = 0.0f, float v = 0.0f);
    // Wound so that (b - a) x (c - a) points away from `inside`, a point
    // inside the convex part the triangle belongs to.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const vector3& inside,
                     const Rgb& colour = kWhite);
    // Corners top-left, top-right, bottom-left, bottom-right.
    void AddQuad(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight,
                 const vector3& inside, const Rgb& colour = kWhite);
    // Between two opposite corners, with six faces of their own; each
    // shows the whole `skin`, upright on the sides and with its top towards
    // +x on the top and bottom.
    void AddBox(const vector3& low, const vector3& high, const Rgb& colour = kWhite,
                const TextureSection* skin = nullptr);

    const std::vector<Vertex>& Vertices() const { return m_Vertices; }
    const std::vector<Triangle>& Triangles() const { return m_Triangles; }

    // Every face carries its corners' colours (0xF002) or texture
    // coordinates (0xF006).
    enum class FaceChunks { kColours, kTextureCoordinates };
    std::string ToT3D(FaceChunks chunks) const;
    // One frame, one surface; positions rounded to the format's 1/64 units.
    std::string ToMD3(const std::string& surfaceName) const;

private:
    std::vector<Vertex> m_Vertices;
    std::vector<Triangle> m_Triangles;
};

} // namespace assetgen
