/*
 * Assembles a combo box from an edit field, a button and a list, and keeps their sizes and fonts
 * in step. The constructor places the parts, and SetChildrenFont then settles the common height.
 * The combo paints nothing itself in DisplayOnPage.
 */
#include "gui/CGUIComboBox.h"

#include "frame/BRenderer.h"

#include <algorithm>

template class CAbstractComboBox<CGUIComponent, CGUIEdit, CGUIButton, CGUIListBox>;

namespace {

constexpr int32_t kPartHeight = 20;
// The tallest letters the parts must show.
constexpr const char* kSample = "\xC4\xD6\xDC"
                                "AOyg,";
// The frame pictures the list does without, in the order they are cleared.
constexpr uint32_t kListFrameSections[] = {0, 2, 1, 6, 5, 7, 3, 4};

} // namespace

CGUIComboBox::CGUIComboBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t comboStyle,
                           int32_t id)
    : CAbstractComboBox(x, y, width, height, comboStyle, id) {
    // Only the client width is used. The height passed in does not last, because the combo is
    // later set to the height of its edit field.
    Rect client;
    GetClientRect(client);
    m_pEdit->SetPosition(0, 0);
    m_pEdit->SetSize(client.Width() - kButtonWidth, kPartHeight);
    m_pEdit->Enable(false);
    m_pButton->SetPosition(client.Width() - kButtonWidth, 0);
    m_pButton->SetSize(kButtonWidth, kPartHeight);
    for (const uint32_t index : kListFrameSections) {
        m_pList->SetSection(index, TextureSection());
    }
    const TextureSection icon = GetCustomSection(kButtonIconSection);
    // The combo's icon replaces the button's text, which would otherwise be drawn beneath it.
    if (icon.texture != nullptr) {
        m_pButton->SetCustomSection(CGUIButton::kSectionIcon, icon);
        m_pButton->SetCaption("");
    }
    SetSize(m_Width, m_pEdit->GetHeight());
    SetChildrenFont(m_pFont);
    UpdateClientRect();
}

VQ::ICloneAble* CGUIComboBox::Clone() const {
    auto* copy = new CGUIComboBox(*this);
    copy->SetName("Combobox");
    return copy;
}

void CGUIComboBox::SetSection(uint32_t index, const TextureSection& section) {
    CGUIComponent::SetSection(index, section);
    // Frame pictures set after construction reach the list too, even those the constructor cleared
    // there.
    m_pList->SetSection(index, section);
}

void CGUIComboBox::DisplayOnPage(Brakko::BRenderer* /*renderer*/, int32_t /*x*/, int32_t /*y*/) {}

void CGUIComboBox::SetChildrenFont(Brakko::BFont* font) {
    SetFont(font);
    // Never below 20: a text height of 16 gives 20, and 26 gives 26. List rows, edit field and
    // button share the result. The sample is split in two literals because a hex escape would
    // swallow the following A as another digit.
    const int32_t height =
        font != nullptr ? std::max(font->TextHeight(kSample), kPartHeight) : kPartHeight;
    m_pEdit->SetSize(m_pEdit->GetWidth(), height);
    m_pList->SetFont(font);
    m_pList->SetItemSize(height, 0);
    m_pEdit->SetFont(font);
    m_pButton->SetFont(font);
    m_pButton->SetSize(m_pButton->GetWidth(), height);
    SetSize(m_Width, m_pEdit->GetHeight());
    UpdateClientRect();
}
