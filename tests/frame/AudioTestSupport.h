#pragma once

// The fake sound's and fake music's control blocks for frame tests, their
// lines written into the fixture's log, and the environment's broadcasts
// of "Sound" and "Music" written there too as "Env(<kind>, <name>)".

#include "FrameTestSupport.h"
#include "doubles/TestPluginControl.h"

#include <string>

namespace quarnel::test {

class AudioTest : public FrameTest {
protected:
    AudioTest() {
        m_Sound = Control<AudioControlFunction>(kFakeSoundFile, kSoundControlExport);
        m_Music = Control<AudioControlFunction>(kFakeMusicFile, kMusicControlExport);
        for (AudioControl* control : {m_Sound, m_Music}) {
            control->Reset();
            control->sharedLog = &m_Log;
        }
        VQ::GetEnvironment()->AddListener(VQ::EnvironmentListener(this, &AudioTest::OnService));
    }
    ~AudioTest() override {
        VQ::GetEnvironment()->RemoveListener(VQ::EnvironmentListener(this, &AudioTest::OnService));
        m_Sound->Reset();
        m_Music->Reset();
    }

    void OnService(int kind, const std::string& name, const std::string& /*text*/,
                   VQ::IService* /*service*/) {
        if (name == "Sound" || name == "Music") {
            m_Log.push_back("Env(" + std::to_string(kind) + ", " + name + ")");
        }
    }

    AudioControl* m_Sound = nullptr;
    AudioControl* m_Music = nullptr;
};

} // namespace quarnel::test
