#include "PixelDepths.h"

#include "EdgeWalk.h"
#include "Tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Brakko {
namespace {

// Not painted: no depth is farther.
constexpr float kUnpainted = std::numeric_limits<float>::infinity();
// What a 2D draw at a frame's end leaves: nearer than any depth.
const DepthPlane kNoDepthPlane{kNoDepth, 0.0, 0.0, 0.0, 0.0};

// A plane over the pixel centres of a tile: its value at the first one,
// moved by a shift, and its change from one to the next across and down.
struct TileLine {
    float first = 0.0f;
    float perX = 0.0f;
    float perY = 0.0f;
    float Row(int y) const { return first + perY * static_cast<float>(y); }
};

TileLine TileOf(const DepthPlane& plane, double left, double top, double shift) {
    return {static_cast<float>(plane.At(left + 0.5, top + 0.5) + shift),
            static_cast<float>(plane.perX), static_cast<float>(plane.perY)};
}

TileLine TileOf(const OutlineEdge& edge, double left, double top) {
    return {static_cast<float>(edge.Distance(left + 0.5, top + 0.5)),
            static_cast<float>(edge.normalX), static_cast<float>(edge.normalY)};
}

// Four pixels of a row at a time, each as it would be alone.
using FourFloats = float __attribute__((vector_size(16)));
using FourInts = int32_t __attribute__((vector_size(16)));

// Of a tile's pixel row `y`, the pixels `line` (a bit each from the left)
// lowered to the higher of the two planes there where that is nearer.
inline void LowerRow(float* depths, const TileLine& a, const TileLine& b, int y, uint32_t line) {
    constexpr FourFloats kLeft = {0.0f, 1.0f, 2.0f, 3.0f};
    constexpr FourInts kLeftBits = {1, 2, 4, 8};
    const float a0 = a.Row(y);
    const float b0 = b.Row(y);
    float* held = depths + y * kTileSide;
    for (int half = 0; half < 2; ++half) {
        const FourFloats x = kLeft + static_cast<float>(4 * half);
        const FourFloats first = a0 + a.perX * x;
        const FourFloats second = b0 + b.perX * x;
        const FourFloats depth = first < second ? second : first;
        FourFloats row;
        std::memcpy(&row, held + 4 * half, sizeof row);
        const FourInts on = (kLeftBits & static_cast<int32_t>(line >> (4 * half))) != 0;
        const FourFloats lowered = depth < row ? depth : row;
        row = on ? lowered : row;
        std::memcpy(held + 4 * half, &row, sizeof row);
    }
}

} // namespace

void PixelDepths::Reset(int width, int height) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    m_Columns = (m_Width + kTileSide - 1) / kTileSide;
    m_Rows = (m_Height + kTileSide - 1) / kTileSide;
    const bool resized = m_Blank.size() != static_cast<size_t>(m_Columns) * m_Rows ||
                         m_BlankWidth != m_Width || m_BlankHeight != m_Height;
    if (resized) {
        MakeBlank();
    }
    // Of the same target, only the tiles painted since differ from blank
    // ones: what a test works out of an unpainted tile holds for a blank one.
    if (resized || m_Tiles.size() != m_Blank.size()) {
        m_Tiles = m_Blank;
        m_Whole.assign(m_Tiles.size(), nullptr);
    } else {
        for (size_t k = 0; k < m_TouchedCount; ++k) {
            const uint32_t index = m_Touched[k];
            m_Tiles[index] = m_Blank[index];
            m_Whole[index] = nullptr;
        }
    }
    m_Touched.resize(m_Tiles.size());
    m_TouchedCount = 0;
    m_Depths.clear();
    m_TilesWalked = 0;
    m_BlockColumns = (m_Columns + kBlockTiles - 1) / kBlockTiles;
    m_Blocks.assign(
        static_cast<size_t>(m_BlockColumns) * ((m_Rows + kBlockTiles - 1) / kBlockTiles), Block());
}

// The tiles of the last column and row may reach beyond the target.
void PixelDepths::MakeBlank() {
    m_BlankWidth = m_Width;
    m_BlankHeight = m_Height;
    m_Blank.assign(static_cast<size_t>(m_Columns) * m_Rows, Tile());
    for (int row = 0; row < m_Rows; ++row) {
        for (int column = row + 1 < m_Rows ? m_Columns - 1 : 0; column < m_Columns; ++column) {
            Tile& tile = m_Blank[static_cast<size_t>(row) * m_Columns + column];
            uint64_t outside = 0;
            for (int bit = 0; bit < kTilePixels; ++bit) {
                const bool beyond = column * kTileSide + bit % kTileSide >= m_Width ||
                                    row * kTileSide + bit / kTileSide >= m_Height;
                outside |= beyond ? uint64_t{1} << bit : 0;
            }
            if (outside != 0) {
                tile.planes[0] = &kNoDepthPlane;
                tile.masks[0] = outside;
            }
        }
    }
}

inline PixelDepths::Bounds PixelDepths::BoundsOf(const Region& region) {
    Bounds bounds;
    // a x + b y + c >= 0; one with a = 0 bounds the rows instead.
    const auto add = [&bounds](double a, double b, double c) {
        if (a > 0.0) {
            bounds.lowA[bounds.lows] = -b / a;
            bounds.lowB[bounds.lows++] = -c / a;
        } else if (a < 0.0) {
            bounds.highA[bounds.highs] = -b / a;
            bounds.highB[bounds.highs++] = -c / a;
        } else if (b > 0.0) {
            bounds.top = std::max(bounds.top, -c / b);
        } else {
            bounds.bottom = std::min(bounds.bottom, -c / b);
        }
    };
    const QuadOutline& outline = *region.outline;
    for (int i = 0; i < 4; ++i) {
        const OutlineEdge& e = outline.Edge(i);
        add(e.normalX, e.normalY, e.offset - region.inset[i]);
    }
    if (region.bandEdge >= 0) {
        const OutlineEdge& e = outline.Edge(region.bandEdge);
        add(-e.normalX, -e.normalY, region.band - e.offset);
    }
    return bounds;
}

inline PixelDepths::Spans PixelDepths::SpansOf(const Region& region, const Bounds& bounds,
                                               int row) const {
    Spans spans;
    const PixelBox box = region.box.Cut({0, 0, m_Width, m_Height});
    const double firstY = row * kTileSide + 0.5;
    // Two rows at a time, each as it would be alone.
    constexpr int kPairs = kTileSide / 2;
    constexpr DoublePair kRows[kPairs] = {{0.0, 1.0}, {2.0, 3.0}, {4.0, 5.0}, {6.0, 7.0}};
    DoublePair low[kPairs];
    DoublePair high[kPairs];
    for (int pair = 0; pair < kPairs; ++pair) {
        low[pair] = DoublePair{} + (box.left + 0.5);
        high[pair] = DoublePair{} + (box.right - 0.5);
    }
    for (int k = 0; k < bounds.lows; ++k) {
        const double first = bounds.lowA[k] * firstY + bounds.lowB[k];
        for (int pair = 0; pair < kPairs; ++pair) {
            const DoublePair limit = first + bounds.lowA[k] * kRows[pair];
            low[pair] = low[pair] < limit ? limit : low[pair];
        }
    }
    for (int k = 0; k < bounds.highs; ++k) {
        const double first = bounds.highA[k] * firstY + bounds.highB[k];
        for (int pair = 0; pair < kPairs; ++pair) {
            const DoublePair limit = first + bounds.highA[k] * kRows[pair];
            high[pair] = limit < high[pair] ? limit : high[pair];
        }
    }
    // The rows within the box, whose centres lie within the bounds along
    // the rows: one run of them.
    int firstRow = std::max(box.top - row * kTileSide, 0);
    int lastRow = std::min(box.bottom - row * kTileSide, kTileSide) - 1;
    while (firstRow <= lastRow && !(firstY + firstRow >= bounds.top)) {
        ++firstRow;
    }
    while (lastRow >= firstRow && !(firstY + lastRow <= bounds.bottom)) {
        --lastRow;
    }
    for (int y = 0; y < kTileSide; ++y) {
        spans.from[y] = 1;
        spans.to[y] = 0;
    }
    spans.first = m_Width;
    spans.last = -1;
    double lows[kTileSide];
    double highs[kTileSide];
    std::memcpy(lows, low, sizeof lows);
    std::memcpy(highs, high, sizeof highs);
    for (int y = firstRow; y <= lastRow; ++y) {
        if (!(lows[y] <= highs[y])) {
            continue;
        }
        // Within the box, so a plain conversion rounds them.
        const double first = lows[y] - 0.5;
        const double last = highs[y] - 0.5;
        const auto truncatedFirst = static_cast<int>(first);
        const auto truncatedLast = static_cast<int>(last);
        spans.from[y] = truncatedFirst + (truncatedFirst < first ? 1 : 0);
        spans.to[y] = truncatedLast - (truncatedLast > last ? 1 : 0);
        if (spans.from[y] <= spans.to[y]) {
            spans.first = std::min(spans.first, spans.from[y]);
            spans.last = std::max(spans.last, spans.to[y]);
        }
    }
    for (int y = 0; y < kTileSide; ++y) {
        spans.fromLanes[y] = static_cast<int16_t>(spans.from[y]);
        spans.toLanes[y] = static_cast<int16_t>(spans.to[y]);
    }
    return spans;
}

inline uint64_t PixelDepths::BitsOf(const Spans& spans, int column) {
    uint64_t bits = 0;
    for (int y = 0; y < kTileSide; ++y) {
        const int first = std::max(spans.from[y] - column * kTileSide, 0);
        const int last = std::min(spans.to[y] - column * kTileSide, kTileSide - 1);
        if (first <= last) {
            bits |= RowBits(y, first, last);
        }
    }
    return bits;
}

inline uint64_t PixelDepths::TileBitsOf(const Spans& spans, int column) const {
    if (m_Width > std::numeric_limits<int16_t>::max()) {
        return BitsOf(spans, column);
    }
    const auto x = static_cast<int16_t>(column * kTileSide);
    const RowLanes left = {x, x, x, x, x, x, x, x};
    return TileBits(spans.fromLanes - left, spans.toLanes - left);
}

// Of a tile: max over its pixels, eight lanes at a time, or over its plane.
float PixelDepths::Refresh(size_t index) const {
    Tile& tile = m_Tiles[index];
    tile.stale = false;
    if (tile.Painted() != kWholeTile) {
        tile.farthest = kUnpainted;
    } else if (!tile.Mixed()) {
        const double left = static_cast<double>(index % m_Columns) * kTileSide + 0.5;
        const double top = static_cast<double>(index / m_Columns) * kTileSide + 0.5;
        double farthest = -INFINITY;
        for (const DepthPlane* plane : tile.planes) {
            if (plane != nullptr) {
                farthest = std::max(
                    farthest, plane->Highest(left, top, left + kTileSide - 1, top + kTileSide - 1));
            }
        }
        tile.farthest = static_cast<float>(farthest + kFloatSlack);
    } else {
        const float* depths = Depths(index);
        float lanes[kTileSide];
        std::copy_n(depths, kTileSide, lanes);
        for (int row = 1; row < kTileSide; ++row) {
            for (int x = 0; x < kTileSide; ++x) {
                lanes[x] = std::max(lanes[x], depths[row * kTileSide + x]);
            }
        }
        tile.farthest = *std::max_element(lanes, lanes + kTileSide);
    }
    return tile.farthest;
}

void PixelDepths::Unfold(size_t index, float* depths) const {
    const Tile& tile = m_Tiles[index];
    if (tile.Mixed()) {
        std::copy_n(Depths(index), kTilePixels, depths);
        return;
    }
    std::fill_n(depths, kTilePixels, kUnpainted);
    const double left = static_cast<double>(index % m_Columns) * kTileSide;
    const double top = static_cast<double>(index / m_Columns) * kTileSide;
    for (int k = 0; k < 2; ++k) {
        if (tile.planes[k] == nullptr) {
            continue;
        }
        const TileLine a = TileOf(*tile.planes[k], left, top, kFloatSlack);
        for (int y = 0; y < kTileSide; ++y) {
            LowerRow(depths, a, a, y,
                     static_cast<uint32_t>(tile.masks[k] >> (y * kTileSide) & 0xFF));
        }
    }
}

float* PixelDepths::Unmix(size_t index) {
    const size_t start = m_Depths.size();
    m_Depths.resize(start + kTilePixels);
    Unfold(index, &m_Depths[start]);
    Tile& tile = m_Tiles[index];
    tile.masks[0] = tile.Painted();
    tile.masks[1] = 0;
    tile.planes[0] = tile.planes[1] = nullptr;
    tile.pixels = static_cast<int32_t>(start / kTilePixels);
    return &m_Depths[start];
}

// A plane of the tile already, or room for one more: where the new one lies
// nearer over all of the tile and paints every pixel another holds, that
// one is gone.
inline PixelDepths::Added PixelDepths::AddPlane(Tile& tile, const DepthPlane& plane, uint64_t bits,
                                                double left, double top) {
    if (tile.planes[0] == nullptr) {
        tile.planes[0] = &plane;
        tile.masks[0] = bits;
        return Added::Changed;
    }
    for (int k = 0; k < 2; ++k) {
        if (tile.planes[k] != nullptr &&
            (tile.planes[k] == &plane || Coplanar(*tile.planes[k], plane))) {
            const bool more = (bits & ~tile.masks[k]) != 0;
            tile.masks[k] |= bits;
            return more ? Added::Changed : Added::Unchanged;
        }
    }
    const double right = left + kTileSide - 1;
    const double bottom = top + kTileSide - 1;
    const double highest = plane.Highest(left, top, right, bottom);
    const double lowest = plane.Lowest(left, top, right, bottom);
    // Behind a plane that holds all of its pixels: it changes nothing.
    for (int k = 0; k < 2; ++k) {
        if (tile.planes[k] != nullptr && (bits & ~tile.masks[k]) == 0 &&
            tile.planes[k]->Highest(left, top, right, bottom) < lowest) {
            return Added::Unchanged;
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (tile.planes[k] != nullptr && (tile.masks[k] & ~bits) == 0 &&
            highest < tile.planes[k]->Lowest(left, top, right, bottom)) {
            tile.planes[k] = nullptr;
            tile.masks[k] = 0;
        }
    }
    if (tile.planes[0] == nullptr) {
        std::swap(tile.planes[0], tile.planes[1]);
        std::swap(tile.masks[0], tile.masks[1]);
    }
    const int free = tile.planes[0] == nullptr ? 0 : tile.planes[1] == nullptr ? 1 : 2;
    if (free == 2) {
        return Added::NoRoom;
    }
    tile.planes[free] = &plane;
    tile.masks[free] = bits;
    return Added::Changed;
}

// Row of tiles by row of tiles: the columns that every pixel row covers
// from side to side are painted whole, those at the spans' ends from their
// eight rows at once. Along the rows each bound is a line, so the farthest
// any bound reaches lies at the first or the last row: where those two
// rows cover a column, every row between does.
void PixelDepths::Paint(const Region& region) {
    const Bounds bounds = BoundsOf(region);
    const DepthPlane& plane = region.plane != nullptr ? *region.plane : region.outline->First();
    const PixelBox box = region.box.Cut({0, 0, m_Width, m_Height});
    const TileRange range = RangeOf(box);
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        const Spans spans = SpansOf(region, bounds, row);
        if (spans.first > spans.last) {
            continue;
        }
        // Neither is negative.
        const int firstColumn = static_cast<int>(static_cast<unsigned>(spans.first) / kTileSide);
        const int lastColumn = static_cast<int>(static_cast<unsigned>(spans.last) / kTileSide);
        int wholeFirst = lastColumn + 1;
        int wholeLast = lastColumn;
        if (spans.from[0] <= spans.to[0] && spans.from[kTileSide - 1] <= spans.to[kTileSide - 1]) {
            const auto most =
                static_cast<unsigned>(std::max(spans.from[0], spans.from[kTileSide - 1]));
            const auto least =
                static_cast<unsigned>(std::min(spans.to[0], spans.to[kTileSide - 1]));
            wholeFirst = static_cast<int>((most + kTileSide - 1) / kTileSide);
            wholeLast = static_cast<int>((least + 1) / kTileSide) - 1;
        }
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const bool whole = column >= wholeFirst && column <= wholeLast;
            const uint64_t bits = whole ? kWholeTile : TileBitsOf(spans, column);
            if (bits != 0) {
                PaintBits(*region.outline, plane, bits, column, row);
            }
        }
    }
}

inline void PixelDepths::PaintBits(const QuadOutline& outline, const DepthPlane& plane,
                                   uint64_t bits, int column, int row) {
    const size_t index = static_cast<size_t>(row) * m_Columns + column;
    Tile& tile = m_Tiles[index];
    // Most tiles a quad paints were bare: its plane holds them alone.
    if (tile.planes[0] == nullptr && !tile.Mixed() && outline.Planar()) {
        tile.planes[0] = &plane;
        tile.masks[0] = bits;
        TilePainted(index, column, row);
        m_Whole[index] = bits == kWholeTile ? &plane : nullptr;
        return;
    }
    if (tile.Single() == &kNoDepthPlane && tile.masks[0] == kWholeTile) {
        return;
    }
    // A flat quad keeps the tile in planes while it has room for them; one
    // that changes nothing leaves what was worked out of the tile standing.
    if (!tile.Mixed() && outline.Planar()) {
        const Added added =
            AddPlane(tile, plane, bits, column * kTileSide + 0.5, row * kTileSide + 0.5);
        if (added != Added::NoRoom) {
            if (added == Added::Changed) {
                TilePainted(index, column, row);
                m_Whole[index] = WholeIn(tile);
            }
            return;
        }
    }
    PaintDepths(outline, plane.lift, bits, column, row);
}

void PixelDepths::PaintDepths(const QuadOutline& outline, double lift, uint64_t bits, int column,
                              int row) {
    const size_t index = static_cast<size_t>(row) * m_Columns + column;
    Tile& tile = m_Tiles[index];
    TilePainted(index, column, row);
    m_Whole[index] = nullptr;
    float* depths = tile.Mixed() ? Depths(index) : Unmix(index);
    tile.masks[0] |= bits;
    const double left = column * kTileSide;
    const double top = row * kTileSide;
    const TileLine a = TileOf(outline.First(), left, top, kFloatSlack + lift);
    const TileLine b =
        outline.Planar() ? a : TileOf(outline.Second(), left, top, kFloatSlack + lift);
    // Whole rows at a time, each pixel kept or lowered.
    for (int y = 0; y < kTileSide; ++y) {
        LowerRow(depths, a, b, y, static_cast<uint32_t>(bits >> (y * kTileSide) & 0xFF));
    }
}

// Along the band's edge, column by column (row by row for a steep one), the
// two pixel centres either side of where its line crosses: the band is
// narrower than the distance between them.
void PixelDepths::PaintBand(const Region& region) {
    const QuadOutline& outline = *region.outline;
    const DepthPlane& plane = region.plane != nullptr ? *region.plane : outline.First();
    const OutlineEdge& e = outline.Edge(region.bandEdge);
    const PixelBox box = region.box.Cut({0, 0, m_Width, m_Height});
    EdgeWalk walk(e);
    const bool across = walk.Across();
    const int alongFirst = across ? box.left : box.top;
    const int alongEnd = across ? box.right : box.bottom;
    const double acrossFirst = (across ? box.top : box.left) + 0.5;
    const double acrossLast = (across ? box.bottom : box.right) - 0.5;
    // How far across a centre may lie from the crossing and be in the band,
    // and this much more, so that one on the band's edge is looked at.
    constexpr double kBandEdge = 1e-9;
    const double reach = (std::max(region.band, -region.inset[region.bandEdge]) + kBandEdge) /
                         std::abs(walk.NormalAcross());
    const int count = alongEnd - alongFirst;
    if (count <= 0 || !(reach < 0.5)) {
        return;
    }
    const double widen = reach + EdgeWalk::kWalkMargin + EdgeWalk::StepRounding(count);
    const double from = walk.Crossing(alongFirst + 0.5) - 0.5 + widen;
    if (!walk.Start(from, from + walk.Step() * count, widen)) {
        return;
    }
    // The pixels found in one tile are painted together.
    int tileColumn = -1;
    int tileRow = -1;
    uint64_t tileBits = 0;
    const auto flush = [&] {
        if (tileBits != 0) {
            PaintBits(outline, plane, tileBits, tileColumn, tileRow);
            tileBits = 0;
        }
    };
    for (int along = alongFirst; along < alongEnd; ++along, walk.Next()) {
        if (!walk.Near()) {
            continue;
        }
        const double centre = along + 0.5;
        const double crossing = walk.Crossing(centre);
        const double below = std::floor(std::clamp(crossing - 0.5, -2.0, kFarOff)) + 0.5;
        for (const double other : {below, below + 1.0}) {
            if (!(std::abs(other - crossing) <= reach) || other < acrossFirst ||
                other > acrossLast) {
                continue;
            }
            const double x = across ? centre : other;
            const double y = across ? other : centre;
            const double distance = e.Distance(x, y);
            bool inside = distance >= region.inset[region.bandEdge] && distance <= region.band;
            for (int k = 0; k < 4 && inside; ++k) {
                inside = k == region.bandEdge || outline.Edge(k).Distance(x, y) >= region.inset[k];
            }
            if (inside) {
                const auto px = static_cast<int>(x);
                const auto py = static_cast<int>(y);
                if (px / kTileSide != tileColumn || py / kTileSide != tileRow) {
                    flush();
                    tileColumn = px / kTileSide;
                    tileRow = py / kTileSide;
                }
                tileBits |= uint64_t{1} << (py % kTileSide * kTileSide + px % kTileSide);
            }
        }
    }
    flush();
}

// Only the tiles of columns some pixel row of the region reaches are
// looked at: those beside them hold none of its pixels. Tiles wholly
// painted nearer than the region's least depth over them need no look at
// their pixels.
bool PixelDepths::Hides(const Region& region, double margin) const {
    const QuadOutline& outline = *region.outline;
    const Bounds bounds = BoundsOf(region);
    const PixelBox box = region.box.Cut({0, 0, m_Width, m_Height});
    const TileRange range = RangeOf(box);
    const double lowest = outline.LowestOver(box.left, box.top, box.right, box.bottom);
    const auto wholly = [&](int column, int row) {
        const float farthest = Farthest(static_cast<size_t>(row) * m_Columns + column);
        if (farthest + margin < lowest) {
            return true;
        }
        if (!(farthest < kUnpainted)) {
            return false;
        }
        const PixelBox part = box.Cut(
            {column * kTileSide, row * kTileSide, (column + 1) * kTileSide, (row + 1) * kTileSide});
        return farthest + margin < outline.LowestOver(part.left, part.top, part.right, part.bottom);
    };
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        bool spansMade = false;
        Spans spans;
        int lastColumn = range.lastColumn;
        for (int column = range.firstColumn; column <= lastColumn; ++column) {
            ++m_TilesWalked;
            if (wholly(column, row)) {
                continue;
            }
            if (!spansMade) {
                spans = SpansOf(region, bounds, row);
                spansMade = true;
                // Neither is negative.
                const int first = static_cast<int>(static_cast<unsigned>(spans.first) / kTileSide);
                lastColumn = spans.first > spans.last
                                 ? -1
                                 : static_cast<int>(static_cast<unsigned>(spans.last) / kTileSide);
                if (column < first) {
                    column = first - 1;
                    continue;
                }
            }
            const size_t index = static_cast<size_t>(row) * m_Columns + column;
            const Tile& tile = m_Tiles[index];
            const uint64_t bits = TileBitsOf(spans, column);
            if ((bits & ~tile.Painted()) != 0) {
                return false;
            }
            if (bits == 0) {
                continue;
            }
            if (tile.Mixed()) {
                if (!PixelsHidden(region, spans, column, row, margin, Depths(index))) {
                    return false;
                }
                continue;
            }
            const DepthPlane* single = tile.Single();
            // The quad's own plane, or one it lies in, holds these pixels.
            if (single != nullptr && outline.Planar() && Coplanar(*single, outline.First())) {
                return false;
            }
            // Each pixel holds one of the planes or a nearer depth.
            uint64_t hidden = 0;
            Verdict verdict = Verdict::Hidden;
            for (int k = 0; k < 2; ++k) {
                if ((tile.masks[k] & bits) != 0) {
                    verdict =
                        region.edgePlane != nullptr && Coplanar(*tile.planes[k], *region.edgePlane)
                            ? Verdict::Hidden
                            : PlaneHidden(region, spans, column, row, margin, *tile.planes[k]);
                    hidden |= verdict == Verdict::Hidden ? tile.masks[k] : 0;
                }
            }
            if ((bits & ~hidden) == 0) {
                continue;
            }
            if (verdict == Verdict::Shown && single != nullptr) {
                return false;
            }
            float depths[kTilePixels];
            Unfold(index, depths);
            if (!PixelsHidden(region, spans, column, row, margin, depths)) {
                return false;
            }
        }
    }
    return true;
}

// Over the tile, in float from values worked out in double at its first
// pixel centre: the least depth of the quad, and where it meets a nearer
// quad along an edge, the distance from that edge's line and the nearer
// quad's plane.
bool PixelDepths::PixelsHidden(const Region& region, const Spans& spans, int column, int row,
                               double margin, const float* depths) const {
    const QuadOutline& outline = *region.outline;
    const double left = column * kTileSide;
    const double top = row * kTileSide;
    const TileLine a = TileOf(outline.First(), left, top, -margin - kFloatSlack);
    const TileLine b =
        outline.Planar() ? a : TileOf(outline.Second(), left, top, -margin - kFloatSlack);
    struct Meeting {
        TileLine distance;
        TileLine nearer;
        // The neighbour's other edges, less how far inside them a centre
        // must lie.
        TileLine inside[3];
        float snap;
    } meetings[4];
    int count = 0;
    for (int edge = 0; edge < 4; ++edge) {
        if (region.neighbourPlane[edge] != nullptr) {
            Meeting& m = meetings[count++];
            m.distance = TileOf(outline.Edge(edge), left, top);
            m.nearer = TileOf(*region.neighbourPlane[edge], left, top, kDepthRounding);
            for (int k = 1; k < 4; ++k) {
                const QuadOutline& neighbour = *region.neighbour[edge];
                m.inside[k - 1] =
                    TileOf(neighbour.Edge((region.neighbourEdge[edge] + k) % 4), left, top);
                m.inside[k - 1].first -= static_cast<float>(region.neighbourInside[edge]);
            }
            m.snap = static_cast<float>(region.snap[edge]);
        }
    }
    const auto tie = static_cast<float>(region.tieWidth);
    for (int y = 0; y < kTileSide; ++y) {
        const int first = std::max(spans.from[y] - column * kTileSide, 0);
        const int last = std::min(spans.to[y] - column * kTileSide, kTileSide - 1);
        if (first > last) {
            continue;
        }
        float farthest[kTileSide];
        const float a0 = a.Row(y);
        const float b0 = b.Row(y);
        for (int x = 0; x < kTileSide; ++x) {
            const auto fx = static_cast<float>(x);
            farthest[x] = std::min(a0 + a.perX * fx, b0 + b.perX * fx);
        }
        for (int k = 0; k < count; ++k) {
            const Meeting& m = meetings[k];
            const float d0 = m.distance.Row(y);
            const float n0 = m.nearer.Row(y);
            const float i0 = m.inside[0].Row(y);
            const float i1 = m.inside[1].Row(y);
            const float i2 = m.inside[2].Row(y);
            for (int x = 0; x < kTileSide; ++x) {
                const auto fx = static_cast<float>(x);
                const float distance = d0 + m.distance.perX * fx;
                const bool within = i0 + m.inside[0].perX * fx > 0.0f &&
                                    i1 + m.inside[1].perX * fx > 0.0f &&
                                    i2 + m.inside[2].perX * fx > 0.0f;
                const bool band = within && std::abs(distance) >= m.snap && distance < tie;
                farthest[x] = band ? std::max(farthest[x], n0 + m.nearer.perX * fx) : farthest[x];
            }
        }
        const float* line = depths + y * kTileSide;
        bool hidden = true;
        for (int x = first; x <= last; ++x) {
            hidden = hidden && line[x] < farthest[x];
        }
        if (!hidden) {
            return false;
        }
    }
    return true;
}

// Every pixel holds the plane's depth or a nearer one. Where the quad lies
// behind that plane by more than the margin throughout the tile, it is
// hidden there. Where the plane is that of a quad it meets along an edge,
// it parts from the plane only across that edge: pixels of the tie there
// count as hidden, but for those that lie within the snap of the line.
PixelDepths::Verdict PixelDepths::PlaneHidden(const Region& region, const Spans& spans, int column,
                                              int row, double margin,
                                              const DepthPlane& plane) const {
    const QuadOutline& outline = *region.outline;
    const PixelBox part = region.box.Cut(
        {column * kTileSide, row * kTileSide, (column + 1) * kTileSide, (row + 1) * kTileSide});
    const double left = part.left;
    const double top = part.top;
    const double right = part.right;
    const double bottom = part.bottom;
    double least = INFINITY;
    for (const double x : {left, right}) {
        for (const double y : {top, bottom}) {
            least = std::min(least, outline.Lowest(x, y) - plane.At(x, y));
        }
    }
    const double beyond = margin + kDepthRounding;
    if (least > beyond) {
        return Verdict::Hidden;
    }
    // The tile's part lies inside the neighbour's other edges, where GL
    // gives it every pixel it gives this quad near their edge.
    const auto insideNeighbour = [&](int edge) {
        const QuadOutline& neighbour = *region.neighbour[edge];
        for (int k = 1; k < 4; ++k) {
            const OutlineEdge& other = neighbour.Edge((region.neighbourEdge[edge] + k) % 4);
            for (const double x : {left, right}) {
                for (const double y : {top, bottom}) {
                    if (!(other.Distance(x, y) > region.neighbourInside[edge])) {
                        return false;
                    }
                }
            }
        }
        return true;
    };
    int edge = 0;
    while (edge < 4 &&
           (region.neighbourPlane[edge] == nullptr ||
            !Coplanar(*region.neighbourPlane[edge], plane) ||
            !(beyond < region.parting[edge] * region.tieWidth) || !insideNeighbour(edge))) {
        ++edge;
    }
    if (edge == 4) {
        return Verdict::Unknown;
    }
    // Along each row the pixel centres nearest the edge's line, where the
    // line passes the tile within the snap.
    const OutlineEdge& e = outline.Edge(edge);
    const double snap = region.snap[edge];
    const double corners[4] = {e.Distance(left, top), e.Distance(right, top),
                               e.Distance(left, bottom), e.Distance(right, bottom)};
    if (*std::min_element(corners, corners + 4) >= snap ||
        *std::max_element(corners, corners + 4) <= -snap) {
        return Verdict::Hidden;
    }
    for (int y = 0; y < kTileSide; ++y) {
        const int first = std::max(spans.from[y] - column * kTileSide, 0) + column * kTileSide;
        const int last =
            std::min(spans.to[y] - column * kTileSide, kTileSide - 1) + column * kTileSide;
        if (first > last) {
            continue;
        }
        const double centreY = row * kTileSide + y + 0.5;
        const auto near = [&](double x) {
            return std::abs(e.Distance(std::clamp(x, first + 0.5, last + 0.5), centreY)) < snap;
        };
        if (e.normalX == 0.0) {
            if (near(first + 0.5)) {
                return Verdict::Shown;
            }
            continue;
        }
        // The centres either side of where the line crosses the row.
        const double crossing =
            std::clamp(-(e.normalY * centreY + e.offset) / e.normalX, first - 1.0, last + 1.0);
        const double below = static_cast<int>(crossing + 0.5) - 0.5;
        if (near(below) || near(below + 1.0)) {
            return Verdict::Shown;
        }
    }
    return Verdict::Hidden;
}

// Along the edge, as far as the quad's pixels may reach past its ends, the
// pixel centres either side of the line in each column (or row, for a
// steep line).
bool PixelDepths::NoCentreNearEdge(const QuadOutline& outline, int edge, const PixelBox& box,
                                   double snap) {
    const OutlineEdge& e = outline.Edge(edge);
    const ScreenCorner& a = outline.Corner(edge);
    const ScreenCorner& b = outline.Corner((edge + 1) % 4);
    const double reach = 1.0;
    EdgeWalk walk(e);
    const bool across = walk.Across();
    const double along0 = std::max((across ? std::min(a.x, b.x) : std::min(a.y, b.y)) - reach,
                                   static_cast<double>(across ? box.left : box.top));
    const double along1 = std::min((across ? std::max(a.x, b.x) : std::max(a.y, b.y)) + reach,
                                   static_cast<double>(across ? box.right : box.bottom));
    // A centre at `offset` across from the crossing lies offset *
    // |normalAcross| from the line.
    const double first = static_cast<int>(along0) + 0.5;
    const double limit = snap / std::abs(walk.NormalAcross());
    const int count = static_cast<int>(along1) - static_cast<int>(along0) + 1;
    if (count <= 0) {
        return true;
    }
    if (!(limit < 0.5)) {
        return false;
    }
    const double widen = EdgeWalk::kWalkMargin + EdgeWalk::StepRounding(count);
    const double from = walk.Crossing(first) - 0.5 + limit + widen;
    if (!walk.Start(from, from + walk.Step() * (count - 1), limit + widen)) {
        return false;
    }
    return !walk.AnyNear(count);
}

inline void PixelDepths::TilePainted(size_t tile, int column, int row) {
    Tile& painted = m_Tiles[tile];
    painted.stale = true;
    if (!painted.touched) {
        painted.touched = true;
        m_Touched[m_TouchedCount++] = static_cast<uint32_t>(tile);
    }
    // Neither is negative.
    Block& block = m_Blocks[static_cast<size_t>(row) / kBlockTiles * m_BlockColumns +
                            static_cast<size_t>(column) / kBlockTiles];
    block.stale = true;
    block.planeStale = true;
}

const DepthPlane* PixelDepths::RefreshBlockPlane(size_t index) const {
    Block& block = m_Blocks[index];
    block.planeStale = false;
    const int firstColumn =
        static_cast<int>(index % static_cast<size_t>(m_BlockColumns)) * kBlockTiles;
    const int firstRow =
        static_cast<int>(index / static_cast<size_t>(m_BlockColumns)) * kBlockTiles;
    const DepthPlane* plane = nullptr;
    const DepthPlane* last = nullptr;
    for (int row = firstRow; row < std::min(firstRow + kBlockTiles, m_Rows); ++row) {
        for (int column = firstColumn; column < std::min(firstColumn + kBlockTiles, m_Columns);
             ++column) {
            const DepthPlane* single = m_Whole[static_cast<size_t>(row) * m_Columns + column];
            if (single == nullptr) {
                block.plane = nullptr;
                return nullptr;
            }
            if (single != last && plane != nullptr && !Coplanar(*single, *plane)) {
                block.plane = nullptr;
                return nullptr;
            }
            plane = plane == nullptr ? single : plane;
            last = single;
        }
    }
    block.plane = plane;
    return plane;
}

float PixelDepths::RefreshBlock(size_t index) const {
    Block& block = m_Blocks[index];
    const int firstColumn =
        static_cast<int>(index % static_cast<size_t>(m_BlockColumns)) * kBlockTiles;
    const int firstRow =
        static_cast<int>(index / static_cast<size_t>(m_BlockColumns)) * kBlockTiles;
    float farthest = kNoDepth;
    for (int row = firstRow; row < std::min(firstRow + kBlockTiles, m_Rows); ++row) {
        for (int column = firstColumn; column < std::min(firstColumn + kBlockTiles, m_Columns);
             ++column) {
            farthest = std::max(farthest, Farthest(static_cast<size_t>(row) * m_Columns + column));
        }
    }
    block.farthest = farthest;
    block.stale = false;
    return farthest;
}

// Blocks wholly painted nearer than the depth need no look at their tiles.
// A block painted since its farthest depth was known is worked out again
// only where the box covers all of it: a box over part of it looks at no
// more tiles by itself, and the next paint would make that work stale.
bool PixelDepths::Hides(const PixelBox& area, float depth) const {
    const PixelBox box = area.Cut({0, 0, m_Width, m_Height});
    const TileRange range = RangeOf(box);
    for (int blockRow = range.firstRow / kBlockTiles; blockRow <= range.lastRow / kBlockTiles;
         ++blockRow) {
        for (int blockColumn = range.firstColumn / kBlockTiles;
             blockColumn <= range.lastColumn / kBlockTiles; ++blockColumn) {
            const size_t block = static_cast<size_t>(blockRow) * m_BlockColumns + blockColumn;
            const TileRange tiles{
                std::max(range.firstColumn, blockColumn * kBlockTiles),
                std::min(range.lastColumn, blockColumn * kBlockTiles + kBlockTiles - 1),
                std::max(range.firstRow, blockRow * kBlockTiles),
                std::min(range.lastRow, blockRow * kBlockTiles + kBlockTiles - 1)};
            const bool whole =
                tiles.firstColumn == blockColumn * kBlockTiles &&
                tiles.lastColumn == std::min(m_Columns, (blockColumn + 1) * kBlockTiles) - 1 &&
                tiles.firstRow == blockRow * kBlockTiles &&
                tiles.lastRow == std::min(m_Rows, (blockRow + 1) * kBlockTiles) - 1;
            if ((whole || !m_Blocks[block].stale) && BlockFarthest(block) < depth) {
                continue;
            }
            if (!TilesHide(box, tiles, depth)) {
                return false;
            }
        }
    }
    return true;
}

// The part of the tile (`column`, `row`) that the box covers, which must
// meet it: its first and last pixel each way and those pixels' bits.
PixelDepths::BoxInTile PixelDepths::BoxIn(const PixelBox& box, int column, int row) {
    BoxInTile in;
    in.firstX = std::max(box.left - column * kTileSide, 0);
    in.lastX = std::min(box.right - column * kTileSide, kTileSide) - 1;
    in.firstY = std::max(box.top - row * kTileSide, 0);
    in.lastY = std::min(box.bottom - row * kTileSide, kTileSide) - 1;
    for (int y = in.firstY; y <= in.lastY; ++y) {
        in.bits |= RowBits(y, in.firstX, in.lastX);
    }
    return in;
}

bool PixelDepths::TilesHide(const PixelBox& box, const TileRange& range, float depth) const {
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            const size_t index = static_cast<size_t>(row) * m_Columns + column;
            if (Farthest(index) < depth) {
                continue;
            }
            const auto [firstX, lastX, firstY, lastY, bits] = BoxIn(box, column, row);
            const Tile& tile = m_Tiles[index];
            if ((bits & ~tile.Painted()) != 0) {
                return false;
            }
            if (!tile.Mixed()) {
                const double left = column * kTileSide + 0.5;
                const double top = row * kTileSide + 0.5;
                uint64_t nearer = 0;
                for (int k = 0; k < 2; ++k) {
                    if ((tile.masks[k] & bits) != 0 &&
                        tile.planes[k]->Highest(left + firstX, top + firstY, left + lastX,
                                                top + lastY) +
                                kFloatSlack <
                            depth) {
                        nearer |= tile.masks[k];
                    }
                }
                if ((bits & ~nearer) == 0) {
                    continue;
                }
                // Over a rectangle one plane is highest at a corner.
                if (tile.Single() != nullptr) {
                    return false;
                }
            }
            float unfolded[kTilePixels];
            const float* depths =
                tile.Mixed() ? Depths(index) : (Unfold(index, unfolded), unfolded);
            for (int y = firstY; y <= lastY; ++y) {
                for (int x = firstX; x <= lastX; ++x) {
                    if (!(depths[y * kTileSide + x] < depth)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

void PixelDepths::PaintOver(const PixelBox& area) {
    const PixelBox box = area.Cut({0, 0, m_Width, m_Height});
    const TileRange range = RangeOf(box);
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            const size_t index = static_cast<size_t>(row) * m_Columns + column;
            Tile& tile = m_Tiles[index];
            TilePainted(index, column, row);
            const uint64_t bits = BoxIn(box, column, row).bits;
            // A whole tile lies in a plane at no depth.
            if (bits == kWholeTile) {
                tile = Tile();
                tile.touched = true;
                tile.planes[0] = &kNoDepthPlane;
                tile.masks[0] = kWholeTile;
                m_Whole[index] = &kNoDepthPlane;
                continue;
            }
            if (!tile.Mixed() && AddPlane(tile, kNoDepthPlane, bits, column * kTileSide + 0.5,
                                          row * kTileSide + 0.5) != Added::NoRoom) {
                m_Whole[index] = WholeIn(tile);
                continue;
            }
            m_Whole[index] = nullptr;
            float* depths = tile.Mixed() ? Depths(index) : Unmix(index);
            for (int bit = 0; bit < kTilePixels; ++bit) {
                depths[bit] = (bits >> bit & 1) != 0 ? kNoDepth : depths[bit];
            }
            tile.masks[0] |= bits;
        }
    }
}

} // namespace Brakko
