/*
 * Answers two questions by counting in advance. Alpha values become flags, then a table of running
 * sums, so that a rectangle of texels is tested with four reads; each change to the flags ends by
 * rebuilding that table. The depth tiles keep one 64-bit mask and two depths apiece: quads and
 * boxes are turned into masks, which are merged until a tile is full and its hiding depth can move
 * nearer. Reset has to size the tiles before anything is painted or asked, and a question about
 * hiding reflects only what was painted before it.
 */
#include "Occlusion.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

// Eight by eight pixels fill the 64 bits of a tile's mask exactly, bit y * 8 + x for each pixel,
// so this size and the mask's type change together.
constexpr int kTile = 8;
constexpr uint64_t kWholeTile = ~uint64_t{0};
// Nearer than any depth a draw can have.
constexpr float kNoDepth = -1.0f;
// The texel range coordinates from `low` to `high` may sample in a texture
// `size` texels wide. Either filter reaches a texel further; the nearest
// one, well inside the range, stays within the texels the range covers.
std::pair<int, int> TexelSpan(float low, float high, int size, bool inside) {
    // In texels, hence divided by the size below. With 16 texels, 0.25 to 0.5 gives texels 4 to 7
    // inside, since 7.9995 rounds down to 7, but 3 to 9 otherwise.
    const double inset = inside ? 5e-4 : 0.0;
    const int reach = inside ? 0 : 1;
    const auto texel = [size](double coordinate) {
        // Clamped while still a double, so that a huge coordinate fits the cast to int. The limits
        // lie far enough out that a range wholly past an edge still comes out empty.
        return std::clamp(std::floor(coordinate * size), -2.0, static_cast<double>(size) + 1);
    };
    return {static_cast<int>(std::max(texel(low + inset / size) - reach, 0.0)),
            static_cast<int>(std::min(texel(high - inset / size) + reach, size - 1.0))};
}

// The pixels of a tile that lie outside the target.
uint64_t Outside(int column, int row, int width, int height) {
    // In a target 20 wide, column 2 starts at pixel 16, so bits 4 to 7 of each of its rows are
    // set.
    uint64_t bits = 0;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (column * kTile + x >= width || row * kTile + y >= height) {
                bits |= uint64_t{1} << (y * kTile + x);
            }
        }
    }
    return bits;
}

} // namespace

// Any alpha below 0xFF counts as not opaque, however close. A negative size becomes an empty
// texture, for which Opaque answers false.
void OpaqueTexels::Count(const uint32_t* pixels, int width, int height, int stride) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Clear.assign(static_cast<size_t>(m_Width) * m_Height, 0);
    for (int y = 0; y < m_Height; ++y) {
        for (int x = 0; x < m_Width; ++x) {
            m_Clear[static_cast<size_t>(y) * m_Width + x] =
                (pixels[static_cast<size_t>(y) * stride + x] >> 24) != 0xFF ? 1 : 0;
        }
    }
    Sum();
}

void OpaqueTexels::Transparent(int width, int height) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Clear.assign(static_cast<size_t>(m_Width) * m_Height, 1);
    Sum();
}

// `pixels` starts at the rectangle's own corner, so texels falling outside the texture are skipped
// without shifting the rest. The size stays as Count or Transparent set it.
void OpaqueTexels::Update(const uint32_t* pixels, int stride, int x, int y, int width, int height) {
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (x + column >= 0 && x + column < m_Width && y + row >= 0 && y + row < m_Height) {
                m_Clear[static_cast<size_t>(y + row) * m_Width + (x + column)] =
                    (pixels[static_cast<size_t>(row) * stride + column] >> 24) != 0xFF ? 1 : 0;
            }
        }
    }
    Sum();
}

// The table is one wider and one taller than the texture: its first row and column stay zero, so
// Before needs no special case at the edges.
void OpaqueTexels::Sum() {
    m_Sums.assign(static_cast<size_t>(m_Width + 1) * (m_Height + 1), 0);
    for (int y = 0; y < m_Height; ++y) {
        uint32_t row = 0;
        for (int x = 0; x < m_Width; ++x) {
            row += m_Clear[static_cast<size_t>(y) * m_Width + x];
            // The count above comes from the table row finished in the previous pass. Flags 1 0
            // over 0 1 give sums 1 1 over 1 2.
            m_Sums[static_cast<size_t>(y + 1) * (m_Width + 1) + (x + 1)] = Before(x + 1, y) + row;
        }
    }
}

bool OpaqueTexels::Opaque(float u0, float v0, float u1, float v1, bool inside) const {
    // One NaN or infinity among the four makes their sum not finite, so a single test keeps such
    // values from the casts to int.
    if (m_Width == 0 || m_Height == 0 || !std::isfinite(u0 + v0 + u1 + v1)) {
        return false;
    }
    const auto [left, right] = TexelSpan(std::min(u0, u1), std::max(u0, u1), m_Width, inside);
    const auto [top, bottom] = TexelSpan(std::min(v0, v1), std::max(v0, v1), m_Height, inside);
    // A range wholly past an edge is empty: with 16 texels, 2.0 to 3.0 gives left 16 and right 15.
    // Its count of zero would otherwise pass for opaque.
    if (left > right || top > bottom) {
        return false;
    }
    // The corner counted out twice is added back. The differences are unsigned, and a wrap midway
    // cancels out in the final count.
    return Before(right + 1, bottom + 1) - Before(left, bottom + 1) - Before(right + 1, top) +
               Before(left, top) ==
           0;
}

void DepthTiles::Reset(int width, int height) {
    m_Width = width;
    m_Height = height;
    m_Columns = (width + kTile - 1) / kTile;
    m_Rows = (height + kTile - 1) / kTile;
    m_Tiles.assign(static_cast<size_t>(m_Columns) * m_Rows, Tile());
    for (int row = 0; row < m_Rows; ++row) {
        for (int column = 0; column < m_Columns; ++column) {
            Tile& tile = At(column, row);
            tile.outside = Outside(column, row, width, height);
            // Without these bits set from the start, a tile cut by the target's edge could not
            // become whole.
            tile.painted = tile.outside;
            tile.paintedDepth = kNoDepth;
        }
    }
}

bool DepthTiles::Hides(const PixelBox& box, float depth) const {
    if (box.Empty()) {
        return true;
    }
    const int firstColumn = std::max(box.left, 0) / kTile;
    const int lastColumn = std::min(box.right - 1, m_Width - 1) / kTile;
    const int firstRow = std::max(box.top, 0) / kTile;
    const int lastRow = std::min(box.bottom - 1, m_Height - 1) / kTile;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Equal depth does not count as hidden, and the negated test makes a NaN depth answer
            // false. The whole tile is asked even if the box touches one pixel of it.
            if (!(m_Tiles[static_cast<size_t>(row * m_Columns + column)].hidden < depth)) {
                return false;
            }
        }
    }
    return true;
}

// The quad's two triangles share the edge from corner 1 to corner 3.
void DepthTiles::Paint(const Corner (&c)[4], const PixelBox& scissor) {
    // Twice the signed area; its sign tells which way round the corners run. Every early return
    // from here on comes before any tile is touched.
    double area = 0.0;
    for (int i = 0; i < 4; ++i) {
        const Corner& a = c[i];
        const Corner& b = c[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::abs(area) < 1e-6) {
        return;
    }
    // Each edge's normal pointing inside, and the quad convex.
    const double side = area > 0.0 ? 1.0 : -1.0;
    double normalX[4];
    double normalY[4];
    double offset[4];
    for (int i = 0; i < 4; ++i) {
        const Corner& a = c[i];
        const Corner& b = c[(i + 1) % 4];
        const Corner& after = c[(i + 2) % 4];
        normalX[i] = -(b.y - a.y) * side;
        normalY[i] = (b.x - a.x) * side;
        const double length = std::hypot(normalX[i], normalY[i]);
        // Drops a quad with two equal neighbouring corners, or one where the next corner falls
        // outside this edge, since the test by four edges holds only for a convex shape.
        if (length < 1e-9 || normalX[i] * (after.x - b.x) + normalY[i] * (after.y - b.y) < 0.0) {
            return;
        }
        // Inside: normal . p + offset >= 0, kPaintedInside from the edge.
        offset[i] = -normalX[i] * a.x - normalY[i] * a.y - kPaintedInside * length;
    }
    DepthPlane first;
    DepthPlane second;
    if (!PlaneThrough(c[0], c[1], c[3], first) || !PlaneThrough(c[3], c[1], c[2], second)) {
        return;
    }
    const PixelBox box = scissor.Cut({0, 0, m_Width, m_Height});
    double left = c[0].x;
    double right = c[0].x;
    double top = c[0].y;
    double bottom = c[0].y;
    for (const Corner& corner : c) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    const int firstColumn = std::max(static_cast<int>(std::floor(left)), box.left) / kTile;
    const int lastColumn = std::min(static_cast<int>(std::ceil(right)), box.right - 1) / kTile;
    const int firstRow = std::max(static_cast<int>(std::floor(top)), box.top) / kTile;
    const int lastRow = std::min(static_cast<int>(std::ceil(bottom)), box.bottom - 1) / kTile;
    const double nearest = std::min({c[0].depth, c[1].depth, c[2].depth, c[3].depth});
    for (int row = firstRow; row <= lastRow; ++row) {
        // Per pixel row of the tiles: the first and last pixel whose centre
        // lies inside every edge.
        int from[kTile];
        int to[kTile];
        for (int y = 0; y < kTile; ++y) {
            const int pixelY = row * kTile + y;
            const double centreY = pixelY + 0.5;
            double low = box.left + 0.5;
            double high = box.right - 0.5;
            for (int i = 0; i < 4; ++i) {
                // normalX x >= bound along this row.
                const double bound = -(normalY[i] * centreY + offset[i]);
                if (normalX[i] > 0.0) {
                    low = std::max(low, bound / normalX[i]);
                } else if (normalX[i] < 0.0) {
                    // Dividing by a negative number turns the comparison round, so this edge
                    // limits the right end.
                    high = std::min(high, bound / normalX[i]);
                } else if (bound > 0.0) {
                    // A horizontal edge takes or refuses the row as a whole; this makes the row
                    // empty.
                    high = -INFINITY;
                }
            }
            const bool rowInside = pixelY >= box.top && pixelY < box.bottom && low <= high;
            // Pixel p has its centre at p + 0.5. A left edge at 2.5 gives low 2.55 and starts at
            // pixel 3. A missed row gets 1 to 0, which stays empty in every column.
            from[y] = rowInside ? static_cast<int>(std::ceil(low - 0.5)) : 1;
            to[y] = rowInside ? static_cast<int>(std::floor(high - 0.5)) : 0;
        }
        for (int column = firstColumn; column <= lastColumn; ++column) {
            Tile& tile = At(column, row);
            // Nothing of this quad lies nearer than the tile is hidden.
            if (tile.hidden <= nearest) {
                continue;
            }
            uint64_t bits = 0;
            for (int y = 0; y < kTile; ++y) {
                const int first = std::max(from[y] - column * kTile, 0);
                const int last = std::min(to[y] - column * kTile, kTile - 1);
                if (first <= last) {
                    // Shifting 2 rather than 1 allows for the inclusive end: pixels 3 to 7 give (2
                    // << 4) - 1 = 31, five bits.
                    const uint64_t run = (uint64_t{2} << (last - first)) - 1;
                    bits |= run << (y * kTile + first);
                }
            }
            if (bits == 0) {
                continue;
            }
            const double x0 = column * kTile;
            const double y0 = row * kTile;
            // Taken over the whole tile and both planes, not just the painted pixels, so the depth
            // errs toward farther and hides less.
            const auto farthest =
                static_cast<float>(std::max(first.Highest(x0, y0, x0 + kTile, y0 + kTile),
                                            second.Highest(x0, y0, x0 + kTile, y0 + kTile)));
            Merge(tile, bits, farthest);
        }
    }
}

void DepthTiles::Merge(Tile& tile, uint64_t bits, float depth) {
    if (tile.hidden <= depth) {
        return;
    }
    tile.painted |= bits;
    // One depth serves all pixels of the round, so it must be the farthest: halves at 0.3 and 0.5
    // hide the tile behind 0.5. A far quad painted early holds the round back, which is why near
    // quads should come first.
    tile.paintedDepth = std::max(tile.paintedDepth, depth);
    if (tile.painted == kWholeTile) {
        tile.hidden = std::min(tile.hidden, tile.paintedDepth);
        // A new round starts, so that later, nearer quads can bring the hiding depth down further.
        tile.painted = tile.outside;
        tile.paintedDepth = kNoDepth;
    }
}

void DepthTiles::PaintOver(const PixelBox& area) {
    const PixelBox box = area.Cut({0, 0, m_Width, m_Height});
    if (box.Empty()) {
        return;
    }
    for (int row = box.top / kTile; row <= (box.bottom - 1) / kTile; ++row) {
        for (int column = box.left / kTile; column <= (box.right - 1) / kTile; ++column) {
            uint64_t bits = 0;
            for (int y = std::max(box.top - row * kTile, 0);
                 y < std::min(box.bottom - row * kTile, kTile); ++y) {
                const int first = std::max(box.left - column * kTile, 0);
                // The box's right end is one past its last pixel. A box from 4 to 20 gives pixels
                // 4 to 7 in column 0 and 0 to 3 in column 2.
                const int last = std::min(box.right - column * kTile, kTile) - 1;
                bits |= ((uint64_t{2} << (last - first)) - 1) << (y * kTile + first);
            }
            // If quads have already painted part of this round, their farthest depth still decides
            // when the tile fills.
            Merge(At(column, row), bits, kNoDepth);
        }
    }
}

} // namespace Brakko
