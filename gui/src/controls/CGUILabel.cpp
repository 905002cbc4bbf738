/*
 * Implements a text label that takes no tab stop and shows its caption inside the client area,
 * reduced by four margins. The style chooses between two drawing calls when it is painted.
 */
#include "gui/CGUILabel.h"

#include "frame/BRenderer.h"

namespace {

constexpr uint32_t kWindowText = 8;
constexpr uint32_t kCentred = 15;

} // namespace

// The thin line stays when the theme sets one.
template <typename Base>
CAbstractLabel<Base>::CAbstractLabel(int32_t x, int32_t y, int32_t width, int32_t height,
                                     uint32_t alignment, const std::string& caption, int32_t id)
    : Base(x, y, width, height, caption, id) {
    this->m_TextAlignment = alignment;
    this->SetName("Label");
    // The second argument names the edge bits to remove. The client area is updated afterwards,
    // once edges and flags are settled.
    this->ModifyEdge(0, CComponent::kSunken | CComponent::kRaised);
    this->ModifyFlags(CComponent::kNoClickFocus, CComponent::kTabStop);
    this->UpdateClientRect();
}

template <typename Base>
void CAbstractLabel<Base>::SetTextMargins(int32_t left, int32_t top, int32_t right,
                                          int32_t bottom) {
    // The values are only stored, without a check, and take effect at the next paint.
    m_MarginLeft = left;
    m_MarginTop = top;
    m_MarginRight = right;
    m_MarginBottom = bottom;
}

template <typename Base>
void CAbstractLabel<Base>::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    renderer->SetRenderMode(3);
    if (this->m_pFont == nullptr) {
        return;
    }
    Rect area;
    this->GetClientRect(area);
    // Right and bottom margins are subtracted, so positive values shrink the area on all sides: a
    // client width of 100 with margins 5 and 10 leaves 85.
    area.left += m_MarginLeft;
    area.top += m_MarginTop;
    area.right -= m_MarginRight;
    area.bottom -= m_MarginBottom;
    const uint32_t colour = this->GetColor(kWindowText);
    // Only this branch uses m_TextScale; without kCaptionLines the scale has no effect.
    if ((this->m_Style & kCaptionLines) != 0) {
        this->DisplayCaption(renderer, x, y, this->m_Caption, this->m_TextAlignment, colour, &area,
                             m_TextScale);
    } else {
        this->DisplayText(renderer, x, y, this->m_Caption, this->m_TextAlignment, colour, &area);
    }
}

template class CAbstractLabel<CGUIComponent>;

// Without an alignment argument the text is centred; the other constructor passes the caller's
// alignment on unchanged.
CGUILabel::CGUILabel(int32_t x, int32_t y, int32_t width, int32_t height,
                     const std::string& caption, int32_t id)
    : CAbstractLabel(x, y, width, height, kCentred, caption, id) {}

CGUILabel::CGUILabel(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t alignment,
                     const std::string& caption, int32_t id)
    : CAbstractLabel(x, y, width, height, alignment, caption, id) {}

VQ::ICloneAble* CGUILabel::Clone() const {
    auto* copy = new CGUILabel(*this);
    copy->SetName("Label");
    return copy;
}
