/*
 * Implements a dialog with an optional caption bar that can be kept inside its root's client area.
 * The caption style bit drives three things: the client area starts below the bar, the dialog
 * becomes draggable, and the bar is painted with the frame. Position events pass through a
 * correction before the base carries them out.
 */
#include "gui/CGUIDialog.h"

#include "frame/BRenderer.h"
#include "gui/CAbstractComponentDisplayer.h"

#include <algorithm>

namespace {

// Colour indices of the theme.
constexpr uint32_t kActiveCaption = 2;
constexpr uint32_t kCaptionText = 9;
constexpr uint32_t kGradientActiveCaption = 26;
constexpr uint32_t kCentred = 15;

// The root's client area; the manager's is the screen.
Point AreaSize(CComponentContainer* root) {
    Rect client;
    root->GetClientRect(client);
    return client.Size();
}

} // namespace

template <typename Base>
CAbstractDialog<Base>::CAbstractDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                       const std::string& caption, uint32_t style, int32_t id)
    : Base(x, y, width, height, caption, id) {
    this->m_Style = style;
    this->SetName("Dialog");
    this->ModifyFlags(CComponent::kNoClickFocus, 0);
    // Repeated here because the base constructor ran before the style was stored and could not
    // allow for the bar.
    UpdateClientRect();
    if ((style & kCaptionBar) != 0) {
        this->m_Flags |= CComponent::kDraggable;
    }
}

template <typename Base> void CAbstractDialog<Base>::UpdateClientRect() {
    // The base has to set the rectangle afresh first, or the bar height would add up with each
    // call. With a top of 2 from the base and a bar of 20, the client area starts at 22.
    Base::UpdateClientRect();
    if ((this->m_Style & kCaptionBar) != 0) {
        this->m_ClientRect.top += m_CaptionBarHeight;
    }
}

template <typename Base> bool CAbstractDialog<Base>::GetCaptionRect(Rect& rect) {
    if ((this->m_Style & kCaptionBar) == 0) {
        rect = Rect();
        return false;
    }
    // The client top already lies below the bar, so the bar's own top is taken from the edge
    // height instead.
    rect = Rect(this->m_ClientRect.left, this->GetEdgeHeight(1), this->m_ClientRect.Width(),
                m_CaptionBarHeight);
    return true;
}

// The tests take ">=": a dialog ending exactly at the edge is put where it
// already is. A corrected move reports false.
template <typename Base> bool CAbstractDialog<Base>::KeepOnScreen(const CComponentEvent& event) {
    const Point area = AreaSize(this->GetRoot());
    // The near edges are limited first and the far ones last, so the far ones win. In an area 800
    // wide, a dialog of 200 asked to go to 700 ends at 600, while one of 1000 ends at -200.
    Point at(std::max(event.position.x, 0), std::max(event.position.y, 0));
    if (at.x + this->m_Width >= area.x) {
        at.x = area.x - this->m_Width;
    }
    // With kKeepCaptionOnScreen only the part above the client area must stay visible, even if
    // kKeepOnScreen is set too. With a client top of 22 and an area 600 high, the dialog may go
    // down to 578.
    const int32_t below =
        (this->m_Style & kKeepCaptionOnScreen) != 0 ? this->m_ClientRect.top : this->m_Height;
    if (at.y + below >= area.y) {
        at.y = area.y - below;
    }
    CComponentEvent corrected = event;
    corrected.position = at;
    // Calls the base directly, so the corrected position is not checked a second time.
    Base::ProcessEvent(corrected);
    return false;
}

template <typename Base> bool CAbstractDialog<Base>::ProcessEvent(const CComponentEvent& event) {
    if (IsInputEvent(event.type) && (!this->IsVisible() || !this->IsEnabled())) {
        return false;
    }
    switch (event.type) {
    case CE_SET_POSITION:
        // A dialog that is its own root has no surrounding area to be kept in.
        if ((this->m_Style & (kKeepCaptionOnScreen | kKeepOnScreen)) != 0 &&
            this->GetRoot() != this) {
            return KeepOnScreen(event);
        }
        break;
    case CE_STYLE_CHANGED:
        if ((this->m_Style & kCaptionBar) != 0) {
            this->m_Flags |= CComponent::kDraggable;
        } else {
            this->m_Flags &= ~CComponent::kDraggable;
        }
        break;
    default:
        break;
    }
    return Base::ProcessEvent(event);
}

template class CAbstractDialog<CGUIComponent>;

CGUIDialog::CGUIDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                       const std::string& caption, uint32_t style, int32_t id)
    : CAbstractDialog(x, y, width, height, caption, style, id) {
    ModifyEdge(kRaised, 0);
    // Measured again now that the raised edge has been added.
    UpdateClientRect();
}

VQ::ICloneAble* CGUIDialog::Clone() const {
    auto* copy = new CGUIDialog(*this);
    copy->SetName("Dialog");
    return copy;
}

void CGUIDialog::DisplayFrameOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    Rect bar;
    if (GetCaptionRect(bar)) {
        renderer->SetRenderMode(2);
        renderer->SetTexture(0, nullptr);
        const uint32_t from = GetColor(kActiveCaption);
        const uint32_t to = GetColor(kGradientActiveCaption);
        renderer->FillRect(x + bar.left, y + bar.top, bar.Width(), bar.Height(), from, to, from, to,
                           0.0f);
        renderer->SetRenderMode(3);
        DisplayText(renderer, x, y, m_Caption, kCentred, GetColor(kCaptionText), &bar);
    }
    // The frame comes last, so it lies over the bar where they meet.
    CGUIComponent::DisplayFrameOnPage(renderer, x, y);
}
