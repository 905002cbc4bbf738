#pragma once

// Theme pictures of the controls: drawn at their own size, untinted.

#include "frame/BRenderer.h"
#include "math3d/TextureSection.h"

namespace gui_detail {

// A custom section counts as there when it has a texture.
inline bool HasTexture(const TextureSection& section) { return section.texture != nullptr; }

inline void DrawSectionAt(Brakko::BRenderer* renderer, int32_t x, int32_t y,
                          const TextureSection& section) {
    renderer->DrawSection(x, y, section, 0xFFFFFFFF, -1, -1, -1, 0.0f);
}

} // namespace gui_detail
