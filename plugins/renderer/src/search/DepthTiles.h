#pragma once

// The coarser picture of the target's depths that the search of tiles
// paints (see PerTileSearch.h): per tile of 8 x 8 pixels, the pixels painted
// by quads so far and the depth behind which the whole tile is hidden.
// Once quads nearer than a depth cover a whole tile, nothing farther can
// show there. At the frame's end, opaque pixel draws after every 3D draw
// paint too, nearer than any depth.

#include "QuadOutline.h"
#include "TileBits.h"
#include "draws/PixelBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brakko {

class DepthTiles {
public:
    void Reset(int width, int height);
    // Every pixel of the box lies in a tile hidden nearer than `depth`.
    bool Hides(const PixelBox& box, float depth) const;
    // The pixel centres kPaintedInside inside the quad's edges, cut to
    // `scissor`, at the most depth its triangles give over each tile.
    void Paint(const QuadOutline& quad, const PixelBox& scissor);
    // The box painted over at no depth at all: whatever lay there is gone.
    void PaintOver(const PixelBox& box);

private:
    struct Tile {
        // Pixels beyond the target's edge, which count as painted.
        uint64_t outside = 0;
        uint64_t painted = 0;
        // The farthest depth of the quads painted since the tile was last
        // wholly covered.
        float paintedDepth = kNoDepth;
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
