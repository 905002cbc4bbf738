/*
 * Cuts one loaded image into a grid of textures and draws them side by side as a single picture.
 * Loading computes the grid, has the renderer create a texture per cell, then copies the matching
 * part of the image into each. The tile list is shared by creating, uploading, drawing and
 * releasing, and all of them count on its column-by-column order. Textures go back through the
 * stored renderer, so the object also listens for the frame's shutdown event and lets go of them
 * while that renderer is still there.
 */
#include "frame/BHugeTexture.h"

#include "frame/BRenderer.h"
#include "grafik/ContextDescriptor.h"
#include "grafik/ImageFormatManager.h"
#include "math3d/BTexture.h"

#include <memory>

namespace Brakko {
namespace {

using VQ::Graphic::ContextDescriptor;
using VQ::Graphic::ImageData;

bool IsPaletteFormat(uint32_t format) {
    return format == ImageData::IF_PALETTED_8 || format == ImageData::IF_PALETTED_4 ||
           format == ImageData::IF_PALETTED_1 || format == ImageData::IF_PALETTED_2;
}

} // namespace

BHugeTexture::BHugeTexture(BRenderer* renderer, FrameEvents* producer) {
    Attach(renderer, producer);
}

// The copy takes over the tile size but no tiles, renderer or producer, so two objects do not
// release the same textures. It must be attached and loaded before it has anything to draw.
BHugeTexture::BHugeTexture(const BHugeTexture& other)
    : VQ::EventListener<VQ::Gamebase::tBFrameEvent>(other), m_TileWidth(other.m_TileWidth),
      m_TileHeight(other.m_TileHeight) {}

// After event 8 the producer is forgotten and not touched again.
BHugeTexture::~BHugeTexture() {
    // Needs m_pRenderer, which is null after the shutdown event; the tiles were given back then.
    Release();
    if (m_pProducer != nullptr) {
        m_pProducer->RemoveListener(this);
    }
}

void BHugeTexture::Attach(BRenderer* renderer, FrameEvents* producer) {
    // Leaving the old producer first keeps the object from being registered with two. A null
    // producer just detaches it.
    if (m_pProducer != nullptr) {
        m_pProducer->RemoveListener(this);
    }
    m_pRenderer = renderer;
    m_pProducer = producer;
    if (m_pProducer != nullptr) {
        m_pProducer->AddListener(this);
    }
}

bool BHugeTexture::Load(const char* imageName, int32_t tileWidth, int32_t tileHeight) {
    if (m_pRenderer == nullptr) {
        return false;
    }
    // The old tiles go before the arguments are checked, so a bad size or an unreadable image
    // leaves the object empty, not showing the previous picture.
    Release();
    if (tileWidth <= 0 || tileHeight <= 0 || imageName == nullptr) {
        return false;
    }
    const std::unique_ptr<ImageData> image(
        VQ::Graphic::ImageFormatManager::Instance()->LoadImage(imageName));
    if (image == nullptr) {
        return false;
    }
    m_ImageName = imageName;
    m_TileWidth = tileWidth;
    m_TileHeight = tileHeight;
    // Rounds up: 600 x 300 pixels in tiles of 256 give 599 / 256 + 1 = 3 columns and 299 / 256 + 1
    // = 2 rows. A width of exactly 512 gives 2 columns, with no empty third.
    m_Columns = (image->Width() - 1) / tileWidth + 1;
    m_Rows = (image->Height() - 1) / tileHeight + 1;
    // CreateTiles may stop halfway; Release then returns the textures made so far.
    if (image->Width() <= 0 || image->Height() <= 0 || !CreateTiles(*image)) {
        Release();
        return false;
    }
    Upload(*image);
    return true;
}

// The last column and row are narrower or lower when the image is not a
// multiple of the tile size.
int32_t BHugeTexture::TileSpan(int32_t index, int32_t tile, int32_t whole) const {
    // At a width of 600, column 0 has 600 left and is cut to 256, while column 2 has 600 - 512 =
    // 88.
    const int32_t rest = whole - index * tile;
    return rest < tile ? rest : tile;
}

bool BHugeTexture::CreateTiles(const ImageData& image) {
    for (int32_t i = 0; i < m_Columns; ++i) {
        for (int32_t j = 0; j < m_Rows; ++j) {
            const int32_t w = TileSpan(i, m_TileWidth, image.Width());
            const int32_t h = TileSpan(j, m_TileHeight, image.Height());
            BTexture* texture =
                m_pRenderer->CreateTexture(w, h, static_cast<int>(image.ImageFormat()), 0);
            if (texture == nullptr) {
                return false;
            }
            // Appending column by column puts cell (i, j) at i * m_Rows + j; with 2 rows, cell (2,
            // 1) is entry 5. Upload and Draw use the same formula.
            m_Tiles.emplace_back(texture, 0, 0, w, h, 0);
        }
    }
    return true;
}

// Each tile is copied into a context of the texture's own size, which may
// exceed the tile; only its top-left w x h pixels are filled.
void BHugeTexture::Upload(const ImageData& image) {
    ContextDescriptor source;
    source.SetData(image.Width(), image.Height(), image.BytesPerLine(), image.ImageFormat(),
                   const_cast<uint8_t*>(image.Data()));
    const bool palette = IsPaletteFormat(image.ImageFormat());
    if (palette) {
        source.SetPalette(*image.GetPalette());
    }
    for (int32_t i = 0; i < m_Columns; ++i) {
        for (int32_t j = 0; j < m_Rows; ++j) {
            const TextureSection& tile = m_Tiles[static_cast<size_t>(i * m_Rows + j)];
            ContextDescriptor target;
            if (!target.CreateData(tile.texture->width, tile.texture->height,
                                   image.ImageFormat())) {
                // The tile keeps its place in the grid, only its pixels are not uploaded.
                continue;
            }
            if (palette) {
                target.SetPalette(*image.GetPalette());
            }
            source.CopyArea(i * m_TileWidth, j * m_TileHeight, tile.width, tile.height, 0, 0,
                            &target);
            m_pRenderer->UpdateTexture(tile.texture, &target, 0, 0);
        }
    }
}

void BHugeTexture::Draw(BRenderer* renderer, int32_t x, int32_t y, uint32_t colour) const {
    if (renderer == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_Columns; ++i) {
        for (int32_t j = 0; j < m_Rows; ++j) {
            const size_t index = static_cast<size_t>(i * m_Rows + j);
            // Release empties the list but leaves the column and row counts, so this stops a draw
            // after it from reading past the end.
            if (index >= m_Tiles.size()) {
                return;
            }
            renderer->DrawSection(x + i * m_TileWidth, y + j * m_TileHeight, m_Tiles[index], colour,
                                  -1, -1, -1, 0.0f);
        }
    }
}

void BHugeTexture::Release() {
    if (m_pRenderer == nullptr) {
        return;
    }
    for (const TextureSection& tile : m_Tiles) {
        m_pRenderer->ReleaseTexture(tile.texture);
    }
    m_Tiles.clear();
}

// Leaving the producer from inside its dispatch is safe: it applies the
// removal when the dispatch ends.
bool BHugeTexture::ProcessEvent(const VQ::Gamebase::tBFrameEvent& event) {
    if (event.type == VQ::Gamebase::tBFrameEvent::kSizeChanged) {
        return true;
    }
    if (event.type == VQ::Gamebase::tBFrameEvent::kShuttingDown) {
        Release();
        if (m_pProducer != nullptr) {
            m_pProducer->RemoveListener(this);
        }
        // With both pointers null, a later Release and the destructor have nothing left to do.
        m_pRenderer = nullptr;
        m_pProducer = nullptr;
    }
    return false;
}

} // namespace Brakko
