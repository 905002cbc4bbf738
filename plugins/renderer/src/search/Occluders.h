#pragma once

// Whether a draw fills every pixel it covers whatever lies behind it, so
// that it may count as an occluder: opaque, depth-writing, and every texel
// it may sample passes the alpha test; and the opaque pixel draws at a
// frame's end, which cover what the 3D draws left.

#include "QuadOutline.h"
#include "draws/DrawCall.h"
#include "draws/OpaqueTexels.h"
#include "draws/PixelBox.h"

#include <cmath>
#include <span>

namespace Brakko {

// Every texel the corners top-left 0, top-right 1, bottom-left 2 and
// bottom-right 5 of a quad may sample passes the alpha test. `slowest` is
// the least change of texel per pixel across the quad, as a share of its
// change along the diagonal of its box of `diagonal` pixels.
bool QuadTexelsOpaque(const DrawCall& call, const Vertex* v, double diagonal, double slowest,
                      const OpaqueTexels* known);
// Of any draw: every texel its coordinates reach, each range stretched by
// `stretch` times itself either way, and one beyond.
bool TexelsOpaque(std::span<const Vertex> vertices, const OpaqueTexels* known,
                  double stretch = 0.0);

// Of the small numbers here, without hypot's care for overflow.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }
// Of the box around the corners.
double Diagonal(const ScreenCorner (&corners)[4]);

// The least change of texel per pixel across a quad, as a share of its
// change along the diagonal of its box: perspective slows it down toward
// the near side by up to the square of the ratio of the corners' w
// (`ratio`), and the search counts on half of that.
inline double SlowestTexels(double ratio) { return ratio * ratio * 0.5; }

// The pixels whose centres surely lie inside an axis-aligned quad of pixel
// draws, cut to its batch's scissor; empty for any other draw or one that
// does not paint every pixel it covers the same whatever lies below: a
// blended one, or one whose texels may fail the alpha test.
PixelBox OpaquePixelDraw(const Batch& batch, size_t draw, const TexelLookup& texels);

// At the frame's end, an opaque pixel draw after every 3D draw paints over
// whatever they left, at any depth: nothing depth-tested follows that could
// see what they wrote to the depth buffer.
template <class Picture>
void PaintLastPixelDraws(std::span<const Batch> batches, Picture& picture,
                         const TexelLookup& texels) {
    const size_t count = batches.size();
    size_t lastScene = count;
    for (size_t i = 0; i < count; ++i) {
        lastScene = batches[i].call.space == Space::Scene ? i : lastScene;
    }
    for (size_t i = lastScene + 1; lastScene < count && i < count; ++i) {
        for (size_t draw = 0; draw < batches[i].starts.size(); ++draw) {
            picture.PaintOver(OpaquePixelDraw(batches[i], draw, texels));
        }
    }
}

} // namespace Brakko
