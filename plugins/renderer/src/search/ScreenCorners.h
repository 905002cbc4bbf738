#pragma once

// Where a 3D draw lands on the target, from its corners: a quad's corners,
// or the eight corners of the box around a draw's vertices, through a
// space's window rows into target pixels with their window depths, and the
// footprints they give. Two corners are worked out side by side, each as it
// would be alone, so that these are the very numbers one at a time would
// give.

#include "QuadOutline.h"
#include "Tolerances.h"
#include "draws/DrawCall.h"
#include "draws/Footprint.h"
#include "draws/Spaces.h"

#include <span>

namespace Brakko {

// Rounded down and up, of a position cut to kFarOff either way.
// Clamped without branches: min and max of doubles are single instructions.
inline double Clamp(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}
inline int FloorIn(double value) {
    const double cut = Clamp(value, -kFarOff, kFarOff);
    const auto truncated = static_cast<int>(cut);
    return truncated - (truncated > cut ? 1 : 0);
}
inline int CeilIn(double value) {
    const double cut = Clamp(value, -kFarOff, kFarOff);
    const auto truncated = static_cast<int>(cut);
    return truncated + (truncated < cut ? 1 : 0);
}

// How far GL, which transforms in float, may put a draw's corners from
// where these, worked out in double, lie: in target pixels, either way,
// and in window depth.
struct GLSlack {
    double pixels = 0.0;
    double depth = 0.0;
    // Of a quad: the depth slack of its corners alone, before
    // AddTriangleSlack adds what its triangles may carry past them.
    double corners = 0.0;
    // Of a quad: how far beyond the spread of its corners' depths and
    // texture coordinates GL may carry them to a pixel it gives the quad,
    // as a share of that spread.
    double stretch = 0.0;
};
// Of corners whose x, y and z are at most `magnitude` either way: how far
// GL's clip components may be off (`clip`, x, y, z and w).
void ClipRounding(const WindowRows& rows, const float (&magnitude)[3], double (&clip)[4]);
// Of such corners, with those bounds, at a w of at least `nearestW`, that
// lie at most `farX` and `farY` pixels from the viewport's middle: the
// slack of GL's transform.
GLSlack SlackOf(const WindowRows& rows, const double (&clip)[4], double nearestW, double farX,
                double farY);

// Of a quad whose corners GL puts within the slack of these, and whose
// pixels lie within `snap` of GL's own triangles: how far GL may give its
// pixels depths nearer than its triangles' planes give there, or than its
// corners, and its stretch. The depths of GL's corners are off, their
// places turn into depth along the planes' slopes, and a pixel beyond a
// triangle's edge takes what GL interpolates from the plane carried on
// past the edge, so that a thin triangle (a wall seen nearly edge-on) may
// give it any depth and texel at all (infinity).
void AddTriangleSlack(const ScreenCorner (&corners)[4], double snap, GLSlack& slack);

struct BoxCorners;

// Of a draw of the batch inside a box wholly between the near and the far
// plane, whose corners' depths span `span` and carry the slack `boxSlack`:
// a bound of the depth slack AddTriangleSlack gives the draw, from its
// triangles' heights alone; infinity for a draw that is not a quad. A
// triangle's depths span no more than the box's, and its slope no more
// than that span over its least height, so no corner depth is needed.
double QuadSlackInBox(const Batch& batch, size_t draw, const DrawSpace& space, double span,
                      const GLSlack& boxSlack, double snap);
// Of such a box, its draws to keep within `limit`: a least height of a
// triangle at which QuadSlackInBox's bound lies below the limit, so that a
// draw whose two triangles are each as high (QuadAtLeastAsHigh, by the same
// places) keeps within it without the bound worked out for it; infinity
// where there is none.
double LeastHeightWithin(double span, const GLSlack& boxSlack, double snap, double limit);
// Of a draw inside `box`, the corners it shares with the box, bit for bit,
// are taken from it rather than worked out again; `workedOut` counts those
// that are not.
bool QuadAtLeastAsHigh(const Batch& batch, size_t draw, const DrawSpace& space, double height,
                       const BoxCorners* box = nullptr, uint64_t* workedOut = nullptr);

// Of a draw of the batch that is a quad of triangles (see IsQuad) wholly
// between the near and the far plane, by more than GL's rounding: its
// corners around it in target pixels with their window depths, the least w
// of a corner over the most, and GL's slack. False for any other draw.
// Of a quad inside a box wholly between the two planes, given the box's
// corners (CornersOfBox): the slack of those, for the box holds the quad
// and its slack bounds the quad's own (its coordinates are as large, its
// least w as small and its corners as far from the viewport's middle as
// any of the quad's), and the quad lies between the planes too; the
// corners it shares with the box, bit for bit, are the box's (`workedOut`
// counts those that are not).
bool QuadCorners(const Batch& batch, size_t draw, const DrawSpace* space,
                 ScreenCorner (&corners)[4], double& ratio, GLSlack& slack,
                 const BoxCorners* box = nullptr, uint64_t* workedOut = nullptr);

// The corners of a box of the scene in target pixels with their window
// depths, corner 4 k + 2 j + i taking the low or high x, y and z by i, j
// and k; kept as columns, so that a test of all of them is one loop. Each is
// worked out as QuadCorners works out a quad's corner of the same
// coordinates, to the bit.
struct BoxCorners {
    double x[8];
    double y[8];
    double depth[8];
    double w[8];
    // The least and the most of the corners' places and depths.
    double left;
    double right;
    double top;
    double bottom;
    double nearest;
    double farthest;
    GLSlack slack;
    // The least and the most x, y, z and u of the vertices, the bits of
    // their floats, as a vertex holds them.
    int32_t low[4];
    int32_t high[4];
};
// The corners of the box around the vertices; false when one of them is
// not wholly between the near and the far plane by more than GL's rounding.
bool CornersOfBox(const WindowRows& rows, std::span<const Vertex> vertices, BoxCorners& corners);

// How GL clips a draw by the planes of the view, near and far, and the eye's:
// all of it when every vertex lies beyond one of them by more than GL's
// rounding of its clip components; where every vertex lies beyond one but
// within that rounding, GL working in float may keep a sliver of it that
// the measures, in double, clip away.
enum class Clipping { Partly, WithinRounding, Whole };
Clipping ClippingOf(const WindowRows& rows, std::span<const Vertex> vertices);

// A draw of triangles of this many vertices or more is measured by the box
// around them.
inline constexpr size_t kBoxedVertices = 24;

// The footprint of a draw of the batch within its corners, as
// MeasureFootprint gives it: GL's own transform rounds differently, so a
// pixel more on every side beyond its slack.
Footprint FootprintOf(const Batch& batch, const ScreenCorner (&corners)[4], const GLSlack& slack);
Footprint FootprintOf(const Batch& batch, const BoxCorners& corners);

// Of a draw of many triangles wholly between the near and the far plane,
// the footprint of the box around its vertices; false for any other draw.
bool BoxFootprint(const Batch& batch, std::span<const Vertex> vertices, const DrawSpace* space,
                  Footprint& print);

} // namespace Brakko
