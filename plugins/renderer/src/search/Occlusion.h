#pragma once

// Which texels of a texture are opaque, and the coarser search for 3D draws
// that cannot show that the queue did before its search by pixels, kept so
// that a benchmark can weigh the two in one run. Front to back, the opaque
// quads that are drawn paint a coarse picture of the target in tiles of
// 8 x 8 pixels: once quads nearer than a depth cover a whole tile, nothing
// farther can show there. A depth-tested draw whose every pixel lies in
// such tiles, behind that depth, leaves no trace in either order with
// those quads: drawn before them it is painted over, drawn after them it
// fails the depth test. A quad paints only where every one of its
// fragments is sure: all its texels pass the alpha test, it is neither
// blended nor clipped by the near or far plane, and the pixel's centre lies
// well inside it.

#include "QuadOutline.h"
#include "draws/PixelBox.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brakko {

// Where a texture's texels are not fully opaque, counted so that any
// rectangle of texels is asked at once.
class OpaqueTexels {
public:
    // Rows top first, 0xAARRGGBB; `stride` pixels a row.
    void Count(const uint32_t* pixels, int width, int height, int stride);
    // Every texel transparent, as a made texture starts.
    void Transparent(int width, int height);
    // The rectangle of texels (x, y, width, height) changed to `pixels`.
    void Update(const uint32_t* pixels, int stride, int x, int y, int width, int height);
    // Every texel the coordinates between the corners may sample, clamped
    // to the edge, is opaque: with either filter, or with the nearest one
    // `inside` the rectangle, where no texel beyond its edges is reached.
    bool Opaque(float u0, float v0, float u1, float v1, bool inside) const;
    // The fewer texels the coordinate ranges span, across or down.
    double Extent(float uRange, float vRange) const {
        return std::min(uRange * static_cast<double>(m_Width),
                        vRange * static_cast<double>(m_Height));
    }

private:
    void Sum();
    // Texels not fully opaque in [0, x) x [0, y).
    uint32_t Before(int x, int y) const {
        return m_Sums[static_cast<size_t>(y) * (m_Width + 1) + static_cast<size_t>(x)];
    }

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Clear;
    std::vector<uint32_t> m_Sums;
};

// How far inside a quad's edges a pixel's centre must lie to be painted:
// GL snaps corners to a fraction of a pixel and transforms them in float.
inline constexpr double kPaintedInside = 0.05;

// The target in tiles of 8 x 8 pixels: per tile the pixels painted by
// quads so far and the depth behind which the whole tile is hidden. At the
// frame's end, opaque pixel draws after every 3D draw paint too, nearer
// than any depth.
class DepthTiles {
public:
    void Reset(int width, int height);
    // Every pixel of the box lies in a tile hidden nearer than `depth`.
    bool Hides(const PixelBox& box, float depth) const;
    // Corners in target pixels with their window depth, in order around a
    // convex quad; cut to `scissor`.
    using Corner = ScreenCorner;
    void Paint(const Corner (&corners)[4], const PixelBox& scissor);
    // The box painted over at no depth at all: whatever lay there is gone.
    void PaintOver(const PixelBox& box);

private:
    struct Tile {
        // Pixels beyond the target's edge, which count as painted.
        uint64_t outside = 0;
        uint64_t painted = 0;
        // The farthest depth of the quads painted since the tile was last
        // wholly covered.
        float paintedDepth = -1.0f;
        float hidden = 2.0f;
    };
    Tile& At(int column, int row) { return m_Tiles[static_cast<size_t>(row * m_Columns + column)]; }
    // Adds painted pixels of the tile lying at `depth` at the farthest.
    void Merge(Tile& tile, uint64_t bits, float depth);

    int m_Width = 0;
    int m_Height = 0;
    int m_Columns = 0;
    int m_Rows = 0;
    std::vector<Tile> m_Tiles;
};

} // namespace Brakko
