#pragma once

// Quad outlines for the tables of the search's parts: rectangles, any
// four corners, convex quads at random, and the regions of the depth
// picture the search paints and holds them as.

#include "search/PixelDepths.h"

#include <cstdint>
#include <random>

namespace SearchTest {

// Corners around the quad; a failure when they make no outline.
Brakko::QuadOutline OutlineOf(const Brakko::ScreenCorner (&around)[4]);
Brakko::QuadOutline RectangleOutline(double left, double top, double right, double bottom,
                                     double depth);

// The pixels a draw may have, as the search measures them: a pixel beyond
// its corners.
Brakko::PixelBox BoxOf(const Brakko::QuadOutline& outline);
// What an occluder paints: the pixel centres surely inside it.
Brakko::PixelDepths::Region Painted(const Brakko::QuadOutline& outline);
// What an occludee may have: every pixel centre GL might give it.
Brakko::PixelDepths::Region Reach(const Brakko::QuadOutline& outline);

// Convex quads at random about a target: corners on an ellipse at rising
// angles, some of them far larger than the target, flat or bent.
class RandomQuads {
public:
    explicit RandomQuads(uint32_t seed) : m_Random(seed) {}

    Brakko::QuadOutline Next(int width, int height);
    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(m_Random);
    }

private:
    std::mt19937 m_Random;
};

} // namespace SearchTest
