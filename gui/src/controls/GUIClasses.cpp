// The GUI classes a document can name, in their registration order. A
// factory names its object with the registered name, which differs from
// some constructors' own ("Checkbox", "Combobox").

#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIComboBox.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIDialog.h"
#include "gui/CGUIEdit.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScreen.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUISlider.h"
#include "gui/GUIClassRegistrar.h"

namespace {

// Naming comes after construction, so it replaces the name a constructor has set; CComponent's own
// sets "Component". The result goes out as ICloneAble, and ComponentFromXML casts it back to
// CComponent.
VQ::ICloneAble* Named(CComponent* component, const char* name) {
    component->SetName(name);
    return component;
}

// The list box's style 5.
constexpr uint32_t kListBoxStyle = 5;

// The registrars are static objects, so they are built in the order they stand in here, and moving
// one changes the registration order. The button, the scroll bar and the slider start at 20 by 20,
// the other controls with a size given here at 0 by 0.
const GUIClassRegistrar s_Button("Button", [] {
    return Named(new CGUIButton(0, 0, 20, 20, 0, 0u), "Button");
});
const GUIClassRegistrar s_CheckBox("Checkbox", [] {
    return Named(new CGUICheckBox(0, 0, 0, 0, 0), "Checkbox");
});
const GUIClassRegistrar s_ComboBox("Combobox", [] {
    return Named(new CGUIComboBox(0, 0, 0, 0, 0, 0), "Combobox");
});
const GUIClassRegistrar s_Component("GUI.Component",
                                    [] { return Named(new CGUIComponent(0), "GUI.Component"); });
// Zero sizes and empty captions are only starting values: ComponentFromXML calls ParseXML on the
// new object right after it is made.
const GUIClassRegistrar s_Dialog("Dialog", [] {
    return Named(new CGUIDialog(0, 0, 0, 0, std::string(), 0u, 0), "Dialog");
});
const GUIClassRegistrar s_Edit("Edit",
                               [] { return Named(new CGUIEdit(0, 0, 0, 0, 0u, 0), "Edit"); });
const GUIClassRegistrar s_Label("Label", [] {
    return Named(new CGUILabel(0, 0, 0, 0, std::string(), 0), "Label");
});
const GUIClassRegistrar s_ListBox("ListBox", [] {
    // The style goes last here, after the id, unlike in the edit's or the slider's argument list.
    return Named(new CGUIListBox(0, 0, 0, 0, 0, kListBoxStyle), "ListBox");
});
const GUIClassRegistrar s_Screen("Screen",
                                 [] { return Named(new CGUIScreen(0, 0, 0, 0, 0), "Screen"); });
const GUIClassRegistrar s_ScrollBar("Scrollbar", [] {
    return Named(new CGUIScrollBar(0, 0, 20, 20, 0u, 0), "Scrollbar");
});
const GUIClassRegistrar s_Slider("Slider", [] {
    return Named(new CGUISlider(0, 0, 20, 20, 0u, 0), "Slider");
});

} // namespace
