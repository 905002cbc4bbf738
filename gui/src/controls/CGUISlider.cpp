/*
 * Moves a knob along a track and converts between its pixel offset and a position between 0 and
 * m_FullLength. SetPos derives the offset from a position, SetKnobOffset the position from an
 * offset, and both raise OE_SLIDER_CHANGED just when the position differs from the last. The wheel
 * and presses beside the knob reach SetPos through MoveBy, while dragging sets the offset. A drag
 * lasts from PressAt, which takes the mouse capture, to EndDragging, which gives it back.
 */
#include "gui/CGUISlider.h"

#include "core/ControlNumbers.h"
#include "frame/BRenderer.h"
#include "math3d/BTexture.h"

#include <algorithm>

using gui_numbers::Clamp32;
using gui_numbers::ScaledClamp32;

namespace {

constexpr uint32_t kHighlight = 13;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
// ImageData codes of the formats with an alpha channel.
constexpr uint32_t kA8R8G8B8 = 7;
constexpr uint32_t kA4R4G4B4 = 9;

} // namespace

template <class Base>
CAbstractSlider<Base>::CAbstractSlider(int32_t x, int32_t y, int32_t width, int32_t height,
                                       uint32_t style, int32_t id)
    : Base(x, y, width, height, id) {
    this->SetName("Slider");
    this->m_Flags |= CComponent::kTabStop;
    this->m_Style = style;
    // Both lengths follow the height even when the slider lies along its
    // width.
    m_SliderLength = height != 0 ? height : kDefaultKnobLength;
    m_FullLength = height;
    // A page is a tenth of the track, 20 for 200 pixels, and at least 1 so that a press beside the
    // knob still moves a short slider.
    m_PageStep = std::max(1, (IsHorizontal() ? width : height) / 10);
    this->UpdateClientRect();
}

template <class Base>
CAbstractSlider<Base>::CAbstractSlider(const CAbstractSlider& other)
    : Base(other), m_SliderLength(other.m_SliderLength), m_FullLength(other.m_FullLength),
      m_KnobOffset(other.m_KnobOffset), m_Position(other.m_Position),
      m_WheelStep(other.m_WheelStep), m_PageStep(other.m_PageStep) {
    // A drag belongs to the slider that took the capture. With the bit left set, the copy would
    // follow the mouse without having been pressed.
    this->m_Style &= ~kDragging;
}

template <class Base> int32_t CAbstractSlider<Base>::TrackLength() const {
    return IsHorizontal() ? this->m_Width : this->m_Height;
}

template <class Base> int32_t CAbstractSlider<Base>::AlongTrack(const Point& point) const {
    return IsHorizontal() ? point.x : point.y;
}

// Only input is refused while hidden or disabled: commands such as the
// size the owner gives, or the deletion, must still reach the base.
template <class Base> bool CAbstractSlider<Base>::ProcessEvent(const CComponentEvent& event) {
    if (IsInputEvent(event.type) && (!this->IsVisible() || !this->IsEnabled())) {
        return true;
    }
    switch (event.type) {
    case CE_MOUSE_MOVE:
        if (IsDragging() && (event.buttons & 1) != 0) {
            // The grabbed point stays under the mouse: a knob at 40 pressed at 50 gives a drag
            // offset of 10, and moving the mouse to 70 puts the knob at 60.
            SetKnobOffset(Clamp32(int64_t{AlongTrack(event.position)} - m_DragOffset));
        }
        break;
    case CE_MOUSE_WHEEL:
        if (this->IsMouseInside()) {
            MoveBy(Clamp32(int64_t{Clamp32(event.value)} * m_WheelStep));
        }
        break;
    case CE_LBUTTON_DOWN:
        if (this->IsMouseInside() && !IsDragging()) {
            PressAt(event.position);
        }
        break;
    case CE_LBUTTON_UP:
        if (IsDragging()) {
            EndDragging();
        }
        break;
    default:
        break;
    }
    // The base receives the event too, even when the slider has acted on it.
    return Base::ProcessEvent(event);
}

// On the knob a drag starts; beside it the position moves by one page.
template <class Base> void CAbstractSlider<Base>::PressAt(const Point& point) {
    Rect knob;
    GetKnobRect(knob);
    const int32_t along = AlongTrack(point);
    if (knob.Contains(point)) {
        this->GetRoot()->SetCapture(this);
        this->ModifyStyle(kDragging, 0);
        m_DragOffset = m_FullLength != 0 ? Clamp32(int64_t{along} - m_KnobOffset) : 0;
        return;
    }
    const int32_t knobStart = IsHorizontal() ? knob.left : knob.top;
    // With a page step of 20, a press before the knob takes position 50 to 30 and one behind it to
    // 70, within the limits of SetPos.
    MoveBy(along < knobStart ? -m_PageStep : m_PageStep);
}

template <class Base> void CAbstractSlider<Base>::EndDragging() {
    // The release is dispatched while the dragging bit and the capture are still in place; the
    // capture is given up last.
    this->DispatchOutput(OE_SLIDER_RELEASED, 0, 0, 0, 0);
    this->ModifyStyle(0, kDragging);
    this->GetRoot()->ReleaseCapture();
}

template <class Base> void CAbstractSlider<Base>::GetKnobRect(Rect& rect) {
    // With no length to move over, the knob fills the component, so a press anywhere on it counts
    // as one on the knob.
    if (m_FullLength == 0) {
        rect = Rect(0, 0, this->m_Width, this->m_Height);
    } else if (IsHorizontal()) {
        rect = Rect(m_KnobOffset, 0, m_SliderLength, this->m_Height);
    } else {
        rect = Rect(0, m_KnobOffset, this->m_Width, m_SliderLength);
    }
}

template <class Base> void CAbstractSlider<Base>::SetPos(int32_t position) {
    // The full length may be negative, as for a scroll bar whose maximum lies under its minimum,
    // so the bounds are put in order first.
    const int32_t limited =
        std::clamp(position, std::min(0, m_FullLength), std::max(0, m_FullLength));
    // With a track of 168, a knob of 42 and a full length of 75, position 25 gives 126 * 25 / 75 =
    // 42 pixels. The offset is set even when the position stays, because the lengths it depends on
    // may have changed.
    m_KnobOffset = ScaledClamp32(int64_t{TrackLength()} - m_SliderLength, limited, m_FullLength);
    if (limited != m_Position) {
        m_Position = limited;
        this->RaiseOutput(OE_SLIDER_CHANGED, m_Position, 0, 0, 0);
    }
}

// Horizontal offsets are not held at 0 after the upper limit, vertical
// ones are: a knob longer than a horizontal track sits before its start.
template <class Base> void CAbstractSlider<Base>::SetKnobOffset(int32_t pixels) {
    const int64_t room = int64_t{TrackLength()} - m_SliderLength;
    int64_t offset = std::min<int64_t>(std::max(pixels, 0), room);
    if (!IsHorizontal()) {
        offset = std::max<int64_t>(offset, 0);
    }
    // The reverse of SetPos: 42 of 126 free pixels with a full length of 75 is position 25. The
    // offset keeps the pixels it was given, so on a short range the knob can move while the
    // position stays and nothing is raised.
    const int32_t position = ScaledClamp32(offset, m_FullLength, room);
    m_KnobOffset = Clamp32(offset);
    if (position != m_Position) {
        m_Position = position;
        this->RaiseOutput(OE_SLIDER_CHANGED, m_Position, 0, 0, 0);
    }
}

template <class Base> void CAbstractSlider<Base>::MoveBy(int32_t delta) {
    SetPos(Clamp32(int64_t{m_Position} + delta));
}

template <class Base>
void CAbstractSlider<Base>::SetLength(int32_t fullLength, int32_t sliderLength) {
    m_FullLength = fullLength;
    // A knob length of 0 asks for the default, except when the full length is 0 too.
    if (sliderLength == 0) {
        sliderLength = fullLength != 0 ? kDefaultKnobLength : 0;
    }
    m_SliderLength = sliderLength;
    // Puts the old position on the new scale and derives it again from the limited offset. With
    // 100 free pixels and position 80, a full length cut to 40 gives 200 pixels, held to 100, so
    // the position becomes 40 and the change is raised.
    SetKnobOffset(ScaledClamp32(int64_t{TrackLength()} - m_SliderLength, m_Position, m_FullLength));
}

template <class Base> void CAbstractSlider<Base>::ParseXML(VQ::Strings::XMLElement* element) {
    Base::ParseXML(element);
    if (element == nullptr) {
        return;
    }
    SetLength(gui_numbers::ReadWrappedNumber(*element, "FullLength"),
              gui_numbers::ReadWrappedNumber(*element, "SliderLength"));
}

template <class Base> void CAbstractSlider<Base>::SaveXML(VQ::Strings::XMLElement* element) {
    Base::SaveXML(element);
    if (element == nullptr) {
        return;
    }
    // ParseXML reads back these two lengths; the position is not written here.
    gui_numbers::WriteNumber(*element, "FullLength", m_FullLength);
    gui_numbers::WriteNumber(*element, "SliderLength", m_SliderLength);
}

template class CAbstractSlider<CGUIComponent>;

CGUISlider::CGUISlider(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                       int32_t id)
    : CAbstractSlider<CGUIComponent>(x, y, width, height, style, id) {}

VQ::ICloneAble* CGUISlider::Clone() const {
    auto* copy = new CGUISlider(*this);
    copy->SetName("Slider");
    return copy;
}

// The track is the component's background; only the knob is drawn here.
void CGUISlider::DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) {
    Rect knob;
    GetKnobRect(knob);
    const int32_t left = Clamp32(int64_t{x} + knob.left);
    const int32_t top = Clamp32(int64_t{y} + knob.top);
    const TextureSection section = GetCustomSection(kKnobSection);
    if (section.texture != nullptr) {
        // Textures in other formats are drawn in whatever render mode the renderer already has.
        if (section.texture->format == kA8R8G8B8 || section.texture->format == kA4R4G4B4) {
            renderer->SetRenderMode(6);
        }
        renderer->DrawSection(left, top, section, kOpaqueWhite, -1, -1, -1, 0.0f);
        return;
    }
    // Without a knob texture, the knob is a plain rectangle in the highlight colour.
    renderer->SetRenderMode(2);
    renderer->FillRect(left, top, knob.Width(), knob.Height(), GetColor(kHighlight), 0, 0, 0, 0.0f);
}
