#pragma once

// A test application on the frame and a fixture that gives each test a
// private program folder, a fake clock that moves only when told, the test
// plug-ins' control blocks and a clean window layer.

#include "RecordingState.h"
#include "doubles/TestPluginControl.h"
#include "foundation/Environment.h"
#include "foundation/test/Seams.h"
#include "frame/CBFrameApp.h"
#include "platform/module.h"
#include "platform/test.h"
#include "platform/window.h"
#include "platform/windowtest.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace quarnel::test {

inline constexpr plat::DWORD kWindowStyle = 0x100C0000; // visible, system menu, sizing frame

// Writes its own calls as "App.<operation>" into the log it is given.
class TestApp : public Brakko::CBFrameApp {
public:
    explicit TestApp(CallLog& log) : m_Log(&log) {}

    bool InitInstance() override {
        m_Log->push_back("App.InitInstance");
        if (m_OnInit && !m_OnInit(*this)) {
            return false;
        }
        return CBFrameApp::InitInstance();
    }
    void ExitInstance() override { m_Log->push_back("App.ExitInstance"); }
    void Render(Brakko::BRenderer* renderer) override {
        m_Log->push_back("App.Render");
        IGameStateManager::Render(renderer);
    }
    void Update(float seconds) override {
        m_Log->push_back("App.Update");
        m_FrameTimes.push_back(seconds);
        m_StepsPerPass.push_back(m_Steps);
        m_Steps = 0;
        if (m_OnUpdate) {
            m_OnUpdate(*this, static_cast<int>(m_FrameTimes.size()));
        }
    }
    void FixedUpdate() override {
        m_Log->push_back("App.FixedUpdate");
        ++m_Steps;
    }

    // Each returns what the frame's own operation would go on with.
    std::function<bool(TestApp&)> m_OnInit;
    // With the number of the pass, from 1.
    std::function<void(TestApp&, int pass)> m_OnUpdate;

    std::vector<float> m_FrameTimes;
    std::vector<int> m_StepsPerPass;

private:
    CallLog* m_Log;
    int m_Steps = 0;
};

// Writes each frame event it hears as "FrameEvent(<type>)".
class FrameEventRecorder : public VQ::EventListener<VQ::Gamebase::tBFrameEvent> {
public:
    explicit FrameEventRecorder(CallLog& log) : m_Log(&log) {}
    bool ProcessEvent(const VQ::Gamebase::tBFrameEvent& event) override {
        m_Log->push_back("FrameEvent(" + std::to_string(event.type) + ")");
        return false;
    }

private:
    CallLog* m_Log;
};

class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        plat::test::SetSleepAdvancesFakeClock(false);
        m_Renderer =
            Control<RendererControlFunction>(kRecordingRendererFile, kRendererControlExport);
        m_Input = Control<InputControlFunction>(kScriptedInputFile, kInputControlExport);
        m_Renderer->Reset();
        m_Input->Reset();
        m_Renderer->sharedLog = &m_Log;
        m_Input->sharedLog = &m_Log;
    }
    ~FrameTest() override {
        m_Renderer->Reset();
        m_Input->Reset();
        plat::test::Reset();
        for (const plat::HMODULE library : m_Libraries) {
            plat::FreeLibrary(library);
        }
    }

    // A window of 640 x 480 client pixels, as the game makes it.
    static bool CreateWindow(TestApp& app) {
        return app.Create(kWindowStyle, 640, 480, "Quarnel", 0, 106, 0);
    }

    // Loads both test plug-ins and initialises the renderer at 640 x 480.
    static bool LoadPlugins(TestApp& app) {
        app.LoadInput(kScriptedInputFile);
        app.SetRenderer(kRecordingRendererFile);
        return app.GetRenderer() != nullptr &&
               app.GetRenderer()->Init(640, 480, 16, app.GetWindow(), 0, VQ::GetEnvironment());
    }

    // The program folder as the frame's file names see it.
    std::string ProgramFile(const std::string& name) const { return m_Program.Path() + "/" + name; }

    void AdvanceClock(double seconds) {
        plat::test::AdvanceFakeClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
    }

    TempDir m_Program;
    plat::test::ModuleFileName m_ModuleName{m_Program.Path() + "/quarnel"};
    VQ::test::AppPathReset m_AppPath;
    plat::test::FakeClock m_Clock{1'000'000'000};
    VQ::test::TimerReset m_Timer;
    ViewerLines m_Viewer;
    CallLog m_Log;
    RendererControl* m_Renderer = nullptr;
    InputControl* m_Input = nullptr;

    // The control block a test plug-in exports; the library stays loaded
    // until the test ends.
    template <typename Function>
    std::invoke_result_t<Function> Control(const char* file, const char* symbol) {
        const plat::HMODULE library = plat::LoadLibraryA(file);
        EXPECT_NE(library, nullptr) << file;
        m_Libraries.push_back(library);
        const plat::FARPROC found = plat::GetProcAddress(library, symbol);
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found))();
    }

private:
    std::vector<plat::HMODULE> m_Libraries;
};

} // namespace quarnel::test
