/*
 * Shapes each mesh from boxes, pyramids or single triangles in a MeshBuilder of its own and
 * returns the encoded bytes. The corners of a triangle may be given in either direction, because
 * the builder turns it away from the inside point passed with it. The MD3 shapes are measured in
 * whole sixty-fourths, so rounding to the file's units does not move them.
 */
#include "assetgen/GameMeshes.h"

#include "MeshBuilder.h"
#include "game/TileSections.h"
#include "math3d/BTexture.h"

namespace assetgen {
namespace {

// Positions in the MD3 files are multiples of 1/64.
constexpr float Units64(int units) { return static_cast<float>(units) / 64.0f; }

// The index must be a valid entry of the table. The local texture gives the section the sheet's
// size and is gone on return, so its address must not leave the function.
TextureSection TileSection(int index) {
    BTexture tiles{0, 0, {0, 0}, TileSections::kTextureSize, TileSections::kTextureSize};
    const TileSections::Rect& rect = TileSections::kSections[static_cast<size_t>(index)];
    TextureSection section(&tiles, rect.x, rect.y, rect.width, rect.height);
    // Only the coordinates go into the file.
    section.texture = nullptr;
    return section;
}

// Adds the four sloping sides only; the square underneath stays open, so the pyramid has to stand
// on something that covers it.
void AddPyramid(MeshBuilder& mesh, const vector3& base, float halfWidth, float height) {
    const uint32_t apex = mesh.AddVertex(base + vector3(0, 0, height));
    const uint32_t corners[] = {
        mesh.AddVertex(base + vector3(-halfWidth, -halfWidth, 0)),
        mesh.AddVertex(base + vector3(halfWidth, -halfWidth, 0)),
        mesh.AddVertex(base + vector3(halfWidth, halfWidth, 0)),
        mesh.AddVertex(base + vector3(-halfWidth, halfWidth, 0)),
    };
    // A quarter of the height above the base is the pyramid's centroid, which lies behind all four
    // sides and so gives each a clear outward direction.
    const vector3 inside = base + vector3(0, 0, height / 4.0f);
    for (size_t i = 0; i < 4; ++i) {
        mesh.AddTriangle(apex, corners[i], corners[(i + 1) % 4], inside);
    }
}

} // namespace

std::string PlayerT3D() {
    constexpr Rgb kTrousers{40, 60, 150};
    constexpr Rgb kShirt{200, 40, 40};
    constexpr Rgb kSkin{240, 190, 150};
    constexpr Rgb kNose{250, 210, 40};
    constexpr Rgb kVisor{25, 25, 30};
    MeshBuilder mesh;
    // For side -1 the low corner's y of a leg, -0.03, is greater than the high corner's, -0.15.
    // AddBox uses the half sizes without their sign, so both sides still come out as proper boxes.
    for (const float side : {-1.0f, 1.0f}) {
        mesh.AddBox({-0.08f, side * 0.03f, 0.0f}, {0.08f, side * 0.15f, 0.3f}, kTrousers);
        mesh.AddBox({-0.06f, side * 0.2f, 0.32f}, {0.06f, side * 0.28f, 0.56f}, kSkin);
    }
    mesh.AddBox({-0.12f, -0.2f, 0.3f}, {0.12f, 0.2f, 0.58f}, kShirt);
    mesh.AddBox({-0.12f, -0.12f, 0.58f}, {0.12f, 0.12f, 0.8f}, kSkin);
    // Visor and nose start at x = 0.12, the front of the head, and stand out from it, so their
    // fronts do not share its plane.
    mesh.AddBox({0.12f, -0.1f, 0.71f}, {0.14f, 0.1f, 0.75f}, kVisor);
    mesh.AddBox({0.12f, -0.03f, 0.64f}, {0.2f, 0.03f, 0.7f}, kNose);
    return mesh.ToT3D(MeshBuilder::FaceChunks::kColours);
}

std::string BoxT3D() {
    const TextureSection skin = TileSection(TileSections::kBoxSkin);
    MeshBuilder mesh;
    mesh.AddBox({-0.45f, -0.45f, 0.0f}, {0.45f, 0.45f, 0.9f}, kWhite, &skin);
    return mesh.ToT3D(MeshBuilder::FaceChunks::kTextureCoordinates);
}

std::string SpikeTrapMD3() {
    MeshBuilder mesh;
    mesh.AddBox({-Units64(26), -Units64(26), 0.0f}, {Units64(26), Units64(26), Units64(3)});
    // Spikes reach 17 + 7 = 24 units from the centre, inside the base's edge at 26, and neighbours
    // stay 17 - 14 = 3 apart. Their tips are at 3 + 25 = 28 units, or 0.4375.
    for (const int row : {-17, 0, 17}) {
        for (const int column : {-17, 0, 17}) {
            AddPyramid(mesh, {Units64(column), Units64(row), Units64(3)}, Units64(7), Units64(25));
        }
    }
    return mesh.ToMD3("stachelfalle");
}

std::string DiamondMD3() {
    const TileSections::Rect& icon = TileSections::kSections[TileSections::kDiamond];
    const float size = static_cast<float>(TileSections::kTextureSize);
    const float u = static_cast<float>(icon.x + icon.width / 2) / size;
    const float v = static_cast<float>(icon.y + icon.height / 2) / size;
    // All corners stay within four pixels of the icon's centre.
    const float spread = 4.0f / size;
    const vector3 centre(0.0f, 0.0f, Units64(22));
    const float radius = Units64(16);
    MeshBuilder mesh;
    const uint32_t top = mesh.AddVertex(centre + vector3(0, 0, Units64(19)), u, v - spread);
    const uint32_t bottom = mesh.AddVertex(centre - vector3(0, 0, Units64(19)), u, v + spread);
    const uint32_t ring[] = {
        mesh.AddVertex(centre + vector3(radius, 0, 0), u + spread, v),
        mesh.AddVertex(centre + vector3(0, radius, 0), u, v + spread),
        mesh.AddVertex(centre + vector3(-radius, 0, 0), u - spread, v),
        mesh.AddVertex(centre + vector3(0, -radius, 0), u, v - spread),
    };
    // Both halves list the ring in the same direction, which is right for the upper triangles
    // only; AddTriangle swaps two corners of the lower ones.
    for (size_t i = 0; i < 4; ++i) {
        mesh.AddTriangle(top, ring[i], ring[(i + 1) % 4], centre);
        mesh.AddTriangle(bottom, ring[i], ring[(i + 1) % 4], centre);
    }
    return mesh.ToMD3("diamant");
}

} // namespace assetgen
