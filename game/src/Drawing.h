#pragma once

// What the level and the units share when they draw: the renderer's modes
// and transform slot as the game uses them, the bounded lookup of a section
// by face value, and the start every unit's drawing makes.

#include "math3d/TextureSection.h"
#include "math3d/matrix4.h"
#include "math3d/vector3.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Brakko {
class BRenderer;
class BVertexBuffer;
} // namespace Brakko
class CUnit;
struct BTexture;

namespace Drawing {

inline constexpr int kSolidMode = 1;
inline constexpr int kTranslucentMode = 4;
inline constexpr int kForceFieldMode = 5;
inline constexpr int kFlameMode = 6;
inline constexpr int kWorldTransform = 0;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;

// Top-left, top-right, bottom-left, bottom-right.
using Corners = std::array<vector3, 4>;

// An upright 0.6 x 0.6 quad standing on the unit's ground, facing -y.
inline constexpr Corners kUprightQuad{
    {{-0.3f, 0.0f, 0.6f}, {0.3f, 0.0f, 0.6f}, {-0.3f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}}};

// Face values come from level files, so a value names a section only when
// the game data holds one under it; null otherwise.
const TextureSection* Section(int32_t index);

void Quad(Brakko::BRenderer& renderer, const Corners& corners, const TextureSection& section,
          uint32_t colour);

// The unit's world matrix, moved along the world axes by shift.
matrix4 WorldOf(const CUnit& unit);
matrix4 WorldOf(const CUnit& unit, const vector3& shift);

// Mode, texture stage 0 (nullopt leaves the stage as it is, null unbinds
// it), then the world transform. False without a renderer.
bool BeginUnit(Brakko::BRenderer* renderer, int mode, std::optional<BTexture*> texture,
               const matrix4& world);

// The solid looks of units: a mesh over the texture (null unbinds it), and
// an untextured coloured box in the unit's own frame.
void Mesh(Brakko::BRenderer* renderer, BTexture* texture, const matrix4& world,
          Brakko::BVertexBuffer* buffer);
void Box(Brakko::BRenderer* renderer, const CUnit& unit, const vector3& offset, const vector3& size,
         uint32_t colour);

} // namespace Drawing
