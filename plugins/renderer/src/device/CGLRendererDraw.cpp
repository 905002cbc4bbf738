// The drawing operations of the renderer: 3D primitives through the
// transforms into the viewport, 2D ones in target pixels.

#include "Device.h"

#include <algorithm>
#include <array>

namespace Brakko {
namespace {

using Corners = std::array<vector3, 4>;

// Two triangles of corners top-left, top-right, bottom-left, bottom-right.
constexpr int kQuadOrder[6] = {0, 1, 2, 2, 1, 3};

using QuadVertices = std::array<Vertex, 6>;

void Corner(std::vector<Vertex>& out, const vector3& p, const vector2& uv, uint32_t colour) {
    out.push_back(MakeVertex(p, uv.x, uv.y, colour));
}

// Builds the six vertices on the stack. Corners 1 and 2 occur twice, as the ends of the diagonal
// both triangles share.
QuadVertices QuadOf(const Corners& corners, const std::array<vector2, 4>& uv, uint32_t colour) {
    QuadVertices quad;
    for (size_t i = 0; i < quad.size(); ++i) {
        const int k = kQuadOrder[i];
        quad[i] = MakeVertex(corners[k], uv[k].x, uv[k].y, colour);
    }
    return quad;
}

// Appends instead of replacing, so boxes and texts can gather many quads into one draw.
void Quad(std::vector<Vertex>& out, const Corners& corners, const std::array<vector2, 4>& uv,
          uint32_t colour) {
    const QuadVertices quad = QuadOf(corners, uv, colour);
    out.insert(out.end(), quad.begin(), quad.end());
}

// Lit with the unit normal of its first corner's edges under the world.
uint32_t LitQuad(KeptShades& shades, const CLighting& lighting, const matrix4& world,
                 uint32_t colour, const Corners& c) {
    // Only corners 0, 1 and 2 count; a warped quad is lit by its first triangle. The product goes
    // to `shades` without being normalised, and the unit normal is worked out only when the
    // callback runs. The world matrix is not passed on, which is why SetTransform has to forget
    // the shades when it changes.
    const vector3 face = (c[1] - c[0]).cross(c[2] - c[0]);
    return shades.Lit(colour, face, lighting.Changes(), [&] {
        return lighting.Shade(colour, WorldNormal(world, face.normalized()));
    });
}

std::array<vector2, 4> SectionCorners(const TextureSection& section) {
    std::array<vector2, 4> uv;
    section.GetCorners(uv[0], uv[1], uv[2], uv[3]);
    return uv;
}

// The six faces of the box from `a` to `b`, each with its outward normal.
struct BoxFace {
    Corners corners;
    vector3 normal;
};

std::array<BoxFace, 6> BoxFaces(const vector3& a, const vector3& b) {
    // Each flag picks the coordinate of `b` instead of `a`: p(1, 0, 0) is (b.x, a.y, a.z). The
    // faces do not share one winding: with `b` beyond `a`, the cross product of the edges would
    // point inward on the first, fourth and fifth. The normals are therefore written out rather
    // than computed as in LitQuad.
    const auto p = [&](bool x, bool y, bool z) {
        return vector3(x ? b.x : a.x, y ? b.y : a.y, z ? b.z : a.z);
    };
    return {{
        {{p(0, 0, 0), p(0, 1, 0), p(0, 0, 1), p(0, 1, 1)}, vector3(-1, 0, 0)},
        {{p(1, 0, 0), p(1, 1, 0), p(1, 0, 1), p(1, 1, 1)}, vector3(1, 0, 0)},
        {{p(0, 0, 0), p(1, 0, 0), p(0, 0, 1), p(1, 0, 1)}, vector3(0, -1, 0)},
        {{p(0, 1, 0), p(1, 1, 0), p(0, 1, 1), p(1, 1, 1)}, vector3(0, 1, 0)},
        {{p(0, 0, 0), p(1, 0, 0), p(0, 1, 0), p(1, 1, 0)}, vector3(0, 0, -1)},
        {{p(0, 0, 1), p(1, 0, 1), p(0, 1, 1), p(1, 1, 1)}, vector3(0, 0, 1)},
    }};
}

bool AllZero(uint32_t a, uint32_t b, uint32_t c) { return a == 0 && b == 0 && c == 0; }

// Submit's rule for the alpha of vertices (see there) where they share
// one colour, applied to the colour before they are made.
uint32_t SharedAlpha(DrawCall& call, uint32_t colour) {
    // Colour 0x80FFFFFF becomes 0xFFFFFFFF without blending, and the scale stays 1. With blending
    // the colour stays and the scale becomes 128 / 255, so a reference of 0.5 drops to about 0.25
    // and the same texels pass as at full alpha.
    if (!call.settings.blend) {
        return colour | 0xFF000000;
    }
    call.alphaScale = static_cast<float>(colour >> 24) / 255.0f;
    return colour;
}

} // namespace

// Reads `settings.textured`, so a caller that wants a plain colour has to switch it off before
// this runs. A missing texture gives name 0 and draws untextured too. The filters come from stage
// 0 even for textures that were not set on a stage.
void CGLRenderer::Textured(DrawCall& call, const TextureRecord* texture) const {
    call.texture = call.settings.textured && texture != nullptr ? texture->name : 0;
    call.magnification = m_States.Magnification(0);
    call.minification = m_States.Minification(0);
}

// Texels are discarded by their own alpha, not by the colour's. Without
// blending the colour's alpha plays no part, so it becomes opaque and the
// test sees the texel; with blending the test's reference scales with the
// alpha all corners share.
void CGLRenderer::Submit(DrawCall& call, const TextureRecord* texture) {
    std::vector<Vertex>& vertices = m_Device->vertices;
    Textured(call, texture);
    // Works on the shared vertex list in place. Submitting the same list twice, as DrawLine does,
    // gives the same result, because opaque alpha stays opaque.
    if (!call.settings.blend) {
        for (Vertex& vertex : vertices) {
            vertex.rgba[3] = 0xFF;
        }
    } else if (!vertices.empty() &&
               std::all_of(vertices.begin(), vertices.end(), [&](const Vertex& vertex) {
                   return vertex.rgba[3] == vertices.front().rgba[3];
               })) {
        // Reached only with one common alpha. Corners of different alpha leave the scale as the
        // call had it, since a single reference cannot follow them all; an empty list is kept away
        // from front() by the test above.
        call.alphaScale = static_cast<float>(vertices.front().rgba[3]) / 255.0f;
    }
    m_Device->pipeline.Draw(call, vertices.data(), vertices.size());
}

void CGLRenderer::DrawQuad(const vector3& corner0, const vector3& corner1, const vector3& corner2,
                           const vector3& corner3, const TextureSection& section, uint32_t colour,
                           int /*option1*/, int /*option2*/, int /*option3*/, int /*option4*/) {
    const TextureRecord* texture = nullptr;
    // The device is checked first, so no texture is looked up without one. Texture is also given
    // the operation's name, and a false result ends the draw.
    if (!Drawing("DrawQuad") || !Texture(section.texture, "DrawQuad", texture)) {
        return;
    }
    DrawCall call{Space::Scene, m_States.For3D()};
    const Corners corners{corner0, corner1, corner2, corner3};
    // The colour is lit before SharedAlpha sees it, so it is the alpha of the lit colour that sets
    // the test's scale.
    const uint32_t lit = call.settings.lit
                             ? LitQuad(m_Device->shades, m_Lighting, m_World, colour, corners)
                             : colour;
    Textured(call, texture);
    // Goes past the shared vertex list and Submit: all six vertices have one colour, so the alpha
    // rule is applied once to that colour instead of to each vertex. SharedAlpha also writes the
    // scale into `call`, which is why it must run before Draw.
    const QuadVertices vertices = QuadOf(corners, SectionCorners(section), SharedAlpha(call, lit));
    m_Device->pipeline.Draw(call, vertices.data(), vertices.size());
}

void CGLRenderer::DrawBox(const vector3& position, const vector3& size, uint32_t colour) {
    if (!Drawing("DrawBox")) {
        return;
    }
    DrawCall call{Space::Scene, m_States.For3D()};
    // Set before Submit, which would otherwise take the texture setting of the current mode.
    call.settings.textured = false;
    std::vector<Vertex>& vertices = m_Device->vertices;
    vertices.clear();
    // Six faces of six vertices give one draw of 36. Each face is lit once with its fixed normal,
    // turned by the world matrix.
    for (const BoxFace& face : BoxFaces(position, position + size)) {
        const uint32_t lit = call.settings.lit
                                 ? m_Lighting.Shade(colour, WorldNormal(m_World, face.normal))
                                 : colour;
        Quad(vertices, face.corners, {}, lit);
    }
    Submit(call, nullptr);
}

void CGLRenderer::DrawBoxOutline(const vector3& corner0, const vector3& corner1, uint32_t colour) {
    if (!Drawing("DrawBoxOutline")) {
        return;
    }
    DrawCall call{Space::Scene, m_States.For3D()};
    call.settings.textured = false;
    // Lines have no face and so no normal to be lit by; the colour is used as given.
    call.settings.lit = false;
    call.primitive = Primitive::Lines;
    // The bits 1, 2 and 4 choose x, y and z from `corner1`: p(5) is (corner1.x, corner0.y,
    // corner1.z).
    const auto p = [&](int bits) {
        return vector3(bits & 1 ? corner1.x : corner0.x, bits & 2 ? corner1.y : corner0.y,
                       bits & 4 ? corner1.z : corner0.z);
    };
    std::vector<Vertex>& vertices = m_Device->vertices;
    vertices.clear();
    // Each edge joins two corners that differ in one axis.
    for (int from = 0; from < 8; ++from) {
        for (const int axis : {1, 2, 4}) {
            // An edge is drawn only from its end with the bit clear, so it comes once: corner 1
            // leads to 3 and 5, but not back to 0. The eight corners give 12 edges, or 24
            // vertices.
            if ((from & axis) == 0) {
                Corner(vertices, p(from), {}, colour);
                Corner(vertices, p(from | axis), {}, colour);
            }
        }
    }
    Submit(call, nullptr);
}

void CGLRenderer::DrawVertexBuffer(BVertexBuffer* buffer, int /*first*/, int /*count*/) {
    if (buffer == nullptr || !Drawing("DrawVertexBuffer")) {
        return;
    }
    // The pointer is looked up among the living buffers before it is read, so a freed buffer is
    // logged instead of drawn.
    const BVertexBuffer* found = m_Device->buffers.FindAlive(buffer);
    if (found == nullptr) {
        LogOnce("DrawVertexBuffer", "unknown or freed vertex buffer");
        return;
    }
    DrawCall call{Space::Scene, m_States.For3D()};
    std::vector<Vertex>& vertices = m_Device->vertices;
    vertices.clear();
    // The whole buffer is drawn, whatever range the caller passes. Each corner is lit by its own
    // normal, so colours can vary across a triangle.
    for (const MeshCorner& corner : found->corners) {
        const uint32_t lit =
            call.settings.lit ? m_Lighting.Shade(corner.colour, WorldNormal(m_World, corner.normal))
                              : corner.colour;
        vertices.push_back(MakeVertex(corner.position, corner.u, corner.v, lit));
    }
    // The texture is the one set on stage 0 in this frame; BeginScene empties the stages, so
    // without a new one the mesh is drawn untextured.
    Submit(call, m_Stages[0]);
}

void CGLRenderer::DrawPixelQuad(DrawCall& call, const TextureRecord* texture, float x, float y,
                                float width, float height, const std::array<vector2, 4>& uv,
                                const std::array<uint32_t, 4>& colours) {
    // The corners follow the order of `kQuadOrder`: top-left, top-right, bottom-left,
    // bottom-right. `uv` and `colours` have to be given in that order, as one index picks from all
    // three.
    const Corners corners{vector3(x, y, 0), vector3(x + width, y, 0), vector3(x, y + height, 0),
                          vector3(x + width, y + height, 0)};
    std::vector<Vertex>& vertices = m_Device->vertices;
    // The list is shared by the drawing operations and still holds the vertices of an earlier one.
    vertices.clear();
    for (const int k : kQuadOrder) {
        Corner(vertices, corners[k], uv[k], colours[k]);
    }
    Submit(call, texture);
}

void CGLRenderer::FillRect(int x, int y, int width, int height, uint32_t colour1, uint32_t colour2,
                           uint32_t colour3, uint32_t colour4, float /*depth*/) {
    if (!Drawing("FillRect")) {
        return;
    }
    DrawCall call{Space::Pixels, m_States.For2D()};
    call.settings.textured = false;
    // Zero in the last three colours means a plain fill: 0xFFFF0000, 0, 0, 0 gives red in all four
    // corners, not a fade to transparent. As soon as one of the three is not zero, all four are
    // taken as they stand, zeros included.
    const std::array<uint32_t, 4> colours =
        AllZero(colour2, colour3, colour4)
            ? std::array<uint32_t, 4>{colour1, colour1, colour1, colour1}
            : std::array<uint32_t, 4>{colour1, colour2, colour3, colour4};
    DrawPixelQuad(call, nullptr, static_cast<float>(x), static_cast<float>(y),
                  static_cast<float>(width), static_cast<float>(height), {}, colours);
}

void CGLRenderer::DrawTexturedRect(int x, int y, int width, int height, float u0, float v0,
                                   float u1, float v1, float u2, float v2, float u3, float v3,
                                   uint32_t colour, int /*option1*/, int /*option2*/,
                                   int /*option3*/, float /*depth*/) {
    if (!Drawing("DrawTexturedRect")) {
        return;
    }
    DrawCall call{Space::Pixels, m_States.For2D()};
    // The texture comes from stage 0; if none is set, the rectangle is filled with the plain
    // colour.
    DrawPixelQuad(call, m_Stages[0], static_cast<float>(x), static_cast<float>(y),
                  static_cast<float>(width), static_cast<float>(height),
                  {vector2(u0, v0), vector2(u1, v1), vector2(u2, v2), vector2(u3, v3)},
                  {colour, colour, colour, colour});
}

void CGLRenderer::DrawSection(int x, int y, const TextureSection& section, uint32_t colour,
                              int width, int height, int /*option*/, float /*depth*/) {
    const TextureRecord* texture = nullptr;
    if (!Drawing("DrawSection") || !Texture(section.texture, "DrawSection", texture)) {
        return;
    }
    DrawCall call{Space::Pixels, m_States.For2D()};
    // Width and height fall back separately: a section of 64 x 32 drawn with width -1 and height
    // 16 covers 64 x 16 pixels. Only -1 does this; 0 stays 0.
    DrawPixelQuad(call, texture, static_cast<float>(x), static_cast<float>(y),
                  static_cast<float>(width == -1 ? section.width : width),
                  static_cast<float>(height == -1 ? section.height : height),
                  SectionCorners(section), {colour, colour, colour, colour});
}

// Through pixel centres, and both end pixels on their own: which end
// pixels a GL line covers depends on its direction and the driver.
void CGLRenderer::DrawLine(const Point& from, const Point& to, uint32_t colour, int /*option*/,
                           float /*depth*/) {
    if (!Drawing("DrawLine")) {
        return;
    }
    DrawCall call{Space::Pixels, m_States.For2D()};
    call.settings.textured = false;
    // Pixel (10, 20) has its centre at (10.5, 20.5); whole numbers would lie on the border between
    // pixels.
    const auto centre = [](const Point& p) {
        return vector3(static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f, 0.0f);
    };
    std::vector<Vertex>& vertices = m_Device->vertices;
    vertices.clear();
    Corner(vertices, centre(from), {}, colour);
    Corner(vertices, centre(to), {}, colour);
    call.primitive = Primitive::Lines;
    Submit(call, nullptr);
    // The list still holds the two ends, so the second draw puts a point on each. A line from a
    // pixel to itself has no length, yet its pixel is coloured this way.
    call.primitive = Primitive::Points;
    Submit(call, nullptr);
}

void CGLRenderer::DrawText(BFont* font, int x, int y, const char* text, uint32_t colour,
                           float /*depth*/) {
    DrawGlyphs(font, x, y, text, 1.0f, 1.0f, colour, "DrawText");
}

void CGLRenderer::DrawTextScaled(BFont* font, int x, int y, const char* text, float scaleX,
                                 float scaleY, uint32_t colour, int /*option1*/, int /*option2*/,
                                 int /*option3*/, float /*depth*/) {
    DrawGlyphs(font, x, y, text, scaleX, scaleY, colour, "DrawTextScaled");
}

// One quad per character: the cell's left part as wide as the advance,
// from the text's top-left corner on.
void CGLRenderer::DrawGlyphs(BFont* handle, int x, int y, const char* text, float scaleX,
                             float scaleY, uint32_t colour, const char* operation) {
    if (handle == nullptr || text == nullptr || !Drawing(operation)) {
        return;
    }
    // Turns the caller's handle into a font only if it is alive. Freed fonts keep their records,
    // so the lookup rather than the pointer tells whether the glyph texture can still be used.
    CGLFont* font = m_Device->fonts.FindAlive(handle);
    if (font == nullptr) {
        LogOnce(operation, "unknown or freed font");
        return;
    }
    const BTexture& texture = font->texture->texture;
    // Cell sizes are in texels and become fractions of the texture: a cell 16 wide in a texture of
    // 256 gives 0.0625.
    const float cellU = static_cast<float>(font->CellWidth()) / texture.width;
    const float cellV = static_cast<float>(font->CellHeight()) / texture.height;
    const float height = static_cast<float>(font->CellHeight()) * scaleY;
    std::vector<Vertex>& vertices = m_Device->vertices;
    vertices.clear();
    float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    for (const char* c = text; *c != '\0'; ++c) {
        // As in CGLFont::TextWidth, bytes above 127 must not turn negative: the code picks both
        // the advance and the cell. A line break has no special meaning and takes its cell like
        // any other code.
        const auto code = static_cast<unsigned char>(*c);
        const int advance = font->Advance(code);
        const float u = static_cast<float>(code % FontGrid::kCells) * cellU;
        const float v = static_cast<float>(code / FontGrid::kCells) * cellV;
        // The scale widens the quad but not the part of the texture it shows: with an advance of
        // 8, a texture of 256 and scale 2, 0.03125 of the texture is spread over 16 pixels.
        const float du = static_cast<float>(advance) / texture.width;
        const float width = static_cast<float>(advance) * scaleX;
        const Corners corners{vector3(left, top, 0), vector3(left + width, top, 0),
                              vector3(left, top + height, 0),
                              vector3(left + width, top + height, 0)};
        Quad(vertices, corners,
             {vector2(u, v), vector2(u + du, v), vector2(u, v + cellV), vector2(u + du, v + cellV)},
             colour);
        // Kept as a float, so that fractional widths add up without rounding: an advance of 7 at
        // scale 1.5 moves on by 10.5 pixels.
        left += width;
    }
    DrawCall call{Space::Pixels, m_States.For2D()};
    // All characters go out as one draw in one colour, so Submit finds a common alpha and scales
    // the test for the whole text. An empty text submits no vertices.
    Submit(call, font->texture);
}

} // namespace Brakko
