#pragma once

// An image larger than one renderer texture, cut into tiles of a fixed size,
// one renderer texture each, drawn side by side as one picture. It listens
// to the frame's events so that it gives its textures back before the
// renderer goes (event 8).

#include "foundation/EventListener.h"
#include "foundation/EventProducer.h"
#include "frame/tBFrameEvent.h"
#include "math3d/TextureSection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VQ::Graphic {
class ImageData;
}

namespace Brakko {

class BRenderer;

class BHugeTexture : public VQ::EventListener<VQ::Gamebase::tBFrameEvent> {
public:
    using FrameEvents = VQ::IEventProducer<VQ::Gamebase::tBFrameEvent>;

    BHugeTexture(BRenderer* renderer, FrameEvents* producer);
    // Keeps only the tile size: a copy holds no textures, so that each is
    // given back once; it attaches and loads on its own.
    BHugeTexture(const BHugeTexture& other);
    BHugeTexture& operator=(const BHugeTexture&) = delete;
    ~BHugeTexture() override;

    void Attach(BRenderer* renderer, FrameEvents* producer);
    // Releases the tiles held, then loads the image in tiles of that size.
    // False without a renderer, for a tile size <= 0, an image that does not
    // load or a texture the renderer refuses (no tile is left then).
    bool Load(const char* imageName, int32_t tileWidth, int32_t tileHeight);
    void Draw(BRenderer* renderer, int32_t x, int32_t y, uint32_t colour) const;
    // Without a renderer the tiles stay.
    void Release();

    // Tile (i, j), column i, row j, is Tiles()[i * Rows() + j].
    const std::vector<TextureSection>& Tiles() const { return m_Tiles; }
    int32_t Columns() const { return m_Columns; }
    int32_t Rows() const { return m_Rows; }
    int32_t TileWidth() const { return m_TileWidth; }
    int32_t TileHeight() const { return m_TileHeight; }
    const std::string& ImageName() const { return m_ImageName; }
    BRenderer* Renderer() const { return m_pRenderer; }
    FrameEvents* Producer() const { return m_pProducer; }

    // 4 answers true; 8 releases, leaves the producer and forgets both.
    bool ProcessEvent(const VQ::Gamebase::tBFrameEvent& event) override;

private:
    bool CreateTiles(const VQ::Graphic::ImageData& image);
    void Upload(const VQ::Graphic::ImageData& image);
    int32_t TileSpan(int32_t index, int32_t tile, int32_t whole) const;

    std::vector<TextureSection> m_Tiles;
    BRenderer* m_pRenderer = nullptr;
    FrameEvents* m_pProducer = nullptr;
    std::string m_ImageName;
    int32_t m_TileWidth = 0;
    int32_t m_TileHeight = 0;
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;
};

} // namespace Brakko
