#pragma once

// A grid of 0x00RRGGBB pixels that the generator draws into and then hands
// to the image writers.

#include "grafik/ImageData.h"

#include <cstdint>
#include <vector>

namespace assetgen {

class Picture {
public:
    Picture(int width, int height, uint32_t fill);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Outside the picture: Get gives 0 and Set does nothing.
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t rgb);
    void Fill(int x, int y, int width, int height, uint32_t rgb);

    // Format 5 (R8G8B8) with packed rows.
    bool ToImageData(VQ::Graphic::ImageData& data) const;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    int m_Width;
    int m_Height;
    std::vector<uint32_t> m_Pixels;
};

} // namespace assetgen
