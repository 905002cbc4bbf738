#pragma once

// The drawn combo box: a disabled read-only edit 20 pixels high with the
// drop button beside it, both as high as the font's tallest sample; the
// list takes the combo box's theme without its frame pictures. It draws
// nothing itself: the parts and the frame do.

#include "gui/CAbstractComboBox.h"
#include "gui/CGUIButton.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIEdit.h"
#include "gui/CGUIListBox.h"

extern template class CAbstractComboBox<CGUIComponent, CGUIEdit, CGUIButton, CGUIListBox>;

class CGUIComboBox : public CAbstractComboBox<CGUIComponent, CGUIEdit, CGUIButton, CGUIListBox> {
public:
    // The combo box's custom section that becomes the button's icon.
    static constexpr int32_t kButtonIconSection = 13;

    CGUIComboBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t comboStyle,
                 int32_t id);
    CGUIComboBox(const CGUIComboBox& other) = default;

    VQ::ICloneAble* Clone() const override;
    // Also to the list, which is not always a child.
    void SetSection(uint32_t index, const TextureSection& section) override;
    void DisplayOnPage(Brakko::BRenderer* renderer, int32_t x, int32_t y) override;
    // The parts' font and a height that fits it, at least 20 pixels.
    virtual void SetChildrenFont(Brakko::BFont* font);
};
