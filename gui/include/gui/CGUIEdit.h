#pragma once

// The edit control as the GUI draws it: the window colour behind the text
// (the button face colour while disabled), the caret, the selection in the
// highlight colours, and a sunken frame.

#include "gui/CAbstractEdit.h"
#include "gui/CGUIButton.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUISlider.h"

extern template class CAbstractEdit<CGUIComponent, CGUIScrollBar, CGUISlider, CGUIButton>;

class CGUIEdit : public CAbstractEdit<CGUIComponent, CGUIScrollBar, CGUISlider, CGUIButton> {
public:
    using Base = CAbstractEdit<CGUIComponent, CGUIScrollBar, CGUISlider, CGUIButton>;

    CGUIEdit(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t style, int32_t id);
    CGUIEdit(const CGUIEdit& other) = default;

    VQ::ICloneAble* Clone() const override;

    using Base::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override;
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

private:
    bool ShownSelection(size_t index, size_t& a, size_t& b) const;
    void DrawSelection(Brakko::BRenderer* renderer, int32_t x, int32_t y, int32_t row,
                       size_t index);
    void DrawLine(Brakko::BRenderer* renderer, int32_t x, int32_t y, size_t index);
};
