#pragma once

// A three-dimensional array of tiles with indexed access: x runs fastest,
// then y, then z. The level is one; its file stores the array as one block.

#include "foundation/DebugLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace VQ::Gamebase {

// Extents beyond these are refused: they keep the cell count, and with it
// the level file's 32-bit block size, far inside what can be allocated.
inline constexpr int64_t kMaxTileExtent = 4096;
inline constexpr int64_t kMaxTileCells = int64_t{1} << 24;

inline bool IsTileGridSizeValid(int64_t width, int64_t height, int64_t depth) {
    const auto inRange = [](int64_t extent) { return extent >= 0 && extent <= kMaxTileExtent; };
    return inRange(width) && inRange(height) && inRange(depth) &&
           width * height * depth <= kMaxTileCells;
}

template <typename T> class TileLayer3D {
public:
    TileLayer3D() = default;
    TileLayer3D(const TileLayer3D&) = delete;
    TileLayer3D& operator=(const TileLayer3D&) = delete;
    virtual ~TileLayer3D() = default;

    // Out-of-range extents leave an empty 0 x 0 x 0 grid, as does a failed
    // allocation; both are logged.
    virtual void Create(int width, int height, int depth, const std::string& name) {
        m_pTiles.reset();
        m_Name = name;
        m_Width = m_Height = m_Depth = 0;
        if (!IsTileGridSizeValid(width, height, depth)) {
            LogToViewer("TileLayer3D::Create Invalid size %d x %d x %d", width, height, depth);
            return;
        }
        std::unique_ptr<T[]> tiles;
        if (!Allocate(width, height, depth, tiles)) {
            LogToViewer("TileLayer3D::Create Out of memory for %d x %d x %d", width, height, depth);
            return;
        }
        m_pTiles = std::move(tiles);
        m_Width = width;
        m_Height = height;
        m_Depth = depth;
        Fill(m_DefaultTile);
    }

    virtual void Fill(const T& tile) {
        for (size_t i = 0; m_pTiles && i < CellCount(); ++i) {
            m_pTiles[i] = tile;
        }
    }

    virtual void SetTile(int x, int y, int z, const T& tile) {
        if (m_pTiles && IsInside(x, y, z)) {
            m_pTiles[Index(x, y, z)] = tile;
        }
    }

    // Outside the grid the default tile itself is handed out, writable.
    virtual T& GetTile(int x, int y, int z) {
        if (!m_pTiles) {
            return m_DefaultTile;
        }
        if (m_Wrap) {
            if (m_Width == 0 || m_Height == 0 || m_Depth == 0) {
                return m_DefaultTile;
            }
            return m_pTiles[Index(Wrapped(x, m_Width), Wrapped(y, m_Height), Wrapped(z, m_Depth))];
        }
        if (!IsInside(x, y, z)) {
            return m_DefaultTile;
        }
        return m_pTiles[Index(x, y, z)];
    }

    // Keeps the overlapping cells at their (x, y, z); new cells get the
    // default tile. Sizes of 0 or less, or all three unchanged, do nothing.
    virtual void Resize(int width, int height, int depth) {
        if (width <= 0 || height <= 0 || depth <= 0 ||
            (width == m_Width && height == m_Height && depth == m_Depth)) {
            return;
        }
        if (!IsTileGridSizeValid(width, height, depth)) {
            LogToViewer("TileLayer3D::Resize Invalid size %d x %d x %d", width, height, depth);
            return;
        }
        std::unique_ptr<T[]> tiles;
        if (!Allocate(width, height, depth, tiles)) {
            LogToViewer("TileLayer3D::Resize Out of memory for %d x %d x %d", width, height, depth);
            return;
        }
        std::unique_ptr<T[]> old = std::exchange(m_pTiles, std::move(tiles));
        const int oldWidth = std::exchange(m_Width, width);
        const int oldHeight = std::exchange(m_Height, height);
        const int oldDepth = std::exchange(m_Depth, depth);
        Fill(m_DefaultTile);
        for (int z = 0; old && z < std::min(oldDepth, depth); ++z) {
            for (int y = 0; y < std::min(oldHeight, height); ++y) {
                for (int x = 0; x < std::min(oldWidth, width); ++x) {
                    m_pTiles[Index(x, y, z)] = old[IndexIn(x, y, z, oldWidth, oldHeight)];
                }
            }
        }
    }

    // Existing cells keep their contents.
    virtual void SetDefaultTile(const T& tile) { m_DefaultTile = tile; }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int Depth() const { return m_Depth; }
    bool IsInside(int x, int y, int z) const {
        return x >= 0 && x < m_Width && y >= 0 && y < m_Height && z >= 0 && z < m_Depth;
    }
    T* Data() { return m_pTiles.get(); }
    const T* Data() const { return m_pTiles.get(); }
    size_t DataSize() const { return CellCount() * sizeof(T); }

protected:
    T m_DefaultTile;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    std::string m_Name;
    bool m_Wrap = false;
    std::unique_ptr<T[]> m_pTiles;

private:
    size_t CellCount() const {
        return static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) *
               static_cast<size_t>(m_Depth);
    }
    size_t Index(int x, int y, int z) const { return IndexIn(x, y, z, m_Width, m_Height); }
    static size_t IndexIn(int x, int y, int z, int width, int height) {
        return static_cast<size_t>(x) +
               static_cast<size_t>(width) *
                   (static_cast<size_t>(y) + static_cast<size_t>(height) * static_cast<size_t>(z));
    }
    // The remainder brings any coordinate into range at once, where adding
    // or subtracting the extent one at a time could loop for a long while.
    static int Wrapped(int c, int extent) {
        const int r = c % extent;
        return r < 0 ? r + extent : r;
    }
    // An empty grid has no array; a size the allocator refuses gives false.
    static bool Allocate(int width, int height, int depth, std::unique_ptr<T[]>& tiles) {
        const size_t count =
            static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth);
        if (count == 0) {
            return true;
        }
        tiles.reset(new (std::nothrow) T[count]);
        return tiles != nullptr;
    }
};

} // namespace VQ::Gamebase
