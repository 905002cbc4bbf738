/*
 * Gathers draws into batches, joining a draw to an earlier batch of the same call where the tests
 * here let it move there. Add asks Destination for that batch, which relies on Fits for the clip
 * and MovesPast for the order, and opens a new one with Append otherwise. Footprints, the pixels
 * and depths a draw may touch, are measured only once such a test needs them. A scene draw belongs
 * to the space last given to SetScene, so target and space have to be set before the draws they
 * apply to. Clear empties the batches and keeps the last space.
 */
#include "DrawQueue.h"

#include "QueueMeasures.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Brakko {
namespace {

using ClipPoint = std::array<double, 4>;

// The normalised device coordinates a draw reaches, of its parts that
// survive GL's clipping.
struct ScreenBounds {
    // The bounds start inside out, so the first point added sets both ends of each axis.
    std::array<double, 3> low{INFINITY, INFINITY, INFINITY};
    std::array<double, 3> high{-INFINITY, -INFINITY, -INFINITY};

    // Looking at x is enough, because Add widens the three axes together; with no point added, low
    // is still above high.
    bool Empty() const { return !(low[0] <= high[0]); }
    bool AddClipped(const ClipPoint* corners, size_t count);
    void Add(const ClipPoint* corners, size_t count);
};

// How far back a draw looks for a batch of its kind, and how many draws of
// a batch it is weighed against one by one before their bounds decide.
constexpr size_t kSearchDepth = 16;
constexpr size_t kDrawsWeighed = 256;

// Keeps the part of a primitive (1 to 3 corners in clip space) in front of
// the near plane and at positive w, and widens the bounds of normalised
// device coordinates by it. False when a corner is not a number.
bool ScreenBounds::AddClipped(const ClipPoint* corners, size_t count) {
    // At most the corners plus one per plane, and again.
    std::array<ClipPoint, 8> polygon{};
    std::array<ClipPoint, 8> kept{};
    size_t size = count;
    for (size_t i = 0; i < count; ++i) {
        for (const double value : corners[i]) {
            // Infinity is refused as well as NaN, since cutting an edge at an infinite corner
            // would give no usable point.
            if (!std::isfinite(value)) {
                return false;
            }
        }
        polygon[i] = corners[i];
    }
    // In front of the near plane (z >= -w), then beyond the eye (w >= kNearestW).
    const auto side = [](const ClipPoint& p, int plane) {
        return plane == 0 ? p[2] + p[3] : p[3] - kNearestW;
    };
    // Each pass cuts the polygon the pass before left over. This has to happen in clip space:
    // after the divide, a point behind the eye would land mirrored on the screen. If nothing is
    // left, the size is 0 and Add widens nothing.
    for (int plane = 0; plane < 2; ++plane) {
        size_t out = 0;
        for (size_t i = 0; i < size; ++i) {
            const ClipPoint& a = polygon[i];
            const ClipPoint& b = polygon[(i + 1) % size];
            const double da = side(a, plane);
            const double db = side(b, plane);
            if (da >= 0.0) {
                kept[out++] = a;
            }
            // A point or a line has no closing edge.
            const bool edge = size > 2 || (size == 2 && i == 0);
            if (edge && (da >= 0.0) != (db >= 0.0)) {
                // One end is at or above 0 and the other below, so the divisor cannot be 0. With
                // da = 3 and db = -1, t is 0.75: the cut lies three quarters of the way from a to
                // b.
                const double t = da / (da - db);
                ClipPoint cut{};
                for (size_t k = 0; k < 4; ++k) {
                    cut[k] = a[k] + (b[k] - a[k]) * t;
                }
                kept[out++] = cut;
            }
        }
        polygon = kept;
        size = out;
    }
    Add(polygon.data(), size);
    return true;
}

// The corners need a positive w, which AddClipped ensures by cutting and Measure by its check for
// the unclipped case.
void ScreenBounds::Add(const ClipPoint* corners, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const ClipPoint& p = corners[i];
        for (size_t k = 0; k < 3; ++k) {
            const double ndc = p[k] / p[3];
            low[k] = std::min(low[k], ndc);
            high[k] = std::max(high[k], ndc);
        }
    }
}

// Compared exactly, without a tolerance: a space that differs in the last bit is a new one, and a
// matrix holding a NaN does not even equal itself.
bool SameSpace(const SceneSpace& a, const SceneSpace& b) {
    return std::equal(std::begin(a.modelView.m), std::end(a.modelView.m),
                      std::begin(b.modelView.m)) &&
           std::equal(std::begin(a.projection.m), std::end(a.projection.m),
                      std::begin(b.projection.m)) &&
           a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y &&
           a.viewport.width == b.viewport.width && a.viewport.height == b.viewport.height &&
           a.viewport.minDepth == b.viewport.minDepth && a.viewport.maxDepth == b.viewport.maxDepth;
}

// Model-view times projection for row vectors, in double: the product of two floats is exact
// there, so only the sums round.
std::array<double, 16> Combined(const SceneSpace& space) {
    std::array<double, 16> out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(space.modelView.m[i * 4 + k]) *
                       static_cast<double>(space.projection.m[k * 4 + j]);
            }
            out[static_cast<size_t>(i * 4 + j)] = sum;
        }
    }
    return out;
}

// Clip component j of v m is v . (m[j], m[4 + j], m[8 + j], m[12 + j]).
WindowRows Windowed(const std::array<double, 16>& m, const Viewport& viewport) {
    // The rows give window coordinates still multiplied by w; whoever uses them divides by the
    // fourth row. For an area 640 wide at left 0, x = -w gives 0 and x = w gives 640 w. The y row
    // has its sign turned, because clip y points up and pixel rows count down. The third row takes
    // z from -w..w to 0..w.
    const ViewportArea area = MappedArea(viewport);
    const auto column = [&m](int j) {
        return std::array<double, 4>{m[j], m[4 + j], m[8 + j], m[12 + j]};
    };
    const auto mix = [](const std::array<double, 4>& a, double byA, const std::array<double, 4>& b,
                        double byB) {
        return std::array<double, 4>{a[0] * byA + b[0] * byB, a[1] * byA + b[1] * byB,
                                     a[2] * byA + b[2] * byB, a[3] * byA + b[3] * byB};
    };
    const std::array<double, 4> w = column(3);
    const double halfWidth = 0.5 * static_cast<double>(area.width);
    const double halfHeight = 0.5 * static_cast<double>(area.height);
    const std::array<double, 4> z01 = mix(column(2), 0.5, w, 0.5);
    return {mix(column(0), halfWidth, w, static_cast<double>(area.left) + halfWidth),
            mix(column(1), -halfHeight, w, static_cast<double>(area.top) + halfHeight),
            z01,
            w,
            viewport.minDepth,
            static_cast<double>(viewport.maxDepth) - viewport.minDepth};
}

} // namespace

// Two draws may change places if they share no pixel, or if one hides the other whichever comes
// first. The test is symmetric, so the order of the arguments does not matter.
bool Commute(const Footprint& a, const Footprint& b) {
    return !a.pixels.Meets(b.pixels) || Hides(a, b) || Hides(b, a);
}

// Resets the fields that cannot affect the picture, so that calls drawing alike also compare
// equal. Destination compares calls as they come, and Add does not normalise them itself.
DrawCall Normalized(const DrawCall& call) {
    DrawCall n = call;
    DrawSettings& s = n.settings;
    // Lighting is worked out before the vertices reach the queue.
    s.lit = false;
    // The order of the steps matters: dropping the texture drops the alpha test, and only then
    // does the next check see that the alpha scale is no longer needed.
    s.textured = s.textured && n.texture != 0;
    if (!s.textured) {
        n.texture = 0;
        n.magnification = n.minification = TextureFilter::Nearest;
        s.alphaTest = AlphaTest::None;
    }
    if (s.alphaTest != AlphaTest::BelowHalf) {
        n.alphaScale = 1.0f;
    }
    if (!s.blend) {
        s.source = BlendFactor::One;
        s.destination = BlendFactor::Zero;
    }
    // Without the depth test GL writes no depth either.
    s.depthWrite = s.depthWrite && s.depthTest;
    return n;
}

// Measure and Windowed both map through this area, so footprints and window rows agree on where a
// capped viewport lies.
ViewportArea MappedArea(const Viewport& viewport) {
    return {std::min<int64_t>(viewport.x, kLargestViewport),
            std::min<int64_t>(viewport.y, kLargestViewport),
            std::min<int64_t>(viewport.width, kLargestViewport),
            std::min<int64_t>(viewport.height, kLargestViewport)};
}

// The clip goes back to the whole target, so a narrower one has to be set again after this.
void DrawQueue::SetTarget(int width, int height) {
    m_TargetWidth = width;
    m_TargetHeight = height;
    m_Clip = Target();
}

// Only the last space is compared. Going from A to B and back to A stores A twice, and scene draws
// from the two stretches do not share a batch. The three lists grow together, as one index serves
// them all.
void DrawQueue::SetScene(const SceneSpace& space) {
    if (!m_Scenes.empty() && SameSpace(m_Scenes.back(), space)) {
        return;
    }
    m_Scenes.push_back(space);
    m_Combined.push_back(Combined(space));
    m_Windows.push_back(Windowed(m_Combined.back(), space.viewport));
}

// The sums are made in 64 bits, so a huge width cannot wrap around. On a target 640 wide, x = 600
// with width 100 gives 600 to 640; x = 800 gives the empty span 640 to 640.
PixelBox ViewportBox(const Viewport& v, int targetWidth, int targetHeight) {
    const int64_t left = std::min<int64_t>(v.x, targetWidth);
    const int64_t top = std::min<int64_t>(v.y, targetHeight);
    return {static_cast<int>(left), static_cast<int>(top),
            static_cast<int>(std::min<int64_t>(left + v.width, targetWidth)),
            static_cast<int>(std::min<int64_t>(top + v.height, targetHeight))};
}

PixelBox DrawQueue::SceneScissor(const SceneSpace& space) const {
    return ViewportBox(space.viewport, m_TargetWidth, m_TargetHeight);
}

void DrawQueue::Clear() {
    // The entries stay in the list for Append to use again. Their vertices and starts must be
    // emptied here, since Append does not do it.
    for (size_t i = 0; i < m_Used; ++i) {
        Entry& entry = m_Batches[i];
        entry.batch.vertices.clear();
        entry.batch.starts.clear();
        entry.batch.alphaFree = 0;
        entry.footprints.clear();
    }
    m_Used = 0;
    // The space in force stays for the draws to come.
    if (m_Scenes.size() > 1) {
        m_Scenes.erase(m_Scenes.begin(), m_Scenes.end() - 1);
        m_Combined.erase(m_Combined.begin(), m_Combined.end() - 1);
        m_Windows.erase(m_Windows.begin(), m_Windows.end() - 1);
    }
}

PixelBox DrawQueue::Cover(const DrawCall& call, const Vertex* vertices, size_t count) const {
    if (count == 0) {
        return {};
    }
    float left = vertices[0].x;
    float right = left;
    float top = vertices[0].y;
    float bottom = top;
    for (size_t i = 1; i < count; ++i) {
        left = std::min(left, vertices[i].x);
        right = std::max(right, vertices[i].x);
        top = std::min(top, vertices[i].y);
        bottom = std::max(bottom, vertices[i].y);
    }
    // When a bound is not finite the whole target stands in, so the draw counts as touching too
    // much rather than too little.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) ||
        !std::isfinite(bottom)) {
        return Target();
    }
    // Lines and points light pixels around their exact position, so they get a reach of one pixel.
    const int reach = call.primitive == GL_TRIANGLES ? 0 : 1;
    const auto [x0, x1] = PixelSpan(left, right, reach, m_TargetWidth);
    const auto [y0, y1] = PixelSpan(top, bottom, reach, m_TargetHeight);
    return {x0, y0, x1, y1};
}

Footprint DrawQueue::Measure(const DrawCall& call, size_t scene, const PixelBox& scissor,
                             const Vertex* vertices, size_t count) const {
    Footprint print;
    print.opaqueDepth = OpaqueDepth(call.settings);
    print.depthTested = call.settings.depthTest;
    if (call.space == Space::Pixels) {
        print.pixels = Cover(call, vertices, count).Cut(scissor);
        return print;
    }
    // Without a space there is nothing to transform by, so the draw is taken to touch its whole
    // scissor.
    if (scene >= m_Scenes.size()) {
        print.pixels = scissor;
        return print;
    }
    const std::array<double, 16>& m = m_Combined[scene];
    // Working storage shared by the calls, so two measurements on one queue must not run at once.
    std::vector<ClipPoint>& points = m_Points;
    points.clear();
    for (size_t i = 0; i < count; ++i) {
        const double x = vertices[i].x;
        const double y = vertices[i].y;
        const double z = vertices[i].z;
        points.push_back(
            {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
             x * m[2] + y * m[6] + z * m[10] + m[14], x * m[3] + y * m[7] + z * m[11] + m[15]});
    }
    const size_t corners = call.primitive == GL_TRIANGLES ? 3 : call.primitive == GL_LINES ? 2 : 1;
    ScreenBounds bounds;
    // All in front of the near plane, the usual case, nothing is clipped.
    const bool unclipped = std::all_of(points.begin(), points.end(), [](const ClipPoint& p) {
        return p[3] >= kNearestW && p[2] + p[3] >= 0.0 && std::isfinite(p[0] + p[1] + p[2] + p[3]);
    });
    // Vertices too few for a last primitive are left out: 7 vertices of triangles give those
    // starting at 0 and 3.
    for (size_t first = 0; first + corners <= points.size(); first += corners) {
        if (unclipped) {
            bounds.Add(&points[first], corners);
        } else if (!bounds.AddClipped(&points[first], corners)) {
            print.pixels = scissor;
            return print;
        }
    }
    // Everything was cut away, so the draw touches no pixel.
    if (bounds.Empty()) {
        print.pixels = {};
        return print;
    }
    const Viewport& viewport = m_Scenes[scene].viewport;
    const ViewportArea area = MappedArea(viewport);
    const auto pixelX = [&](double ndc) { return area.left + (ndc + 1.0) * 0.5 * area.width; };
    const auto pixelY = [&](double ndc) { return area.top + (1.0 - ndc) * 0.5 * area.height; };
    const auto depth = [&](double ndc) {
        return viewport.minDepth + (ndc + 1.0) * 0.5 * (viewport.maxDepth - viewport.minDepth);
    };
    // GL's own transform rounds differently: a pixel more on every side.
    const auto [x0, x1] =
        PixelSpan(pixelX(bounds.low[0]), pixelX(bounds.high[0]), 1, m_TargetWidth);
    // High and low change places because y turns over: in an area 480 high at top 0, y = 1 is row
    // 0 and y = -1 is row 480.
    const auto [y0, y1] =
        PixelSpan(pixelY(bounds.high[1]), pixelY(bounds.low[1]), 1, m_TargetHeight);
    print.pixels = PixelBox{x0, y0, x1, y1}.Cut(scissor);
    // The margin is added outside the clamp and widens the range at both ends, so that rounding
    // does not make a draw seem clearly nearer or farther than GL finds it. The nearest value may
    // thus fall below 0.
    print.nearest = static_cast<float>(std::clamp(depth(bounds.low[2]), 0.0, 1.0)) - kDepthMargin;
    print.farthest = static_cast<float>(std::clamp(depth(bounds.high[2]), 0.0, 1.0)) + kDepthMargin;
    return print;
}

// Measures only the draws added since the last time. Earlier footprints stay right when
// Destination narrows the batch's scissor, because Fits has by then found the bounds within the
// new one.
void DrawQueue::Measure(Entry& entry) const {
    const Batch& batch = entry.batch;
    for (size_t draw = entry.footprints.size(); draw < batch.starts.size(); ++draw) {
        const std::span<const Vertex> vertices = batch.DrawVertices(draw);
        entry.footprints.push_back(
            Measure(batch.call, batch.scene, batch.scissor, vertices.data(), vertices.size()));
        entry.bounds = entry.bounds.Join(entry.footprints.back().pixels);
    }
}

void DrawQueue::Add(const DrawCall& call, const Vertex* vertices, size_t count) {
    if (count == 0) {
        return;
    }
    PixelBox cover;
    bool inside = true;
    if (call.space == Space::Pixels) {
        cover = Cover(call, vertices, count);
        inside = m_Clip.Contains(cover);
    }
    const size_t found = Destination(call, cover, inside, vertices, count);
    Entry& entry = found < m_Used ? m_Batches[found] : Append(call, inside);
    Batch& batch = entry.batch;
    // The start is taken before the vertices go in: a draw of 3 joining a batch of 6 starts at 6.
    batch.starts.push_back(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), vertices, vertices + count);
}

// Returns the index of the batch to join, or m_Used to ask for a new one. Going back from the
// newest, the first batch with the same call, and the same space for a scene draw, decides; if it
// cannot take the draw, older ones are not tried.
size_t DrawQueue::Destination(const DrawCall& call, const PixelBox& cover, bool inside,
                              const Vertex* vertices, size_t count) {
    if (!m_Joining) {
        return m_Used;
    }
    // Without a search only the batch just before may take the draw, so
    // that GL gets the draws in the order made; reversed, none does.
    const size_t depth = m_Search == HiddenSearch::None           ? 1
                         : m_Search == HiddenSearch::NoneReversed ? 0
                                                                  : kSearchDepth;
    // With 20 batches and a depth of 16, batches 19 down to 4 are looked at.
    const size_t oldest = m_Used > depth ? m_Used - depth : 0;
    for (size_t i = m_Used; i-- > oldest;) {
        Entry& entry = m_Batches[i];
        if (entry.batch.call != call ||
            (call.space == Space::Scene && entry.batch.scene != Scene())) {
            continue;
        }
        if (!Fits(entry, call, cover, inside)) {
            return m_Used;
        }
        // Joining batch i puts the draw ahead of the batches after it, so it must be able to
        // change places with them. In the newest batch its order stays as made and nothing needs
        // measuring.
        if (i + 1 < m_Used) {
            const PixelBox scissor =
                call.space == Space::Scene ? entry.batch.scissor : (inside ? Target() : m_Clip);
            if (!MovesPast(Measure(call, Scene(), scissor, vertices, count), i)) {
                return m_Used;
            }
        }
        // A draw cut to its clip makes the batch cut there too; its draws
        // all lie inside.
        if (!inside && entry.scissorFree) {
            entry.scissorFree = false;
            entry.batch.scissor = m_Clip;
        }
        return i;
    }
    return m_Used;
}

// A pixel draw inside its clip fits a batch that any scissor around it
// would do for, or one cut to a rectangle around it; one that reaches out
// of its clip fits only a batch cut to that clip, or one that can be.
bool DrawQueue::Fits(Entry& entry, const DrawCall& call, const PixelBox& cover, bool inside) {
    if (call.space == Space::Scene) {
        return true;
    }
    Batch& batch = entry.batch;
    if (inside) {
        return entry.scissorFree || batch.scissor.Contains(cover);
    }
    if (!entry.scissorFree) {
        return batch.scissor == m_Clip;
    }
    // The bounds may lag behind the draws added, so they are brought up to date before the batch
    // is judged against the clip.
    Measure(entry);
    return m_Clip.Contains(entry.bounds);
}

// Whether the draw can go before the batches after index from. The joint bounds rule out most work
// cheaply; only a batch they meet is checked draw by draw.
bool DrawQueue::MovesPast(const Footprint& draw, size_t from) {
    for (size_t i = from + 1; i < m_Used; ++i) {
        Entry& entry = m_Batches[i];
        Measure(entry);
        if (!draw.pixels.Meets(entry.bounds)) {
            continue;
        }
        // Refusing is the cautious answer: it costs one more batch and leaves the picture alone.
        if (entry.footprints.size() > kDrawsWeighed) {
            return false;
        }
        for (const Footprint& other : entry.footprints) {
            if (!Commute(draw, other)) {
                return false;
            }
        }
    }
    return true;
}

// Turns round the batches within each opaque run, leaving the others in place: opaque A, B,
// blended C, opaque D become B, A, C, D. In this search Destination joins nothing, so a batch
// holds one draw and turning batches turns draws.
void DrawQueue::ReverseOpaqueRuns() {
    if (m_Search != HiddenSearch::NoneReversed) {
        return;
    }
    const auto opaque = [](const Entry& entry) { return OpaqueDepth(entry.batch.call.settings); };
    const auto end = m_Batches.begin() + static_cast<std::ptrdiff_t>(m_Used);
    for (auto first = m_Batches.begin(); first != end;) {
        first = std::find_if(first, end, opaque);
        const auto last = std::find_if_not(first, end, opaque);
        std::reverse(first, last);
        first = last;
    }
}

DrawQueue::Entry& DrawQueue::Append(const DrawCall& call, bool inside) {
    // The list grows only when the entries kept by Clear are used up.
    if (m_Used == m_Batches.size()) {
        m_Batches.emplace_back();
    }
    Entry& entry = m_Batches[m_Used++];
    entry.batch.call = call;
    entry.batch.scene = Scene();
    entry.footprints.clear();
    entry.bounds = PixelBox();
    // A scene batch is tied to its viewport's scissor from the start. A pixel batch whose first
    // draw lies inside the clip starts with the whole target and stays free to be narrowed later.
    if (call.space == Space::Scene) {
        entry.scissorFree = false;
        entry.batch.scissor =
            m_Scenes.empty() ? Target() : SceneScissor(m_Scenes[entry.batch.scene]);
    } else {
        entry.scissorFree = inside;
        entry.batch.scissor = inside ? Target() : m_Clip;
    }
    return entry;
}

} // namespace Brakko
