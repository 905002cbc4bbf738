#pragma once

// The drawn list box: rows of 16 pixels in a sunken frame, the selection
// and the hot item filled behind their texts.

#include "gui/CAbstractListBox.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIScrollBar.h"

extern template class CAbstractListBox<CGUIComponent, CGUIScrollBar>;

class CGUIListBox : public CAbstractListBox<CGUIComponent, CGUIScrollBar> {
public:
    CGUIListBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, uint32_t style);
    CGUIListBox(const CGUIListBox& other) = default;

    VQ::ICloneAble* Clone() const override;
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;

private:
    void FillRow(Brakko::BRenderer* renderer, int32_t x, int32_t y, int32_t index, uint32_t colour);
};
