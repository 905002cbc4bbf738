/*
 * Works out which target pixels and window depths a draw may reach, and whether two draws can
 * change places. Pixel draws are boxed straight from their vertices. Scene draws go through the
 * combined matrix into clip space, are clipped where needed, divided by w and gathered into
 * bounds, which the viewport then maps to pixels and depths. Where a position can't be measured,
 * the answer widens to the whole scissor or target, since a box too small would let draws be
 * swapped wrongly.
 */
#include "Footprint.h"

namespace Brakko {
namespace {

// The normalised device coordinates a draw reaches, of its parts that
// survive GL's clipping.
struct ScreenBounds {
    // Inverted infinities mean nothing has been added yet: the first corner replaces both ends,
    // and Empty sees low above high until then.
    std::array<double, 3> low{INFINITY, INFINITY, INFINITY};
    std::array<double, 3> high{-INFINITY, -INFINITY, -INFINITY};

    bool Empty() const { return !(low[0] <= high[0]); }
    bool AddClipped(const ClipPoint* corners, size_t count);
    void Add(const ClipPoint* corners, size_t count);
};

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
            if (!std::isfinite(value)) {
                return false;
            }
        }
        polygon[i] = corners[i];
    }
    // In front of the near plane (z >= -w), then beyond the eye (w >= kNearestW).
    const auto side = [](const ClipPoint& p, int plane) {
        // Zero or more means the point is kept. The second plane keeps w at least about kNearestW,
        // so that the division in Add never meets a zero or negative w.
        return plane == 0 ? p[2] + p[3] : p[3] - kNearestW;
    };
    for (int plane = 0; plane < 2; ++plane) {
        size_t out = 0;
        for (size_t i = 0; i < size; ++i) {
            const ClipPoint& a = polygon[i];
            // The index wraps round, so the last corner is paired with the first to close a
            // triangle's outline.
            const ClipPoint& b = polygon[(i + 1) % size];
            const double da = side(a, plane);
            const double db = side(b, plane);
            if (da >= 0.0) {
                kept[out++] = a;
            }
            // A point or a line has no closing edge.
            const bool edge = size > 2 || (size == 2 && i == 0);
            if (edge && (da >= 0.0) != (db >= 0.0)) {
                // One distance is negative and the other is not, so the divisor can't be zero.
                // With da = 3 and db = -1, t is 0.75 and the cut lies three quarters of the way
                // from a to b.
                const double t = da / (da - db);
                ClipPoint cut{};
                for (size_t k = 0; k < 4; ++k) {
                    cut[k] = a[k] + (b[k] - a[k]) * t;
                }
                kept[out++] = cut;
            }
        }
        // The second plane cuts what the first one left. Once nothing is left, size is 0 and the
        // remaining loops do nothing.
        polygon = kept;
        size = out;
    }
    Add(polygon.data(), size);
    return true;
}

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

size_t CornersOf(Primitive primitive) {
    return primitive == Primitive::Triangles ? 3 : primitive == Primitive::Lines ? 2 : 1;
}

} // namespace

bool Commute(const Footprint& a, const Footprint& b) {
    // Hides is tried both ways because either draw may be the nearer one. It needs strict
    // separation in depth beyond the margins, so draws at equal depth that share pixels don't
    // commute.
    return !a.pixels.Meets(b.pixels) || Hides(a, b) || Hides(b, a);
}

PixelBox PixelCover(const DrawCall& call, const Vertex* vertices, size_t count, int targetWidth,
                    int targetHeight) {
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
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) ||
        !std::isfinite(bottom)) {
        return {0, 0, targetWidth, targetHeight};
    }
    // Lines and points cover pixels beside their exact coordinates, which a box drawn tightly
    // round the vertices would miss.
    const int reach = call.primitive == Primitive::Triangles ? 0 : 1;
    const auto [x0, x1] = PixelSpan(left, right, reach, targetWidth);
    const auto [y0, y1] = PixelSpan(top, bottom, reach, targetHeight);
    return {x0, y0, x1, y1};
}

Footprint MeasureFootprint(const DrawCall& call, const DrawSpace* space, const PixelBox& scissor,
                           const Vertex* vertices, size_t count, int targetWidth, int targetHeight,
                           std::vector<ClipPoint>& points) {
    Footprint print;
    print.opaqueDepth = OpaqueDepth(call.settings);
    print.depthTested = call.settings.depthTest;
    if (call.space == Space::Pixels) {
        // The depths keep their defaults of 0 to 1, so no depth comparison can separate a pixel
        // draw from another: it commutes only by sharing no pixel.
        print.pixels = PixelCover(call, vertices, count, targetWidth, targetHeight).Cut(scissor);
        return print;
    }
    if (space == nullptr) {
        print.pixels = scissor;
        return print;
    }
    const std::array<double, 16>& m = space->combined;
    // Clearing keeps the capacity, so later draws seldom allocate.
    points.clear();
    for (size_t i = 0; i < count; ++i) {
        const double x = vertices[i].x;
        const double y = vertices[i].y;
        const double z = vertices[i].z;
        points.push_back(
            {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
             x * m[2] + y * m[6] + z * m[10] + m[14], x * m[3] + y * m[7] + z * m[11] + m[15]});
    }
    const size_t corners = CornersOf(call.primitive);
    ScreenBounds bounds;
    // All in front of the near plane, the usual case, nothing is clipped.
    const bool unclipped = std::all_of(points.begin(), points.end(), [](const ClipPoint& p) {
        // The sum is finite only if all four components are, as an infinity or NaN carries through
        // it. A sum that merely overflows just sends the draw down the slower clipping path.
        return p[3] >= kNearestW && p[2] + p[3] >= 0.0 && std::isfinite(p[0] + p[1] + p[2] + p[3]);
    });
    // Vertices left over after the last whole primitive are ignored.
    for (size_t first = 0; first + corners <= points.size(); first += corners) {
        if (unclipped) {
            bounds.Add(&points[first], corners);
        } else if (!bounds.AddClipped(&points[first], corners)) {
            // One unusable corner gives up on the whole draw: it may land anywhere in the scissor,
            // at any depth from 0 to 1.
            print.pixels = scissor;
            return print;
        }
    }
    // Either there was no whole primitive or clipping removed them all, so the draw touches no
    // pixel.
    if (bounds.Empty()) {
        print.pixels = {};
        return print;
    }
    const Viewport& viewport = space->scene.viewport;
    const ViewportArea area = MappedArea(viewport);
    const auto pixelX = [&](double ndc) { return area.left + (ndc + 1.0) * 0.5 * area.width; };
    // Device y points up and target y down. With top 0 and height 480, ndc 1 gives 0 and ndc -1
    // gives 480, which is why the call below passes the high bound first.
    const auto pixelY = [&](double ndc) { return area.top + (1.0 - ndc) * 0.5 * area.height; };
    const auto depth = [&](double ndc) {
        return viewport.minDepth + (ndc + 1.0) * 0.5 * (viewport.maxDepth - viewport.minDepth);
    };
    // GL's own transform rounds differently: a pixel more on every side.
    const auto [x0, x1] = PixelSpan(pixelX(bounds.low[0]), pixelX(bounds.high[0]), 1, targetWidth);
    const auto [y0, y1] = PixelSpan(pixelY(bounds.high[1]), pixelY(bounds.low[1]), 1, targetHeight);
    print.pixels = PixelBox{x0, y0, x1, y1}.Cut(scissor);
    // Clamping comes before the margin, so the range may pass 0 or 1 by kDepthMargin. The margin
    // goes outwards at both ends, keeping the depth range conservative.
    print.nearest = static_cast<float>(std::clamp(depth(bounds.low[2]), 0.0, 1.0)) - kDepthMargin;
    print.farthest = static_cast<float>(std::clamp(depth(bounds.high[2]), 0.0, 1.0)) + kDepthMargin;
    return print;
}

} // namespace Brakko
