// The module "fake_music.dll": one fake music over the control block the
// tests reach through "FakeMusicControl".

#include "doubles/FakeAudio.h"

namespace {

quarnel::test::AudioControl& Control() {
    static quarnel::test::AudioControl control;
    return control;
}

} // namespace

extern "C" Brakko::BMusic* GetInterface() {
    static quarnel::test::FakeMusic music(Control());
    return &music;
}

extern "C" quarnel::test::AudioControl* FakeMusicControl() { return &Control(); }
