/*
 * Prepares the transforms of 3D draws for measuring in double. MakeDrawSpace multiplies model-view
 * by projection, folds the viewport into that product to get window rows, and repeats the product
 * with magnitudes for error bounds. The viewport helpers limit the mapped area and cut a viewport
 * to a target, and SameSpace tells whether two spaces match exactly.
 */
#include "Spaces.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

// Model-view times projection; of the magnitudes, with `magnitude`.
std::array<double, 16> Combined(const SceneSpace& space, double (*of)(double)) {
    std::array<double, 16> out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Points are row vectors, so model-view stands on the left and is applied first.
                // `of` acts on each factor before the product, so with Magnitude no terms can
                // cancel.
                sum += of(static_cast<double>(space.modelView.m[i * 4 + k])) *
                       of(static_cast<double>(space.projection.m[k * 4 + j]));
            }
            out[static_cast<size_t>(i * 4 + j)] = sum;
        }
    }
    return out;
}

double Itself(double value) { return value; }
double Magnitude(double value) { return std::abs(value); }

// Clip component j of v m is v . (m[j], m[4 + j], m[8 + j], m[12 + j]).
WindowRows Windowed(const std::array<double, 16>& m, const Viewport& viewport) {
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
    // Half of z plus half of w, divided by w, is (z / w + 1) / 2, which takes -1 to 1 onto 0 to 1.
    const std::array<double, 4> z01 = mix(column(2), 0.5, w, 0.5);
    // The middle is multiplied by w so that the later division by w restores it. With left 0 and
    // width 640, x / w = 0.5 gives 320 * 0.5 + 320 = 480. The y row negates its half height
    // because target y runs downwards.
    return {mix(column(0), halfWidth, w, static_cast<double>(area.left) + halfWidth),
            mix(column(1), -halfHeight, w, static_cast<double>(area.top) + halfHeight),
            z01,
            w,
            viewport.minDepth,
            static_cast<double>(viewport.maxDepth) - viewport.minDepth,
            halfWidth,
            halfHeight,
            static_cast<double>(area.left) + halfWidth,
            static_cast<double>(area.top) + halfHeight};
}

} // namespace

ViewportArea MappedArea(const Viewport& viewport) {
    return {std::min<int64_t>(viewport.x, kLargestViewport),
            std::min<int64_t>(viewport.y, kLargestViewport),
            std::min<int64_t>(viewport.width, kLargestViewport),
            std::min<int64_t>(viewport.height, kLargestViewport)};
}

PixelBox ViewportBox(const Viewport& v, int targetWidth, int targetHeight) {
    // The origin is cut to the target before the size is added. A viewport starting at 700 on a
    // target 640 wide gets left and right both 640, an empty box, instead of a left edge beyond
    // the target.
    const int64_t left = std::min<int64_t>(v.x, targetWidth);
    const int64_t top = std::min<int64_t>(v.y, targetHeight);
    return {static_cast<int>(left), static_cast<int>(top),
            static_cast<int>(std::min<int64_t>(left + v.width, targetWidth)),
            static_cast<int>(std::min<int64_t>(top + v.height, targetHeight))};
}

bool SameSpace(const SceneSpace& a, const SceneSpace& b) {
    // Entries are compared by value with no tolerance: 0 equals -0, and a NaN makes a space differ
    // even from itself.
    return std::equal(std::begin(a.modelView.m), std::end(a.modelView.m),
                      std::begin(b.modelView.m)) &&
           std::equal(std::begin(a.projection.m), std::end(a.projection.m),
                      std::begin(b.projection.m)) &&
           a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y &&
           a.viewport.width == b.viewport.width && a.viewport.height == b.viewport.height &&
           a.viewport.minDepth == b.viewport.minDepth && a.viewport.maxDepth == b.viewport.maxDepth;
}

DrawSpace MakeDrawSpace(const SceneSpace& scene) {
    DrawSpace space{scene, Combined(scene, Itself), {}};
    // Windowed reads the combined matrix, so that has to be filled first. It leaves the magnitudes
    // at zero, and the loop below sets them.
    space.window = Windowed(space.combined, scene.viewport);
    const std::array<double, 16> magnitudes = Combined(scene, Magnitude);
    for (size_t j = 0; j < 4; ++j) {
        // Gathers column j, as the window rows do. Products 3 and -3 cancel to 0 in `combined` but
        // count as 6 here, which shows how much rounding the float sum may hide.
        space.window.magnitudes[j] = {magnitudes[j], magnitudes[4 + j], magnitudes[8 + j],
                                      magnitudes[12 + j]};
    }
    return space;
}

} // namespace Brakko
