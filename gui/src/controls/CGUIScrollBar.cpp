/*
 * Joins two arrow buttons and a slider into a scroll bar whose value lies between m_Minimum and
 * m_Maximum. The slider counts its position from 0, so m_Minimum is subtracted on the way in and
 * added on the way out. Arrows, keys and wheel all move the slider, whose OE_SLIDER_CHANGED
 * returns to ProcessEvent and leaves as OE_SCROLLED, which gives every change one way out. The
 * parts have to exist before anything places, measures or moves them, so both constructors build
 * them before adopting them.
 */
#include "gui/CGUIScrollBar.h"

#include "core/ControlNumbers.h"
#include "foundation/XMLElement.h"

#include <algorithm>
#include <array>

using gui_numbers::Clamp32;
using gui_numbers::ScaledClamp32;

namespace {

// DirectInput codes, main and keypad.
constexpr int32_t kDown = 208;
constexpr int32_t kPadDown = 80;
constexpr int32_t kUp = 200;
constexpr int32_t kPadUp = 72;
constexpr int32_t kPageDown = 209;
constexpr int32_t kPadPageDown = 81;
constexpr int32_t kPageUp = 201;
constexpr int32_t kPadPageUp = 73;
constexpr int32_t kHome = 199;
constexpr int32_t kPadHome = 71;
constexpr int32_t kEnd = 207;
constexpr int32_t kPadEnd = 79;
constexpr int32_t kPageKeyStep = 10;

} // namespace

template <class Base, class Button, class Slider>
CAbstractScrollbar<Base, Button, Slider>::CAbstractScrollbar(int32_t x, int32_t y, int32_t width,
                                                             int32_t height, uint32_t style,
                                                             int32_t id)
    : Base(x, y, width, height, id) {
    this->SetName("Scrollbar");
    this->m_Style = style;
    this->m_Flags |= CComponent::kTabStop;
    this->UpdateClientRect();
    BuildParts();
    this->ModifyFlags(kPartFlag, 0);
    this->ModifyFlags(0, CComponent::kTabStop);
    AdoptParts();
    // A knob length of 0 leaves the choice to the slider, which takes its default unless the range
    // is empty.
    m_pSlider->SetLength(Clamp32(int64_t{m_Maximum} - m_Minimum), 0);
}

// The slider takes the source's lengths and position before it listens
// to anyone, so that the copy reports nothing while it is made.
template <class Base, class Button, class Slider>
CAbstractScrollbar<Base, Button, Slider>::CAbstractScrollbar(const CAbstractScrollbar& other)
    : Base(other), m_Minimum(other.m_Minimum), m_Maximum(other.m_Maximum),
      m_WheelStep(other.m_WheelStep), m_VisibleArea(other.m_VisibleArea) {
    // The copy makes parts of its own; taking over the pointers would tie two bars to one slider.
    BuildParts();
    const Slider& source = *other.m_pSlider;
    // The length goes before the position, because SetPos holds the position within the length;
    // the other way round it would be cut to the length the slider was constructed with.
    m_pSlider->SetLength(source.GetFullLength(), source.GetSliderLength());
    m_pSlider->SetPos(source.GetPos());
    m_pSlider->SetStep(source.GetStep());
    AdoptParts();
}

template <class Base, class Button, class Slider>
CAbstractScrollbar<Base, Button, Slider>::~CAbstractScrollbar() {
    // The bar stops listening before it is gone, so that a part that reports something later does
    // not call into a destroyed object.
    for (CComponent* part : Parts()) {
        part->RemoveListener(this);
    }
}

// The arrows are squares of at most 20 pixels at the ends, the slider
// fills what lies between them.
template <class Base, class Button, class Slider>
auto CAbstractScrollbar<Base, Button, Slider>::Layout() const -> PartPlaces {
    const int64_t width = this->m_Width;
    const int64_t height = this->m_Height;
    // A vertical bar 16 wide and 200 high gets arrows of 16 pixels at 0 and 184, and a slider of
    // 168 pixels starting at 16.
    const int64_t arrow = std::min<int64_t>({kArrowSize, width, height});
    const auto box = [](int64_t x, int64_t y, int64_t w, int64_t h) {
        return Rect(Clamp32(x), Clamp32(y), Clamp32(w), Clamp32(h));
    };
    if (IsHorizontal()) {
        return {box(0, 0, arrow, height), box(width - arrow, 0, arrow, height),
                box(arrow, 0, width - 2 * arrow, height)};
    }
    return {box(0, 0, width, arrow), box(0, height - arrow, width, arrow),
            box(0, arrow, width, height - 2 * arrow)};
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::BuildParts() {
    // Makes the parts without adding them as children or listening to them. That is left to
    // AdoptParts, so that a constructor can set up the slider in between.
    const PartPlaces places = Layout();
    const auto button = [](const Rect& r, int32_t id) {
        return new Button(r.left, r.top, r.Width(), r.Height(), id, 0);
    };
    m_pFirstArrow = button(places.first, kFirstArrowID);
    m_pSecondArrow = button(places.second, kSecondArrowID);
    const Rect& r = places.slider;
    m_pSlider = new Slider(r.left, r.top, r.Width(), r.Height(),
                           IsHorizontal() ? Slider::kHorizontal : 0, kSliderID);
    m_pSlider->ModifyEdge(CComponent::kNoBackground, 0);
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::AdoptParts() {
    for (CComponent* part : Parts()) {
        this->AddChild(part);
        // From here on the part's outputs arrive in ProcessEvent(const COutputEvent&).
        part->AddListener(this);
    }
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::PlaceParts() {
    // Moves the existing parts instead of making new ones, so the slider's position and the
    // listeners outlast a change of size.
    const PartPlaces places = Layout();
    const auto place = [](CComponent* part, const Rect& r) {
        part->SetPosition(r.left, r.top);
        part->SetSize(r.Width(), r.Height());
    };
    place(m_pFirstArrow, places.first);
    place(m_pSecondArrow, places.second);
    place(m_pSlider, places.slider);
}

template <class Base, class Button, class Slider>
int32_t CAbstractScrollbar<Base, Button, Slider>::TrackLength() const {
    // Measured on the slider, not on the bar, so the arrows do not count.
    return IsHorizontal() ? m_pSlider->GetWidth() : m_pSlider->GetHeight();
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::SetRange(int32_t minimum, int32_t maximum,
                                                        int32_t visibleArea) {
    m_Minimum = minimum;
    m_Maximum = maximum;
    // A visible area of 0 asks for the default.
    m_VisibleArea = visibleArea != 0 ? visibleArea : kDefaultVisibleArea;
    const int64_t range = int64_t{m_Maximum} - m_Minimum;
    const int64_t total = m_VisibleArea + range;
    // The sum is the divisor below. It can be 0 when the maximum lies under the minimum, as with a
    // range of -10 and a visible area of 10; both lengths then become 0 and the knob fills the
    // slider.
    if (total == 0) {
        m_pSlider->SetLength(0, 0);
        return;
    }
    // The visible area is counted on top of the range here: with a range of 90, an area of 10 and
    // a track of 200, the knob is 200 * 10 / 100 = 20 pixels long.
    m_pSlider->SetLength(Clamp32(range), ScaledClamp32(m_VisibleArea, TrackLength(), total));
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::FitSliderToContent() {
    // Here the visible area is part of the range, unlike in SetRange: with a range of 100, an area
    // of 25 and a track of 168, the slider runs to 75 and its knob is 42 pixels long. The range is
    // the divisor and must not be 0, which both callers check.
    const int64_t range = int64_t{m_Maximum} - m_Minimum;
    m_pSlider->SetLength(Clamp32(range - m_VisibleArea),
                         ScaledClamp32(TrackLength(), m_VisibleArea, range));
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::SetVisibleArea(int32_t visibleArea) {
    m_VisibleArea = visibleArea;
    // With an empty range the area is just stored.
    if (m_Maximum != m_Minimum) {
        FitSliderToContent();
    }
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::SetPos(int32_t position) {
    // The bounds are put in order because clamp needs the lower one first and the range may run
    // backwards. With a minimum of 50 and a maximum of 10, position 30 becomes -20 on the slider,
    // and GetPos turns that back into 30.
    const int32_t limited =
        std::clamp(position, std::min(m_Minimum, m_Maximum), std::max(m_Minimum, m_Maximum));
    m_pSlider->SetPos(Clamp32(int64_t{limited} - m_Minimum));
}

template <class Base, class Button, class Slider>
int32_t CAbstractScrollbar<Base, Button, Slider>::GetPos() {
    return Clamp32(int64_t{m_pSlider->GetPos()} + m_Minimum);
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::MoveBy(int32_t delta) {
    // Added in 64 bits, so a huge delta ends at a limit instead of wrapping round.
    SetPos(Clamp32(int64_t{GetPos()} + delta));
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::SetSize(int32_t width, int32_t height) {
    Base::SetSize(width, height);
    // The order matters: Layout reads the bar's size, and the knob is then fitted to the track of
    // the slider just placed.
    PlaceParts();
    if (m_Maximum != m_Minimum) {
        FitSliderToContent();
    }
}

// Only input is refused, and only when the bar is both hidden and
// disabled: commands such as the size its owner gives always pass.
template <class Base, class Button, class Slider>
bool CAbstractScrollbar<Base, Button, Slider>::ProcessEvent(const CComponentEvent& event) {
    if (IsInputEvent(event.type) && !this->IsVisible() && !this->IsEnabled()) {
        return true;
    }
    if (event.type == CE_MOUSE_WHEEL) {
        OnWheel(event.value);
        return true;
    }
    // The low 16 bits are compared with the key codes; keys that HandleKey does not know go on to
    // the base.
    if (event.type == CE_KEY_DOWN && HandleKey(event.code & 0xFFFF)) {
        return true;
    }
    return Base::ProcessEvent(event);
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::OnWheel(intptr_t value) {
    if (m_Maximum == m_Minimum) {
        return;
    }
    const int64_t steps = Clamp32(value);
    // A wheel value of 2 with a wheel step of 3 moves the slider by 6, or by -6 on a reversed bar.
    // The value was cut to 32 bits first so that the product fits in 64.
    m_pSlider->MoveBy(Clamp32((IsReversed() ? -steps : steps) * m_WheelStep));
}

template <class Base, class Button, class Slider>
bool CAbstractScrollbar<Base, Button, Slider>::HandleKey(int32_t code) {
    switch (code) {
    case kDown:
    case kPadDown:
        m_pSlider->MoveBy(Forward(1));
        return true;
    case kUp:
    case kPadUp:
        m_pSlider->MoveBy(Forward(-1));
        return true;
    case kPageDown:
    case kPadPageDown:
        m_pSlider->MoveBy(Forward(kPageKeyStep));
        return true;
    case kPageUp:
    case kPadPageUp:
        m_pSlider->MoveBy(Forward(-kPageKeyStep));
        return true;
    case kHome:
    case kPadHome:
        // Home and End go to the smallest and the largest value, whether or not the bar is
        // reversed.
        SetPos(std::min(m_Minimum, m_Maximum));
        return true;
    case kEnd:
    case kPadEnd:
        SetPos(std::max(m_Minimum, m_Maximum));
        return true;
    default:
        return false;
    }
}

template <class Base, class Button, class Slider>
bool CAbstractScrollbar<Base, Button, Slider>::ProcessEvent(const COutputEvent& event) {
    // The arrows raise no OE_SCROLLED of their own: they move the slider, and its report comes
    // back to the last case here. At a limit the slider's position does not change, so nothing is
    // raised.
    if (event.type == OE_ACTIVATED && event.component == m_pFirstArrow) {
        m_pSlider->MoveBy(Forward(-1));
    } else if (event.type == OE_ACTIVATED && event.component == m_pSecondArrow) {
        m_pSlider->MoveBy(Forward(1));
    } else if (event.type == OE_SLIDER_CHANGED && event.component == m_pSlider) {
        this->RaiseOutput(OE_SCROLLED, GetPos(), 0, 0, 0);
    }
    return false;
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::ParseXML(VQ::Strings::XMLElement* element) {
    Base::ParseXML(element);
    if (element == nullptr) {
        return;
    }
    // The slider was made in the constructor, so a horizontal direction is passed on to it before
    // SetRange measures the track.
    if (IsHorizontal()) {
        m_pSlider->ModifyStyle(Slider::kHorizontal, 0);
    }
    const int32_t maximum = gui_numbers::ReadWrappedNumber(*element, "Max");
    const int32_t minimum = gui_numbers::ReadWrappedNumber(*element, "Min");
    SetRange(minimum, maximum, 0);
    // The range has to be in place first, since SetVisibleArea fits the knob to it. Without the
    // attribute the default area from SetRange stays.
    if (element->HasAttribute("VisibleArea")) {
        SetVisibleArea(gui_numbers::ReadWrappedNumber(*element, "VisibleArea"));
    }
}

template <class Base, class Button, class Slider>
void CAbstractScrollbar<Base, Button, Slider>::SaveXML(VQ::Strings::XMLElement* element) {
    Base::SaveXML(element);
    if (element == nullptr) {
        return;
    }
    // The limits and the visible area are written here, the position is not.
    gui_numbers::WriteNumber(*element, "Min", m_Minimum);
    gui_numbers::WriteNumber(*element, "Max", m_Maximum);
    gui_numbers::WriteNumber(*element, "VisibleArea", m_VisibleArea);
}

template class CAbstractScrollbar<CGUIComponent, CGUIButton, CGUISlider>;

CGUIScrollBar::CGUIScrollBar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                             int32_t id)
    : CAbstractScrollbar<CGUIComponent, CGUIButton, CGUISlider>(x, y, width, height, style, id) {
    TakeArrowIcons();
}

CGUIScrollBar::CGUIScrollBar(const CGUIScrollBar& other)
    : CAbstractScrollbar<CGUIComponent, CGUIButton, CGUISlider>(other) {
    // The copied bar has newly made arrows, which need their icons set again.
    TakeArrowIcons();
}

// A theme picture with a texture becomes the arrow's icon.
void CGUIScrollBar::TakeArrowIcons() {
    const bool horizontal = IsHorizontal();
    const std::array<std::pair<CGUIButton*, int32_t>, 2> arrows = {
        std::pair{m_pFirstArrow, horizontal ? kArrowLeft : kArrowUp},
        std::pair{m_pSecondArrow, horizontal ? kArrowRight : kArrowDown}};
    for (const auto& [arrow, key] : arrows) {
        const TextureSection section = GetCustomSection(key);
        if (section.texture != nullptr) {
            arrow->SetCustomSection(CGUIButton::kSectionIcon, section);
        }
    }
}

VQ::ICloneAble* CGUIScrollBar::Clone() const {
    auto* copy = new CGUIScrollBar(*this);
    copy->SetName("Scrollbar");
    return copy;
}

// The arrows and the slider are children of the bar; the bar itself adds nothing to the page.
void CGUIScrollBar::DisplayOnPage(Brakko::BRenderer* /*renderer*/, int32_t /*x*/, int32_t /*y*/) {}
