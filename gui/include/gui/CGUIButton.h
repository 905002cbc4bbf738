#pragma once

// The push button: reports OE_PRESSED when it goes down, OE_ACTIVATED when
// it comes up over the button and OE_RELEASED when the mouse leaves it while
// held, each with the button's value as param1. The left mouse button holds
// the capture while it is down; with the focus, space presses and releases
// it and return clicks at once. The state lives in the style bits, so that
// ModifyStyle and the theme's sections see it.

#include "gui/CGUIComponent.h"

template <typename Base> class CAbstractButton : public Base {
public:
    enum Style : uint32_t {
        kPushed = 0x1,
        // Set when the mouse entered with the left button up.
        kEnteredUp = 0x2,
        kTracking = 0x4,
        kFlat = 0x80000000,
    };
    // DirectInput codes of the keys that work the button.
    static constexpr int32_t kSpace = 57;
    static constexpr int32_t kReturn = 28;

    CAbstractButton(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
                    int32_t id, uint32_t style);
    CAbstractButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id,
                    uint32_t style);
    CAbstractButton(const CAbstractButton& other) = default;

    using Base::ProcessEvent;
    // Every event goes on to the component's own handling afterwards.
    bool ProcessEvent(const CComponentEvent& event) override;

    virtual bool IsPushed() const { return (this->m_Style & kPushed) != 0; }

protected:
    // param1 is the value, the rest 0.
    void Report(int32_t type);
    void Click();
    bool IsActive() const { return this->IsVisible() && this->IsEnabled(); }
    bool IsTracking() const { return (this->m_Style & kTracking) != 0; }

    int32_t m_Value = 0;

private:
    void Construct();
    void OnEnter(const CComponentEvent& event);
    void OnButtonDown();
    void OnButtonUp();
    void OnKeyDown(int32_t code);
    void OnKeyUp(int32_t code);
};

extern template class CAbstractButton<CGUIComponent>;

class CGUIButton : public CAbstractButton<CGUIComponent> {
public:
    // Section keys of the theme's button pictures and of an icon.
    static constexpr int32_t kSectionNormal = 10;
    static constexpr int32_t kSectionMouseOver = 11;
    static constexpr int32_t kSectionPushed = 12;
    static constexpr int32_t kSectionDisabled = 16;
    static constexpr int32_t kSectionIcon = 10000;

    CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
               int32_t id, uint32_t style);
    CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, uint32_t style);
    CGUIButton(const CGUIButton& other) = default;

    VQ::ICloneAble* Clone() const override;
    // The edge follows the state first, so a press shows sunken one frame
    // later.
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

    Point GetPushOffset() const { return m_PushOffset; }

private:
    void Construct();
    void DrawFace(Brakko::BRenderer* renderer, int32_t x, int32_t y);
    void DrawCaption(Brakko::BRenderer* renderer, int32_t x, int32_t y);

    Point m_PushOffset;
};
