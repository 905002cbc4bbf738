// The GUI classes a document can name, in their registration order. A
// factory names its object with the registered name, which differs from
// some constructors' own ("Checkbox", "Combobox").

#include "gui/CGUIComponent.h"
#include "gui/GUIClassRegistrar.h"

namespace {

VQ::ICloneAble* Named(CComponent* component, const char* name) {
    component->SetName(name);
    return component;
}

const GUIClassRegistrar s_Component("GUI.Component",
                                    [] { return Named(new CGUIComponent(0), "GUI.Component"); });

} // namespace
