#pragma once

// The scroll bar: an arrow button at each end and a slider between them.
// It maps the slider's position into its own range (which may run
// backwards, maximum below minimum) and raises every change as OE_SCROLLED
// with the new position. The bar listens to its three parts and tells them
// apart by the reporting component, never by ID. The template holds the
// behaviour over its base and part classes; CGUIScrollBar gives the arrows
// their theme icons.

#include "gui/CGUIButton.h"
#include "gui/CGUISlider.h"

#include <array>
#include <cstdint>

template <class Base, class Button, class Slider> class CAbstractScrollbar : public Base {
public:
    static constexpr uint32_t kHorizontal = 0x80000000;
    static constexpr int32_t kFirstArrowID = -16;
    static constexpr int32_t kSliderID = -15;
    static constexpr int32_t kSecondArrowID = -14;
    // Marks the parts of composite controls.
    static constexpr uint32_t kPartFlag = 0x2000;
    static constexpr int32_t kArrowSize = 20;
    static constexpr int32_t kDefaultVisibleArea = 20;

    CAbstractScrollbar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style,
                       int32_t id);
    // Parts of its own, built as the constructor does, in the source's state.
    CAbstractScrollbar(const CAbstractScrollbar& other);
    ~CAbstractScrollbar() override;

    using Base::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override;
    // The parts' output events; always unhandled.
    bool ProcessEvent(const COutputEvent& event) override;
    void SetSize(int32_t width, int32_t height) override;
    void ParseXML(VQ::Strings::XMLElement* element) override;
    void SaveXML(VQ::Strings::XMLElement* element) override;

    // A visible area of 0 means 20. The range is the places the first
    // visible item can take.
    virtual void SetRange(int32_t minimum, int32_t maximum, int32_t visibleArea);
    virtual void SetPos(int32_t position);
    virtual int32_t GetPos();
    virtual void SetStep(int32_t step) { m_WheelStep = step; }
    virtual int32_t GetStep() const { return m_WheelStep; }
    virtual void MoveBy(int32_t delta);
    // Here the range is the whole content, the visible area part of it.
    virtual void SetVisibleArea(int32_t visibleArea);
    virtual int32_t GetVisibleArea() const { return m_VisibleArea; }

    int32_t GetMinimum() const { return m_Minimum; }
    int32_t GetMaximum() const { return m_Maximum; }
    bool IsHorizontal() const { return (this->m_Style & kHorizontal) != 0; }
    Button* GetFirstArrow() const { return m_pFirstArrow; }
    Button* GetSecondArrow() const { return m_pSecondArrow; }
    Slider* GetSlider() const { return m_pSlider; }

protected:
    Button* m_pFirstArrow = nullptr;
    Button* m_pSecondArrow = nullptr;
    Slider* m_pSlider = nullptr;
    int32_t m_Minimum = 0;
    int32_t m_Maximum = 100;
    int32_t m_WheelStep = 3;
    int32_t m_VisibleArea = 0;

private:
    struct PartPlaces {
        Rect first;
        Rect second;
        Rect slider;
    };

    PartPlaces Layout() const;
    std::array<CComponent*, 3> Parts() const { return {m_pFirstArrow, m_pSecondArrow, m_pSlider}; }
    // Built at their places, not yet children.
    void BuildParts();
    void AdoptParts();
    void PlaceParts();
    int32_t TrackLength() const;
    // The slider's length for a range that holds the visible area.
    void FitSliderToContent();
    bool IsReversed() const { return m_Maximum < m_Minimum; }
    // +step for a normal range, -step for a reversed one.
    int32_t Forward(int32_t step) const { return IsReversed() ? -step : step; }
    bool HandleKey(int32_t code);
    void OnWheel(intptr_t value);
};

extern template class CAbstractScrollbar<CGUIComponent, CGUIButton, CGUISlider>;

class CGUIScrollBar : public CAbstractScrollbar<CGUIComponent, CGUIButton, CGUISlider> {
public:
    // Theme keys of the arrow pictures, first and second arrow.
    static constexpr int32_t kArrowUp = 0;
    static constexpr int32_t kArrowDown = 1;
    static constexpr int32_t kArrowLeft = 2;
    static constexpr int32_t kArrowRight = 3;

    CGUIScrollBar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style, int32_t id);
    CGUIScrollBar(const CGUIScrollBar& other);

    VQ::ICloneAble* Clone() const override;
    // The parts draw themselves.
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

private:
    void TakeArrowIcons();
};
