#pragma once

// A sound and a music plug-in for tests of the frame: each writes down the
// calls the frame makes and fails its Init when told. The modules
// "fake_sound.dll" and "fake_music.dll" export one of each over their
// control blocks.

#include "doubles/TestPluginControl.h"
#include "frame/BNullMusic.h"
#include "frame/BNullSound.h"

namespace quarnel::test {

class FakeSound : public Brakko::BNullSound {
public:
    explicit FakeSound(AudioControl& control) : m_Control(control) {}
    bool Init(VQ::IEnvironment* environment, plat::HWND window, int32_t channels) override;
    bool Release() override;
    bool SetVolume(intptr_t volume, intptr_t kind) override;

private:
    AudioControl& m_Control;
};

class FakeMusic : public Brakko::BNullMusic {
public:
    explicit FakeMusic(AudioControl& control) : m_Control(control) {}
    bool Init(VQ::IEnvironment* environment, plat::HWND window) override;
    bool Release() override;
    bool SetVolume(intptr_t volume) override;

private:
    AudioControl& m_Control;
};

} // namespace quarnel::test
