/*
 * Builds, clones and paints the concrete list box on top of the abstract one. A page is laid down
 * in layers: the window colour, the bars behind the selected and the hot row, then the texts.
 * Scrolling enters through m_FirstItem alone, which bars and texts subtract from an item's index
 * to get its row.
 */
#include "gui/CGUIListBox.h"

#include "frame/BRenderer.h"

template class CAbstractListBox<CGUIComponent, CGUIScrollBar>;

namespace {

// Own colour indices.
constexpr uint32_t kWindow = 5;
constexpr uint32_t kWindowText = 8;
constexpr uint32_t kHighlight = 13;
constexpr uint32_t kHighlightText = 14;
constexpr uint32_t kHotlight = 25;
// Left and centred vertically.
constexpr uint32_t kItemAlignment = 13;
constexpr int32_t kRowHeight = 16;

} // namespace

CGUIListBox::CGUIListBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id,
                         uint32_t style)
    : CAbstractListBox(x, y, width, height, style, id) {
    m_RowHeight = kRowHeight;
    ModifyEdge(kSunken, 0);
    UpdateClientRect();
    SetSize(width, height);
}

VQ::ICloneAble* CGUIListBox::Clone() const {
    auto* copy = new CGUIListBox(*this);
    copy->SetName("ListBox");
    return copy;
}

// Highlights lie one row per item below the first shown, whatever the
// columns.
void CGUIListBox::FillRow(Brakko::BRenderer* renderer, int32_t x, int32_t y, int32_t index,
                          uint32_t colour) {
    // With m_FirstItem at 3 and rows of 16 pixels, item 5 is filled from y + 32.
    renderer->FillRect(x, y + (index - m_FirstItem) * m_RowHeight, ListWidth(), m_RowHeight,
                       GetColor(colour), 0, 0, 0, 0.0f);
}

void CGUIListBox::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    renderer->SetTexture(0, nullptr);
    if ((m_Edge & kNoBackground) == 0) {
        renderer->FillRect(x, y, m_Width, m_Height, GetColor(kWindow), 0, 0, 0, 0.0f);
    }
    // Without a font the box shows its background but neither bars nor texts.
    if (m_pFont == nullptr) {
        return;
    }
    const bool showHot = (m_Style & kNoHotHighlight) == 0;
    if (m_SelectedItem != -1) {
        FillRow(renderer, x, y, m_SelectedItem, kHighlight);
    }
    // Drawn after the selection, so an item that is both ends up in the hot colour.
    if (m_HotItem != -1 && showHot) {
        FillRow(renderer, x, y, m_HotItem, kHotlight);
    }
    renderer->SetRenderMode(3);
    for (int32_t index = 0; index < GetCount(); ++index) {
        const int32_t rowY = (index - m_FirstItem) * m_RowHeight;
        if (rowY >= m_Height) {
            break;
        }
        Rect cell;
        // Items scrolled off above the box have a negative rowY and are passed over, not ended on,
        // since later ones may show.
        if (rowY < 0 || !GetItemRect(index, cell)) {
            continue;
        }
        const bool lit = index == m_SelectedItem || (showHot && index == m_HotItem);
        DisplayText(renderer, x, y, m_Items[static_cast<size_t>(index)].text, kItemAlignment,
                    GetColor(lit ? kHighlightText : kWindowText), &cell);
    }
}
