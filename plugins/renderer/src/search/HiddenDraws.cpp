// The draw queue's search for the 3D draws that cannot show, and the order
// in which the opaque ones that stay go to GL.

#include "queue/DrawQueue.h"

#include "queue/QueueMeasures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

namespace Brakko {
namespace {

DoublePair Both(double value) { return DoublePair{value, value}; }

// Corners of the sight's quad that are not on its edge `edge`.
constexpr int kAfter = 2;
constexpr int kBefore = 3;
// GL's corners and these differ by less than this, in pixels.
constexpr double kCornerRounding = 1e-4;
// A corner this far across an edge's line lies on its far side for sure.
constexpr double kAcross = 1e-6;
// How far from an edge two quads that meet there count as at one depth:
// as far as GL's pixels reach beyond the edge.
constexpr double kTieWidth = kPaintedInside;
// The fourth corner of a flat quad lies this close to the plane of the
// other three.
constexpr double kFlat = 1e-9;
// A depth kept for the tie is this close to the plane it lies in.
constexpr double kTieRounding = 1e-6;
// GL's window depths of two quads at a pixel are each this close to the
// planes through their corners, kept to 24 bits.
constexpr double kDepthRounding = 5e-7;
// The depths a tile keeps of a plane are this close to it.
constexpr double kPlaneRounding = 5e-7;
// A corner this close to a plane lies in it.
constexpr double kOnPlane = 1e-9;
// A witness lies this much further inside than the pixels a quad paints.
constexpr double kWitnessInside = 1e-6;

bool NearestFilter(const DrawCall& call) {
    return call.magnification == TextureFilter::Nearest &&
           call.minification == TextureFilter::Nearest;
}

// Every texel the corners top-left 0, top-right 1, bottom-left 2 and
// bottom-right 5 of a quad may sample passes the alpha test. `slowest` is
// the least change of texel per pixel across the quad, as a share of its
// change along the diagonal of its box of `diagonal` pixels.
bool QuadTexelsOpaque(const DrawCall& call, const Vertex* v, double diagonal, double slowest,
                      const OpaqueTexels* known) {
    if (known == nullptr) {
        return false;
    }
    const float lowU = std::min({v[0].u, v[1].u, v[2].u, v[5].u});
    const float lowV = std::min({v[0].v, v[1].v, v[2].v, v[5].v});
    const float highU = std::max({v[0].u, v[1].u, v[2].u, v[5].u});
    const float highV = std::max({v[0].v, v[1].v, v[2].v, v[5].v});
    const double perPixel = known->Extent(highU - lowU, highV - lowV) * slowest / diagonal;
    return known->Opaque(lowU, lowV, highU, highV,
                         NearestFilter(call) && perPixel * kPaintedInside > 1e-3);
}

// Of any draw: every texel its coordinates reach, and one beyond.
bool TexelsOpaque(std::span<const Vertex> vertices, const OpaqueTexels* known) {
    if (known == nullptr || vertices.empty()) {
        return false;
    }
    float lowU = vertices[0].u;
    float lowV = vertices[0].v;
    float highU = lowU;
    float highV = lowV;
    for (const Vertex& v : vertices) {
        lowU = std::min(lowU, v.u);
        lowV = std::min(lowV, v.v);
        highU = std::max(highU, v.u);
        highV = std::max(highV, v.v);
    }
    return known->Opaque(lowU, lowV, highU, highV, false);
}

// Of the small numbers here, without hypot's care for overflow.
double Length(double x, double y) { return std::sqrt(x * x + y * y); }

double Diagonal(const ScreenCorner (&corners)[4]) {
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const ScreenCorner& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return Length(right - left, bottom - top);
}

bool SameCorner(const ScreenCorner& a, const ScreenCorner& b) { return a.x == b.x && a.y == b.y; }

// Draws of this many vertices and more are measured by the box around them.
constexpr size_t kBoxedVertices = 24;

double Dot(const std::array<double, 4>& row, const Vertex& p) {
    return static_cast<double>(p.x) * row[0] + static_cast<double>(p.y) * row[1] +
           static_cast<double>(p.z) * row[2] + row[3];
}

// Rounded down and up, of a value cut to the range a target may have.
// Clamped without branches: min and max of doubles are single instructions.
double Clamp(double value, double low, double high) { return std::min(std::max(value, low), high); }

int FloorIn(double value) {
    const double cut = Clamp(value, -1e7, 1e7);
    const auto truncated = static_cast<int>(cut);
    return truncated - (truncated > cut ? 1 : 0);
}

int CeilIn(double value) {
    const double cut = Clamp(value, -1e7, 1e7);
    const auto truncated = static_cast<int>(cut);
    return truncated + (truncated < cut ? 1 : 0);
}

ScreenCorner Middle(const QuadOutline& outline) {
    ScreenCorner middle;
    for (int i = 0; i < 4; ++i) {
        middle.x += 0.25 * outline.Corner(i).x;
        middle.y += 0.25 * outline.Corner(i).y;
    }
    return middle;
}

// The pixels whose centres lie within a pixel of an edge.
PixelBox EdgeBox(const QuadOutline& outline, int edge) {
    const ScreenCorner& a = outline.Corner(edge);
    const ScreenCorner& b = outline.Corner((edge + 1) % 4);
    return {FloorIn(std::min(a.x, b.x)) - 1, FloorIn(std::min(a.y, b.y)) - 1,
            CeilIn(std::max(a.x, b.x)) + 1, CeilIn(std::max(a.y, b.y)) + 1};
}

// What the look at two kept draws of a batch reads, in one record each,
// with what `Hides` reads of their footprints.
struct PlacedDraw {
    PixelBox box;
    float hidesBeyond;
    float hiddenUpTo;
    const QuadOutline* outline;
    uint32_t place;
};

// A corner this far inside an edge's line is none of the edge's ends, which
// lie on it but for rounding.
constexpr double kOffLine = 1e-3;

// Every corner of `b` lies beyond the line of one edge of `a`, surely or on
// one of its ends: GL gives a pixel centre on the line of an edge made by
// both to one of them alone. A corner well inside is held against neither
// end: most edges fail at such a corner.
bool Apart(const QuadOutline& a, const QuadOutline& b) {
    for (int e = 0; e < 4; ++e) {
        const OutlineEdge& edge = a.Edge(e);
        bool beyond = true;
        for (int k = 0; k < 4 && beyond; ++k) {
            const ScreenCorner& c = b.Corner(k);
            const double distance = edge.Distance(c.x, c.y);
            beyond = distance <= -kPaintedInside ||
                     (distance <= kOffLine &&
                      (SameCorner(c, a.Corner(e)) || SameCorner(c, a.Corner((e + 1) % 4))));
        }
        if (beyond) {
            return true;
        }
    }
    return false;
}

// A corner of both quads, at one depth, lies within the rectangle: their
// planes meet there, so over it neither lies nearer than the other by any
// margin.
bool CornerInCommon(const QuadOutline& a, const QuadOutline& b, const PixelBox& within) {
    for (int i = 0; i < 4; ++i) {
        const ScreenCorner& c = a.Corner(i);
        for (int k = 0; k < 4; ++k) {
            const ScreenCorner& d = b.Corner(k);
            if (c.x == d.x && c.y == d.y && c.depth == d.depth && c.x >= within.left &&
                c.x <= within.right && c.y >= within.top && c.y <= within.bottom) {
                return true;
            }
        }
    }
    return false;
}

// Two opaque depth-writing draws of one batch, whose boxes meet, may give a
// pixel to whichever comes later: their pixels may meet at depths too close
// to tell apart. Quads that lie on either side of an edge of one of them,
// or whose planes lie apart over all the pixels both may have, never do.
bool MayMeet(const PlacedDraw& a, const PlacedDraw& b) {
    if (a.hidesBeyond < b.hiddenUpTo || b.hidesBeyond < a.hiddenUpTo) {
        return false;
    }
    const QuadOutline* first = a.outline;
    const QuadOutline* second = b.outline;
    if (first == nullptr || second == nullptr) {
        return true;
    }
    if (Apart(*first, *second) || Apart(*second, *first)) {
        return false;
    }
    // Planes apart over the pixels both may have, the rarer case: most
    // quads that come this far meet at a corner, which settles it.
    const PixelBox both = a.box.Cut(b.box);
    if (CornerInCommon(*first, *second, both)) {
        return true;
    }
    const double left = both.left;
    const double top = both.top;
    const double right = both.right;
    const double bottom = both.bottom;
    return !(first->HighestOver(left, top, right, bottom) + kDepthMargin <
             second->LowestOver(left, top, right, bottom)) &&
           !(second->HighestOver(left, top, right, bottom) + kDepthMargin <
             first->LowestOver(left, top, right, bottom));
}

} // namespace

struct DrawQueue::Ordering {
    // Sights of the batch that stay, in the order made.
    std::vector<uint32_t> kept;
    // In the order made, then sorted by the left of their boxes, with the
    // count of boxes left of each column.
    std::vector<PlacedDraw> placed;
    std::vector<PlacedDraw> byLeft;
    std::vector<uint32_t> atLeft;
    // Pairs of places (earlier, later) that keep their order, then per
    // place where its later ones start in `later`.
    std::vector<std::pair<uint32_t, uint32_t>> links;
    std::vector<uint32_t> firstLater;
    std::vector<uint32_t> later;
    std::vector<uint32_t> waiting;
    // 1 for a place that needs the alpha test or comes after one that does.
    std::vector<uint8_t> rank;
    // The places by rank, then nearest first, and where each one is there;
    // the places ready to go, as positions there, least on top.
    std::vector<uint64_t> byKey;
    std::vector<uint32_t> position;
    std::vector<uint32_t> ready;
    std::vector<size_t> draws;
};

DrawQueue::DrawQueue() : m_Ordering(std::make_unique<Ordering>()) {}
DrawQueue::~DrawQueue() = default;

// GL rounds a corner to the nearest step of its snapping, and works out its
// corners in float where these are in double. Without a known step, no
// pixel near an edge is decided.
void DrawQueue::SetSubpixelBits(int bits) {
    m_Snap = bits >= 2 && bits <= 16 ? 0.5 / (1 << bits) + kCornerRounding : kPaintedInside;
}

bool DrawQueue::QuadCorners(const Entry& entry, size_t draw, ScreenCorner (&corners)[4],
                            double& ratio) const {
    const Batch& batch = entry.batch;
    const std::span<const Vertex> vertices = batch.DrawVertices(draw);
    const Vertex* v = vertices.data();
    if (batch.call.primitive != GL_TRIANGLES || !IsQuad(v, vertices.size()) ||
        batch.scene >= m_Scenes.size()) {
        return false;
    }
    const WindowRows& rows = m_Windows[batch.scene];
    // Around the quad: top-left, top-right, bottom-right, bottom-left; two
    // corners side by side, each worked out as alone.
    const Vertex* around[4] = {&v[0], &v[1], &v[5], &v[2]};
    DoublePair nearestW = {INFINITY, INFINITY};
    DoublePair farthestW = {0.0, 0.0};
    DoublePair sum = {0.0, 0.0};
    for (int pair = 0; pair < 2; ++pair) {
        const Vertex& p = *around[2 * pair];
        const Vertex& q = *around[2 * pair + 1];
        const DoublePair x = {p.x, q.x};
        const DoublePair y = {p.y, q.y};
        const DoublePair z = {p.z, q.z};
        const auto dot = [&](const std::array<double, 4>& row) {
            return x * row[0] + y * row[1] + z * row[2] + row[3];
        };
        const DoublePair w = dot(rows.w);
        const DoublePair z01 = dot(rows.z01);
        // Wholly between the near and the far plane: nothing of it is clipped.
        const auto between = (w > kNearestW) & (z01 >= 0.0) & (z01 <= w);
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
    ratio = std::min(nearestW[0], nearestW[1]) / std::max(farthestW[0], farthestW[1]);
    return std::isfinite(sum[0] + sum[1]);
}

// Every vertex lies beyond one plane of the view, near or far, or behind the
// eye: GL clips all of the draw away.
bool DrawQueue::Unseen(const Batch& batch, std::span<const Vertex> vertices) const {
    if (batch.scene >= m_Windows.size()) {
        return false;
    }
    const WindowRows& rows = m_Windows[batch.scene];
    bool nearer = true;
    bool farther = true;
    bool behind = true;
    for (const Vertex& v : vertices) {
        const double w = Dot(rows.w, v);
        const double z01 = Dot(rows.z01, v);
        nearer = nearer && z01 < 0.0;
        farther = farther && z01 > w;
        behind = behind && w < 0.0;
    }
    return nearer || farther || behind;
}

// A draw of many triangles lies within the box around its vertices: when
// that box lies wholly between the near and the far plane, the pixels and
// depths of its eight corners hold the draw's.
bool DrawQueue::BoxFootprint(const Batch& batch, std::span<const Vertex> vertices,
                             Footprint& print) const {
    if (batch.call.primitive != GL_TRIANGLES || vertices.size() < kBoxedVertices ||
        batch.scene >= m_Windows.size()) {
        return false;
    }
    BoxCorners corners;
    if (!CornersOfBox(m_Windows[batch.scene], vertices, corners)) {
        return false;
    }
    print = PrintOf(batch, corners);
    return true;
}

// The corners of the box around the vertices, in target pixels with their
// window depths.
bool DrawQueue::CornersOfBox(const WindowRows& rows, std::span<const Vertex> vertices,
                             BoxCorners& corners) {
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
    // Each of a corner's numbers is a sum of one term per axis; the corners
    // at the low and the high x go side by side, each worked out as alone,
    // and so does each term: (x term + y term) + z term.
    const DoublePair xs = {low[0], high[0]};
    const std::array<double, 4>* const by[4] = {&rows.x, &rows.y, &rows.z01, &rows.w};
    DoublePair across[4];
    DoublePair down[4][2];
    DoublePair deep[4][2];
    for (int r = 0; r < 4; ++r) {
        const std::array<double, 4>& row = *by[r];
        across[r] = xs * Both(row[0]);
        for (int i = 0; i < 2; ++i) {
            down[r][i] = Both(i == 0 ? low[1] : high[1]) * Both(row[1]);
            deep[r][i] = Both(i == 0 ? low[2] : high[2]) * Both(row[2]) + Both(row[3]);
        }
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
            n[r] = across[r] + down[r][j] + deep[r][k];
        }
        const DoublePair z01 = n[2];
        const DoublePair w = n[3];
        between &= (w > kNearestW) & (z01 >= 0.0) & (z01 <= w);
        const DoublePair inverse = 1.0 / w;
        const DoublePair x = n[0] * inverse;
        const DoublePair y = n[1] * inverse;
        const DoublePair depth = minDepth + z01 * inverse * depthRange;
        std::memcpy(&corners.x[2 * pair], &x, sizeof x);
        std::memcpy(&corners.y[2 * pair], &y, sizeof y);
        std::memcpy(&corners.depth[2 * pair], &depth, sizeof depth);
        sum += x + y + depth;
    }
    return (between[0] & between[1]) != 0 && std::isfinite(sum[0] + sum[1]);
}

namespace {

// FloorIn and CeilIn of two values at a time; a value that is not a number
// is cut to the low end.
using IntPair = int __attribute__((vector_size(8)));

DoublePair ClampPair(DoublePair value) {
    const DoublePair low = {-1e7, -1e7};
    const DoublePair high = {1e7, 1e7};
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
inline Footprint PrintWithin(const DrawQueue::Batch& batch, DoublePair leftTop,
                             DoublePair rightBottom, double nearest, double farthest) {
    Footprint print;
    print.opaqueDepth = OpaqueDepth(batch.call.settings);
    print.depthTested = batch.call.settings.depthTest;
    const IntPair first = FloorPair(leftTop) - 1;
    const IntPair last = CeilPair(rightBottom) + 1;
    print.pixels = PixelBox{first[0], first[1], last[0], last[1]}.Cut(batch.scissor);
    print.nearest = static_cast<float>(Clamp(nearest, 0.0, 1.0)) - kDepthMargin;
    print.farthest = static_cast<float>(Clamp(farthest, 0.0, 1.0)) + kDepthMargin;
    return print;
}

double Least(double a, double b) { return a < b ? a : b; }
double Most(double a, double b) { return a > b ? a : b; }
DoublePair Least(DoublePair a, DoublePair b) { return a < b ? a : b; }
DoublePair Most(DoublePair a, DoublePair b) { return a > b ? a : b; }

} // namespace

Footprint DrawQueue::PrintOf(const Batch& batch, const ScreenCorner (&corners)[4]) {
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
    return PrintWithin(batch, leftTop, rightBottom, nearest, farthest);
}

Footprint DrawQueue::PrintOf(const Batch& batch, const BoxCorners& corners) {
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
    const DoublePair leftTop = {Least(left[0], left[1]), Least(top[0], top[1])};
    const DoublePair rightBottom = {Most(right[0], right[1]), Most(bottom[0], bottom[1])};
    return PrintWithin(batch, leftTop, rightBottom, Least(nearest[0], nearest[1]),
                       Most(farthest[0], farthest[1]));
}

// Perspective slows the change of texel per pixel down toward the near
// side by up to the square of the ratio of the corners' w.
bool DrawQueue::Occluder(const Entry& entry, size_t draw, const TexelLookup& texels,
                         ScreenCorner (&corners)[4]) const {
    const DrawCall& call = entry.batch.call;
    double ratio = 1.0;
    if (!OpaqueDepth(call.settings) || !QuadCorners(entry, draw, corners, ratio)) {
        return false;
    }
    return !call.settings.textured ||
           QuadTexelsOpaque(call, entry.batch.DrawVertices(draw).data(), Diagonal(corners),
                            ratio * ratio * 0.5, texels(call.texture));
}

// The pixels whose centres surely lie inside an axis-aligned quad of pixel
// draws, cut to its batch's scissor; empty for any other draw or one that
// does not paint every pixel it covers the same whatever lies below: a
// blended one, or one whose texels may fail the alpha test.
PixelBox DrawQueue::Opaque2D(const Entry& entry, size_t draw, const TexelLookup& texels) const {
    const Batch& batch = entry.batch;
    const DrawCall& call = batch.call;
    const std::span<const Vertex> vertices = batch.DrawVertices(draw);
    const Vertex* v = vertices.data();
    // Corners top-left 0, top-right 1, bottom-left 2, bottom-right 5.
    if (call.settings.blend || call.primitive != GL_TRIANGLES || !IsQuad(v, vertices.size()) ||
        v[0].y != v[1].y || v[2].y != v[5].y || v[0].x != v[2].x || v[1].x != v[5].x) {
        return {};
    }
    const double left = std::min(v[0].x, v[1].x);
    const double right = std::max(v[0].x, v[1].x);
    const double top = std::min(v[0].y, v[2].y);
    const double bottom = std::max(v[0].y, v[2].y);
    if (call.settings.textured && !QuadTexelsOpaque(call, v, std::hypot(right - left, bottom - top),
                                                    1.0, texels(call.texture))) {
        return {};
    }
    const auto first = [](double edge) {
        return static_cast<int>(std::clamp(std::ceil(edge - 0.5 + kPaintedInside), -1.0, 1e6));
    };
    const auto last = [](double edge) {
        return static_cast<int>(std::clamp(std::floor(edge - 0.5 - kPaintedInside), -2.0, 1e6));
    };
    return PixelBox{first(left), first(top), last(right) + 1, last(bottom) + 1}.Cut(batch.scissor);
}

// At the frame's end, an opaque pixel draw after every 3D draw paints over
// whatever they left, at any depth: nothing depth-tested follows that could
// see what they wrote to the depth buffer.
template <class Picture> void DrawQueue::PaintLast2D(Picture& picture, const TexelLookup& texels) {
    size_t lastScene = m_Used;
    for (size_t i = 0; i < m_Used; ++i) {
        lastScene = m_Batches[i].batch.call.space == Space::Scene ? i : lastScene;
    }
    for (size_t i = lastScene + 1; lastScene < m_Used && i < m_Used; ++i) {
        for (size_t draw = 0; draw < m_Batches[i].batch.starts.size(); ++draw) {
            picture.PaintOver(Opaque2D(m_Batches[i], draw, texels));
        }
    }
}

void DrawQueue::DropHidden(const TexelLookup& texels, bool frameEnds) {
    if (m_Search == HiddenSearch::PerTile) {
        DropHiddenByTiles(texels, frameEnds);
    } else {
        DropHiddenByPixels(texels, frameEnds);
    }
}

void DrawQueue::DropHiddenByTiles(const TexelLookup& texels, bool frameEnds) {
    std::vector<Candidate>& candidates = m_Candidates;
    candidates.clear();
    for (size_t i = 0; i < m_Used; ++i) {
        Entry& entry = m_Batches[i];
        entry.dropped.assign(entry.batch.starts.size(), 0);
        if (entry.batch.call.space != Space::Scene || !entry.batch.call.settings.depthTest) {
            continue;
        }
        Measure(entry);
        for (size_t draw = 0; draw < entry.footprints.size(); ++draw) {
            candidates.push_back({entry.footprints[draw].nearest, i, draw});
        }
    }
    if (candidates.empty()) {
        return;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.nearest, a.batch, a.draw) < std::tie(b.nearest, b.batch, b.draw);
    });
    // Front to back, every quad that may paint and is not hidden already
    // paints; then every draw is held against the whole picture. A draw
    // hidden there stays hidden however many of those that hide it are
    // hidden themselves, for each of them lies nearer still.
    m_Tiles.Reset(m_TargetWidth, m_TargetHeight);
    if (frameEnds) {
        PaintLast2D(m_Tiles, texels);
    }
    for (const Candidate& candidate : candidates) {
        Entry& entry = m_Batches[candidate.batch];
        const Footprint& print = entry.footprints[candidate.draw];
        ScreenCorner corners[4];
        if (!m_Tiles.Hides(print.pixels, print.nearest) &&
            Occluder(entry, candidate.draw, texels, corners)) {
            m_Tiles.Paint(corners, entry.batch.scissor);
        }
    }
    bool dropped = false;
    for (const Candidate& candidate : candidates) {
        Entry& entry = m_Batches[candidate.batch];
        const Footprint& print = entry.footprints[candidate.draw];
        if (m_Tiles.Hides(print.pixels, print.nearest)) {
            entry.dropped[candidate.draw] = 1;
            dropped = true;
        }
    }
    if (dropped) {
        for (size_t i = 0; i < m_Used; ++i) {
            Leave(m_Batches[i]);
        }
    }
}

// Keeps the draws not dropped, in their order.
void DrawQueue::Leave(Entry& entry) {
    Batch& batch = entry.batch;
    if (std::find(entry.dropped.begin(), entry.dropped.end(), 1) == entry.dropped.end()) {
        return;
    }
    size_t kept = 0;
    size_t keptDraws = 0;
    const size_t total = batch.vertices.size();
    for (size_t draw = 0; draw < batch.starts.size(); ++draw) {
        const size_t start = batch.starts[draw];
        const size_t end = draw + 1 < batch.starts.size() ? batch.starts[draw + 1] : total;
        if (entry.dropped[draw] != 0) {
            continue;
        }
        std::copy(batch.vertices.begin() + static_cast<std::ptrdiff_t>(start),
                  batch.vertices.begin() + static_cast<std::ptrdiff_t>(end),
                  batch.vertices.begin() + static_cast<std::ptrdiff_t>(kept));
        batch.starts[keptDraws++] = kept;
        kept += end - start;
    }
    batch.vertices.resize(kept);
    batch.starts.resize(keptDraws);
    entry.footprints.clear();
    entry.bounds = PixelBox();
}

void DrawQueue::See(const Entry& entry, size_t batch, size_t draw, Sight& sight) const {
    sight.batch = static_cast<uint32_t>(batch);
    sight.draw = static_cast<uint32_t>(draw);
    const Batch& b = entry.batch;
    const DrawCall& call = b.call;
    double ratio = 1.0;
    sight.cornered = QuadCorners(entry, draw, sight.corners, ratio);
    if (!sight.cornered) {
        const std::span<const Vertex> vertices = b.DrawVertices(draw);
        sight.outline = kNoOutline;
        if (Unseen(b, vertices)) {
            sight.print.pixels = PixelBox();
            return;
        }
        if (!BoxFootprint(b, vertices, sight.print)) {
            sight.print = Measure(call, b.scene, b.scissor, vertices.data(), vertices.size());
        }
        sight.outline = kNoOutline;
        return;
    }
    sight.slowest = static_cast<float>(ratio * ratio * 0.5);
    sight.print = PrintOf(b, sight.corners);
}

const QuadOutline* DrawQueue::MakeOutline(Sight& sight) {
    // Made in place: the outlines have room for every draw already.
    if (sight.outline == kOutlineToMake) {
        sight.outline = m_Outlines[m_OutlinesMade].Make(sight.corners)
                            ? static_cast<int32_t>(m_OutlinesMade++)
                            : kNoOutline;
    }
    return sight.outline >= 0 ? &m_Outlines[static_cast<size_t>(sight.outline)] : nullptr;
}

const OpaqueTexels* DrawQueue::Texels(GLuint texture, const TexelLookup& texels) {
    if (texture != m_LastTexture || m_LastTexels == nullptr) {
        m_LastTexture = texture;
        m_LastTexels = texels(texture);
    }
    return m_LastTexels;
}

bool DrawQueue::TexelsPass(Sight& sight, const TexelLookup& texels) {
    if (sight.texels < 0) {
        const Batch& batch = m_Batches[sight.batch].batch;
        const DrawCall& call = batch.call;
        const std::span<const Vertex> vertices = batch.DrawVertices(sight.draw);
        const OpaqueTexels* known = call.settings.textured ? Texels(call.texture, texels) : nullptr;
        const bool opaque = !call.settings.textured ||
                            (sight.outline == kNoOutline
                                 ? TexelsOpaque(vertices, known)
                                 : QuadTexelsOpaque(call, vertices.data(), Diagonal(sight.corners),
                                                    sight.slowest, known));
        sight.texels = opaque ? 1 : 0;
    }
    return sight.texels == 1;
}

std::array<const Vertex*, 4> DrawQueue::Around(const Sight& sight) const {
    const Vertex* v = m_Batches[sight.batch].batch.DrawVertices(sight.draw).data();
    return {&v[0], &v[1], &v[5], &v[2]};
}

void DrawQueue::EdgeKeys(const Sight& sight, SharedEdges::Key (&keys)[4]) const {
    SharedEdges::KeysAround(m_Batches[sight.batch].batch.scene, Around(sight), keys);
}

namespace {

// Tiles painted by one quad, and blocks of them, share its plane's record:
// the answer for the last plane asked serves them all.
template <class Ask> class LastAnswer {
public:
    explicit LastAnswer(Ask ask) : m_Ask(ask) {}
    bool operator()(const DepthPlane& plane) {
        if (&plane != m_Last) {
            m_Last = &plane;
            m_Answer = m_Ask(plane);
        }
        return m_Answer;
    }

private:
    Ask m_Ask;
    const DepthPlane* m_Last = nullptr;
    bool m_Answer = false;
};

// GL gives a draw's pixels the depths of its corners mixed as it mixes
// their places, so all that lies within the corners lies behind a plane at
// every pixel by at least the least they do, less what the plane changes
// over the distance GL's corners may lie from these.
double Beyond(const DepthPlane& plane) {
    return kDepthMargin + kPlaneRounding +
           (std::abs(plane.perX) + std::abs(plane.perY)) * kPaintedInside;
}

template <size_t N>
bool CornersBehind(const ScreenCorner (&corners)[N], const DepthPlane& plane, double (&behind)[N]) {
    const double beyond = Beyond(plane);
    bool all = true;
    for (size_t i = 0; i < N; ++i) {
        behind[i] = corners[i].depth - plane.At(corners[i].x, corners[i].y);
        all = all && behind[i] > beyond;
    }
    return all;
}

} // namespace

bool DrawQueue::BehindPlane(Sight& sight, const DepthPlane& plane, bool& touching) {
    double behind[4];
    if (CornersBehind(sight.corners, plane, behind)) {
        return true;
    }
    for (int e = 0; e < 4; ++e) {
        if (std::abs(behind[e]) <= kOnPlane && std::abs(behind[(e + 1) % 4]) <= kOnPlane &&
            behind[(e + kAfter) % 4] > kDepthMargin && behind[(e + kBefore) % 4] > kDepthMargin) {
            touching = true;
            if (sight.touched == nullptr || !Coplanar(*sight.touched, plane)) {
                sight.touched = &plane;
                sight.touchClear = TouchesClear(sight, plane, e);
            }
            return sight.touchClear;
        }
    }
    return false;
}

// Flat and parting from the plane fast enough that only pixels within its
// tie hold depths that close: beyond the tie the margin hides it, within
// the tie what is painted no farther than the plane does, and no pixel
// centre lies near enough the line for GL's rounding to decide.
bool DrawQueue::TouchesClear(Sight& sight, const DepthPlane& plane, int edge) {
    const QuadOutline* outline = Outline(sight);
    if (outline == nullptr || !outline->Planar()) {
        return false;
    }
    const double parting =
        Length(outline->First().perX - plane.perX, outline->First().perY - plane.perY);
    if (!(parting * kTieWidth > kDepthMargin + kTieRounding)) {
        return false;
    }
    return PixelDepths::EdgeClear(*outline, edge, sight.print.pixels.Cut(Target()),
                                  m_Snap + kDepthRounding / parting);
}

bool DrawQueue::PlanesHide(Sight& sight) {
    bool touching = false;
    LastAnswer probe([&](const DepthPlane& plane) { return BehindPlane(sight, plane, touching); });
    return m_Pixels.PlanesHide(sight.print.pixels, probe);
}

bool DrawQueue::RunHidden(const Run& run) {
    LastAnswer probe([&run](const DepthPlane& plane) {
        // Two corners at a time, each as plane.At gives it alone.
        const double beyond = Beyond(plane);
        const BoxCorners& c = run.corners;
        for (int pair = 0; pair < 4; ++pair) {
            DoublePair x, y, depth;
            std::memcpy(&x, &c.x[2 * pair], sizeof x);
            std::memcpy(&y, &c.y[2 * pair], sizeof y);
            std::memcpy(&depth, &c.depth[2 * pair], sizeof depth);
            const DoublePair at =
                plane.base + plane.perX * (x - plane.x0) + plane.perY * (y - plane.y0);
            const auto behind = depth - at > beyond;
            if ((behind[0] & behind[1]) == 0) {
                return false;
            }
        }
        return true;
    });
    return m_Pixels.PlanesHide(run.box, probe);
}

// Only a quad that may paint is worth more than a glance before the whole
// picture is there; one whose witness shows paints without a closer look.
void DrawQueue::FirstLook(Sight& sight, uint32_t index, const TexelLookup& texels) {
    if (!sight.cornered) {
        sight.dropped = m_Pixels.Hides(sight.print.pixels, sight.print.nearest);
        return;
    }
    // Its witness painted in a plane it lies behind but along an edge in
    // it: it paints nothing worth the work, whatever its texels, and waits
    // for the whole picture before any walk over its tiles.
    const DepthPlane* held = WitnessPlane(sight);
    bool touching = false;
    if (held != nullptr) {
        BehindPlane(sight, *held, touching);
    }
    if (touching) {
        sight.behind = true;
        return;
    }
    sight.dropped = PlanesHide(sight);
    if (sight.dropped) {
        return;
    }
    if (!Occluder(sight, texels)) {
        return;
    }
    // One that meets a painted plane along an edge may meet its quad too.
    if (sight.touched != nullptr || !ShowsAtWitness(sight)) {
        sight.dropped = HiddenNow(sight, false);
        if (sight.dropped || sight.behind) {
            return;
        }
    }
    Paint(sight, index);
}

// A quad painted whose witness still holds its plane shows there: no plane
// it lies behind holds that pixel.
bool DrawQueue::SecondLook(Sight& sight) {
    if (sight.plane != nullptr && HoldsOwnPlane(sight)) {
        return false;
    }
    if (sight.cornered && PlanesHide(sight)) {
        return true;
    }
    if (sight.cornered && ShowsAtWitness(sight)) {
        return false;
    }
    return HiddenNow(sight, true);
}

// A pixel of the sample is bare, or holds a plane no nearer than the sight
// by the margin there: pixels so far inside that no tie with a quad it meets
// reaches them, so no closer look could hide it. The sample: its witness,
// and the pixels three quarters of the way from there to each corner.
bool DrawQueue::ShowsAtWitness(Sight& sight) {
    const QuadOutline* outline = Outline(sight);
    if (outline == nullptr) {
        return false;
    }
    const auto shows = [&](int column, int row) {
        if (!m_Pixels.PaintedAt(column, row)) {
            return true;
        }
        const DepthPlane* held = m_Pixels.PlaneAt(column, row);
        return held != nullptr && outline->Lowest(column + 0.5, row + 0.5) <=
                                      held->At(column + 0.5, row + 0.5) + kDepthMargin;
    };
    const int32_t witness = Witness(sight);
    if (witness >= 0 && shows(witness % m_TargetWidth, witness / m_TargetWidth)) {
        return true;
    }
    const ScreenCorner middle = Middle(*outline);
    for (int k = 0; k < 4; ++k) {
        const int column = FloorIn(middle.x + 0.75 * (outline->Corner(k).x - middle.x));
        const int row = FloorIn(middle.y + 0.75 * (outline->Corner(k).y - middle.y));
        if (Inside(*outline, column, row) && shows(column, row)) {
            return true;
        }
    }
    return false;
}

const DepthPlane* DrawQueue::WitnessPlane(Sight& sight) {
    const int32_t witness = Witness(sight);
    return witness >= 0 ? m_Pixels.PlaneAt(witness % m_TargetWidth, witness / m_TargetWidth)
                        : nullptr;
}

bool DrawQueue::HoldsOwnPlane(Sight& sight) {
    const DepthPlane* held = WitnessPlane(sight);
    return held != nullptr && (held == sight.plane || Coplanar(*held, *sight.plane));
}

// On the target, its centre inside every edge by more than the painted inset.
bool DrawQueue::Inside(const QuadOutline& outline, int column, int row) const {
    if (column < 0 || row < 0 || column >= m_TargetWidth || row >= m_TargetHeight) {
        return false;
    }
    for (int e = 0; e < 4; ++e) {
        if (!(outline.Edge(e).Distance(column + 0.5, row + 0.5) >
              kPaintedInside + kWitnessInside)) {
            return false;
        }
    }
    return true;
}

// The pixel nearest the middle of its corners, where its centre lies inside
// every edge by more than the painted inset.
int32_t DrawQueue::Witness(Sight& sight) {
    if (sight.witness != kWitnessToFind) {
        return sight.witness;
    }
    sight.witness = kNoWitness;
    const QuadOutline* outline = Outline(sight);
    if (outline == nullptr) {
        return kNoWitness;
    }
    const ScreenCorner middle = Middle(*outline);
    const int column = FloorIn(middle.x);
    const int row = FloorIn(middle.y);
    if (Inside(*outline, column, row)) {
        sight.witness = row * m_TargetWidth + column;
    }
    return sight.witness;
}

// The look at every pixel settles most of what comes this far; the glance
// at the box serves where it fails.
bool DrawQueue::HiddenNow(Sight& sight, bool painted) {
    const auto boxHidden = [&] { return m_Pixels.Hides(sight.print.pixels, sight.print.nearest); };
    const QuadOutline* outline = Outline(sight);
    if (outline == nullptr) {
        return boxHidden();
    }
    PixelDepths::Region region;
    region.outline = outline;
    region.box = sight.print.pixels;
    region.tieWidth = kTieWidth;
    region.behind = sight.touchClear ? sight.touched : nullptr;
    SharedEdges::Key keys[4];
    if (outline->Planar()) {
        EdgeKeys(sight, keys);
    }
    for (int edge = 0; edge < 4; ++edge) {
        region.inset[edge] = -kPaintedInside;
        region.meets[edge] = outline->Planar() ? Meeting(sight, *outline, edge, keys[edge],
                                                         region.snap[edge], region.parting[edge])
                                               : nullptr;
    }
    for (int edge = 0; edge < 4; ++edge) {
        sight.behind = sight.behind || region.meets[edge] != nullptr;
    }
    if (sight.behind && !painted) {
        return boxHidden();
    }
    return m_Pixels.Hides(region, kDepthMargin) || boxHidden();
}

// Quad `t`, painted, shares edge `e` of the sight `s`, lies on the same
// side of it and nearer than `s` wherever `s` lies: its plane meets that of
// `s` along the edge and lies nearer at the corners of `s` away from it. GL
// gives a pixel near the edge to both quads or to neither, and there `s`
// lies behind that plane but for the pixels so near the line that GL's
// rounding decides: of its corners, and of two depths that part by less
// than GL computes them. Gives that plane and how near the line those
// pixels lie, or null.
const DepthPlane* DrawQueue::Meeting(const Sight& s, const QuadOutline& a, int e,
                                     const SharedEdges::Key& key, double& snap,
                                     double& meetParting) const {
    const ScreenCorner& after = a.Corner((e + kAfter) % 4);
    const ScreenCorner& before = a.Corner((e + kBefore) % 4);
    const DepthPlane* plane = nullptr;
    m_Edges.ForEach(key, [&](uint32_t other, uint8_t f) {
        const Sight& t = m_Sights[other];
        if (plane != nullptr || &t == &s) {
            return;
        }
        const QuadOutline& b = m_Outlines[static_cast<size_t>(t.outline)];
        const OutlineEdge& shared = b.Edge(f);
        if (b.Planar() && shared.Distance(after.x, after.y) > kAcross &&
            shared.Distance(before.x, before.y) > kAcross &&
            a.Lowest(after.x, after.y) > b.Highest(after.x, after.y) + kDepthMargin &&
            a.Lowest(before.x, before.y) > b.Highest(before.x, before.y) + kDepthMargin) {
            const double parting =
                Length(a.First().perX - b.First().perX, a.First().perY - b.First().perY);
            snap = m_Snap + kDepthRounding / parting;
            meetParting = parting;
            plane = &b.First();
        }
    });
    return plane;
}

// A flat quad painted already beyond an edge, made with its corners, takes
// every pixel near the edge that this one does not, at the same depth: both
// paint right up to the line.
void DrawQueue::Paint(Sight& s, uint32_t index) {
    const QuadOutline& a = m_Outlines[static_cast<size_t>(s.outline)];
    const auto region = [this](const Sight& sight) {
        PixelDepths::Region r;
        r.outline = &m_Outlines[static_cast<size_t>(sight.outline)];
        r.plane = sight.plane;
        r.box = sight.print.pixels;
        for (int edge = 0; edge < 4; ++edge) {
            r.inset[edge] = (sight.exact >> edge & 1) != 0 ? 0.0 : kPaintedInside;
        }
        return r;
    };
    SharedEdges::Key keys[4];
    EdgeKeys(s, keys);
    for (int e = 0; e < 4 && a.Planar(); ++e) {
        m_Edges.ForEach(keys[e], [&](uint32_t other, uint8_t f) {
            Sight& t = m_Sights[other];
            const QuadOutline& b = m_Outlines[static_cast<size_t>(t.outline)];
            const ScreenCorner& after = b.Corner((f + kAfter) % 4);
            const ScreenCorner& before = b.Corner((f + kBefore) % 4);
            if (!b.Planar() || !(a.Edge(e).Distance(after.x, after.y) < -kAcross) ||
                !(a.Edge(e).Distance(before.x, before.y) < -kAcross) ||
                std::abs(a.First().At(after.x, after.y) - after.depth) > kFlat ||
                std::abs(a.First().At(before.x, before.y) - before.depth) > kFlat) {
                return;
            }
            s.exact |= static_cast<uint8_t>(1 << e);
            if (s.plane == nullptr && Coplanar(*t.plane, a.First())) {
                s.plane = t.plane;
            }
            if ((t.exact >> f & 1) == 0) {
                t.exact |= static_cast<uint8_t>(1 << f);
                PixelDepths::Region band = region(t);
                band.bandEdge = f;
                band.band = kPaintedInside;
                band.box = band.box.Cut(EdgeBox(b, f));
                m_Pixels.PaintBand(band);
            }
        });
    }
    s.plane = s.plane != nullptr ? s.plane : &a.First();
    m_Pixels.Paint(region(s));
    for (int e = 0; e < 4; ++e) {
        m_Edges.Add(keys[e], index, static_cast<uint8_t>(e));
    }
}

namespace {

// Of a depth, a key whose order as an unsigned number is the depth's; with
// the index of what it belongs to below it, the made order where equal.
uint64_t DepthKey(float depth, uint32_t index) {
    uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return uint64_t{bits} << 32 | index;
}

// Runs of this many draws made one after the other are first held against
// the picture as one box, and the keys of runs have this bit. A level's
// cell draws its floor and its walls one after the other: five keep most
// runs to one cell, where three, four, six or more cost more in all.
constexpr size_t kRunDraws = 5;
constexpr uint32_t kRunKey = 0x80000000u;

} // namespace

uint64_t DrawQueue::SightKey(uint32_t index) const {
    const Sight& sight = m_Sights[index];
    return DepthKey(0.5f * (sight.print.nearest + sight.print.farthest), index);
}

// A radix sort over the keys' upper half, which keeps the order of the
// lower one where equal; digits all keys share are passed over. One pass
// counts every digit: the counts do not depend on the order.
void DrawQueue::SortKeys() {
    if (m_Keys.empty()) {
        return;
    }
    m_SortedKeys.resize(m_Keys.size());
    constexpr int kDigit = 8;
    constexpr int kDigits = 32 / kDigit;
    constexpr size_t kBuckets = size_t{1} << kDigit;
    constexpr uint64_t kDigitMask = kBuckets - 1;
    std::vector<uint32_t>& counts = m_Counts;
    counts.assign(kDigits * kBuckets, 0);
    for (const uint64_t key : m_Keys) {
        for (int d = 0; d < kDigits; ++d) {
            ++counts[d * kBuckets + ((key >> (32 + d * kDigit)) & kDigitMask)];
        }
    }
    for (int d = 0; d < kDigits; ++d) {
        const int shift = 32 + d * kDigit;
        uint32_t* const starts = counts.data() + d * kBuckets;
        if (starts[(m_Keys.front() >> shift) & kDigitMask] == m_Keys.size()) {
            continue;
        }
        uint32_t start = 0;
        for (size_t bucket = 0; bucket < kBuckets; ++bucket) {
            const uint32_t count = starts[bucket];
            starts[bucket] = start;
            start += count;
        }
        for (const uint64_t key : m_Keys) {
            m_SortedKeys[starts[(key >> shift) & kDigitMask]++] = key;
        }
        m_Keys.swap(m_SortedKeys);
    }
}

// A run of draws of a batch of triangles whose box lies wholly between the
// near and the far plane waits for its nearest depth, where it is left out
// whole or its draws are seen one by one; any other draw is seen at once.
// Only a draw seen has a sight.
void DrawQueue::Gather(size_t batch) {
    const Batch& b = m_Batches[batch].batch;
    const auto first = static_cast<uint32_t>(m_SightOf.size());
    const size_t count = b.starts.size();
    m_SightOf.resize(m_SightOf.size() + count, kUnseen);
    for (size_t draw = 0; draw < count; draw += kRunDraws) {
        Run& run = NewRun();
        run.batch = static_cast<uint32_t>(batch);
        run.first = first + static_cast<uint32_t>(draw);
        run.count = static_cast<uint32_t>(std::min(kRunDraws, count - draw));
        const size_t end =
            draw + run.count < count ? b.starts[draw + run.count] : b.vertices.size();
        const std::span<const Vertex> vertices(b.vertices.data() + b.starts[draw],
                                               end - b.starts[draw]);
        if (b.call.primitive == GL_TRIANGLES && b.scene < m_Windows.size() && run.count > 1 &&
            CornersOfBox(m_Windows[b.scene], vertices, run.corners)) {
            const Footprint print = PrintOf(b, run.corners);
            run.box = print.pixels;
            m_Keys.push_back(
                DepthKey(print.nearest, kRunKey | static_cast<uint32_t>(m_RunsMade - 1)));
        } else {
            for (uint32_t slot = run.first; slot < run.first + run.count; ++slot) {
                m_Keys.push_back(SightKey(NewSight(run.batch, slot)));
            }
        }
    }
}

DrawQueue::Run& DrawQueue::NewRun() {
    if (m_RunsMade == m_Runs.size()) {
        m_Runs.emplace_back();
    }
    return m_Runs[m_RunsMade++];
}

uint32_t DrawQueue::NewSight(uint32_t batch, uint32_t slot) {
    const auto index = static_cast<uint32_t>(m_Sights.size());
    Sight& sight = m_Sights.emplace_back();
    See(m_Batches[batch], batch, slot - m_FirstSight[batch], sight);
    m_SightOf[slot] = index;
    return index;
}

// Its draws lie no nearer than the run: they wait beside the keys to come.
void DrawQueue::Open(const Run& run) {
    for (uint32_t slot = run.first; slot < run.first + run.count; ++slot) {
        m_Opened.push_back(SightKey(NewSight(run.batch, slot)));
        std::push_heap(m_Opened.begin(), m_Opened.end(), std::greater<>());
    }
}

void DrawQueue::DropHiddenByPixels(const TexelLookup& texels, bool frameEnds) {
    std::vector<Sight>& sights = m_Sights;
    sights.clear();
    m_SightOf.clear();
    m_RunsMade = 0;
    m_Keys.clear();
    m_Opened.clear();
    m_Looked.clear();
    m_OutlinesMade = 0;
    // The depth picture keeps pointers to their planes: there is one for
    // every draw before the first is made.
    const size_t total = TotalDraws();
    if (m_Outlines.size() < total) {
        m_Outlines.resize(total);
    }
    sights.reserve(total);
    m_LastTexels = nullptr;
    m_FirstSight.assign(m_Used + 1, 0);
    for (size_t i = 0; i < m_Used; ++i) {
        m_FirstSight[i] = m_SightOf.size();
        const DrawCall& call = m_Batches[i].batch.call;
        if (call.space == Space::Scene && call.settings.depthTest) {
            Gather(i);
        }
    }
    m_FirstSight[m_Used] = m_SightOf.size();
    if (m_SightOf.empty()) {
        return;
    }
    // Front to back, every quad that may paint and is not hidden already
    // paints; then every draw is held against the whole picture. A draw
    // hidden there stays hidden however many of those that hide it are
    // hidden themselves, for each of them lies nearer still. One behind a
    // quad or plane it meets shows, if at all, only where little of it
    // does: it paints no depth worth the work.
    m_Pixels.Reset(m_TargetWidth, m_TargetHeight);
    m_Edges.Clear(m_SightOf.size());
    if (frameEnds) {
        PaintLast2D(m_Pixels, texels);
    }
    SortKeys();
    for (size_t next = 0; next < m_Keys.size() || !m_Opened.empty();) {
        uint64_t key = 0;
        if (!m_Opened.empty() && (next == m_Keys.size() || m_Opened.front() < m_Keys[next])) {
            std::pop_heap(m_Opened.begin(), m_Opened.end(), std::greater<>());
            key = m_Opened.back();
            m_Opened.pop_back();
        } else {
            key = m_Keys[next++];
        }
        const auto index = static_cast<uint32_t>(key);
        if ((index & kRunKey) == 0) {
            FirstLook(sights[index], index, texels);
            m_Looked.push_back(index);
            continue;
        }
        // A run left out leaves its draws without sights.
        const Run& run = m_Runs[index & ~kRunKey];
        if (!RunHidden(run)) {
            Open(run);
        }
    }
    for (const uint32_t index : m_Looked) {
        Sight& sight = sights[index];
        sight.dropped = sight.dropped || SecondLook(sight);
    }
    for (size_t i = 0; i < m_Used; ++i) {
        Order(m_Batches[i], m_FirstSight[i], texels);
    }
}

size_t DrawQueue::TotalDraws() const {
    size_t draws = 0;
    for (size_t i = 0; i < m_Used; ++i) {
        draws += m_Batches[i].batch.starts.size();
    }
    return draws;
}

bool DrawQueue::Occluder(Sight& sight, const TexelLookup& texels) {
    return OpaqueDepth(m_Batches[sight.batch].batch.call.settings) && Outline(sight) != nullptr &&
           TexelsPass(sight, texels);
}

void DrawQueue::Order(Entry& entry, size_t firstSight, const TexelLookup& texels) {
    const Batch& batch = entry.batch;
    const size_t count = batch.starts.size();
    if (batch.call.space != Space::Scene || !batch.call.settings.depthTest || count == 0) {
        return;
    }
    Ordering& o = *m_Ordering;
    // Most draws of a level have no sight, their runs left out whole: the
    // walk over them reads their sights by pointer, which the kept ones
    // written meanwhile do not make it fetch again.
    o.kept.clear();
    const uint32_t* const sights = m_SightOf.data() + firstSight;
    for (const uint32_t* s = sights; s != sights + count; ++s) {
        if (*s != kUnseen && !m_Sights[*s].dropped) {
            o.kept.push_back(*s);
        }
    }
    o.draws.clear();
    if (!OpaqueDepth(batch.call.settings)) {
        for (const uint32_t sight : o.kept) {
            o.draws.push_back(m_Sights[sight].draw);
        }
        if (o.draws.size() < count) {
            Keep(entry, o.draws, 0);
        }
        return;
    }
    Link();
    const bool alphaTested = batch.call.settings.textured &&
                             batch.call.settings.alphaTest != AlphaTest::None &&
                             !batch.call.settings.blend;
    const size_t n = o.kept.size();
    // Those that need the alpha test go last, and with them whatever must
    // follow them.
    o.rank.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        o.rank[i] =
            o.rank[i] != 0 || (alphaTested && !TexelsPass(m_Sights[o.kept[i]], texels)) ? 1 : 0;
        for (uint32_t k = o.firstLater[i]; k < o.firstLater[i + 1]; ++k) {
            o.rank[o.later[k]] = o.rank[o.later[k]] != 0 || o.rank[i] != 0 ? 1 : 0;
        }
    }
    // Of those ready, the least rank goes first, then the nearest, then the
    // one made first.
    o.byKey.clear();
    for (const uint8_t rank : {0, 1}) {
        const auto from = static_cast<std::ptrdiff_t>(o.byKey.size());
        for (uint32_t i = 0; i < n; ++i) {
            if (o.rank[i] == rank) {
                o.byKey.push_back(DepthKey(m_Sights[o.kept[i]].print.nearest, i));
            }
        }
        std::sort(o.byKey.begin() + from, o.byKey.end());
    }
    o.position.resize(n);
    o.ready.clear();
    for (uint32_t k = 0; k < n; ++k) {
        const auto place = static_cast<uint32_t>(o.byKey[k]);
        o.position[place] = k;
        if (o.waiting[place] == 0) {
            o.ready.push_back(k);
        }
    }
    // Pushed in rising order: already a heap with the least on top.
    size_t alphaFree = 0;
    while (!o.ready.empty()) {
        std::pop_heap(o.ready.begin(), o.ready.end(), std::greater<>());
        const auto place = static_cast<uint32_t>(o.byKey[o.ready.back()]);
        o.ready.pop_back();
        const size_t draw = m_Sights[o.kept[place]].draw;
        o.draws.push_back(draw);
        if (alphaTested && o.rank[place] == 0) {
            alphaFree += batch.DrawVertices(draw).size();
        }
        for (uint32_t k = o.firstLater[place]; k < o.firstLater[place + 1]; ++k) {
            if (--o.waiting[o.later[k]] == 0) {
                o.ready.push_back(o.position[o.later[k]]);
                std::push_heap(o.ready.begin(), o.ready.end(), std::greater<>());
            }
        }
    }
    const bool same =
        o.draws.size() == count && alphaFree == 0 && std::is_sorted(o.draws.begin(), o.draws.end());
    if (!same) {
        Keep(entry, o.draws, alphaFree);
    }
}

// Links every two kept places that may meet, earlier to later, and counts
// for each place the earlier ones it waits for.
void DrawQueue::Link() {
    Ordering& o = *m_Ordering;
    const size_t n = o.kept.size();
    // A box meets no other when empty; the others beside their places, so
    // that the sweep reads them in order.
    o.placed.clear();
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (uint32_t i = 0; i < n; ++i) {
        Sight& sight = m_Sights[o.kept[i]];
        const Footprint& print = sight.print;
        if (print.pixels.Empty()) {
            continue;
        }
        o.placed.push_back(
            {print.pixels, HidesBeyond(print), HiddenUpTo(print), Outline(sight), i});
        lowest = std::min(lowest, print.pixels.left);
        highest = std::max(highest, print.pixels.left);
    }
    // By left, then place, counted into place: the boxes lie within the
    // target, so there are no more lefts than its columns.
    // One more beyond them, left of no box's right, ends every sweep.
    o.byLeft.resize(o.placed.size() + 1);
    o.byLeft.back().box.left = INT_MAX;
    o.atLeft.assign(o.placed.empty() ? 1 : static_cast<size_t>(highest - lowest) + 2, 0);
    for (const PlacedDraw& placed : o.placed) {
        ++o.atLeft[static_cast<size_t>(placed.box.left - lowest) + 1];
    }
    for (size_t i = 1; i < o.atLeft.size(); ++i) {
        o.atLeft[i] += o.atLeft[i - 1];
    }
    for (const PlacedDraw& placed : o.placed) {
        o.byLeft[o.atLeft[static_cast<size_t>(placed.box.left - lowest)]++] = placed;
    }
    o.links.clear();
    // The box swept against is copied: the links written meanwhile might,
    // for all the compiler knows, change it, so it would be read again for
    // every box it is held against.
    const PlacedDraw* const end = o.byLeft.data() + o.placed.size();
    for (const PlacedDraw* a = o.byLeft.data(); a != end; ++a) {
        const PixelBox box = a->box;
        for (const PlacedDraw* b = a + 1; b->box.left < box.right; ++b) {
            if (box.top < b->box.bottom && b->box.top < box.bottom && MayMeet(*a, *b)) {
                o.links.push_back({std::min(a->place, b->place), std::max(a->place, b->place)});
            }
        }
    }
    // Sorted by the earlier place by counting.
    o.firstLater.assign(n + 1, 0);
    o.waiting.assign(n, 0);
    for (const auto& [earlier, later] : o.links) {
        ++o.firstLater[earlier + 1];
        ++o.waiting[later];
    }
    for (size_t i = 0; i < n; ++i) {
        o.firstLater[i + 1] += o.firstLater[i];
    }
    o.later.resize(o.links.size());
    o.position.assign(o.firstLater.begin(), o.firstLater.end() - 1);
    for (const auto& [earlier, later] : o.links) {
        o.later[o.position[earlier]++] = later;
    }
}

void DrawQueue::Keep(Entry& entry, const std::vector<size_t>& draws, size_t alphaFree) {
    Batch& batch = entry.batch;
    m_Ordered.clear();
    m_OrderedStarts.clear();
    for (const size_t draw : draws) {
        const std::span<const Vertex> vertices = batch.DrawVertices(draw);
        m_OrderedStarts.push_back(m_Ordered.size());
        m_Ordered.insert(m_Ordered.end(), vertices.begin(), vertices.end());
    }
    batch.vertices.swap(m_Ordered);
    batch.starts.swap(m_OrderedStarts);
    batch.alphaFree = alphaFree;
    entry.footprints.clear();
    entry.bounds = PixelBox();
}

} // namespace Brakko
