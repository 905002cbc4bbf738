#pragma once

// A quad of a 3D draw as GL rasterises it, in target pixels: its corners
// with their window depths, the inward edges around it and the depth
// planes of its two triangles. GL draws the quad made as corners top-left
// 0, top-right 1, bottom-left 2, bottom-right 3 as the triangles (0, 1, 2)
// and (2, 1, 3); around the quad they are 0, 1, 3, 2, and the triangles
// share the diagonal from around-corner 1 to around-corner 3.

#include "Tolerances.h"

#include <algorithm>

namespace Brakko {

// Two doubles worked on side by side, each as it would be alone: corners
// and edges are worked out two at a time.
using DoublePair = double __attribute__((vector_size(16)));

struct ScreenCorner {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
};

// Window depth over the plane of a triangle, as a function of the pixel.
struct DepthPlane {
    double base = 0.0;
    double perX = 0.0;
    double perY = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
    // Of a plane painted: how far it was moved back from the quad's own,
    // as far as GL's depths may lie behind that.
    double lift = 0.0;

    double At(double x, double y) const { return base + perX * (x - x0) + perY * (y - y0); }
    // The most and the least over the rectangle, at two of its corners.
    double Highest(double left, double top, double right, double bottom) const {
        return At(perX > 0.0 ? right : left, perY > 0.0 ? bottom : top);
    }
    double Lowest(double left, double top, double right, double bottom) const {
        return At(perX > 0.0 ? left : right, perY > 0.0 ? top : bottom);
    }
};

// Planes of flat quads that lie in one plane, made from other corners.
inline bool Coplanar(const DepthPlane& a, const DepthPlane& b) {
    const double across = a.perX - b.perX;
    const double down = a.perY - b.perY;
    const double apart = a.At(b.x0, b.y0) - b.base;
    return across < kCoplanarSlope && across > -kCoplanarSlope && down < kCoplanarSlope &&
           down > -kCoplanarSlope && apart < kCoplanarDepth && apart > -kCoplanarDepth;
}

// Inside is normalX x + normalY y + offset >= 0, the normal of unit
// length: the signed distance from the edge's line in pixels.
struct OutlineEdge {
    double normalX = 0.0;
    double normalY = 0.0;
    double offset = 0.0;

    double Distance(double x, double y) const { return normalX * x + normalY * y + offset; }
};

class QuadOutline {
public:
    // Corners around the quad; false when it is not a convex quad of some
    // area, whose triangles GL would not draw as one surface.
    bool Make(const ScreenCorner (&corners)[4]);

    const ScreenCorner& Corner(int i) const { return m_Corners[i]; }
    // Edge i runs from corner i to corner i + 1.
    const OutlineEdge& Edge(int i) const { return m_Edges[i]; }
    bool Planar() const { return m_Planar; }

    // The window depth at a point: the most and the least either triangle
    // gives, which for a flat quad is its one plane.
    double Highest(double x, double y) const {
        const double first = m_First.At(x, y);
        return m_Planar ? first : std::max(first, m_Second.At(x, y));
    }
    double Lowest(double x, double y) const {
        const double first = m_First.At(x, y);
        return m_Planar ? first : std::min(first, m_Second.At(x, y));
    }
    // The same over a rectangle of the target.
    double HighestOver(double left, double top, double right, double bottom) const {
        const double first = m_First.Highest(left, top, right, bottom);
        return m_Planar ? first : std::max(first, m_Second.Highest(left, top, right, bottom));
    }
    double LowestOver(double left, double top, double right, double bottom) const {
        const double first = m_First.Lowest(left, top, right, bottom);
        return m_Planar ? first : std::min(first, m_Second.Lowest(left, top, right, bottom));
    }
    const DepthPlane& First() const { return m_First; }
    const DepthPlane& Second() const { return m_Second; }

private:
    ScreenCorner m_Corners[4];
    OutlineEdge m_Edges[4];
    DepthPlane m_First;
    DepthPlane m_Second;
    bool m_Planar = true;
};

} // namespace Brakko
