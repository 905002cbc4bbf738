#include "ImageDraw.h"
#include "PageAccess.h"
#include "PixelBytes.h"
#include "foundation/DebugLog.h"
#include "grafik/GFXPage.h"
#include "grafik/Image.h"
#include "grafik/Palette.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace VQ::Graphic {
namespace {

constexpr uint8_t kTransparentRun = 0x80;
constexpr uint8_t kRunLength = 0x7F;

// Half brightness is (p & H) >> 1.
uint32_t HalfMaskOf(uint32_t depth) { return depth == 15 ? 0x7BDE : 0xF79E; }

// The transparent colour compared with the pixel's own bytes only.
uint32_t KeyOf(const Image& image, uint32_t bytes) {
    return bytes >= 4 ? image.GetNativeTransparentColor()
                      : image.GetNativeTransparentColor() & ((1u << (8 * bytes)) - 1);
}

// The rows of a transparency list: per row a little-endian count and that
// many run bytes, cut where the list ends.
class ListRows {
public:
    explicit ListRows(const Image& owner)
        : m_List(owner.GetCompressList()),
          m_Size(owner.GetCompressListSize() > 0 ? uint32_t(owner.GetCompressListSize()) : 0) {}

    // The runs of the next row; false past the list's end.
    bool Next(const uint8_t*& runs, uint32_t& count) {
        if (m_List == nullptr || m_Size - m_At < 2) {
            return false;
        }
        const uint32_t stated = Load16(m_List + m_At);
        m_At += 2;
        runs = m_List + m_At;
        count = std::min(stated, m_Size - m_At);
        m_At += count;
        return true;
    }

private:
    const uint8_t* m_List;
    uint32_t m_Size;
    uint32_t m_At = 0;
};

// Calls run (visible row, visible column, pixels) for the part of every
// opaque run of `owner`'s list that lies inside the visible area. A run of
// length 0 covers the owner's width.
template <typename Run> void ForEachOpaqueRun(const Image& owner, const Visible& v, Run run) {
    ListRows rows(owner);
    const uint8_t* runs = nullptr;
    uint32_t count = 0;
    for (int32_t i = 0; i < v.skipY; ++i) {
        if (!rows.Next(runs, count)) {
            return;
        }
    }
    for (int32_t i = 0; i < v.height && rows.Next(runs, count); ++i) {
        int32_t left = v.skipX;
        int32_t column = 0;
        for (uint32_t k = 0; k < count && column < v.width; ++k) {
            const int32_t length = runs[k] & kRunLength;
            int32_t part = length == 0 ? owner.GetWidth() : length;
            if (left >= part) {
                left -= part;
                continue;
            }
            part = std::min(part - left, v.width - column);
            left = 0;
            if ((runs[k] & kTransparentRun) == 0) {
                run(i, column, part);
            }
            column += part;
        }
    }
}

// Calls pixel (page pixel, image column, image row) for every visible pixel.
// Mirrored, visible column j takes image column width - 1 - skipX - j and
// row i image row height - 1 - skipY - i, so the cut-off part is counted
// from the same edge as without mirroring.
template <typename Pixel>
void ForEachPixel(GFXPage& page, const Image& image, const Visible& v, uint32_t flags,
                  Pixel pixel) {
    const bool mirrorX = (flags & Image::PI_MIRROR_X) != 0;
    const bool mirrorY = (flags & Image::PI_MIRROR_Y) != 0;
    const uint32_t bytes = PixelBytesOf(page.GetDepth());
    for (int32_t i = 0; i < v.height; ++i) {
        const int32_t row = mirrorY ? image.GetHeight() - 1 - v.skipY - i : v.skipY + i;
        uint8_t* to = PageAt(page, v.x, v.y + i);
        for (int32_t j = 0; j < v.width; ++j, to += bytes) {
            pixel(to, mirrorX ? image.GetWidth() - 1 - v.skipX - j : v.skipX + j, row);
        }
    }
}

// A colour field: its shift and its largest value.
struct Field {
    int shift;
    uint32_t max;
};
using Fields = std::array<Field, 3>;
constexpr Fields kFields555{{{10, 0x1F}, {5, 0x1F}, {0, 0x1F}}};
constexpr Fields kFields565{{{11, 0x1F}, {5, 0x3F}, {0, 0x1F}}};
// Blue, green and red bytes from the low byte up.
constexpr Fields kColourBytes{{{0, 0xFF}, {8, 0xFF}, {16, 0xFF}}};

// Each field of `over` weighted a / 32 against `under`.
uint32_t Mix32(uint32_t over, uint32_t under, uint32_t a, const Fields& fields) {
    uint32_t result = 0;
    for (const Field& f : fields) {
        const uint32_t c =
            ((over >> f.shift & f.max) * a + (under >> f.shift & f.max) * (32 - a)) / 32;
        result |= c << f.shift;
    }
    return result;
}

// Image pixels over the page weighted by mask / 8 in 32nds; the 5-6-5 form
// loses the lowest bit of the blended green.
void PutAlphaMaskSector(uint8_t* page, const uint8_t* image, const uint8_t* mask, int32_t count,
                        uint32_t imageDepth) {
    if (imageDepth != 15 && imageDepth != 16) {
        LogToViewer("Fehler: Image.PutAlphaMaskSector Unsupported Imageformat for Operation.");
        return;
    }
    const Fields& fields = imageDepth == 16 ? kFields565 : kFields555;
    const uint32_t lostGreen = imageDepth == 16 ? 0x20 : 0;
    for (int32_t k = 0; k < count; ++k, page += 2, image += 2) {
        const uint32_t mixed = Mix32(Load16(image), Load16(page), mask[k] / 8u, fields);
        Store16(page, mixed & ~lostGreen);
    }
}

// The colour over the page weighted by alpha / 8 in 32nds where alpha is
// above 7; a fourth byte of the page pixel stays.
void PutAlphaSector(uint8_t* page, const uint8_t* alpha, int32_t count, uint32_t colour,
                    uint32_t depth) {
    if (depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        LogToViewer("Fehler: Image.PutAlphaSector Unsupported Imageformat for Operation.");
        return;
    }
    const Fields& fields = depth == 16 ? kFields565 : depth == 15 ? kFields555 : kColourBytes;
    const uint32_t bytes = PixelBytesOf(depth);
    for (int32_t k = 0; k < count; ++k, page += bytes) {
        if (alpha[k] <= 7) {
            continue;
        }
        if (bytes == 2) {
            Store16(page, Mix32(colour, Load16(page), alpha[k] / 8u, fields));
        } else {
            Store24(page, Mix32(colour, Load24(page), alpha[k] / 8u, fields));
        }
    }
}

// One draw of an image onto a locked page, the visible part worked out.
class Draw {
public:
    Draw(Image& image, GFXPage& page, const Visible& visible, uint32_t flags, Image* mask)
        : m_Image(image), m_Page(page), m_Visible(visible), m_Flags(flags), m_Mask(mask) {}

    void ByPageDepth() {
        switch (m_Page.GetDepth()) {
        case 1:
        case 4:
            SubBytes();
            break;
        case 8:
            Bytes();
            break;
        case 15:
        case 16:
            Words();
            break;
        case 24:
        case 32:
            ColourBytes();
            break;
        default:
            LogToViewer("Fehler: Image.PutImage Unsupported Format %lu.",
                        static_cast<unsigned long>(m_Image.GetDepth()));
            break;
        }
    }

private:
    bool Has(uint32_t flag) const { return (m_Flags & flag) != 0; }
    uint8_t* ImageFor(int32_t column, int32_t row) const {
        return ImageAt(m_Image, m_Visible.skipX + column, m_Visible.skipY + row);
    }
    uint8_t* PageFor(int32_t column, int32_t row) const {
        return PageAt(m_Page, m_Visible.x + column, m_Visible.y + row);
    }

    // Bits are not shifted inside bytes: each row copies whole bytes. At one
    // bit, the bytes that hold visible columns on both sides; at four, half
    // the visible width.
    void SubBytes() {
        const int depth = m_Page.GetDepth();
        if (Has(Image::PI_COMPRESSED)) {
            LogToViewer("%d-bit-Compressed not supported yet\n", depth);
            return;
        }
        if (Has(Image::PI_TRANSPARENT)) {
            LogToViewer("%d-bit transparent not supported yet\n", depth);
            return;
        }
        const Visible& v = m_Visible;
        const int64_t imageDepth = m_Image.GetDepth();
        const int64_t from = v.skipX * imageDepth / 8;
        const int64_t to = int64_t{v.x} * depth / 8;
        int64_t bytes = v.width / 2;
        if (depth == 1) {
            const int64_t imageBytes =
                ((v.skipX + int64_t{v.width}) * imageDepth - 1) / 8 - from + 1;
            const int64_t pageBytes = (int64_t{v.x} + v.width - 1) / 8 - to + 1;
            bytes = std::min(imageBytes, pageBytes);
        }
        for (int32_t i = 0; i < v.height; ++i) {
            std::memcpy(m_Page.GetData() + std::ptrdiff_t{v.y + i} * m_Page.GetPitch() + to,
                        m_Image.GetData() + std::ptrdiff_t{v.skipY + i} * m_Image.GetLineBytes() +
                            from,
                        static_cast<size_t>(bytes));
        }
    }

    void Bytes() {
        if (Has(Image::PI_COMPRESSED)) {
            PutCompressed(1);
        } else if (Has(Image::PI_TRANSPARENT)) {
            Keyed(1);
        } else {
            PutRows(1);
        }
    }

    void Words() {
        if (Has(Image::PI_COMPRESSED)) {
            PutCompressed(2);
        } else if (Has(Image::PI_ALPHA_COLOR)) {
            PutCompressedAlpha();
        } else if (Has(Image::PI_ALPHA_MASK)) {
            PutCompressedAlphaMask();
        } else if (!Has(Image::PI_TRANSPARENT)) {
            PutRows(2);
        } else if (Has(Image::PI_SHADOW_MASK)) {
            Shadow();
        } else if (Has(Image::PI_HALF_BLEND)) {
            HalfBlend();
        } else {
            Keyed(2);
        }
    }

    void ColourBytes() {
        const uint32_t bytes = PixelBytesOf(m_Page.GetDepth());
        if (Has(Image::PI_COMPRESSED)) {
            PutCompressed(bytes);
        } else if (!Has(Image::PI_TRANSPARENT)) {
            if (Has(Image::PI_ALPHA_COLOR)) {
                PutCompressedAlpha();
            } else {
                PutRows(bytes);
            }
        } else if (Has(Image::PI_SHADOW_MASK)) {
            LogToViewer("Status: Image.PutImage Baustelle.");
        } else {
            Keyed(bytes);
        }
    }

    void PutRows(uint32_t bytes) {
        for (int32_t i = 0; i < m_Visible.height; ++i) {
            std::memcpy(PageFor(0, i), ImageFor(0, i), size_t{bytes} * m_Visible.width);
        }
    }

    void PutCompressed(uint32_t bytes) {
        if (m_Image.GetCompressList() == nullptr) {
            LogToViewer("Fehler: Image.PutCompressed No CompressList found.");
            return;
        }
        ForEachOpaqueRun(m_Image, m_Visible, [&](int32_t i, int32_t column, int32_t count) {
            std::memcpy(PageFor(column, i), ImageFor(column, i), size_t{bytes} * count);
        });
    }

    // Over the mask's own list, with the mask bytes at the image position.
    void PutCompressedAlphaMask() {
        if (m_Mask == nullptr) {
            LogToViewer("Fehler: Image.PutCompressedAlphaMask No MaskImage found.");
            return;
        }
        if (m_Mask->GetCompressList() == nullptr) {
            LogToViewer("Fehler: Image.PutCompressedAlphaMask No CompressList found.");
            return;
        }
        if (m_Mask->GetDepth() != 8 || !MaskCovers()) {
            LogToViewer("Fehler: Image.PutImage MaskImage size does not match");
            return;
        }
        const Visible& v = m_Visible;
        ForEachOpaqueRun(*m_Mask, v, [&](int32_t i, int32_t column, int32_t count) {
            PutAlphaMaskSector(PageFor(column, i), ImageFor(column, i),
                               ImageAt(*m_Mask, v.skipX + column, v.skipY + i), count,
                               m_Image.GetDepth());
        });
    }

    // The image's bytes, one a pixel, are the alpha of the mask's
    // transparent colour.
    void PutCompressedAlpha() {
        const uint32_t colour = m_Mask != nullptr ? m_Mask->GetNativeTransparentColor() : 0;
        if (m_Image.GetCompressList() == nullptr) {
            LogToViewer("Fehler: Image.PutCompressedAlpha No CompressList found.");
            return;
        }
        ForEachOpaqueRun(m_Image, m_Visible, [&](int32_t i, int32_t column, int32_t count) {
            PutAlphaSector(PageFor(column, i), ImageFor(0, i) + column, count, colour,
                           m_Page.GetDepth());
        });
    }

    bool MaskCovers() const {
        return m_Mask->GetWidth() >= m_Image.GetWidth() &&
               m_Mask->GetHeight() >= m_Image.GetHeight();
    }

    template <typename Pixel> void EachPixel(Pixel pixel) {
        ForEachPixel(m_Page, m_Image, m_Visible, m_Flags,
                     [&](uint8_t* to, int32_t column, int32_t row) {
                         pixel(to, ImageAt(m_Image, column, row), column, row);
                     });
    }

    void Keyed(uint32_t bytes) {
        const uint32_t key = KeyOf(m_Image, bytes);
        EachPixel([&](uint8_t* to, const uint8_t* from, int32_t, int32_t) {
            if (LoadPixelBytes(from, bytes) != key) {
                std::memcpy(to, from, bytes);
            }
        });
    }

    // Half brightness where the mask, walked at the same positions, is not
    // its transparent colour.
    void Shadow() {
        const uint8_t depth = m_Page.GetDepth();
        if (m_Mask == nullptr) {
            LogToViewer("Fehler: Image.PutImage No MaskImage found for Mask Operation.");
            return;
        }
        if (m_Mask->GetDepth() != depth) {
            m_Mask->Convert(depth, nullptr);
        }
        if (m_Mask->GetDepth() != depth) {
            LogToViewer("Fehler: Image.PutImage MaskImage depth does not match");
            return;
        }
        if (!MaskCovers()) {
            LogToViewer("Fehler: Image.PutImage MaskImage size does not match");
            return;
        }
        const uint32_t key = KeyOf(m_Image, 2);
        const uint32_t maskKey = KeyOf(*m_Mask, 2);
        const uint32_t half = HalfMaskOf(depth);
        EachPixel([&](uint8_t* to, const uint8_t* from, int32_t column, int32_t row) {
            const uint32_t p = Load16(from);
            if (p != key) {
                const bool open = Load16(ImageAt(*m_Mask, column, row)) == maskKey;
                Store16(to, open ? p : (p & half) >> 1);
            }
        });
    }

    void HalfBlend() {
        const uint32_t key = KeyOf(m_Image, 2);
        const uint32_t half = HalfMaskOf(m_Page.GetDepth());
        EachPixel([&](uint8_t* to, const uint8_t* from, int32_t, int32_t) {
            const uint32_t p = Load16(from);
            if (p != key) {
                Store16(to, ((p & half) + (Load16(to) & half)) >> 1);
            }
        });
    }

    Image& m_Image;
    GFXPage& m_Page;
    const Visible& m_Visible;
    uint32_t m_Flags;
    Image* m_Mask;
};

// Converts the image for good to the page's depth unless it has it or is
// the 8-bit alpha of a plain PI_ALPHA_COLOR draw. Palette depths take their
// colours from a grey ramp, or on an 8-bit page from the page.
bool TakePageDepth(Image& image, GFXPage& page, uint32_t flags) {
    const uint8_t depth = page.GetDepth();
    if (depth == image.GetDepth() || (flags == Image::PI_ALPHA_COLOR && image.GetDepth() == 8)) {
        return true;
    }
    // A copy: the ramp is one object that every caller shares.
    Palette palette(*Palette::GreyPalette(256));
    if (depth == 8) {
        page.GetPalette(palette);
    }
    if (image.Convert(depth, &palette) == 1) {
        return true;
    }
    LogToViewer("Image.PutImage: Depth %u is not equal to actual screen %d.",
                static_cast<unsigned>(image.GetDepth()), static_cast<int>(depth));
    return false;
}

bool CutAtClip(const GFXPage& page, int64_t x, int64_t y, const Image& image, Visible& visible) {
    return CutImage(page, x, y, image, page.GetClipLeft(), page.GetClipTop(), page.GetClipRight(),
                    page.GetClipBottom(), visible);
}

} // namespace

int Image::PutImage(GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* mask) {
    if (m_Pixels == nullptr) {
        return 0;
    }
    if (page == nullptr) {
        LogToViewer("Image.PutImage: pPage = NULL");
        return 0;
    }
    if (!TakePageDepth(*this, *page, flags)) {
        return 0;
    }
    if (flags == PI_AUTO) {
        flags = m_List != nullptr ? uint32_t{PI_COMPRESSED} : 0u;
    }
    Visible visible{};
    if (!CutAtClip(*page, int64_t{x} + page->GetOriginX(), int64_t{y} + page->GetOriginY(), *this,
                   visible)) {
        return 1;
    }
    const PageAccess access(*page);
    if (!access.Ready()) {
        return 0;
    }
    Draw(*this, *page, visible, flags, mask).ByPageDepth();
    return 1;
}

int Image::PutImageReplaceColor(GFXPage* page, int32_t x, int32_t y, uint32_t from, uint8_t to) {
    if (page == nullptr) {
        LogToViewer("Image.PutImageReplaceColor: pPage = NULL");
        return 0;
    }
    Visible visible{};
    if (page->GetDepth() != m_Depth || m_Pixels == nullptr ||
        !CutAtClip(*page, x, y, *this, visible)) {
        return 0;
    }
    if (m_Depth != 8) {
        return 1;
    }
    const PageAccess access(*page);
    if (!access.Ready()) {
        return 0;
    }
    ForEachPixel(*page, *this, visible, 0, [&](uint8_t* pixel, int32_t column, int32_t row) {
        const uint8_t value = *ImageAt(*this, column, row);
        if (value != m_TransparentColor) {
            *pixel = value == from ? to : value;
        }
    });
    return 1;
}

} // namespace VQ::Graphic
