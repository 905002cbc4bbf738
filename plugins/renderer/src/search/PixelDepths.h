#pragma once

// The depth picture the search paints its occluders into: the depth of
// every pixel of the target as far as the opaque quads painted so far tell
// it, in tiles of 8 x 8 pixels. Per tile, a coverage mask of the pixels
// painted and the farthest depth they hold; where the quads that painted a
// tile lie in one or two planes, those planes and the mask of each, else
// per pixel the most its depth can be. A quad paints the pixels GL surely
// gives it, at the most depth it can have there; a depth-tested draw whose
// every pixel is painted nearer than the least depth it can have there
// leaves no trace in either order with the painters: drawn before them it
// is painted over, drawn after them it fails the depth test.

#include "QuadOutline.h"
#include "TileBits.h"
#include "Tolerances.h"
#include "draws/PixelBox.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brakko {

class PixelDepths {
public:
    // Tiles across a block of tiles, and down.
    static constexpr int kBlockTiles = 8;

    void Reset(int width, int height);

    // The pixels of a quad whose centres lie inside its edges, each moved
    // inward by its `inset` (outward where negative), in pixels; with a
    // band, only those within `band` of that edge's line; cut to `box`.
    struct Region {
        const QuadOutline* outline = nullptr;
        // Of a flat quad, the plane it paints in: one it lies in that
        // quads painted before used, so that tiles and blocks of them
        // share one record (null: its own).
        const DepthPlane* plane = nullptr;
        double inset[4] = {};
        int bandEdge = -1;
        double band = 0.0;
        PixelBox box;
        // Per edge, the plane of a nearer quad painted with the same
        // corners there, on whose plane this one lies along the edge (a
        // wall hanging below the floor it meets): within `tieWidth` of the
        // edge's line, a pixel painted no farther than that plane counts as
        // hiding it, but for those within `snap` of the line, where GL's
        // rounding decides which of the two they show (null: no such
        // edge).
        const DepthPlane* neighbourPlane[4] = {};
        // That quad, its edge there, and how far inside its other edges a
        // pixel centre must lie for GL to give it the pixel: only there
        // are its depths and this one's tied to the same two corners.
        const QuadOutline* neighbour[4] = {};
        int neighbourEdge[4] = {};
        double neighbourInside[4] = {};
        double snap[4] = {};
        double tieWidth = 0.0;
        // How fast this quad's depth parts from that plane across the
        // edge, per pixel.
        double parting[4] = {};
        // A plane it lies behind wherever GL may give it a pixel, but along
        // an edge in the plane near which no pixel centre lies so close
        // that GL's rounding decides: a pixel painted in it hides the quad
        // (null: none known).
        const DepthPlane* edgePlane = nullptr;
    };
    // Paints them at the quad's highest depth, where that is nearer than
    // what they hold. The quad's planes must stay where they are until the
    // next Reset.
    void Paint(const Region& region);
    // The same for a region with a band narrower than half a pixel.
    void PaintBand(const Region& region);
    // Every pixel of the region is painted, nearer by more than `margin`
    // than the quad's least depth there (or no farther than its tie).
    bool Hides(const Region& region, double margin) const;
    // The tiles the test of regions has looked at since the last Reset.
    uint64_t TilesWalked() const { return m_TilesWalked; }
    // No pixel centre near the outline's edge `edge`, as far as its pixels
    // may reach past the edge's ends within `box`, lies within `snap` of
    // the edge's line.
    static bool NoCentreNearEdge(const QuadOutline& outline, int edge, const PixelBox& box,
                                 double snap);
    // Every pixel of the box is painted nearer than `depth`.
    bool Hides(const PixelBox& box, float depth) const;
    // The box painted over at no depth at all: whatever lay there is gone.
    void PaintOver(const PixelBox& box);
    // Every tile the box touches is painted whole, and each of its pixels
    // lies in a plane that `hides(plane)` accepts. The planes of tiles
    // painted by one quad, or of a block of tiles painted in one plane, are
    // asked once for all of them, so a caller that keeps its last answer
    // pays little per tile.
    template <class Accept> bool PlanesHide(const PixelBox& box, Accept&& hides) const;
    // The pixel is painted; the one plane that holds it (null where none or
    // two do, or its depth is kept by itself).
    bool PaintedAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) {
            return false;
        }
        return (TileAt(x, y).Painted() >> BitAt(x, y) & 1) != 0;
    }
    const DepthPlane* PlaneAt(int x, int y) const {
        if (!PaintedAt(x, y)) {
            return nullptr;
        }
        const Tile& tile = TileAt(x, y);
        const int bit = BitAt(x, y);
        const bool first = !tile.Mixed() && (tile.masks[0] >> bit & 1) != 0;
        const bool second = !tile.Mixed() && (tile.masks[1] >> bit & 1) != 0;
        return first != second ? tile.planes[first ? 0 : 1] : nullptr;
    }

private:
    // Per tile the planes its pixels lie in, each with the pixels it
    // holds: where two planes hold a pixel, the nearer of them there. Where
    // more planes mix, the pixels' depths one by one instead.
    struct Tile {
        uint64_t masks[2] = {};
        const DepthPlane* planes[2] = {};
        // Of a tile whose depths are kept one by one, where they start in
        // m_Depths, over 64; -1 for none.
        int32_t pixels = -1;
        // The farthest depth of its pixels, when not stale; unpainted ones
        // are farther than any.
        bool stale = true;
        float farthest = 0.0f;
        // Painted since the last Reset.
        bool touched = false;

        bool Mixed() const { return pixels >= 0; }
        // The pixels painted; those beyond the target's edge count.
        uint64_t Painted() const { return Mixed() ? masks[0] : masks[0] | masks[1]; }
        // Of a tile not mixed, the one plane that holds every painted
        // pixel; null where two do or it is mixed.
        const DepthPlane* Single() const {
            return !Mixed() && planes[1] == nullptr ? planes[0] : nullptr;
        }
    };
    // Per pixel row of a row of tiles: the first and last column whose
    // centre lies in the region; empty when the first is beyond the last.
    // Of all its rows, the first and last column any of them holds (the
    // first beyond the last where none does), and the rows as lanes.
    struct Spans {
        int from[8];
        int to[8];
        int first;
        int last;
        RowLanes fromLanes;
        RowLanes toLanes;
    };
    // The region's half-planes as bounds on x along a row: x >= a y + b
    // for the low ones, x <= a y + b for the high ones; those along the
    // rows bound the pixel centres' y.
    struct Bounds {
        double lowA[5];
        double lowB[5];
        int lows = 0;
        double highA[5];
        double highB[5];
        int highs = 0;
        double top = -INFINITY;
        double bottom = INFINITY;
    };
    static inline Bounds BoundsOf(const Region& region);
    // Inline, as those below: they are asked per row or tile of a quad.
    inline Spans SpansOf(const Region& region, const Bounds& bounds, int row) const;
    static inline uint64_t BitsOf(const Spans& spans, int column);
    // The same, eight rows at once where the lanes hold the target's
    // pixel places.
    inline uint64_t TileBitsOf(const Spans& spans, int column) const;
    // Every pixel of the region in the tile holds a depth nearer than
    // this quad's there, from the depths given for the tile's pixels.
    bool PixelsHidden(const Region& region, const Spans& spans, int column, int row, double margin,
                      const float* depths) const;
    // The same for a tile whose painted pixels lie in one plane, from the
    // planes where that decides.
    enum class Verdict { Hidden, Shown, Unknown };
    Verdict PlaneHidden(const Region& region, const Spans& spans, int column, int row,
                        double margin, const DepthPlane& plane) const;
    inline void PaintBits(const QuadOutline& outline, const DepthPlane& plane, uint64_t bits,
                          int column, int row);
    // The same for a tile whose depths it keeps one by one, its planes
    // moved back by `lift`.
    void PaintDepths(const QuadOutline& outline, double lift, uint64_t bits, int column, int row);
    // Adds the pixels `bits` of the tile painted in the plane: whether that
    // changed the tile, or it has room for no more planes (and is left as
    // it was). (`left`, `top`): its first pixel centre.
    enum class Added { Changed, Unchanged, NoRoom };
    static inline Added AddPlane(Tile& tile, const DepthPlane& plane, uint64_t bits, double left,
                                 double top);
    // Keeps the tile's depths one by one from now on.
    float* Unmix(size_t tile);
    // The depths of a tile's painted pixels, one by one, in `depths`.
    void Unfold(size_t tile, float* depths) const;
    float* Depths(size_t tile) { return &m_Depths[static_cast<size_t>(m_Tiles[tile].pixels) * 64]; }
    const float* Depths(size_t tile) const {
        return &m_Depths[static_cast<size_t>(m_Tiles[tile].pixels) * 64];
    }
    float Farthest(size_t tile) const {
        return m_Tiles[tile].stale ? Refresh(tile) : m_Tiles[tile].farthest;
    }
    float Refresh(size_t tile) const;
    // Tiles of the box: columns first to last, rows first to last.
    struct TileRange {
        int firstColumn = 0;
        int lastColumn = -1;
        int firstRow = 0;
        int lastRow = -1;
    };
    TileRange RangeOf(const PixelBox& area) const {
        const PixelBox box = area.Cut({0, 0, m_Width, m_Height});
        if (box.Empty()) {
            return {};
        }
        return {box.left / kTileSide, (box.right - 1) / kTileSide, box.top / kTileSide,
                (box.bottom - 1) / kTileSide};
    }
    struct BoxInTile {
        int firstX = 0;
        int lastX = -1;
        int firstY = 0;
        int lastY = -1;
        uint64_t bits = 0;
    };
    static BoxInTile BoxIn(const PixelBox& box, int column, int row);
    template <class OnBlock, class OnTile>
    bool WalkTiles(const PixelBox& box, OnBlock&& block, OnTile&& tile) const;

    // The tiles of a target of this size before anything is painted.
    void MakeBlank();
    std::vector<Tile> m_Blank;
    // The tiles painted since the last Reset, the first so many: with room
    // for every tile, as each is added once.
    std::vector<uint32_t> m_Touched;
    size_t m_TouchedCount = 0;
    int m_BlankWidth = -1;
    int m_BlankHeight = -1;

    int m_Width = 0;
    int m_Height = 0;
    int m_Columns = 0;
    int m_Rows = 0;
    // Kept up to date when asked for.
    mutable std::vector<Tile> m_Tiles;
    // Per tile, of one painted whole in one plane, that plane; else null.
    std::vector<const DepthPlane*> m_Whole;
    static const DepthPlane* WholeIn(const Tile& tile) {
        return tile.masks[0] == ~uint64_t{0} ? tile.Single() : nullptr;
    }
    // Of blocks of 8 x 8 tiles, the farthest depth of their tiles, and the
    // one plane that holds every pixel of a block painted whole in it
    // (null for any other), kept up to date when asked for.
    struct Block {
        float farthest = 0.0f;
        bool stale = true;
        bool planeStale = true;
        const DepthPlane* plane = nullptr;
    };
    mutable std::vector<Block> m_Blocks;
    int m_BlockColumns = 0;
    // Asked for far more often than worked out again.
    float BlockFarthest(size_t block) const {
        return m_Blocks[block].stale ? RefreshBlock(block) : m_Blocks[block].farthest;
    }
    const DepthPlane* BlockPlane(size_t block) const {
        return m_Blocks[block].planeStale ? RefreshBlockPlane(block) : m_Blocks[block].plane;
    }
    float RefreshBlock(size_t block) const;
    const DepthPlane* RefreshBlockPlane(size_t block) const;
    // Of a pixel on the target: its tile, and its bit there.
    const Tile& TileAt(int x, int y) const {
        return m_Tiles[static_cast<size_t>(y / kTileSide) * static_cast<size_t>(m_Columns) +
                       static_cast<size_t>(x / kTileSide)];
    }
    static int BitAt(int x, int y) { return y % kTileSide * kTileSide + x % kTileSide; }
    inline void TilePainted(size_t tile, int column, int row);
    // The tiles of the box that lie in the block at (`blockColumn`, `blockRow`).
    bool TilesHide(const PixelBox& box, const TileRange& tiles, float depth) const;
    // Of the tiles whose depths are kept one by one, 64 pixels each row by
    // row: the most depth each can have, no depth for those beyond the
    // target, farther than any where not painted.
    std::vector<float> m_Depths;
    mutable uint64_t m_TilesWalked = 0;
};

// Block by block, where `block(plane)` of a block painted whole in one plane
// settles it, else tile by tile until `tile(index)` says stop.
template <class OnBlock, class OnTile>
bool PixelDepths::WalkTiles(const PixelBox& area, OnBlock&& block, OnTile&& tile) const {
    const TileRange range = RangeOf(area);
    for (int blockRow = range.firstRow / kBlockTiles; blockRow <= range.lastRow / kBlockTiles;
         ++blockRow) {
        for (int blockColumn = range.firstColumn / kBlockTiles;
             blockColumn <= range.lastColumn / kBlockTiles; ++blockColumn) {
            const DepthPlane* whole =
                BlockPlane(static_cast<size_t>(blockRow) * m_BlockColumns + blockColumn);
            if (whole != nullptr && block(*whole)) {
                continue;
            }
            const int lastRow = std::min(range.lastRow, blockRow * kBlockTiles + kBlockTiles - 1);
            const int lastColumn =
                std::min(range.lastColumn, blockColumn * kBlockTiles + kBlockTiles - 1);
            for (int row = std::max(range.firstRow, blockRow * kBlockTiles); row <= lastRow;
                 ++row) {
                for (int column = std::max(range.firstColumn, blockColumn * kBlockTiles);
                     column <= lastColumn; ++column) {
                    if (!tile(static_cast<size_t>(row) * m_Columns + column)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Of a tile in two planes, those `hides` accepts must hold all of it.
template <class Accept> bool PixelDepths::PlanesHide(const PixelBox& area, Accept&& hides) const {
    const DepthPlane* last = nullptr;
    return WalkTiles(
        area.Cut({0, 0, m_Width, m_Height}),
        [&hides](const DepthPlane& whole) { return hides(whole); },
        [&](size_t index) {
            const DepthPlane* plane = m_Whole[index];
            if (plane != nullptr && (plane == last || hides(*plane))) {
                last = plane;
                return true;
            }
            const Tile& tile = m_Tiles[index];
            if (plane != nullptr || tile.Mixed() || tile.Painted() != ~uint64_t{0}) {
                return false;
            }
            uint64_t held = 0;
            for (int k = 0; k < 2 && held != ~uint64_t{0}; ++k) {
                if (tile.planes[k] != nullptr && hides(*tile.planes[k])) {
                    held |= tile.masks[k];
                }
            }
            return held == ~uint64_t{0};
        });
}

} // namespace Brakko
