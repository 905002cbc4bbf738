#pragma once

// A framed window holding other components. With a caption bar it shows its
// caption in a colour gradient above the client area and can be dragged by
// the bar (the root does the dragging; the dialog corrects the positions so
// that it stays on the screen when asked to).

#include "gui/CGUIComponent.h"

template <typename Base> class CAbstractDialog : public Base {
public:
    enum Style : uint32_t {
        // A caption bar above the client area, and draggable.
        kCaptionBar = 0x1,
        // Kept on the screen when moved; vertically only above the client.
        kKeepCaptionOnScreen = 0x2,
        // Kept wholly on the screen when moved (without 0x2).
        kKeepOnScreen = 0x4,
    };

    CAbstractDialog(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
                    uint32_t style, int32_t id);
    CAbstractDialog(const CAbstractDialog& other) = default;

    using Base::ProcessEvent;
    // Input is refused while the dialog is hidden or disabled; commands go
    // on, so that a deleted dialog still reports OE_DESTROYED.
    bool ProcessEvent(const CComponentEvent& event) override;
    // Below the caption bar when there is one.
    void UpdateClientRect() override;

    // The bar in window coordinates: (client left, top edge, client width,
    // bar height); empty and false without one.
    virtual bool GetCaptionRect(Rect& rect);

    int32_t GetCaptionBarHeight() const { return m_CaptionBarHeight; }

protected:
    int32_t m_CaptionBarHeight = 20;

private:
    // The position inside the root's area; the result of the move is false.
    bool KeepOnScreen(const CComponentEvent& event);
};

extern template class CAbstractDialog<CGUIComponent>;

class CGUIDialog : public CAbstractDialog<CGUIComponent> {
public:
    CGUIDialog(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption,
               uint32_t style, int32_t id);
    CGUIDialog(const CGUIDialog& other) = default;

    VQ::ICloneAble* Clone() const override;
    // The caption bar, then the frame.
    void DisplayFrameOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;
};
