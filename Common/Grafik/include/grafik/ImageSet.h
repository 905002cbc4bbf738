#pragma once

// What the image-file plug-ins hand out: frames of layers of images. Every
// loader makes one frame of one layer; animations save several frames.

#include "grafik/ImageData.h"

#include <cstdint>
#include <vector>

namespace VQ::Graphic {

// Owns its image and its alpha mask.
class ImageSetLayer {
public:
    ImageSetLayer() = default;
    ImageSetLayer(const ImageSetLayer&) = delete;
    ImageSetLayer& operator=(const ImageSetLayer&) = delete;
    ~ImageSetLayer();

    ImageData* image = nullptr;
    ImageData* mask = nullptr;
};

// Owns its layers.
class ImageSetFrame {
public:
    ImageSetFrame() = default;
    ImageSetFrame(const ImageSetFrame&) = delete;
    ImageSetFrame& operator=(const ImageSetFrame&) = delete;
    ~ImageSetFrame();

    std::vector<ImageSetLayer*> layers;
    // How long the frame shows, in milliseconds.
    uint32_t delay = 0;
    uint32_t reserved[4] = {};
};

// Owns its frames.
class ImageSet {
public:
    ImageSet() = default;
    ImageSet(const ImageSet&) = delete;
    ImageSet& operator=(const ImageSet&) = delete;
    ~ImageSet();

    uint32_t FrameCount() const { return static_cast<uint32_t>(m_Frames.size()); }
    // Null for an index out of range.
    ImageSetFrame* Frame(uint32_t index) const;
    ImageData* FrameImage(uint32_t frame, uint32_t layer) const;
    // Hands the layer's image to the caller and leaves null in its place.
    ImageData* DetachImage(uint32_t frame, uint32_t layer);
    // A new last frame of one layer; the set takes over image and mask.
    ImageSetFrame* AddFrame(ImageData* image, ImageData* mask);

    uint32_t reserved = 0;

private:
    ImageSetLayer* Layer(uint32_t frame, uint32_t layer) const;

    std::vector<ImageSetFrame*> m_Frames;
};

} // namespace VQ::Graphic
