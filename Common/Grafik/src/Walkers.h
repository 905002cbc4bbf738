#pragma once

// The integer line and ellipse walks that pages and raster contexts share.
// Coordinates and error terms are 64 bits wide, so neither an origin nor
// large radii can overflow them.

#include <cstdint>
#include <cstdlib>

namespace VQ::Graphic {

// Radii above this draw nothing: the error terms would leave 64 bits.
inline constexpr int64_t kMaxEllipseRadius = int64_t{1} << 20;

// Bresenham from (x1, y1) to (x2, y2), both ends plotted. The error starts at
// ay - ax / 2, a tie steps the minor axis and equal slopes walk along y, so a
// reversed line may plot other pixels.
template <typename Plot> void WalkLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Plot plot) {
    plot(x1, y1);
    const int64_t ax = 2 * std::abs(x2 - x1);
    const int64_t ay = 2 * std::abs(y2 - y1);
    const int64_t sx = x2 >= x1 ? 1 : -1;
    const int64_t sy = y2 >= y1 ? 1 : -1;
    // The major axis takes a step every time, the minor one when the error
    // has reached 0.
    const bool alongX = ay < ax;
    int64_t& major = alongX ? x1 : y1;
    int64_t& minor = alongX ? y1 : x1;
    const int64_t majorEnd = alongX ? x2 : y2;
    const int64_t majorStep = alongX ? sx : sy;
    const int64_t minorStep = alongX ? sy : sx;
    const int64_t majorTwice = alongX ? ax : ay;
    const int64_t minorTwice = alongX ? ay : ax;
    int64_t err = minorTwice - majorTwice / 2;
    while (major != majorEnd) {
        if (err >= 0) {
            minor += minorStep;
            err -= majorTwice;
        }
        major += majorStep;
        err += minorTwice;
        plot(x1, y1);
    }
}

// The integer ellipse around (cx, cy): `middle` (left, right, y) gets the
// horizontal diameter, then `step` (left, right, lower y, upper y) each pair
// of rows as the walk moves in from the ends of the diameter.
template <typename Middle, typename Step>
void WalkEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, Middle middle, Step step) {
    if (std::abs(rx) > kMaxEllipseRadius || std::abs(ry) > kMaxEllipseRadius) {
        return;
    }
    int64_t xl = cx - rx;
    int64_t xr = cx + rx;
    int64_t yd = cy;
    int64_t yu = cy;
    middle(xl, xr, cy);
    const int64_t a2 = 2 * rx * rx;
    const int64_t b2 = 2 * ry * ry;
    int64_t err = rx * ry * ry;
    int64_t tx = 2 * err;
    int64_t ty = 0;
    for (int64_t k = rx; k > 0;) {
        if (err > 0) {
            ++yd;
            --yu;
            ty += a2;
            err -= ty;
        }
        if (err <= 0) {
            --k;
            ++xl;
            --xr;
            tx -= b2;
            err += tx;
        }
        step(xl, xr, yd, yu);
    }
}

} // namespace VQ::Graphic
