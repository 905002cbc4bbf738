// The module "fake_sound.dll": one fake sound over the control block the
// tests reach through "FakeSoundControl".

#include "doubles/FakeAudio.h"

namespace {

quarnel::test::AudioControl& Control() {
    static quarnel::test::AudioControl control;
    return control;
}

} // namespace

extern "C" Brakko::BSound* GetInterface() {
    static quarnel::test::FakeSound sound(Control());
    return &sound;
}

extern "C" quarnel::test::AudioControl* FakeSoundControl() { return &Control(); }
