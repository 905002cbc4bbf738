#pragma once

// The slider: a track with a knob. Its value runs from 0 to the full length
// (or from it to 0 when that is negative) and shows as the knob's pixel
// offset along the track; dragging the knob, clicking the track beside it
// (one page), the wheel and program calls change it. Every change is raised
// as OE_SLIDER_CHANGED with the new position; the end of a drag goes only to
// the slider's own handlers and listeners as OE_SLIDER_RELEASED. The
// template holds the behaviour over its base; CGUISlider draws the knob.

#include "gui/CGUIComponent.h"

#include <cstdint>

template <class Base> class CAbstractSlider : public Base {
public:
    // Style bits: along the width instead of the height, and a running drag.
    static constexpr uint32_t kHorizontal = 0x80000000;
    static constexpr uint32_t kDragging = 0x1;
    static constexpr int32_t kDefaultKnobLength = 20;

    CAbstractSlider(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                    int32_t id);
    // The fields; a copy never drags.
    CAbstractSlider(const CAbstractSlider& other);

    using Base::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override;
    void ParseXML(VQ::Strings::XMLElement* element) override;
    void SaveXML(VQ::Strings::XMLElement* element) override;

    // In the slider's own coordinates; the whole slider for full length 0.
    virtual void GetKnobRect(Rect& rect);
    virtual void SetPos(int32_t position);
    virtual void SetKnobOffset(int32_t pixels);
    virtual void MoveBy(int32_t delta);
    virtual int32_t GetPos() const { return m_Position; }
    virtual int32_t GetSliderLength() const { return m_SliderLength; }
    virtual void SetStep(int32_t step) { m_WheelStep = step; }
    virtual int32_t GetStep() const { return m_WheelStep; }
    // A knob length of 0 becomes 20 (0 for full length 0); the position is
    // then derived again from the knob's pixels and may change.
    virtual void SetLength(int32_t fullLength, int32_t sliderLength);
    virtual int32_t GetFullLength() const { return m_FullLength; }

    int32_t GetKnobOffset() const { return m_KnobOffset; }
    int32_t GetPageStep() const { return m_PageStep; }
    bool IsHorizontal() const { return (this->m_Style & kHorizontal) != 0; }
    bool IsDragging() const { return (this->m_Style & kDragging) != 0; }

protected:
    int32_t m_SliderLength = 0;
    int32_t m_FullLength = 0;
    int32_t m_KnobOffset = 0;
    int32_t m_Position = 0;
    int32_t m_DragOffset = 0;
    int32_t m_WheelStep = 3;
    int32_t m_PageStep = 1;

private:
    int32_t TrackLength() const;
    // The coordinate along the track.
    int32_t AlongTrack(const Point& point) const;
    void PressAt(const Point& point);
    void EndDragging();
};

extern template class CAbstractSlider<CGUIComponent>;

class CGUISlider : public CAbstractSlider<CGUIComponent> {
public:
    // The knob's theme picture, drawn at its own size when it has a texture.
    static constexpr int32_t kKnobSection = 9;

    CGUISlider(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style, int32_t id);
    CGUISlider(const CGUISlider& other) = default;

    VQ::ICloneAble* Clone() const override;
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;
};
