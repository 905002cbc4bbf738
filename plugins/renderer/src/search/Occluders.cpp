#include "Occluders.h"

#include "Tolerances.h"
#include "draws/Footprint.h"

#include <algorithm>

namespace Brakko {
namespace {

bool NearestFilter(const DrawCall& call) {
    return call.magnification == TextureFilter::Nearest &&
           call.minification == TextureFilter::Nearest;
}

// Pixel places cut to this, beyond any target.
constexpr double kBeyondAny = 1e6;

} // namespace

// The nearest filter samples no texel beyond a rectangle's edges where the
// pixels painted lie well inside them: the painted inset, in texels, twice
// what the texels ask.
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
                         NearestFilter(call) &&
                             perPixel * kPaintedInside > 2.0 * OpaqueTexels::kNearestInset);
}

bool TexelsOpaque(std::span<const Vertex> vertices, const OpaqueTexels* known, double stretch) {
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
    // Stretched past a whole texture either way, the range covers all of it.
    const auto widen = [stretch](float& low, float& high) {
        const double spread = static_cast<double>(high) - low;
        const double by = spread > 0.0 ? std::min(stretch * spread, 2.0) : 0.0;
        low = static_cast<float>(std::max(low - by, -2.0));
        high = static_cast<float>(std::min(high + by, 3.0));
    };
    if (stretch > 0.0) {
        widen(lowU, highU);
        widen(lowV, highV);
    }
    return known->Opaque(lowU, lowV, highU, highV, false);
}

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

// A pixel's centre lies kPaintedInside within the quad's edges; the first
// and last of them cut to just outside any target.
PixelBox OpaquePixelDraw(const Batch& batch, size_t draw, const TexelLookup& texels) {
    const DrawCall& call = batch.call;
    const std::span<const Vertex> vertices = batch.DrawVertices(draw);
    const Vertex* v = vertices.data();
    // Corners top-left 0, top-right 1, bottom-left 2, bottom-right 5.
    if (call.settings.blend || call.primitive != Primitive::Triangles ||
        !IsQuad(v, vertices.size()) || v[0].y != v[1].y || v[2].y != v[5].y || v[0].x != v[2].x ||
        v[1].x != v[5].x) {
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
        return static_cast<int>(
            std::clamp(std::ceil(edge - 0.5 + kPaintedInside), -1.0, kBeyondAny));
    };
    const auto last = [](double edge) {
        return static_cast<int>(
            std::clamp(std::floor(edge - 0.5 - kPaintedInside), -2.0, kBeyondAny));
    };
    return PixelBox{first(left), first(top), last(right) + 1, last(bottom) + 1}.Cut(batch.scissor);
}

} // namespace Brakko
