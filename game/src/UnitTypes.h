#pragma once

// The numbers the rules of the game give meaning to: unit types as the
// level file stores them (the item types are those of their pick-ups) and
// the face values of cells that act.

#include <cstdint>

namespace UnitType {
inline constexpr int32_t kPlayer = 1;
inline constexpr int32_t kBox = 2;
inline constexpr int32_t kSpikeTrap = 3;
inline constexpr int32_t kNoSlideItem = 4;
inline constexpr int32_t kFireProofItem = 5;
inline constexpr int32_t kBee = 6;
inline constexpr int32_t kDiamond = 7;
inline constexpr int32_t kRollingStone = 8;
inline constexpr int32_t kJumpItem = 9;
inline constexpr int32_t kSlime = 10;
inline constexpr int32_t kFire = 11;
inline constexpr int32_t kForceFieldAlongX = 12;
inline constexpr int32_t kForceFieldAlongY = 13;
} // namespace UnitType

namespace Face {
inline constexpr int32_t kNone = -1;
inline constexpr int32_t kSeeThroughFloor = 2;
inline constexpr int32_t kSlideFloor = 3;
inline constexpr int32_t kPlateUp = 5;
inline constexpr int32_t kPlatePressed = 6;
inline constexpr int32_t kTeleporterFloor = 13;
} // namespace Face
