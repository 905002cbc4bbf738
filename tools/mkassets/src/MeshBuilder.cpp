/*
 * Collects vertices and triangles that refer to them by zero-based index, then encodes them as
 * either file format. Boxes are broken into quads and quads into triangles, so AddTriangle is the
 * one place where the winding is settled. It reads the corner positions at once and without a
 * range check, so vertices must be added before the triangles that use them. Encoding leaves the
 * mesh unchanged.
 */
#include "MeshBuilder.h"

#include "meshfiles/MD3Writer.h"

#include <cmath>

namespace assetgen {
namespace {

using quarnel::meshfiles::T3DWriter;

// The axis directions of a box's faces, each with the direction that is up
// on that face.
struct BoxFace {
    vector3 normal;
    vector3 up;
};

constexpr BoxFace kBoxFaces[] = {
    {{1, 0, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}},
};

// Rounds to the nearest step: 0.45 * 64 = 28.8 becomes 29. Values must stay below 512 in size to
// fit 16 bits.
int16_t SixtyFourths(float value) { return static_cast<int16_t>(std::lround(value * 64.0f)); }

} // namespace

// Equal positions are not merged, so corners that meet at one point can carry different texture
// coordinates.
uint32_t MeshBuilder::AddVertex(const vector3& position, float u, float v) {
    m_Vertices.push_back({position, u, v});
    return static_cast<uint32_t>(m_Vertices.size() - 1);
}

// Stores the corners counter-clockwise as seen from outside. The normal is compared with the
// direction from the inside point to the triangle's middle, and swapping b and c reverses it when
// it points inwards. The inside point must lie off the triangle's plane: on it the product is 0
// and the given order stays, right or wrong.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c, const vector3& inside,
                              const Rgb& colour) {
    const vector3& pa = m_Vertices[a].position;
    const vector3& pb = m_Vertices[b].position;
    const vector3& pc = m_Vertices[c].position;
    const vector3 normal = (pb - pa).cross(pc - pa);
    const vector3 outward = (pa + pb + pc) / 3.0f - inside;
    if (normal.dot(outward) < 0.0f) {
        std::swap(b, c);
    }
    m_Triangles.push_back({a, b, c, colour});
}

// The two triangles share the diagonal from top right to bottom left.
void MeshBuilder::AddQuad(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                          uint32_t bottomRight, const vector3& inside, const Rgb& colour) {
    AddTriangle(topLeft, topRight, bottomLeft, inside, colour);
    AddTriangle(bottomLeft, topRight, bottomRight, inside, colour);
}

// Every face gets four vertices of its own, since a corner needs different texture coordinates on
// each face it belongs to; a box adds 24 vertices and 12 triangles.
void MeshBuilder::AddBox(const vector3& low, const vector3& high, const Rgb& colour,
                         const TextureSection* skin) {
    const vector3 centre = (low + high) * 0.5f;
    const vector3 half = (high - low) * 0.5f;
    const TextureSection none;
    const TextureSection& uv = skin != nullptr ? *skin : none;
    for (const BoxFace& face : kBoxFaces) {
        // Seen from outside, right is up x normal.
        const vector3 right = face.up.cross(face.normal);
        // The normal alone carries the direction. For the -x face of a box with half width 0.45
        // the product is -0.45, and without fabs the face would land on the +x side.
        const vector3 middle = centre + face.normal * std::fabs(face.normal.dot(half));
        const vector3 across = right * std::fabs(right.dot(half));
        const vector3 along = face.up * std::fabs(face.up.dot(half));
        const uint32_t topLeft = AddVertex(middle - across + along, uv.uLeft, uv.vTop);
        const uint32_t topRight = AddVertex(middle + across + along, uv.uRight, uv.vTop);
        const uint32_t bottomLeft = AddVertex(middle - across - along, uv.uLeft, uv.vBottom);
        const uint32_t bottomRight = AddVertex(middle + across - along, uv.uRight, uv.vBottom);
        AddQuad(topLeft, topRight, bottomLeft, bottomRight, centre, colour);
    }
}

std::string MeshBuilder::ToT3D(FaceChunks chunks) const {
    std::vector<T3DWriter::Vertex> vertices;
    for (const Vertex& vertex : m_Vertices) {
        vertices.push_back({vertex.position.x, vertex.position.y, vertex.position.z});
    }
    std::vector<T3DWriter::Face> faces;
    for (const Triangle& triangle : m_Triangles) {
        // The file numbers vertices from one, so triangle 0, 1, 2 is stored as 1, 2, 3.
        faces.push_back({triangle.a + 1, triangle.b + 1, triangle.c + 1, 0});
    }
    T3DWriter writer;
    writer.Object().Vertices(vertices).Faces(faces);
    // Face numbers also start at one and must follow the order of the face list just written.
    uint32_t face = 1;
    for (const Triangle& triangle : m_Triangles) {
        if (chunks == FaceChunks::kColours) {
            writer.Diffuse(face, {triangle.colour, triangle.colour, triangle.colour});
        } else {
            // The corners are looked up in their stored order, after any swap by AddTriangle, so
            // each coordinate pair stays with its vertex.
            const Vertex& a = m_Vertices[triangle.a];
            const Vertex& b = m_Vertices[triangle.b];
            const Vertex& c = m_Vertices[triangle.c];
            writer.Texture(face, {a.u, a.v, b.u, b.v, c.u, c.v});
        }
        ++face;
    }
    return writer.End().Bytes();
}

std::string MeshBuilder::ToMD3(const std::string& surfaceName) const {
    quarnel::meshfiles::MD3Surface surface;
    surface.name = surfaceName;
    // Both lists get one entry per vertex in the same order, so one index serves both; this
    // matches the single frame that surface and model have by default.
    for (const Vertex& vertex : m_Vertices) {
        surface.st.push_back({vertex.u, vertex.v});
        surface.xyz.push_back({SixtyFourths(vertex.position.x), SixtyFourths(vertex.position.y),
                               SixtyFourths(vertex.position.z)});
    }
    // The reader exchanges the first two corners of every triangle.
    for (const Triangle& triangle : m_Triangles) {
        // Triangle 0, 1, 2 is stored as 1, 0, 2, and the exchange on reading restores the outward
        // winding.
        surface.triangles.push_back({static_cast<int32_t>(triangle.b),
                                     static_cast<int32_t>(triangle.a),
                                     static_cast<int32_t>(triangle.c)});
    }
    quarnel::meshfiles::MD3Model model;
    model.surfaces.push_back(surface);
    return quarnel::meshfiles::WriteMD3(model).bytes;
}

} // namespace assetgen
