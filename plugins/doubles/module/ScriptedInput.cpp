// The module "scripted_input.dll": one scripted input over the control
// block the tests reach through "ScriptedInputControl".

#include "doubles/ScriptedInput.h"

namespace {

quarnel::test::InputControl& Control() {
    static quarnel::test::InputControl control;
    return control;
}

} // namespace

extern "C" Brakko::BInput* GetInterface() {
    static quarnel::test::ScriptedInput input(Control());
    return &input;
}

extern "C" quarnel::test::InputControl* ScriptedInputControl() { return &Control(); }
