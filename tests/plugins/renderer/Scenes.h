#pragma once

// Small pictures and transforms the renderer tests draw with.

#include "renderer/CGLRenderer.h"

#include <cstdint>
#include <vector>

namespace quarnel::test {

inline constexpr uint32_t kBlack = 0xFF000000;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kRed = 0xFFFF0000;
inline constexpr uint32_t kGreen = 0xFF00FF00;
inline constexpr uint32_t kBlue = 0xFF0000FF;
inline constexpr uint32_t kMagenta = 0xFFFF00FF;

// 8 x 4: the left half red, the right half green.
std::vector<uint32_t> Halves();
// 8 x 4 white: the left half opaque, the right half of alpha 0x40.
std::vector<uint32_t> SolidAndFaint();
// 8 x 8 white with a magenta cross in columns and rows 3 and 4.
std::vector<uint32_t> KeyedCross();

// The play state's light 0 (diffuse 0xFFCCCCCC, ambient 0xFF333333),
// shining along `direction`.
tLight PlayLight(const vector3& direction);

// A camera at (0, 0, -5) looking at the origin, y up, 90 degrees.
void LookAtOrigin(Brakko::CGLRenderer& renderer);
// The play state's camera and projection.
void PlayCamera(Brakko::CGLRenderer& renderer);

} // namespace quarnel::test
