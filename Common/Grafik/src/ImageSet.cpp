/*
 * Holds images as frames of layers and owns them downwards: deleting the set deletes its frames,
 * they delete their layers, and those their image and mask. Lookups return null for an index out
 * of range.
 */
#include "grafik/ImageSet.h"

namespace VQ::Graphic {

ImageSetLayer::~ImageSetLayer() {
    delete image;
    delete mask;
}

ImageSetFrame::~ImageSetFrame() {
    for (ImageSetLayer* layer : layers) {
        delete layer;
    }
}

ImageSet::~ImageSet() {
    for (ImageSetFrame* frame : m_Frames) {
        delete frame;
    }
}

ImageSetFrame* ImageSet::Frame(uint32_t index) const {
    return index < m_Frames.size() ? m_Frames[index] : nullptr;
}

ImageSetLayer* ImageSet::Layer(uint32_t frame, uint32_t layer) const {
    const ImageSetFrame* f = Frame(frame);
    return f != nullptr && layer < f->layers.size() ? f->layers[layer] : nullptr;
}

ImageData* ImageSet::FrameImage(uint32_t frame, uint32_t layer) const {
    const ImageSetLayer* l = Layer(frame, layer);
    return l != nullptr ? l->image : nullptr;
}

ImageData* ImageSet::DetachImage(uint32_t frame, uint32_t layer) {
    ImageSetLayer* l = Layer(frame, layer);
    if (l == nullptr) {
        return nullptr;
    }
    ImageData* image = l->image;
    // Cleared so that the layer's destructor does not delete what the caller now owns. The mask
    // stays with the layer, and a second call returns null.
    l->image = nullptr;
    return image;
}

ImageSetFrame* ImageSet::AddFrame(ImageData* image, ImageData* mask) {
    auto* frame = new ImageSetFrame;
    auto* layer = new ImageSetLayer;
    // From here the layer owns both pointers.
    layer->image = image;
    layer->mask = mask;
    frame->layers.push_back(layer);
    m_Frames.push_back(frame);
    return frame;
}

} // namespace VQ::Graphic
