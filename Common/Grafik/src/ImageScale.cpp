#include "ImageDraw.h"
#include "PageAccess.h"
#include "foundation/DebugLog.h"
#include "grafik/GFXPage.h"
#include "grafik/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VQ::Graphic {

namespace {

// Far beyond any page, and exact as a float.
constexpr float kWidestRow = 1 << 30;

// The factor of a row: the table read at a position running from phase over
// the rows, wrapped into [0, count), between neighbouring entries.
float FactorOfRow(const float* factors, uint32_t count, float phase, int32_t row, int32_t height) {
    const auto n = static_cast<float>(count);
    float position = height == 1 ? phase
                                 : static_cast<float>(count - 1) * static_cast<float>(row) /
                                           static_cast<float>(height - 1) +
                                       phase;
    position = std::fmod(position, n);
    if (position < 0) {
        position += n;
    }
    const uint32_t k = std::min(static_cast<uint32_t>(position), count - 1);
    const float fraction = position - static_cast<float>(k);
    return factors[k] + (factors[k + 1] - factors[k]) * fraction;
}

// The row about its middle at `factor` times its width; only the page's
// columns are visited, each reading the image column j x step.
void ScaleRow(Image& image, GFXPage& page, int32_t x, int32_t pageRow, int32_t row, float factor) {
    const int32_t imageWidth = image.GetWidth();
    const float wide = std::clamp(static_cast<float>(imageWidth) * factor, -kWidestRow, kWidestRow);
    const auto width = static_cast<int64_t>(wide);
    if (width <= 0) {
        return;
    }
    const float step = static_cast<float>(imageWidth) / static_cast<float>(width);
    // Rounded toward minus infinity, so wider rows start left of x.
    const int64_t start = int64_t{x} + ((int64_t{imageWidth} - width) >> 1);
    const int64_t first = std::max<int64_t>(0, -start);
    const int64_t last = std::min<int64_t>(width, page.GetWidth() - start);
    for (int64_t j = first; j < last; ++j) {
        const auto column = static_cast<int32_t>(
            std::min(static_cast<float>(j) * step, static_cast<float>(imageWidth - 1)));
        std::memcpy(PageAt(page, static_cast<int32_t>(start + j), pageRow),
                    ImageAt(image, column, row), 2);
    }
}

} // namespace

int Image::PutImageScale(GFXPage* page, int32_t x, int32_t y, const float* factors, float phase,
                         uint32_t count, int32_t /*extra*/) {
    if (page == nullptr) {
        LogToViewer("Image.PutImageScale pPage = NULL.");
        return 0;
    }
    if (page->GetDepth() != m_Depth) {
        LogToViewer("Image.PutImageScale Wrong Depth.");
        return 0;
    }
    if (m_Depth == 8 || m_Depth == 24 || m_Depth == 32) {
        LogToViewer("Status: Image.PutImageScale %d Bit gibt's noch nicht.", m_Depth);
        return 1;
    }
    if (m_Depth != 15 && m_Depth != 16) {
        return 1;
    }
    if (m_Pixels == nullptr || factors == nullptr || count == 0 || !std::isfinite(phase)) {
        return 0;
    }
    const PageAccess access(*page);
    if (!access.Ready()) {
        return 0;
    }
    for (int32_t i = 0; i < m_Height; ++i) {
        const int64_t row = int64_t{y} + i;
        const float factor = FactorOfRow(factors, count, phase, i, m_Height);
        if (row >= 0 && row < page->GetHeight() && std::isfinite(factor)) {
            ScaleRow(*this, *page, x, static_cast<int32_t>(row), i, factor);
        }
    }
    return 1;
}

} // namespace VQ::Graphic
