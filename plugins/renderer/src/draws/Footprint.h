#pragma once

// Where a draw may leave pixels and at what depths, as the queue weighs two
// draws against each other and the search weighs a draw against the
// picture: conservative, so that a draw surely lies within its footprint
// whatever GL's own rounding.

#include "draws/DrawCall.h"
#include "draws/PixelBox.h"
#include "draws/Spaces.h"
#include "draws/Vertex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace Brakko {

// Window depths worked out here and by GL differ by far less than this.
inline constexpr float kDepthMargin = 1e-5f;
// Clip-space w below this is at or behind the eye: such a draw may land
// anywhere.
inline constexpr double kNearestW = 1e-6;

// The pixels a draw may touch and the window depths it may write there.
struct Footprint {
    PixelBox pixels;
    float nearest = 0.0f;
    float farthest = 1.0f;
    // Not blended, depth-tested and depth-writing: where it lies nearer than
    // a depth-tested draw, it wins in either order.
    bool opaqueDepth = false;
    bool depthTested = false;
};

inline bool OpaqueDepth(const DrawSettings& s) { return !s.blend && s.depthTest && s.depthWrite; }

// Of a draw: the depth beyond which it hides every depth-tested draw
// (none where it writes no depth), and the depth up to which what is
// nearer hides it (none where it is not depth-tested).
inline float HidesBeyond(const Footprint& print) {
    return print.opaqueDepth ? print.farthest + kDepthMargin : INFINITY;
}
inline float HiddenUpTo(const Footprint& print) {
    return print.depthTested ? print.nearest : -INFINITY;
}

// `front` leaves no pixel of `back` that either order would show.
inline bool Hides(const Footprint& front, const Footprint& back) {
    return HidesBeyond(front) < HiddenUpTo(back);
}

// The two draws give the same pixels in either order: they share no pixel,
// or one is opaque and depth-writing and lies nearer than the other, which
// is depth-tested.
bool Commute(const Footprint& a, const Footprint& b);

// Pixels whose centres a triangle between `low` and `high` may hold, in one
// axis; lines and points reach a pixel further.
inline std::pair<int, int> PixelSpan(double low, double high, int reach, int limit) {
    const double first = std::floor(low) - reach;
    const double last = std::ceil(high) + reach;
    return {static_cast<int>(std::clamp(first, 0.0, static_cast<double>(limit))),
            static_cast<int>(std::clamp(last, 0.0, static_cast<double>(limit)))};
}

// A quad from the renderer: corners top-left, top-right, bottom-left,
// bottom-right as the triangles (0, 1, 2) and (2, 1, 3).
inline bool IsQuad(const Vertex* v, size_t count) {
    if (count != 6) {
        return false;
    }
    // A vertex's x, y, z and u side by side, each compared as alone.
    using Lanes = float __attribute__((vector_size(16)));
    const auto lanes = [v](int i) {
        Lanes p;
        std::memcpy(&p, &v[i].x, sizeof p);
        return p;
    };
    const auto same = (lanes(3) == lanes(2)) & (lanes(4) == lanes(1));
    return (same[0] & same[1] & same[2] & same[3]) != 0 && v[3].v == v[2].v && v[4].v == v[1].v;
}

// Of a pixel draw: the box around its vertices on a target of the size
// (the whole target where a corner is not a number).
PixelBox PixelCover(const DrawCall& call, const Vertex* vertices, size_t count, int targetWidth,
                    int targetHeight);

// A corner in clip space.
using ClipPoint = std::array<double, 4>;

// Where a draw's pixels may land, of the part GL does not clip away, cut to
// `scissor` on a target of the size: a pixel draw's box; a 3D draw's
// corners through its space (null: anywhere in the scissor), clipped at the
// near plane and behind the eye. `points` is room reused from draw to draw.
Footprint MeasureFootprint(const DrawCall& call, const DrawSpace* space, const PixelBox& scissor,
                           const Vertex* vertices, size_t count, int targetWidth, int targetHeight,
                           std::vector<ClipPoint>& points);

} // namespace Brakko
