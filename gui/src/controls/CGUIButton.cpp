/*
 * Implements a push button worked by mouse or keyboard. The template half turns input events into
 * pressed, released and activated outputs and keeps its state in style bits, which the concrete
 * class reads when it paints. A mouse press sets the pushed and tracking bits and takes the
 * capture. Leaving clears only the pushed bit, so coming back presses again, and button-up then
 * decides between a click and a release.
 */
#include "gui/CGUIButton.h"

#include "SectionDrawing.h"
#include "frame/BRenderer.h"

namespace {

using gui_detail::DrawSectionAt;
using gui_detail::HasTexture;

constexpr uint32_t kFrameEdges = CComponent::kSunken | CComponent::kThin | CComponent::kRaised;
// Colour indices of the theme.
constexpr uint32_t kBackgroundColor = 1;
constexpr uint32_t kWindowText = 8;
constexpr uint32_t kHighlightText = 14;
constexpr uint32_t kButtonFace = 15;
constexpr uint32_t kButtonText = 18;
// Has the same number as kButtonFace but is no colour index: it is used as a text alignment.
constexpr uint32_t kCentred = 15;

} // namespace

template <typename Base>
CAbstractButton<Base>::CAbstractButton(int32_t x, int32_t y, int32_t width, int32_t height,
                                       const std::string& caption, int32_t id, uint32_t style)
    : Base(x, y, width, height, caption, id) {
    // Must be stored before Construct, which reads kFlat from it.
    this->m_Style = style;
    Construct();
}

template <typename Base>
CAbstractButton<Base>::CAbstractButton(int32_t x, int32_t y, int32_t width, int32_t height,
                                       int32_t id, uint32_t style)
    : Base(x, y, width, height, id) {
    this->m_Style = style;
    Construct();
}

template <typename Base> void CAbstractButton<Base>::Construct() {
    this->SetName("Button");
    this->m_Flags |= CComponent::kTabStop;
    this->m_TextAlignment = kCentred;
    if ((this->m_Style & kFlat) != 0) {
        this->ModifyEdge(0, kFrameEdges);
    }
    this->UpdateClientRect();
    this->SetColor(kBackgroundColor, this->GetSystemColor(kButtonFace), false);
}

template <typename Base> void CAbstractButton<Base>::Report(int32_t type) {
    this->RaiseOutput(type, m_Value, 0, 0, 0);
}

// Mouse, Space and Return clicks all come through here. The event goes to the button's own
// ProcessEvent, which raises OE_ACTIVATED and then hands it to the base.
template <typename Base> void CAbstractButton<Base>::Click() {
    this->ProcessEvent(CComponentEvent(CE_BUTTON_CLICKED, this));
}

// Coming back while held presses again; the entered bit comes back with
// it, although the button is held.
template <typename Base> void CAbstractButton<Base>::OnEnter(const CComponentEvent& event) {
    if ((event.buttons & 1) != 0) {
        this->ModifyStyle(0, kEnteredUp);
    } else {
        this->ModifyStyle(kEnteredUp, 0);
    }
    // Tracking without pushed means that the mouse left during a held press. A press by Space sets
    // no tracking bit, so it is not resumed here.
    if (IsTracking() && IsActive() && !IsPushed()) {
        Report(OE_PRESSED);
        this->ModifyStyle(kPushed | kEnteredUp | kTracking, 0);
    }
}

template <typename Base> void CAbstractButton<Base>::OnButtonDown() {
    // Without the pushed test, a mouse press during a held Space would report OE_PRESSED a second
    // time.
    if (!IsActive() || IsPushed()) {
        return;
    }
    Report(OE_PRESSED);
    this->ModifyStyle(kPushed | kTracking, 0);
    this->GetRoot()->SetCapture(this);
}

// The leave and enter events the root sends around the capture holder keep
// the mouse-inside flag, which decides the click.
template <typename Base> void CAbstractButton<Base>::OnButtonUp() {
    if (!IsActive()) {
        // Hidden or disabled while held: the state stays, the mouse does
        // not, or every later mouse event would go to this button.
        if (this->GetRoot()->GetCapture() == this) {
            this->GetRoot()->ReleaseCapture();
        }
        return;
    }
    if (IsTracking()) {
        this->GetRoot()->ReleaseCapture();
    }
    // If the mouse has already left, CE_MOUSE_LEAVE reported the release and cleared kPushed, so
    // nothing is reported here and just the tracking bit goes.
    if (IsPushed()) {
        if (this->IsMouseInside()) {
            Click();
        } else {
            Report(OE_RELEASED);
        }
    }
    // Cleared after Click, so code run by the click still finds the button pushed.
    this->ModifyStyle(0, kPushed | kTracking);
}

template <typename Base> void CAbstractButton<Base>::OnKeyDown(int32_t code) {
    if (!IsActive()) {
        return;
    }
    // Key-down events repeated while Space is held stop at the pushed test. Space clicks on
    // key-up, whereas Return clicks at once and leaves kPushed alone.
    if (code == kSpace && !IsPushed()) {
        Report(OE_PRESSED);
        this->ModifyStyle(kPushed, 0);
    } else if (code == kReturn) {
        Click();
    }
}

template <typename Base> void CAbstractButton<Base>::OnKeyUp(int32_t code) {
    if (IsActive() && code == kSpace && IsPushed()) {
        Click();
        this->ModifyStyle(0, kPushed | kTracking);
    }
}

template <typename Base> bool CAbstractButton<Base>::ProcessEvent(const CComponentEvent& event) {
    switch (event.type) {
    case CE_MOUSE_ENTER:
        OnEnter(event);
        break;
    case CE_MOUSE_LEAVE:
        if (IsPushed()) {
            Report(OE_RELEASED);
            this->ModifyStyle(0, kPushed);
        }
        break;
    case CE_LBUTTON_DOWN:
    case CE_NC_LBUTTON_DOWN:
        OnButtonDown();
        break;
    case CE_LBUTTON_UP:
    case CE_NC_LBUTTON_UP:
        OnButtonUp();
        break;
    case CE_KEY_DOWN:
        OnKeyDown(event.code & 0xFFFF);
        break;
    case CE_KEY_UP:
        OnKeyUp(event.code & 0xFFFF);
        break;
    case CE_STYLE_CHANGED:
        if ((this->m_Style & kFlat) != 0) {
            this->ModifyEdge(0, kFrameEdges);
        }
        break;
    case CE_BUTTON_CLICKED:
        Report(OE_ACTIVATED);
        break;
    default:
        break;
    }
    return Base::ProcessEvent(event);
}

// The template's members are defined in this source file, so other sources can link only against
// the instantiation made here. A further Base needs its own line.
template class CAbstractButton<CGUIComponent>;

CGUIButton::CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height,
                       const std::string& caption, int32_t id, uint32_t style)
    : CAbstractButton(x, y, width, height, caption, id, style) {
    Construct();
}

CGUIButton::CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id,
                       uint32_t style)
    : CAbstractButton(x, y, width, height, id, style) {
    Construct();
}

// Runs after the base class's own Construct: while the base constructor runs, the call there
// resolves to the base version.
void CGUIButton::Construct() {
    m_PushOffset = Point(1, 1);
    if ((m_Style & kFlat) == 0) {
        ModifyEdge(kRaised, 0);
    }
    // The slot for highlighted text takes the window text colour as it is now. DrawCaption reads
    // this slot for hover and focus, and a later change of the window text slot is not carried
    // over.
    SetColor(kHighlightText, GetColor(kWindowText), true);
}

VQ::ICloneAble* CGUIButton::Clone() const {
    auto* copy = new CGUIButton(*this);
    copy->SetName("Button");
    return copy;
}

void CGUIButton::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    // The edge follows the pushed bit at each paint, so the event code need not touch it. Flat
    // buttons skip this, or the edges removed for them would come back.
    if ((m_Style & kFlat) == 0) {
        if (IsPushed()) {
            ModifyEdge(kSunken, kRaised);
        } else {
            ModifyEdge(kRaised, kSunken);
        }
    }
    DrawFace(renderer, x, y);
    DrawCaption(renderer, x, y);
    const TextureSection icon = GetCustomSection(kSectionIcon);
    if (HasTexture(icon)) {
        // The icon is painted over the caption and shifts with it: drawn at (100, 50), it moves to
        // (101, 51) while pushed.
        const Point at = IsPushed() ? Point(x, y) + m_PushOffset : Point(x, y);
        DrawSectionAt(renderer, at.x, at.y, icon);
    }
    if (HasFocus()) {
        Rect focus;
        GetClientRect(focus);
        focus.Inflate(-1, -1);
        DisplayFocusRect(renderer, x, y, focus);
    }
}

// The disabled picture only when the theme has one; else the normal, the
// mouse-over and the pushed picture when all three are there, or the
// normal alone.
void CGUIButton::DrawFace(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    const TextureSection disabled = GetCustomSection(kSectionDisabled);
    if (!IsEnabled() && HasTexture(disabled)) {
        DrawSectionAt(renderer, x, y, disabled);
        return;
    }
    const TextureSection normal = GetCustomSection(kSectionNormal);
    const TextureSection over = GetCustomSection(kSectionMouseOver);
    const TextureSection pushed = GetCustomSection(kSectionPushed);
    // Pushed wins over mouse-over. If either of these pictures is missing, the normal one serves
    // every state, and with no normal picture no face is drawn.
    if (HasTexture(normal) && HasTexture(over) && HasTexture(pushed)) {
        DrawSectionAt(renderer, x, y, IsPushed() ? pushed : (IsMouseInside() ? over : normal));
    } else if (HasTexture(normal)) {
        DrawSectionAt(renderer, x, y, normal);
    }
}

void CGUIButton::DrawCaption(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    if (m_pFont == nullptr) {
        return;
    }
    Rect area;
    GetClientRect(area);
    // Only the text area moves here; the face picture stays where it is.
    if (IsPushed()) {
        area.Offset(m_PushOffset);
    }
    const uint32_t colour = GetColor(IsMouseInside() || HasFocus() ? kHighlightText : kButtonText);
    DisplayText(renderer, x, y, m_Caption, kCentred, colour, &area);
}
