#pragma once

// A square box with a caption beside it. A left click toggles it and
// reports the new state as OE_ACTIVATED (1 checked, 0 not). It takes no
// capture: leaving the box while the button is held clears the press, so
// a release outside never toggles. Code sets it with SetChecked, which
// reports nothing.

#include "gui/CGUIComponent.h"

template <typename Base> class CAbstractCheckBox : public Base {
public:
    enum Style : uint32_t {
        kPushed = 0x1,
        // The box at the right end, the caption to its left.
        kBoxOnRight = 0x2,
        kChecked = 0x80000000,
    };

    CAbstractCheckBox(int32_t x, int32_t y, int32_t width, int32_t height,
                      const std::string& caption, uint32_t style, int32_t id);
    CAbstractCheckBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    CAbstractCheckBox(const CAbstractCheckBox& other) = default;

    using Base::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override;

    virtual bool IsChecked() const { return (this->m_Style & kChecked) != 0; }
    virtual bool IsPushed() const { return (this->m_Style & kPushed) != 0; }
    // Only a change touches the style.
    virtual void SetChecked(bool checked);

private:
    void Construct();
    void ApplyChecked(bool checked);
    void Toggle();
};

extern template class CAbstractCheckBox<CGUIComponent>;

class CGUICheckBox : public CAbstractCheckBox<CGUIComponent> {
public:
    // Section keys of the theme's box pictures and check mark.
    static constexpr int32_t kSectionUnchecked = 6;
    static constexpr int32_t kSectionChecked = 7;
    static constexpr int32_t kSectionCheck = 8;

    CGUICheckBox(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
                 uint32_t style, int32_t id);
    // No caption, style 0.
    CGUICheckBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    CGUICheckBox(const CGUICheckBox& other) = default;

    VQ::ICloneAble* Clone() const override;
    // The caption, then the box, then the check.
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

private:
    void DrawCaption(Brakko::BRenderer* renderer, const Rect& box, int32_t x, int32_t y);
    void DrawPlainBox(Brakko::BRenderer* renderer, const Rect& box);
    void DrawCheck(Brakko::BRenderer* renderer, const Rect& box, int32_t x, int32_t y);
};
