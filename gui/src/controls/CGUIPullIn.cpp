/*
 * Slides a panel in and out at one side of its root, leaving a caption strip of m_StripSize pixels
 * in view while it is back. Update picks the end to head for, out while WantsOut holds and back
 * otherwise, and moves one step toward it; MoveTo jumps to an end at once. Both take the end
 * places from PlacesIn. Vertical slides keep their state in m_Progress and horizontal ones in
 * m_SlidePosition.x, and MoveTo sets both so that a later Update goes on from where it put the
 * panel.
 */
#include "gui/CGUIPullIn.h"

#include "core/ControlNumbers.h"
#include "frame/BInput.h"
#include "frame/BRenderer.h"
#include "gui/CAbstractComponentDisplayer.h"

#include <algorithm>
#include <cmath>

using gui_numbers::Clamp32;

namespace {

// Theme colours of the caption strip.
constexpr uint32_t kBackgroundColor = 1;
constexpr uint32_t kActiveCaption = 2;
constexpr uint32_t kCaptionText = 9;
constexpr uint32_t kButtonFace = 15;
constexpr uint32_t kGradientActiveCaption = 26;
constexpr uint32_t kCentred = 15;

// Whole pixels toward zero, held to the 32-bit range; NaN stays where 0 is.
int32_t CutToPixels(float value) {
    // Comparisons with NaN are false, so the clamp below would not catch it, and converting NaN to
    // an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // The upper bound is the largest float below 2^31; the next one up would no longer fit. The
    // cast cuts the fraction, so -12.9 becomes -12.
    return Clamp32(static_cast<int64_t>(std::clamp(value, -2147483648.0f, 2147483520.0f)));
}

// The root's client area; the manager's is the screen.
Rect RootRectangle(CComponentContainer* root) {
    Rect rect;
    root->GetClientRect(rect);
    return rect;
}

} // namespace

template <class Base>
CAbstractPullIn<Base>::CAbstractPullIn(int32_t x, int32_t y, int32_t width, int32_t height,
                                       const std::string& caption, int32_t id, uint32_t style)
    : Base(x, y, width, height, caption, id) {
    this->m_Style = style;
    this->SetName("PullIn");
    // A base constructor cannot reach this class's override, so this call is the one that takes
    // the strip off the client area.
    this->UpdateClientRect();
    this->SetColor(kBackgroundColor, this->GetSystemColor(kButtonFace), false);
}

template <class Base> void CAbstractPullIn<Base>::UpdateClientRect() {
    // Has to run first, because the strip is cut from the rectangle the base leaves. The cut is on
    // the side facing the middle of the root, the part that stays in view when the panel is back.
    Base::UpdateClientRect();
    Rect& client = this->m_ClientRect;
    switch (GetEdgeSide()) {
    case kBottom:
        client.top += m_StripSize;
        break;
    case kTop:
        client.bottom -= m_StripSize;
        break;
    case kLeft:
        client.right -= m_StripSize;
        break;
    default:
        client.left += m_StripSize;
        break;
    }
}

// Gives the strip that UpdateClientRect cut off, relative to the panel. On bottom and default
// panels it starts right after the frame edge, on top and left ones where the client area ends.
template <class Base> bool CAbstractPullIn<Base>::GetCaptionRect(Rect& rect) {
    const Rect& client = this->m_ClientRect;
    switch (GetEdgeSide()) {
    case kBottom:
        rect = Rect(client.left, this->GetEdgeHeight(1), client.Width(), m_StripSize);
        break;
    case kTop:
        rect = Rect(client.left, client.bottom, client.Width(), m_StripSize);
        break;
    case kLeft:
        rect = Rect(client.right, client.top, m_StripSize, client.Height());
        break;
    default:
        rect = Rect(this->GetEdgeWidth(3), client.top, m_StripSize, client.Height());
        break;
    }
    return true;
}

// Hidden and disabled, the panel lets input pass on unhandled; commands
// such as its attaching still place it.
template <class Base> bool CAbstractPullIn<Base>::ProcessEvent(const CComponentEvent& event) {
    if (IsInputEvent(event.type) && !this->IsVisible() && !this->IsEnabled()) {
        return false;
    }
    if (event.type == CE_ATTACHED) {
        // Attaching puts the panel at its end place without a slide: out when pinned, back when
        // not.
        MoveTo(IsPinned());
    }
    return Base::ProcessEvent(event);
}

template <class Base> bool CAbstractPullIn<Base>::SlidesVertically() const {
    return GetEdgeSide() == kBottom || GetEdgeSide() == kTop;
}

// Top and left panels come out toward larger coordinates, the others
// toward smaller ones.
template <class Base> auto CAbstractPullIn<Base>::PlacesIn(const Rect& root) const -> Places {
    // In a root 600 high, a bottom panel of height 200 with a strip of 20 lies at 580 when back
    // and 400 when out; a top panel lies at -180 and 0. The sums are 64-bit, so extreme sizes do
    // not overflow before the callers convert them.
    const int64_t strip = m_StripSize;
    switch (GetEdgeSide()) {
    case kBottom:
        return {int64_t{root.Height()} - strip, int64_t{root.Height()} - this->m_Height};
    case kTop:
        return {strip - this->m_Height, 0};
    case kLeft:
        return {strip - this->m_Width, 0};
    default:
        return {int64_t{root.Width()} - strip, int64_t{root.Width()} - this->m_Width};
    }
}

template <class Base> Point CAbstractPullIn<Base>::PositionInRoot() {
    Point origin;
    // The root is used untested, so callers check it for null first, as MoveTo and Update do.
    this->GetRoot()->ClientToScreen(origin, this);
    return origin;
}

template <class Base> void CAbstractPullIn<Base>::Retract() { MoveTo(false); }

template <class Base> void CAbstractPullIn<Base>::Extend() { MoveTo(true); }

template <class Base> void CAbstractPullIn<Base>::MoveTo(bool shown) {
    CComponentContainer* root = this->GetRoot();
    if (root == nullptr) {
        return;
    }
    const Point pos = PositionInRoot();
    const Places places = PlacesIn(RootRectangle(root));
    const int32_t place = Clamp32(shown ? places.shown : places.back);
    const Point target = SlidesVertically() ? Point(pos.x, place) : Point(place, pos.y);
    // For a height of 200 and a strip of 20 the progress is 180 when out and 0 when back. Just the
    // coordinate along the slide changes; the other keeps its value.
    m_Progress = shown ? static_cast<float>(int64_t{this->m_Height} - m_StripSize) : 0.0f;
    m_SlidePosition.x = static_cast<float>(target.x);
    this->SetPosition(target.x, target.y);
}

// Focus on a child holds the panel out even after the mouse has left it. The root must not be null
// here; Update has tested it.
template <class Base> bool CAbstractPullIn<Base>::WantsOut() {
    if (this->IsMouseInside()) {
        return true;
    }
    const CComponent* focus = this->GetRoot()->GetFocus();
    return focus != nullptr && focus->IsChildOf(this);
}

// Without the input service the mouse test is skipped.
template <class Base> bool CAbstractPullIn<Base>::IsMouseOutsideRoot(const Rect& root) {
    // A root that is no displayer fails the cast and is treated like one without input, so it does
    // not stop the slide.
    auto* manager = dynamic_cast<CAbstractComponentDisplayer*>(this->GetRoot());
    if (manager == nullptr || manager->GetInput() == nullptr) {
        return false;
    }
    Point mouse;
    manager->GetInput()->MousePosition(mouse);
    return !root.Contains(mouse);
}

// Frozen while pinned, while a modal component elsewhere blocks the input
// and while the mouse is outside the GUI.
template <class Base> void CAbstractPullIn<Base>::Update(float elapsed) {
    Base::Update(elapsed);
    CComponentContainer* root = this->GetRoot();
    if (root == nullptr || root->IsInputBlocked(this) || IsPinned()) {
        return;
    }
    const Point pos = PositionInRoot();
    const Rect rootRect = RootRectangle(root);
    if (IsMouseOutsideRoot(rootRect)) {
        return;
    }
    const bool out = WantsOut();
    const float step = elapsed * (out ? m_SpeedOut : m_SpeedIn);
    const Places places = PlacesIn(rootRect);
    const bool vertical = SlidesVertically();
    const auto along = static_cast<float>(vertical ? pos.y : pos.x);
    const auto target = static_cast<float>(out ? places.shown : places.back);
    // Top and left panels come out toward larger coordinates.
    const float direction = GetEdgeSide() == kTop || GetEdgeSide() == kLeft ? 1.0f : -1.0f;
    // Positive while the panel still has to come out, negative while it has to go back, whatever
    // its side. A bottom panel at 580 bound for 400 gives -1 * (400 - 580) = 180. At the target,
    // or past it, nothing moves.
    const float ahead = direction * (target - along);
    if (out ? ahead <= 0.0f : ahead >= 0.0f) {
        return;
    }
    const float next = vertical ? SlideEdge(step, out, places, direction)
                                : SlideAlong(step, out, target, direction);
    // The fraction stays in the slide state and is cut just for the position, so small steps add
    // up: three steps of 0.4 from 0 make 1.2 and move the panel by one pixel.
    const int32_t cut = CutToPixels(next);
    this->SetPosition(vertical ? pos.x : cut, vertical ? cut : pos.y);
}

// Top and bottom panels count the pixels they are out.
template <class Base>
float CAbstractPullIn<Base>::SlideEdge(float step, bool out, const Places& places,
                                       float direction) {
    const auto travel = static_cast<float>(int64_t{this->m_Height} - m_StripSize);
    // The last step lands exactly on the end place instead of passing it: with a travel of 180, a
    // progress of 175 and a step of 10, the progress becomes 180.
    if (out && travel - m_Progress <= step) {
        m_Progress = travel;
        return static_cast<float>(places.shown);
    }
    if (!out && m_Progress <= step) {
        m_Progress = 0.0f;
        return static_cast<float>(places.back);
    }
    m_Progress += out ? step : -step;
    // A bottom panel whose back place is 580 lies at 530 with a progress of 50.
    return static_cast<float>(places.back) + direction * m_Progress;
}

// Left and right panels keep their x as a float between updates, and stop
// at the target place.
template <class Base>
float CAbstractPullIn<Base>::SlideAlong(float step, bool out, float target, float direction) {
    float& x = m_SlidePosition.x;
    x += out ? direction * step : -direction * step;
    // The product turns negative once x has passed the target. A left panel coming out to 0 that
    // reached 4 gives -4, and one going back to -180 that reached -184 gives -4 as well; both are
    // set on the target.
    if (direction * (target - x) * (out ? 1.0f : -1.0f) < 0.0f) {
        x = target;
    }
    return x;
}

template class CAbstractPullIn<CGUIComponent>;

CGUIPullIn::CGUIPullIn(int32_t x, int32_t y, int32_t width, int32_t height,
                       const std::string& caption, uint32_t style, int32_t id)
    : CAbstractPullIn<CGUIComponent>(x, y, width, height, caption, id, style) {
    ModifyEdge(kRaised, 0);
}

VQ::ICloneAble* CGUIPullIn::Clone() const {
    auto* copy = new CGUIPullIn(*this);
    copy->SetName("PullIn");
    return copy;
}

// Paints nothing on the page; the caption strip is drawn with the frame below.
void CGUIPullIn::DisplayOnPage(Brakko::BRenderer* /*renderer*/, int32_t /*x*/, int32_t /*y*/) {}

void CGUIPullIn::DisplayFrameOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    Rect strip;
    GetCaptionRect(strip);
    const uint32_t active = GetSystemColor(kActiveCaption);
    const uint32_t gradient = GetSystemColor(kGradientActiveCaption);
    renderer->SetRenderMode(1);
    renderer->SetTexture(0, nullptr);
    // The strip is relative to the panel, so the page position is added here, while DisplayText
    // receives both separately.
    renderer->FillRect(Clamp32(int64_t{x} + strip.left), Clamp32(int64_t{y} + strip.top),
                       strip.Width(), strip.Height(), active, gradient, active, gradient, 0.0f);
    DisplayText(renderer, x, y, GetCaption(), kCentred, GetSystemColor(kCaptionText), &strip);
    // The base frame comes last and so lies over the strip.
    CGUIComponent::DisplayFrameOnPage(renderer, x, y);
}
