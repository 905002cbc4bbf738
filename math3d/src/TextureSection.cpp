/*
 * Describes a pixel rectangle of a texture and gives its texture coordinates. The constructor
 * settles the size and calls UpdateUV, which caches the edges; GetCorners then applies the flags
 * to those cached edges. After a change to the rectangle or texture, UpdateUV must run again
 * before GetCorners.
 */
#include "math3d/TextureSection.h"

#include "math3d/BTexture.h"

#include <utility>

TextureSection::TextureSection(BTexture* tex, int px, int py, int w, int h, int f)
    : texture(tex), width(w), height(h), x(px), y(py), uLeft(0.0f), uRight(0.0f), vTop(0.0f),
      vBottom(0.0f), flags(f) {
    // Only -1 for both sizes selects the whole texture; a single -1, or both without a texture,
    // becomes 0.
    if (texture != nullptr && width == -1 && height == -1) {
        width = texture->width;
        height = texture->height;
    }
    if (width == -1) {
        width = 0;
    }
    if (height == -1) {
        height = 0;
    }
    UpdateUV();
}

void TextureSection::UpdateUV() {
    if (texture == nullptr) {
        uLeft = uRight = vTop = vBottom = 0.0f;
        return;
    }
    const auto tw = static_cast<float>(texture->width);
    const auto th = static_cast<float>(texture->height);
    uLeft = static_cast<float>(x) / tw;
    // Added in 64 bits so that x + width cannot overflow int. With x 64, width 128 and a texture
    // 256 wide, u runs from 0.25 to 0.75.
    uRight = static_cast<float>(int64_t{x} + width) / tw;
    vTop = static_cast<float>(y) / th;
    vBottom = static_cast<float>(int64_t{y} + height) / th;
}

void TextureSection::GetCorners(vector2& tl, vector2& tr, vector2& bl, vector2& br) const {
    // Corners in the order tl, tr, bl, br.
    vector2 c[4] = {{uLeft, vTop}, {uRight, vTop}, {uLeft, vBottom}, {uRight, vBottom}};
    if (flags & kMirrorHorizontal) {
        std::swap(c[0].x, c[1].x);
        std::swap(c[2].x, c[3].x);
    }
    if (flags & kMirrorVertical) {
        std::swap(c[0].y, c[2].y);
        std::swap(c[1].y, c[3].y);
    }
    // For each quarter turn, which mirrored corner every output corner takes.
    static constexpr int kTurn[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    // Mirroring comes before turning. Row 1 gives tl the mirrored tr, and tr the mirrored br.
    const int* from = kTurn[flags & kRotationMask];
    tl = c[from[0]];
    tr = c[from[1]];
    bl = c[from[2]];
    br = c[from[3]];
}
