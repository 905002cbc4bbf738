/*
 * Turns the four corners of a convex screen quad into inward edge equations and a depth plane for
 * each of its two triangles. Make refuses a quad that is not finite, has hardly any area or bends
 * outward, then works out the edges two at a time and takes the planes from PlaneThrough. A
 * refusal can come after some members were written, so they count only once Make has returned
 * true.
 */
#include "QuadOutline.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

// The fourth corner of a flat quad lies this close to the plane of the
// other three; farther, each triangle keeps its own.
constexpr double kFlat = 1e-9;

} // namespace

// Solves for the two depth slopes by Cramer's rule, relative to corner a. With a (0, 0) at depth
// 0, b (2, 0) at 1 and c (0, 4) at 2, det is 8 and both slopes are 0.5. Corners almost in line are
// refused before the division.
bool PlaneThrough(const ScreenCorner& a, const ScreenCorner& b, const ScreenCorner& c,
                  DepthPlane& plane) {
    const double bx = b.x - a.x;
    const double by = b.y - a.y;
    const double cx = c.x - a.x;
    const double cy = c.y - a.y;
    const double det = bx * cy - by * cx;
    if (std::abs(det) < 1e-9) {
        return false;
    }
    plane.perX = ((b.depth - a.depth) * cy - by * (c.depth - a.depth)) / det;
    plane.perY = (bx * (c.depth - a.depth) - (b.depth - a.depth) * cx) / det;
    plane.base = a.depth;
    plane.x0 = a.x;
    plane.y0 = a.y;
    return true;
}

bool QuadOutline::Make(const ScreenCorner (&c)[4]) {
    double area = 0.0;
    for (int i = 0; i < 4; ++i) {
        const ScreenCorner& a = c[i];
        const ScreenCorner& b = c[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
        if (!std::isfinite(a.x + a.y + a.depth)) {
            return false;
        }
    }
    // Written as a negation so that a NaN area is refused too.
    if (!(std::abs(area) >= 1e-6)) {
        return false;
    }
    // The sign of the area tells the winding; with it the normals point inward for either one.
    const double side = area > 0.0 ? 1.0 : -1.0;
    // Two edges side by side, each worked out as alone: edge i runs from
    // corner i to corner i + 1, and the corner after it turns inward.
    for (int i = 0; i < 4; i += 2) {
        const ScreenCorner& a0 = c[i];
        const ScreenCorner& a1 = c[i + 1];
        const ScreenCorner& b1 = c[(i + 2) % 4];
        const ScreenCorner& after1 = c[(i + 3) % 4];
        const DoublePair ax = {a0.x, a1.x};
        const DoublePair ay = {a0.y, a1.y};
        const DoublePair bx = {a1.x, b1.x};
        const DoublePair by = {a1.y, b1.y};
        const DoublePair afterX = {b1.x, after1.x};
        const DoublePair afterY = {b1.y, after1.y};
        const DoublePair normalX = -(by - ay) * side;
        const DoublePair normalY = (bx - ax) * side;
        const DoublePair squared = normalX * normalX + normalY * normalY;
        const DoublePair length = {std::sqrt(squared[0]), std::sqrt(squared[1])};
        // A negative product means that the next edge turns outward; zero, a straight corner,
        // passes.
        const auto bent =
            (length < 1e-9) | (normalX * (afterX - bx) + normalY * (afterY - by) < 0.0);
        if ((bent[0] | bent[1]) != 0) {
            return false;
        }
        const DoublePair inwardX = normalX / length;
        const DoublePair inwardY = normalY / length;
        const DoublePair offset = -inwardX * ax - inwardY * ay;
        for (int k = 0; k < 2; ++k) {
            m_Edges[i + k] = {inwardX[k], inwardY[k], offset[k]};
            m_Corners[i + k] = c[i + k];
        }
    }
    if (!PlaneThrough(c[0], c[1], c[3], m_First) || !PlaneThrough(c[3], c[1], c[2], m_Second)) {
        return false;
    }
    m_Planar = std::abs(m_First.At(c[2].x, c[2].y) - c[2].depth) < kFlat;
    return true;
}

} // namespace Brakko
