#pragma once

// Golden pictures of OpenGL drawing: 24-bit TGA files in goldens/, written
// only with --update-goldens (or QUARNEL_UPDATE_GOLDENS=1). A picture
// matches when at most 0.1 % of its pixels differ by more than 2 in a
// channel; otherwise <name>-actual.tga and <name>-diff.tga (differences in
// red) go to golden-failures/ in the build folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::test {

// 0xAARRGGBB pixels, top row first; alpha plays no part.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    }
};

::testing::AssertionResult MatchesGolden(const std::string& name, const Picture& picture);

// The same comparison without a report, for waiting until a picture shows.
bool LooksAlike(const Picture& a, const Picture& b);
bool LooksLikeGolden(const std::string& name, const Picture& picture);

// A TGA file read back; empty when it does not load.
Picture LoadPicture(const std::string& path);

// How many pixels of two pictures of one size differ, and the first few
// as "x,y: a / b".
std::string Differences(const Picture& a, const Picture& b);

} // namespace quarnel::test
