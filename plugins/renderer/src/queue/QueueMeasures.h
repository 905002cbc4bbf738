#pragma once

// The measures the draw queue and its search for hidden draws share.

#include "DrawQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Brakko {

// Window depths computed here and by GL differ by far less than this.
inline constexpr float kDepthMargin = 1e-5f;
// Clip-space w below this is at or behind the eye: such a draw may land
// anywhere.
inline constexpr double kNearestW = 1e-6;

inline bool OpaqueDepth(const DrawSettings& s) { return !s.blend && s.depthTest && s.depthWrite; }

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

} // namespace Brakko
