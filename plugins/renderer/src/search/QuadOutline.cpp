#include "QuadOutline.h"

#include "Tolerances.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

// The change of window depth per pixel across and down the plane through
// corners a, b and c, from b and c less a, and the determinant of those:
// of one plane, or of two side by side, each worked out as alone.
template <class Number> struct Slopes {
    Number bx, by, cx, cy, det;

    Slopes(Number ax, Number ay, Number bX, Number bY, Number cX, Number cY)
        : bx(bX - ax), by(bY - ay), cx(cX - ax), cy(cY - ay), det(bx * cy - by * cx) {}
    Number PerX(Number depthB, Number depthC) const { return (depthB * cy - by * depthC) / det; }
    Number PerY(Number depthB, Number depthC) const { return (bx * depthC - depthB * cx) / det; }
};

} // namespace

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
    if (!(std::abs(area) >= kLeastArea)) {
        return false;
    }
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
        const auto bent =
            (length < kOnLine) | (normalX * (afterX - bx) + normalY * (afterY - by) < 0.0);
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
    // The planes of both triangles side by side: (0, 1, 3) and (3, 1, 2).
    const auto pair = [&c](double ScreenCorner::*part, int first, int second) {
        return DoublePair{c[first].*part, c[second].*part};
    };
    const Slopes<DoublePair> slopes(pair(&ScreenCorner::x, 0, 3), pair(&ScreenCorner::y, 0, 3),
                                    pair(&ScreenCorner::x, 1, 1), pair(&ScreenCorner::y, 1, 1),
                                    pair(&ScreenCorner::x, 3, 2), pair(&ScreenCorner::y, 3, 2));
    const auto onLine = (slopes.det < kOnLine) & (slopes.det > -kOnLine);
    if ((onLine[0] | onLine[1]) != 0) {
        return false;
    }
    const DoublePair base = pair(&ScreenCorner::depth, 0, 3);
    const DoublePair depthB = pair(&ScreenCorner::depth, 1, 1) - base;
    const DoublePair depthC = pair(&ScreenCorner::depth, 3, 2) - base;
    const DoublePair perX = slopes.PerX(depthB, depthC);
    const DoublePair perY = slopes.PerY(depthB, depthC);
    m_First = {base[0], perX[0], perY[0], c[0].x, c[0].y};
    m_Second = {base[1], perX[1], perY[1], c[3].x, c[3].y};
    m_Planar = std::abs(m_First.At(c[2].x, c[2].y) - c[2].depth) < kFlat;
    return true;
}

} // namespace Brakko
