/*
 * Copies pixels from a page back into an image, either an existing one or one created first in the
 * page's depth. Only the part that overlaps the page is copied.
 */
#include "ImageDraw.h"
#include "PageAccess.h"
#include "foundation/DebugLog.h"
#include "grafik/GFXPage.h"
#include "grafik/Image.h"

#include <cstring>
#include <limits>

namespace VQ::Graphic {

namespace {

// 15 and 16 bits hold pixels of one size: the image takes the page's label.
bool SameSize(uint8_t imageDepth, uint8_t pageDepth) {
    return (imageDepth == 15 && pageDepth == 16) || (imageDepth == 16 && pageDepth == 15);
}

} // namespace

int Image::GetImage(GFXPage* page, int32_t x, int32_t y) {
    if (m_Pixels == nullptr || page == nullptr) {
        return 0;
    }
    const uint8_t depth = page->GetDepth();
    if (depth != m_Depth && !SameSize(m_Depth, depth)) {
        LogToViewer("Image::GetImage Depth %u is not equal to actual screen.",
                    static_cast<unsigned>(m_Depth));
        return 0;
    }
    Visible visible{};
    // Cut at the page's edges, not its clip rectangle. A 10 pixel wide image at x = -3 gets skipX
    // 3 and width 7, so its columns 0 to 2 keep their old pixels.
    if (!CutImage(*page, x, y, *this, 0, 0, page->GetWidth() - 1, page->GetHeight() - 1, visible)) {
        return 0;
    }
    const uint32_t bytes = GetFaktor(depth);
    if (bytes == 0) {
        return 0;
    }
    const PageAccess access(*page);
    if (!access.Ready()) {
        return 0;
    }
    // Relabelled only once the page is ready, so an earlier failure leaves the depth as it was.
    m_Depth = depth;
    for (int32_t i = 0; i < visible.height; ++i) {
        std::memcpy(ImageAt(*this, visible.skipX, visible.skipY + i),
                    PageAt(*page, visible.x, visible.y + i), size_t{bytes} * visible.width);
    }
    return 1;
}

int Image::GetNewImage(GFXPage* page, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (page == nullptr) {
        LogToViewer("Fehler: Image.GetNewImage No ActualPage.");
        return 0;
    }
    constexpr int32_t kMaxSide = std::numeric_limits<uint16_t>::max();
    // Sides are checked before the casts, as 65537 would otherwise wrap to 1.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        !Create(static_cast<uint16_t>(width), static_cast<uint16_t>(height), page->GetDepth(),
                nullptr, 0)) {
        return 0;
    }
    // The result is ignored: 1 means the image was created, even if it lies wholly off the page.
    GetImage(page, x, y);
    return 1;
}

} // namespace VQ::Graphic
