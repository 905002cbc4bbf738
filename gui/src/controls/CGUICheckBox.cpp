/*
 * Implements a check box whose pushed and checked states are style bits. A left press sets the
 * pushed bit, and the release toggles the box if that bit is still set; leaving with the mouse
 * clears it and so cancels the click. Toggling by the user raises an output, while setting the
 * state from code does not. Painting uses the theme's pair of pictures when both exist, and
 * otherwise builds the box and its mark from fills, edges and lines.
 */
#include "gui/CGUICheckBox.h"

#include "SectionDrawing.h"
#include "frame/BRenderer.h"

#include <algorithm>

namespace {

using gui_detail::DrawSectionAt;
using gui_detail::HasTexture;

// Colour indices of the theme.
constexpr uint32_t kWindow = 5;
constexpr uint32_t kWindowText = 8;
constexpr uint32_t kButtonFace = 15;
// A text alignment, not a colour index like the constants above it.
constexpr uint32_t kLeftMiddle = 13;
constexpr int32_t kBoxSize = 20;
constexpr int32_t kCaptionGap = 4;

} // namespace

template <typename Base>
CAbstractCheckBox<Base>::CAbstractCheckBox(int32_t x, int32_t y, int32_t width, int32_t height,
                                           const std::string& caption, uint32_t style, int32_t id)
    : Base(x, y, width, height, caption, id) {
    this->m_Style = style;
    Construct();
}

template <typename Base>
CAbstractCheckBox<Base>::CAbstractCheckBox(int32_t x, int32_t y, int32_t width, int32_t height,
                                           int32_t id)
    : Base(x, y, width, height, id) {
    Construct();
}

template <typename Base> void CAbstractCheckBox<Base>::Construct() {
    this->SetName("CheckBox");
    this->m_Flags |= CComponent::kTabStop;
    this->m_TextAlignment = kLeftMiddle;
    this->UpdateClientRect();
}

template <typename Base> void CAbstractCheckBox<Base>::ApplyChecked(bool checked) {
    const uint32_t bit = kChecked;
    // The first argument holds the bits to add and the second those to remove, so one of the two
    // is always 0.
    this->ModifyStyle(checked ? bit : 0, checked ? 0 : bit);
}

// Raises no OE_ACTIVATED, so a listener that sets the box from its own handler does not trigger
// itself again through this call.
template <typename Base> void CAbstractCheckBox<Base>::SetChecked(bool checked) {
    if (checked != IsChecked()) {
        ApplyChecked(checked);
    }
}

template <typename Base> void CAbstractCheckBox<Base>::Toggle() {
    const bool checked = !IsChecked();
    // The state changes before the output goes out, so a listener that asks the box sees the same
    // value as the 1 or 0 it is sent.
    ApplyChecked(checked);
    this->RaiseOutput(OE_ACTIVATED, checked ? 1 : 0, 0, 0, 0);
}

// A press on a hidden or disabled box is taken and ends there.
template <typename Base> bool CAbstractCheckBox<Base>::ProcessEvent(const CComponentEvent& event) {
    switch (event.type) {
    case CE_MOUSE_LEAVE:
        // No tracking bit is kept, unlike in the button: coming back with the mouse still held
        // does not press the box again, and the release then toggles nothing.
        if (IsPushed()) {
            this->RaiseOutput(OE_RELEASED, 0, 0, 0, 0);
            this->ModifyStyle(0, kPushed);
        }
        break;
    case CE_LBUTTON_DOWN:
        if (!this->IsVisible() || !this->IsEnabled()) {
            return true;
        }
        if (!IsPushed()) {
            this->RaiseOutput(OE_PRESSED, 0, 0, 0, 0);
            this->ModifyStyle(kPushed, 0);
        }
        break;
    case CE_LBUTTON_UP:
        // A release counts only after a press on this box that was not cancelled by leaving.
        if (IsPushed()) {
            Toggle();
            this->ModifyStyle(0, kPushed);
        }
        break;
    default:
        break;
    }
    return Base::ProcessEvent(event);
}

// Gives other sources the template code for this Base, since the member definitions are visible
// only here.
template class CAbstractCheckBox<CGUIComponent>;

CGUICheckBox::CGUICheckBox(int32_t x, int32_t y, int32_t width, int32_t height,
                           const std::string& caption, uint32_t style, int32_t id)
    : CAbstractCheckBox(x, y, width, height, caption, style, id) {}

CGUICheckBox::CGUICheckBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : CAbstractCheckBox(x, y, width, height, id) {}

VQ::ICloneAble* CGUICheckBox::Clone() const {
    auto* copy = new CGUICheckBox(*this);
    copy->SetName("Checkbox");
    return copy;
}

void CGUICheckBox::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    renderer->SetRenderMode(3);
    const TextureSection checked = GetCustomSection(kSectionChecked);
    const TextureSection unchecked = GetCustomSection(kSectionUnchecked);
    const bool themed = HasTexture(checked) && HasTexture(unchecked);
    // Without theme pictures the box leaves at least 2 pixels above and below. A control 20 high
    // gets a box of 16 and a margin of 2; one 30 high gets 20 and 5. With pictures, the height of
    // the checked one sets the size for both states.
    const int32_t size = themed ? checked.height : std::min(kBoxSize, m_Height - 4);
    const int32_t margin = (m_Height - size) / 2;
    const int32_t dx = (m_Style & kBoxOnRight) != 0 ? m_Width - size : 0;
    const Rect box(x + margin + dx, y + margin, size, size);
    DrawCaption(renderer, box, x, y);
    if (themed) {
        // Set again because the caption was drawn in between. The picture already shows the state,
        // so no separate mark follows.
        renderer->SetRenderMode(3);
        DrawSectionAt(renderer, box.left, box.top, IsChecked() ? checked : unchecked);
        return;
    }
    DrawPlainBox(renderer, box);
    if (IsChecked()) {
        DrawCheck(renderer, box, x + dx, y);
    }
}

// Right of the box the caption starts 4 pixels after it, though its width
// leaves only 2; with the box on the right it starts at the client corner.
void CGUICheckBox::DrawCaption(Brakko::BRenderer* renderer, const Rect& box, int32_t x, int32_t y) {
    if (m_pFont == nullptr) {
        return;
    }
    const int32_t size = box.Width();
    // Recovers the margin that DisplayOnPage added to y when it placed the box.
    const int32_t margin = box.top - y;
    const int32_t left = (m_Style & kBoxOnRight) != 0 ? x : x + margin + size + kCaptionGap;
    const Rect area(left, y, m_ClientRect.Width() - margin - size - 2, m_ClientRect.Height());
    // The area already contains x and y, so the origin passed is 0, 0; passing x and y again would
    // shift the text twice.
    DisplayText(renderer, 0, 0, m_Caption, m_TextAlignment, GetColor(kWindowText), &area);
}

void CGUICheckBox::DrawPlainBox(Brakko::BRenderer* renderer, const Rect& box) {
    renderer->SetTexture(0, nullptr);
    renderer->SetRenderMode(2);
    renderer->FillRect(box.left, box.top, box.Width(), box.Height(),
                       GetColor(IsPushed() ? kButtonFace : kWindow), 0, 0, 0, 0.0f);
    DisplayEdge(renderer, kSunken, box);
}

// The theme's mark centred on the height, else a cross from corner to
// corner, both ends included. x already holds the box's shift.
void CGUICheckBox::DrawCheck(Brakko::BRenderer* renderer, const Rect& box, int32_t x, int32_t y) {
    const TextureSection mark = GetCustomSection(kSectionCheck);
    if (HasTexture(mark)) {
        // The same inset serves both directions: a mark 10 high in a control 20 high is drawn 5
        // pixels in and 5 down.
        const int32_t e = (m_Height - mark.height) / 2;
        DrawSectionAt(renderer, x + e, y + e, mark);
        return;
    }
    renderer->SetTexture(0, nullptr);
    const uint32_t colour = GetColor(kWindowText);
    // The right and bottom of the rectangle lie one past its last pixel: a box from 2 with size 16
    // has right 18, and the line ends at 17.
    const int32_t right = box.right - 1;
    const int32_t bottom = box.bottom - 1;
    renderer->DrawLine(Point(box.left, box.top), Point(right, bottom), colour, 0, 0.0f);
    renderer->DrawLine(Point(right, box.top), Point(box.left, bottom), colour, 0, 0.0f);
}
