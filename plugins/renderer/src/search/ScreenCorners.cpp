#include "ScreenCorners.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Brakko {
namespace {

DoublePair Both(double value) { return DoublePair{value, value}; }

double Dot(const std::array<double, 4>& row, const Vertex& p) {
    return static_cast<double>(p.x) * row[0] + static_cast<double>(p.y) * row[1] +
           static_cast<double>(p.z) * row[2] + row[3];
}

// Two vertices side by side, each worked out as alone.
struct VertexPair {
    VertexPair(const Vertex& p, const Vertex& q) : x{p.x, q.x}, y{p.y, q.y}, z{p.z, q.z} {}
    DoublePair Dot(const std::array<double, 4>& row) const {
        return x * row[0] + y * row[1] + z * row[2] + row[3];
    }
    DoublePair x;
    DoublePair y;
    DoublePair z;
};

// FloorIn and CeilIn of two values at a time; a value that is not a number
// is cut to the low end.
using IntPair = int __attribute__((vector_size(8)));

DoublePair ClampPair(DoublePair value) {
    const DoublePair low = {-kFarOff, -kFarOff};
    const DoublePair high = {kFarOff, kFarOff};
    const DoublePair raised = value > low ? value : low;
    return raised < high ? raised : high;
}

IntPair FloorPair(DoublePair value) {
    const DoublePair cut = ClampPair(value);
    const IntPair truncated = __builtin_convertvector(cut, IntPair);
    const DoublePair back = __builtin_convertvector(truncated, DoublePair);
    // A true compare is all ones: minus one.
    return truncated + __builtin_convertvector(back > cut, IntPair);
}

IntPair CeilPair(DoublePair value) {
    const DoublePair cut = ClampPair(value);
    const IntPair truncated = __builtin_convertvector(cut, IntPair);
    const DoublePair back = __builtin_convertvector(truncated, DoublePair);
    return truncated - __builtin_convertvector(back < cut, IntPair);
}

// The pixels and depths within the bounds, as Measure gives them: GL's own
// transform rounds differently. The bounds come as pairs, x beside y.
inline Footprint PrintWithin(const Batch& batch, DoublePair leftTop, DoublePair rightBottom,
                             double nearest, double farthest, const GLSlack& slack) {
    Footprint print;
    print.opaqueDepth = OpaqueDepth(batch.call.settings);
    print.depthTested = batch.call.settings.depthTest;
    const IntPair first = FloorPair(leftTop - slack.pixels) - 1;
    const IntPair last = CeilPair(rightBottom + slack.pixels) + 1;
    print.pixels = PixelBox{first[0], first[1], last[0], last[1]}.Cut(batch.scissor);
    print.nearest = static_cast<float>(Clamp(nearest - slack.depth, 0.0, 1.0)) - kDepthMargin;
    print.farthest = static_cast<float>(Clamp(farthest + slack.depth, 0.0, 1.0)) + kDepthMargin;
    return print;
}

double Least(double a, double b) { return a < b ? a : b; }
double Most(double a, double b) { return a > b ? a : b; }
DoublePair Least(DoublePair a, DoublePair b) { return a < b ? a : b; }
DoublePair Most(DoublePair a, DoublePair b) { return a > b ? a : b; }

} // namespace

void ClipRounding(const WindowRows& rows, const float (&magnitude)[3], double (&clip)[4]) {
    for (size_t j = 0; j < 4; ++j) {
        const std::array<double, 4>& row = rows.magnitudes[j];
        clip[j] = kTransformRounding *
                  (row[0] * magnitude[0] + row[1] * magnitude[1] + row[2] * magnitude[2] + row[3]);
    }
}

GLSlack SlackOf(const WindowRows& rows, const double (&clip)[4], double nearestW, double farX,
                double farY) {
    const double w = clip[3];
    // x over w is off by its own error and x's share of w's, both over w.
    const double across = (rows.halfWidth * clip[0] + farX * w) / nearestW;
    const double down = (rows.halfHeight * clip[1] + farY * w) / nearestW;
    const double placed =
        kWindowRounding * (std::abs(rows.middleX) + std::abs(rows.middleY) + farX + farY);
    // Window depth: z01 = (z + w) / 2 over w, its share of w's error too.
    const double depth =
        std::abs(rows.depthRange) * (0.5 * clip[2] + 1.5 * w) / nearestW + kWindowRounding;
    return {std::max(across, down) + placed, depth};
}

namespace {

// Of two triangles side by side, each worked out as alone, `a` and `b`
// their corners either side of `apex`: their depth slack and their
// stretch.
struct TriangleLanes {
    DoublePair x;
    DoublePair y;
    DoublePair depth;
};
TriangleLanes Lanes(const ScreenCorner& first, const ScreenCorner& second) {
    return {DoublePair{first.x, second.x}, DoublePair{first.y, second.y},
            DoublePair{first.depth, second.depth}};
}
// As std::max and std::min of the three give it, of each lane.
DoublePair MostOf(DoublePair a, DoublePair b, DoublePair c) {
    DoublePair most = a < b ? b : a;
    most = most < c ? c : most;
    return most;
}
DoublePair LeastOf(DoublePair a, DoublePair b, DoublePair c) {
    DoublePair least = b < a ? b : a;
    least = c < least ? c : least;
    return least;
}
DoublePair Magnitude(DoublePair value) {
    return DoublePair{std::abs(value[0]), std::abs(value[1])};
}

// Of two triangles side by side: their edges from `a`, twice their areas
// and their least heights.
struct TriangleShape {
    DoublePair abX;
    DoublePair abY;
    DoublePair acX;
    DoublePair acY;
    DoublePair twiceArea;
    DoublePair height;
};
// Its height over its longest edge, without the root: twice its area and
// that edge's length squared.
TriangleShape AreaOf(const TriangleLanes& a, const TriangleLanes& b, const TriangleLanes& apex,
                     DoublePair& longestSquared) {
    TriangleShape t;
    t.abX = b.x - a.x;
    t.abY = b.y - a.y;
    t.acX = apex.x - a.x;
    t.acY = apex.y - a.y;
    t.twiceArea = t.abX * t.acY - t.abY * t.acX;
    longestSquared = MostOf(t.abX * t.abX + t.abY * t.abY, t.acX * t.acX + t.acY * t.acY,
                            (apex.x - b.x) * (apex.x - b.x) + (apex.y - b.y) * (apex.y - b.y));
    return t;
}

TriangleShape ShapeOf(const TriangleLanes& a, const TriangleLanes& b, const TriangleLanes& apex) {
    DoublePair longestSquared;
    TriangleShape t = AreaOf(a, b, apex, longestSquared);
    const DoublePair longest = {std::sqrt(longestSquared[0]), std::sqrt(longestSquared[1])};
    t.height = Magnitude(t.twiceArea) / longest;
    return t;
}

std::pair<DoublePair, DoublePair> TriangleSlack(const TriangleLanes& a, const TriangleLanes& b,
                                                const TriangleLanes& apex, const GLSlack& slack,
                                                double snap) {
    const TriangleShape t = ShapeOf(a, b, apex);
    // Its least height, as GL's corners may have it.
    const DoublePair height = t.height - 2.0 * slack.pixels;
    const DoublePair perX =
        ((b.depth - a.depth) * t.acY - (apex.depth - a.depth) * t.abY) / t.twiceArea;
    const DoublePair perY =
        ((apex.depth - a.depth) * t.abX - (b.depth - a.depth) * t.acX) / t.twiceArea;
    const DoublePair span =
        MostOf(a.depth, b.depth, apex.depth) - LeastOf(a.depth, b.depth, apex.depth);
    // A pixel up to `snap` and the slack beyond an edge weighs its corners
    // by up to this much more than a pixel inside does, a share of the
    // depths' span nearer than them.
    const DoublePair beyond = 2.0 * (snap + slack.pixels) / height;
    const DoublePair depth =
        (1.0 + beyond) * (slack.depth + (Magnitude(perX) + Magnitude(perY)) * slack.pixels) +
        beyond * span;
    const auto bounded = height > 0.0;
    const DoublePair unbounded = {INFINITY, INFINITY};
    return {bounded ? depth : unbounded, bounded ? beyond : unbounded};
}

// Of two triangles side by side: the bound of TriangleSlack's depth slack
// with the depths' span `span` (see QuadSlackInBox).
// The same of triangles of least height `height`: the higher, the less.
DoublePair SlackBoundAtHeight(DoublePair height, double span, const GLSlack& slack, double snap) {
    const DoublePair least = height - 2.0 * slack.pixels;
    // |perX| + |perY| is at most the root of two times the slope, which
    // changes depth by at most the span across the triangle's least width.
    const DoublePair slopes = std::sqrt(2.0) * span / height;
    const DoublePair beyond = 2.0 * (snap + slack.pixels) / least;
    const DoublePair bound = (1.0 + beyond) * (slack.depth + slopes * slack.pixels) + beyond * span;
    const DoublePair unbounded = {INFINITY, INFINITY};
    // A bound that is not a number bounds nothing.
    const auto bounded = (least > 0.0) & (bound == bound);
    return bounded ? bound : unbounded;
}

DoublePair TriangleSlackBound(const TriangleLanes& a, const TriangleLanes& b,
                              const TriangleLanes& apex, double span, const GLSlack& slack,
                              double snap) {
    return SlackBoundAtHeight(ShapeOf(a, b, apex).height, span, slack, snap);
}

// The rounding of the corners' depths and of the bound's own sums, far
// below any slack.
constexpr double kSpanRounding = 1e-12;
constexpr double kBoundRounding = 1.0 + 1e-9;
// A height or a bound worked out in another order of operations than
// QuadSlackInBox's differs from its by far less than this share.
constexpr double kOrderRounding = 1.0 + 1e-12;

using CoordinateBits = int32_t __attribute__((vector_size(16)));

// The lanes of a compare, one bit each: on x86 a single instruction.
int LaneBits(CoordinateBits mask) {
#if defined(__SSE2__)
    __m128 lanes;
    std::memcpy(&lanes, &mask, sizeof lanes);
    return _mm_movemask_ps(lanes);
#else
    return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}

// Of a vertex inside the box, the corner with its x, y and z, bit for bit,
// where that is the box's most of them; `none` takes those that are
// neither its least nor its most.
int CornerOfBox(const Vertex& v, const CoordinateBits& low, const CoordinateBits& high, int& none) {
    CoordinateBits p;
    std::memcpy(&p, &v.x, sizeof p);
    const int atHigh = LaneBits(p == high);
    none |= ~(atHigh | LaneBits(p == low)) & 7;
    return atHigh & 7;
}

// The box's corners that a quad's are; false when one is none of them.
bool BoxCornersOf(const Vertex* const (&around)[4], const BoxCorners& box, int (&corner)[4]) {
    CoordinateBits low;
    CoordinateBits high;
    std::memcpy(&low, box.low, sizeof low);
    std::memcpy(&high, box.high, sizeof high);
    int none = 0;
    for (int i = 0; i < 4; ++i) {
        corner[i] = CornerOfBox(*around[i], low, high, none);
    }
    return none == 0;
}

// A quad's corners that are corners of the box have their places in it;
// false when one is not.
bool PlacesOfBoxCorners(const Vertex* const (&around)[4], const BoxCorners& box,
                        ScreenCorner (&c)[4]) {
    int corner[4];
    if (!BoxCornersOf(around, box, corner)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        c[i] = {box.x[corner[i]], box.y[corner[i]], 0.0};
    }
    return true;
}

// The same with their depths, and the least w of them over the most.
bool CornersFromBox(const Vertex* const (&around)[4], const BoxCorners& box, ScreenCorner (&c)[4],
                    double& ratio) {
    int corner[4];
    if (!BoxCornersOf(around, box, corner)) {
        return false;
    }
    double nearestW = INFINITY;
    double farthestW = 0.0;
    for (int i = 0; i < 4; ++i) {
        const int k = corner[i];
        c[i] = {box.x[k], box.y[k], box.depth[k]};
        nearestW = std::min(nearestW, box.w[k]);
        farthestW = std::max(farthestW, box.w[k]);
    }
    ratio = nearestW / farthestW;
    return true;
}

// The corners' places as QuadCorners works them out, without their depths;
// false for a draw that is not a quad. Those of a box's corners (a cell's
// floor and walls share eight among twenty) are the box's.
bool PlacesInBox(const Batch& batch, size_t draw, const DrawSpace& space, ScreenCorner (&c)[4],
                 const BoxCorners* box = nullptr, uint64_t* workedOut = nullptr) {
    const std::span<const Vertex> vertices = batch.DrawVertices(draw);
    const Vertex* v = vertices.data();
    if (batch.call.primitive != Primitive::Triangles || !IsQuad(v, vertices.size())) {
        return false;
    }
    const WindowRows& rows = space.window;
    const Vertex* const around[4] = {&v[0], &v[1], &v[5], &v[2]};
    if (box != nullptr && PlacesOfBoxCorners(around, *box, c)) {
        return true;
    }
    if (workedOut != nullptr) {
        *workedOut += 4;
    }
    for (int pair = 0; pair < 2; ++pair) {
        const VertexPair two(*around[2 * pair], *around[2 * pair + 1]);
        const auto dot = [&two](const std::array<double, 4>& row) { return two.Dot(row); };
        const DoublePair inverse = 1.0 / dot(rows.w);
        const DoublePair across = dot(rows.x) * inverse;
        const DoublePair down = dot(rows.y) * inverse;
        for (int i = 0; i < 2; ++i) {
            c[2 * pair + i] = {across[i], down[i], 0.0};
        }
    }
    return true;
}

} // namespace

void AddTriangleSlack(const ScreenCorner (&c)[4], double snap, GLSlack& slack) {
    // The triangles GL draws: corners 0, 1 and 3, and 3, 1 and 2 around.
    const auto [depth, stretch] =
        TriangleSlack(Lanes(c[0], c[3]), Lanes(c[1], c[1]), Lanes(c[3], c[2]), slack, snap);
    slack.corners = slack.depth;
    slack.depth = std::max(depth[0], depth[1]);
    slack.stretch = std::max(stretch[0], stretch[1]);
}

double QuadSlackInBox(const Batch& batch, size_t draw, const DrawSpace& space, double span,
                      const GLSlack& boxSlack, double snap) {
    ScreenCorner c[4];
    if (!PlacesInBox(batch, draw, space, c)) {
        return INFINITY;
    }
    // The triangles GL draws: corners 0, 1 and 3, and 3, 1 and 2 around.
    const DoublePair bound =
        TriangleSlackBound(Lanes(c[0], c[3]), Lanes(c[1], c[1]), Lanes(c[3], c[2]),
                           span + kSpanRounding, boxSlack, snap);
    return kBoundRounding * std::max(bound[0], bound[1]);
}

// The bound falls as the height grows. Times h (h - 2 p), it is a square
// in h whose larger root is where it meets the limit:
//   (l - d) h^2 - (2 p l + k + 2 n d + 2 c s) h - 2 n k = 0
// (d, p: the slack of depths and places, n: the snap, c = n + p, s: the
// span, k: the root of two times s p); without a limit, just above where
// the bound becomes one. The bound is then worked out a
// little above that root as QuadSlackInBox would, with room for the
// rounding of another order of operations.
double LeastHeightWithin(double span, const GLSlack& boxSlack, double snap, double limit) {
    const double spread = span + kSpanRounding;
    const double places = boxSlack.pixels;
    const double depth = boxSlack.depth;
    const double k = std::sqrt(2.0) * spread * places;
    const double target = limit / (kBoundRounding * kOrderRounding);
    const double a = target - depth;
    const double b =
        2.0 * places * target + k + 2.0 * snap * depth + 2.0 * (snap + places) * spread;
    const double d = 2.0 * snap * k;
    if (!(a > 0.0)) {
        return INFINITY;
    }
    // Without a limit, any bound that is a number will do: a triangle
    // higher than its corners' slack either way, and than this.
    constexpr double kLowest = 1e-6;
    const double root = limit < INFINITY ? (b + std::sqrt(b * b + 4.0 * a * d)) / (2.0 * a)
                                         : std::max(2.0 * places, kLowest);
    const double height = root * (1.0 + 1e-8);
    const DoublePair bound = SlackBoundAtHeight(Both(height), spread, boxSlack, snap);
    return kBoundRounding * kOrderRounding * bound[0] < limit ? height : INFINITY;
}

bool QuadAtLeastAsHigh(const Batch& batch, size_t draw, const DrawSpace& space, double height,
                       const BoxCorners* box, uint64_t* workedOut) {
    ScreenCorner c[4];
    if (!(height < INFINITY) || !PlacesInBox(batch, draw, space, c, box, workedOut)) {
        return false;
    }
    DoublePair longestSquared;
    const TriangleShape t =
        AreaOf(Lanes(c[0], c[3]), Lanes(c[1], c[1]), Lanes(c[3], c[2]), longestSquared);
    // Squares of numbers, so neither is negative; one that is not a number
    // fails.
    const auto high =
        t.twiceArea * t.twiceArea >= (kOrderRounding * height * height) * longestSquared;
    return (high[0] & high[1]) != 0;
}

bool QuadCorners(const Batch& batch, size_t draw, const DrawSpace* space,
                 ScreenCorner (&corners)[4], double& ratio, GLSlack& slack, const BoxCorners* box,
                 uint64_t* workedOut) {
    const std::span<const Vertex> vertices = batch.DrawVertices(draw);
    const Vertex* v = vertices.data();
    if (batch.call.primitive != Primitive::Triangles || !IsQuad(v, vertices.size()) ||
        space == nullptr) {
        return false;
    }
    const WindowRows& rows = space->window;
    // Around the quad: top-left, top-right, bottom-right, bottom-left; two
    // corners side by side, each worked out as alone.
    const Vertex* const around[4] = {&v[0], &v[1], &v[5], &v[2]};
    if (box != nullptr && CornersFromBox(around, *box, corners, ratio)) {
        slack = box->slack;
        return true;
    }
    if (box != nullptr && workedOut != nullptr) {
        *workedOut += 4;
    }
    const GLSlack* boxSlack = box != nullptr ? &box->slack : nullptr;
    float magnitude[3] = {};
    double clip[4] = {};
    // Inside a box between the planes, only a corner that is not a number
    // fails the test of the planes.
    DoublePair wSlack = Both(-INFINITY);
    DoublePair z01Slack = Both(-INFINITY);
    if (boxSlack == nullptr) {
        for (const Vertex* corner : around) {
            magnitude[0] = std::max(magnitude[0], std::abs(corner->x));
            magnitude[1] = std::max(magnitude[1], std::abs(corner->y));
            magnitude[2] = std::max(magnitude[2], std::abs(corner->z));
        }
        // First with the nearest w a corner may have: only the bounds on
        // the clip components are needed before the corners are known.
        ClipRounding(rows, magnitude, clip);
        wSlack = Both(clip[3] + kNearestW);
        z01Slack = Both(0.5 * (clip[2] + clip[3]));
    }
    DoublePair nearestW = {INFINITY, INFINITY};
    DoublePair farthestW = {0.0, 0.0};
    DoublePair sum = {0.0, 0.0};
    for (int pair = 0; pair < 2; ++pair) {
        const VertexPair two(*around[2 * pair], *around[2 * pair + 1]);
        const auto dot = [&two](const std::array<double, 4>& row) { return two.Dot(row); };
        const DoublePair w = dot(rows.w);
        const DoublePair z01 = dot(rows.z01);
        // Wholly between the near and the far plane, however GL rounds:
        // nothing of it is clipped.
        const auto between = (w > wSlack) & (z01 > z01Slack) & (w - z01 > z01Slack);
        if ((between[0] & between[1]) == 0) {
            return false;
        }
        nearestW = w < nearestW ? w : nearestW;
        farthestW = farthestW < w ? w : farthestW;
        const DoublePair inverse = 1.0 / w;
        const DoublePair across = dot(rows.x) * inverse;
        const DoublePair down = dot(rows.y) * inverse;
        const DoublePair depth = rows.minDepth + z01 * inverse * rows.depthRange;
        for (int i = 0; i < 2; ++i) {
            corners[2 * pair + i] = {across[i], down[i], depth[i]};
        }
        sum += across + down + depth;
    }
    const double leastW = std::min(nearestW[0], nearestW[1]);
    ratio = leastW / std::max(farthestW[0], farthestW[1]);
    if (boxSlack != nullptr) {
        slack = *boxSlack;
        return std::isfinite(sum[0] + sum[1]);
    }
    double farX = 0.0;
    double farY = 0.0;
    for (const ScreenCorner& corner : corners) {
        farX = std::max(farX, std::abs(corner.x - rows.middleX));
        farY = std::max(farY, std::abs(corner.y - rows.middleY));
    }
    slack = SlackOf(rows, clip, leastW, farX, farY);
    return std::isfinite(sum[0] + sum[1] + slack.pixels + slack.depth);
}

namespace {

// Every vertex beyond one plane of the view by more than the margins.
bool BeyondOnePlane(const WindowRows& rows, std::span<const Vertex> vertices, double wMargin,
                    double z01Margin) {
    bool nearer = true;
    bool farther = true;
    bool behind = true;
    for (const Vertex& v : vertices) {
        const double w = Dot(rows.w, v);
        const double z01 = Dot(rows.z01, v);
        nearer = nearer && z01 < -z01Margin;
        farther = farther && z01 - w > z01Margin;
        behind = behind && w < -wMargin;
    }
    return nearer || farther || behind;
}

} // namespace

Clipping ClippingOf(const WindowRows& rows, std::span<const Vertex> vertices) {
    if (!BeyondOnePlane(rows, vertices, 0.0, 0.0)) {
        return Clipping::Partly;
    }
    float magnitude[3] = {};
    for (const Vertex& v : vertices) {
        magnitude[0] = std::max(magnitude[0], std::abs(v.x));
        magnitude[1] = std::max(magnitude[1], std::abs(v.y));
        magnitude[2] = std::max(magnitude[2], std::abs(v.z));
    }
    double clip[4];
    ClipRounding(rows, magnitude, clip);
    return BeyondOnePlane(rows, vertices, clip[3], 0.5 * (clip[2] + clip[3]))
               ? Clipping::Whole
               : Clipping::WithinRounding;
}

namespace {

void Extremes(BoxCorners& corners) {
    // Two corners at a time; the order taken changes no least or most.
    const auto pair = [](const double(&column)[8], int at) {
        DoublePair two;
        std::memcpy(&two, &column[2 * at], sizeof two);
        return two;
    };
    DoublePair left = pair(corners.x, 0), right = left;
    DoublePair top = pair(corners.y, 0), bottom = top;
    DoublePair nearest = pair(corners.depth, 0), farthest = nearest;
    for (int at = 1; at < 4; ++at) {
        const DoublePair x = pair(corners.x, at);
        const DoublePair y = pair(corners.y, at);
        const DoublePair depth = pair(corners.depth, at);
        left = Least(left, x);
        right = Most(right, x);
        top = Least(top, y);
        bottom = Most(bottom, y);
        nearest = Least(nearest, depth);
        farthest = Most(farthest, depth);
    }
    corners.left = Least(left[0], left[1]);
    corners.right = Most(right[0], right[1]);
    corners.top = Least(top[0], top[1]);
    corners.bottom = Most(bottom[0], bottom[1]);
    corners.nearest = Least(nearest[0], nearest[1]);
    corners.farthest = Most(farthest[0], farthest[1]);
}

} // namespace

bool CornersOfBox(const WindowRows& rows, std::span<const Vertex> vertices, BoxCorners& corners) {
    // A vertex's x, y, z and u side by side: one compare takes the least and
    // the most of all of them at once, as the compare of each would. A
    // coordinate that is not a number makes the box so too.
    using Lanes = float __attribute__((vector_size(16)));
    Lanes low;
    std::memcpy(&low, &vertices[0].x, sizeof low);
    Lanes high = low;
    // A quad's six vertices in two steps.
#pragma GCC unroll 3
    for (const Vertex& v : vertices) {
        Lanes p;
        std::memcpy(&p, &v.x, sizeof p);
        low = low < p ? low : p;
        high = high > p ? high : p;
    }
    std::memcpy(corners.low, &low, sizeof corners.low);
    std::memcpy(corners.high, &high, sizeof corners.high);
    // Each of a corner's numbers is a sum of one term per axis and the
    // row's last, in the order VertexPair::Dot adds them; the corners at the
    // low and the high x go side by side, each worked out as alone, and so
    // does each term: ((x term + y term) + z term) + last.
    const DoublePair xs = {low[0], high[0]};
    float magnitude[3];
    for (int axis = 0; axis < 3; ++axis) {
        magnitude[axis] = std::max(std::abs(low[axis]), std::abs(high[axis]));
    }
    double clip[4];
    ClipRounding(rows, magnitude, clip);
    const DoublePair wSlack = Both(clip[3] + kNearestW);
    const DoublePair z01Slack = Both(0.5 * (clip[2] + clip[3]));
    DoublePair leastW = {INFINITY, INFINITY};
    const std::array<double, 4>* const by[4] = {&rows.x, &rows.y, &rows.z01, &rows.w};
    DoublePair across[4];
    DoublePair down[4][2];
    DoublePair deep[4][2];
    DoublePair last[4];
    for (int r = 0; r < 4; ++r) {
        const std::array<double, 4>& row = *by[r];
        across[r] = xs * Both(row[0]);
        for (int i = 0; i < 2; ++i) {
            down[r][i] = Both(i == 0 ? low[1] : high[1]) * Both(row[1]);
            deep[r][i] = Both(i == 0 ? low[2] : high[2]) * Both(row[2]);
        }
        last[r] = Both(row[3]);
    }
    // Read once: the stores to the corners might overwrite them, as far as
    // the compiler knows.
    const DoublePair minDepth = Both(rows.minDepth);
    const DoublePair depthRange = Both(rows.depthRange);
    // Every corner wholly between the near and the far plane, asked once at
    // the end: a box that is not gives no corners.
    auto between = Both(0.0) == 0.0;
    DoublePair sum = {0.0, 0.0};
    for (int pair = 0; pair < 4; ++pair) {
        // Corner 4 k + 2 j + i: this pair takes the y by j and the z by k.
        const int j = pair & 1;
        const int k = pair >> 1;
        DoublePair n[4];
        for (int r = 0; r < 4; ++r) {
            n[r] = across[r] + down[r][j] + deep[r][k] + last[r];
        }
        const DoublePair z01 = n[2];
        const DoublePair w = n[3];
        between &= (w > wSlack) & (z01 > z01Slack) & (w - z01 > z01Slack);
        leastW = w < leastW ? w : leastW;
        const DoublePair inverse = 1.0 / w;
        const DoublePair x = n[0] * inverse;
        const DoublePair y = n[1] * inverse;
        const DoublePair depth = minDepth + z01 * inverse * depthRange;
        std::memcpy(&corners.w[2 * pair], &w, sizeof w);
        std::memcpy(&corners.x[2 * pair], &x, sizeof x);
        std::memcpy(&corners.y[2 * pair], &y, sizeof y);
        std::memcpy(&corners.depth[2 * pair], &depth, sizeof depth);
        sum += x + y + depth;
    }
    if ((between[0] & between[1]) == 0 || !std::isfinite(sum[0] + sum[1])) {
        return false;
    }
    Extremes(corners);
    // A corner's distance from the middle, rounded, grows with its place:
    // the farthest are at the extremes.
    const double farX =
        std::max(std::abs(corners.left - rows.middleX), std::abs(corners.right - rows.middleX));
    const double farY =
        std::max(std::abs(corners.top - rows.middleY), std::abs(corners.bottom - rows.middleY));
    corners.slack = SlackOf(rows, clip, std::min(leastW[0], leastW[1]), farX, farY);
    return std::isfinite(corners.slack.pixels + corners.slack.depth);
}

// A draw of many triangles lies within the box around its vertices: when
// that box lies wholly between the near and the far plane, the pixels and
// depths of its eight corners hold the draw's.
bool BoxFootprint(const Batch& batch, std::span<const Vertex> vertices, const DrawSpace* space,
                  Footprint& print) {
    if (batch.call.primitive != Primitive::Triangles || vertices.size() < kBoxedVertices ||
        space == nullptr) {
        return false;
    }
    BoxCorners corners;
    if (!CornersOfBox(space->window, vertices, corners)) {
        return false;
    }
    print = FootprintOf(batch, corners);
    return true;
}

Footprint FootprintOf(const Batch& batch, const ScreenCorner (&corners)[4], const GLSlack& slack) {
    // A corner's x and y side by side.
    const auto place = [&corners](int i) {
        DoublePair xy;
        std::memcpy(&xy, &corners[i].x, sizeof xy);
        return xy;
    };
    DoublePair leftTop = place(0);
    DoublePair rightBottom = leftTop;
    double nearest = corners[0].depth;
    double farthest = nearest;
    for (int i = 1; i < 4; ++i) {
        const DoublePair xy = place(i);
        leftTop = Least(leftTop, xy);
        rightBottom = Most(rightBottom, xy);
        nearest = Least(nearest, corners[i].depth);
        farthest = Most(farthest, corners[i].depth);
    }
    return PrintWithin(batch, leftTop, rightBottom, nearest, farthest, slack);
}

Footprint FootprintOf(const Batch& batch, const BoxCorners& corners) {
    return PrintWithin(batch, DoublePair{corners.left, corners.top},
                       DoublePair{corners.right, corners.bottom}, corners.nearest, corners.farthest,
                       corners.slack);
}

} // namespace Brakko
