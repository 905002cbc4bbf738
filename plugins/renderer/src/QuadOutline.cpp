#include "QuadOutline.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

// The fourth corner of a flat quad lies this close to the plane of the
// other three; farther, each triangle keeps its own.
constexpr double kFlat = 1e-9;

} // namespace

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
    if (!(std::abs(area) >= 1e-6)) {
        return false;
    }
    const double side = area > 0.0 ? 1.0 : -1.0;
    for (int i = 0; i < 4; ++i) {
        const ScreenCorner& a = c[i];
        const ScreenCorner& b = c[(i + 1) % 4];
        const ScreenCorner& after = c[(i + 2) % 4];
        OutlineEdge& edge = m_Edges[i];
        const double normalX = -(b.y - a.y) * side;
        const double normalY = (b.x - a.x) * side;
        const double length = std::sqrt(normalX * normalX + normalY * normalY);
        // Convex: the corner after the edge turns inward.
        if (length < 1e-9 || normalX * (after.x - b.x) + normalY * (after.y - b.y) < 0.0) {
            return false;
        }
        edge.normalX = normalX / length;
        edge.normalY = normalY / length;
        edge.offset = -edge.normalX * a.x - edge.normalY * a.y;
        m_Corners[i] = a;
    }
    if (!PlaneThrough(c[0], c[1], c[3], m_First) || !PlaneThrough(c[3], c[1], c[2], m_Second)) {
        return false;
    }
    m_Planar = std::abs(m_First.At(c[2].x, c[2].y) - c[2].depth) < kFlat;
    return true;
}

} // namespace Brakko
