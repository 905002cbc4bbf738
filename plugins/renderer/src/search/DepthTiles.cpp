/*
 * Tracks, tile by tile, how near the painted quads lie, to tell whether a box at some depth can
 * still show. Reset lays out the tiles and must run first; Paint and PaintOver turn shapes into
 * bit masks per tile and hand them to Merge, which alone lowers a tile's hidden depth; Hides reads
 * that depth. Paint errs to one side: coverage is rounded inwards and depth taken at its farthest,
 * so that a tile is not called hidden too soon.
 */
#include "DepthTiles.h"

#include "TileBits.h"
#include "Tolerances.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

// The pixels of a tile that lie outside the target.
uint64_t Outside(int column, int row, int width, int height) {
    // Bit y * kTileSide + x stands for pixel (x, y) of the tile. With a target 20 wide, column 2
    // starts at pixel 16, so x from 4 to 7 is outside.
    uint64_t bits = 0;
    for (int y = 0; y < kTileSide; ++y) {
        for (int x = 0; x < kTileSide; ++x) {
            if (column * kTileSide + x >= width || row * kTileSide + y >= height) {
                bits |= uint64_t{1} << (y * kTileSide + x);
            }
        }
    }
    return bits;
}

} // namespace

void DepthTiles::Reset(int width, int height) {
    m_Width = width;
    m_Height = height;
    // Rounded up so that a partly filled tile at the edge is kept: a width of 20 gives 27 / 8 = 3
    // columns.
    m_Columns = (width + kTileSide - 1) / kTileSide;
    m_Rows = (height + kTileSide - 1) / kTileSide;
    m_Tiles.assign(static_cast<size_t>(m_Columns) * m_Rows, Tile());
    for (int row = 0; row < m_Rows; ++row) {
        for (int column = 0; column < m_Columns; ++column) {
            Tile& tile = At(column, row);
            tile.outside = Outside(column, row, width, height);
            // Without this a tile across the target's edge could never be wholly painted, as no
            // quad reaches those pixels.
            tile.painted = tile.outside;
            tile.paintedDepth = kNoDepth;
        }
    }
}

// An empty box has no pixel to show and counts as hidden. Otherwise a single tile that is not
// hidden settles it. The comparison is strict, so a box at exactly the hidden depth still shows,
// and the starting value of 2 hides nothing in the window's range of 0 to 1.
bool DepthTiles::Hides(const PixelBox& box, float depth) const {
    if (box.Empty()) {
        return true;
    }
    const int firstColumn = std::max(box.left, 0) / kTileSide;
    const int lastColumn = std::min(box.right - 1, m_Width - 1) / kTileSide;
    const int firstRow = std::max(box.top, 0) / kTileSide;
    const int lastRow = std::min(box.bottom - 1, m_Height - 1) / kTileSide;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (!(m_Tiles[static_cast<size_t>(row * m_Columns + column)].hidden < depth)) {
                return false;
            }
        }
    }
    return true;
}

// Each edge's inside, kPaintedInside from its line, bounds the pixel
// centres of a row on one side; an edge along the rows keeps the row or
// not.
void DepthTiles::Paint(const QuadOutline& quad, const PixelBox& scissor) {
    // Cutting to the target also keeps the tile indices below within m_Tiles.
    const PixelBox box = scissor.Cut({0, 0, m_Width, m_Height});
    const ScreenCorner(&c)[4] = {quad.Corner(0), quad.Corner(1), quad.Corner(2), quad.Corner(3)};
    double left = c[0].x;
    double right = c[0].x;
    double top = c[0].y;
    double bottom = c[0].y;
    for (const ScreenCorner& corner : c) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    const int firstColumn = std::max(static_cast<int>(std::floor(left)), box.left) / kTileSide;
    const int lastColumn = std::min(static_cast<int>(std::ceil(right)), box.right - 1) / kTileSide;
    const int firstRow = std::max(static_cast<int>(std::floor(top)), box.top) / kTileSide;
    const int lastRow = std::min(static_cast<int>(std::ceil(bottom)), box.bottom - 1) / kTileSide;
    const double nearest = std::min({c[0].depth, c[1].depth, c[2].depth, c[3].depth});
    for (int row = firstRow; row <= lastRow; ++row) {
        // Per pixel row of the tiles: the first and last pixel whose centre
        // lies inside every edge.
        int from[kTileSide];
        int to[kTileSide];
        for (int y = 0; y < kTileSide; ++y) {
            const int pixelY = row * kTileSide + y;
            const double centreY = pixelY + 0.5;
            // The limits are pixel centres, so the box's own first and last columns are the widest
            // span the edges can then narrow.
            double low = box.left + 0.5;
            double high = box.right - 0.5;
            for (int i = 0; i < 4; ++i) {
                // normalX x >= bound along this row.
                const OutlineEdge& e = quad.Edge(i);
                // A point is inside when normalX * x + normalY * y + offset is at least
                // kPaintedInside; this is that condition solved for normalX * x. Dividing by a
                // negative normalX turns the comparison round, so such an edge limits the right
                // end.
                const double bound = -(e.normalY * centreY + e.offset - kPaintedInside);
                if (e.normalX > 0.0) {
                    low = std::max(low, bound / e.normalX);
                } else if (e.normalX < 0.0) {
                    high = std::min(high, bound / e.normalX);
                } else if (bound > 0.0) {
                    high = -INFINITY;
                }
            }
            const bool rowInside = pixelY >= box.top && pixelY < box.bottom && low <= high;
            // Pixel x has its centre at x + 0.5. A span from 3.2 to 9.4 gives ceil(2.7) = 3 and
            // floor(8.9) = 8, whose centres 3.5 and 8.5 both lie within it. An empty row is stored
            // as 1 to 0, which stays empty in each column below.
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
            for (int y = 0; y < kTileSide; ++y) {
                // Moves the span into the tile and cuts it there: pixels 5 to 18 give 0 to 7 in
                // column 1 and 0 to 2 in column 2.
                const int first = std::max(from[y] - column * kTileSide, 0);
                const int last = std::min(to[y] - column * kTileSide, kTileSide - 1);
                if (first <= last) {
                    bits |= RowBits(y, first, last);
                }
            }
            if (bits == 0) {
                continue;
            }
            const double x0 = column * kTileSide;
            const double y0 = row * kTileSide;
            const double x1 = x0 + kTileSide;
            const double y1 = y0 + kTileSide;
            // The mask does not tell which triangle covers which pixel, so the farther of the two
            // stands for all of them.
            const auto farthest = static_cast<float>(std::max(
                quad.First().Highest(x0, y0, x1, y1), quad.Second().Highest(x0, y0, x1, y1)));
            Merge(tile, bits, farthest);
        }
    }
}

// Say half a tile is painted at 0.3 and the other half at 0.5: the tile is then whole, hidden
// becomes 0.5, and a box at 0.6 is hidden there. A new round starts from the outside pixels alone,
// so later, nearer quads can lower the depth again. Paint no nearer than hidden is turned away
// first, as it would only push paintedDepth back.
void DepthTiles::Merge(Tile& tile, uint64_t bits, float depth) {
    if (tile.hidden <= depth) {
        return;
    }
    tile.painted |= bits;
    tile.paintedDepth = std::max(tile.paintedDepth, depth);
    if (tile.painted == kWholeTile) {
        tile.hidden = std::min(tile.hidden, tile.paintedDepth);
        tile.painted = tile.outside;
        tile.paintedDepth = kNoDepth;
    }
}

void DepthTiles::PaintOver(const PixelBox& area) {
    const PixelBox box = area.Cut({0, 0, m_Width, m_Height});
    // Must come before the divisions: for a bottom of 0, (0 - 1) / 8 is 0 in integers, and row 0
    // would be visited.
    if (box.Empty()) {
        return;
    }
    for (int row = box.top / kTileSide; row <= (box.bottom - 1) / kTileSide; ++row) {
        for (int column = box.left / kTileSide; column <= (box.right - 1) / kTileSide; ++column) {
            uint64_t bits = 0;
            for (int y = std::max(box.top - row * kTileSide, 0);
                 y < std::min(box.bottom - row * kTileSide, kTileSide); ++y) {
                // The box's right side is exclusive while RowBits is given the last pixel, hence
                // the - 1: a box from 4 to 12 sets 4 to 7 in column 0 and 0 to 3 in column 1.
                bits |= RowBits(y, std::max(box.left - column * kTileSide, 0),
                                std::min(box.right - column * kTileSide, kTileSide) - 1);
            }
            // kNoDepth leaves a farther paintedDepth as it is, so a tile covered partly by quads
            // at 0.4 and for the rest by this box is hidden from 0.4 on.
            Merge(At(column, row), bits, kNoDepth);
        }
    }
}

} // namespace Brakko
