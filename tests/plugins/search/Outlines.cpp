/*
 * Builds quad outlines from corners and turns them into the regions that a depth picture paints or
 * tests. Rectangles go through the same checked construction as other corners, while random quads
 * are drawn again until their corners make an outline. A painted region and a reached one share
 * their box and differ in the sign of the inset. Both point to the outline they were made from,
 * which must outlive them.
 */
#include "Outlines.h"

#include "search/Tolerances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace SearchTest {

using Brakko::PixelDepths;
using Brakko::QuadOutline;
using Brakko::ScreenCorner;

// EXPECT records the failure and goes on, as ASSERT needs a function that returns void. The
// outline is returned even then.
QuadOutline OutlineOf(const ScreenCorner (&around)[4]) {
    QuadOutline outline;
    EXPECT_TRUE(outline.Make(around));
    return outline;
}

// The corners go around, not row by row, so edge 2 is the bottom one.
QuadOutline RectangleOutline(double left, double top, double right, double bottom, double depth) {
    return OutlineOf(
        {{left, top, depth}, {right, top, depth}, {right, bottom, depth}, {left, bottom, depth}});
}

Brakko::PixelBox BoxOf(const QuadOutline& outline) {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        left = std::min(left, outline.Corner(i).x);
        right = std::max(right, outline.Corner(i).x);
        top = std::min(top, outline.Corner(i).y);
        bottom = std::max(bottom, outline.Corner(i).y);
    }
    // Clamped before the cast, since a double beyond int's range makes the conversion undefined.
    const auto in = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    return {in(std::floor(left)) - 1, in(std::floor(top)) - 1, in(std::ceil(right)) + 1,
            in(std::ceil(bottom)) + 1};
}

PixelDepths::Region Painted(const QuadOutline& outline) {
    PixelDepths::Region region;
    region.outline = &outline;
    region.box = BoxOf(outline);
    std::fill(std::begin(region.inset), std::end(region.inset), Brakko::kPaintedInside);
    return region;
}

PixelDepths::Region Reach(const QuadOutline& outline) {
    PixelDepths::Region region = Painted(outline);
    std::fill(std::begin(region.inset), std::end(region.inset), -Brakko::kPaintedInside);
    return region;
}

// Three steps of at most 1.55 turn less than a full circle, so the corners go round the ellipse
// once, in order. Each draw advances the one generator, so adding or moving a Uniform call changes
// the quads a seed gives.
QuadOutline RandomQuads::Next(int width, int height) {
    for (;;) {
        const bool huge = Uniform(0, 1) < 0.1;
        const double cx = Uniform(-10, width + 10);
        const double cy = Uniform(-10, height + 10);
        const double rx = huge ? Uniform(100, 300) : Uniform(1, 40);
        const double ry = huge ? Uniform(100, 300) : Uniform(1, 40);
        const double turn = Uniform(0, 6.3);
        const double depth = Uniform(0.1, 0.9);
        const double perX = Uniform(-1e-3, 1e-3);
        const double perY = Uniform(-1e-3, 1e-3);
        const bool flat = Uniform(0, 1) < 0.7;
        double angle = Uniform(0, 1.5);
        ScreenCorner around[4];
        for (ScreenCorner& corner : around) {
            const double x = rx * std::cos(angle);
            const double y = ry * std::sin(angle);
            corner.x = cx + x * std::cos(turn) - y * std::sin(turn);
            corner.y = cy + x * std::sin(turn) + y * std::cos(turn);
            corner.depth =
                flat ? depth + perX * (corner.x - cx) + perY * (corner.y - cy) : Uniform(0.1, 0.9);
            angle += Uniform(0.3, 1.55);
        }
        QuadOutline outline;
        if (outline.Make(around)) {
            return outline;
        }
    }
}

} // namespace SearchTest
