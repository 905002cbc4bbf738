#pragma once

// A rectangle of pixels inside a renderer texture with its texture
// coordinates and a mirror/rotate setting. The renderer plug-in reads it as
// laid out here.

#include "math3d/vector2.h"

#include <cstdint>

struct BTexture;

struct TextureSection {
    // Bits 0-1 rotate by quarter turns, then the two mirrors.
    enum Flags : int32_t { kRotationMask = 3, kMirrorHorizontal = 4, kMirrorVertical = 8 };

    BTexture* texture; // not owned; may be null
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
    float uLeft;
    float uRight;
    float vTop;
    float vBottom;
    int32_t flags;

    // With a texture, w = h = -1 takes the whole texture; a -1 left over
    // becomes 0. The defaults make the empty section.
    explicit TextureSection(BTexture* tex = nullptr, int px = 0, int py = 0, int w = -1, int h = -1,
                            int f = 0);

    // Call again after changing x, y, width or height.
    void UpdateUV();
    // The texture coordinates of a quad's corners, mirrored and rotated.
    void GetCorners(vector2& tl, vector2& tr, vector2& bl, vector2& br) const;
};
