#include "frame/CBFrameApp.h"

#include "foundation/AppPath.h"
#include "foundation/Timer.h"
#include "frame/IFrameGUI.h"
#include "frame/LogSwitches.h"
#include "platform/file.h"
#include "platform/queue.h"
#include "platform/window.h"

#include <climits>
#include <cstdio>
#include <string>

namespace Brakko {

namespace {

constexpr int kMaxStepsPerPass = 20;
constexpr float kMaxFrameTime = 10.0f;
constexpr int kScreenshotKey = 61; // F3
// What a start that failed returns when nothing stored another code.
constexpr int kFailedStart = 1;

bool FileExists(const std::string& path) {
    const plat::HANDLE file =
        plat::CreateFileA(path.c_str(), plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                          plat::OPEN_EXISTING, 0, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) {
        return false;
    }
    plat::CloseHandle(file);
    return true;
}

} // namespace

int CBFrameApp::Run() {
    ParseCommandLine();
    SwitchOnLogChannels(m_Arguments, m_DebugService);
    ShowSplash();
    Print("BFrameApp Brakko 1.0 InitInstance done");
    FrameEvents().AddListener(static_cast<VQ::EventListener<VQ::Gamebase::tBFrameEvent>*>(this));
    // Without a window (Create has said why) there is nothing to start.
    if (m_hWnd == nullptr || !InitInstance()) {
        SetRenderer(nullptr);
        LoadInput(nullptr);
        LoadSound(nullptr);
        LoadMusic(nullptr);
        FreeRetiredLibraries();
        TellFailedStart();
        // A failure told to the shell as one, not as success.
        return m_ExitCode != 0 ? m_ExitCode : kFailedStart;
    }
    m_StartErrors.reset();
    ResetTimer();
    while (m_hWnd != nullptr) {
        if (!m_bActive) {
            plat::MSG message;
            const int fetched = plat::GetMessageA(&message, nullptr, 0, 0);
            if (fetched == 0 || fetched == -1) {
                break;
            }
            if (plat::IsDialogMessageA(plat::GetParent(message.hwnd), &message)) {
                continue;
            }
            plat::TranslateMessage(&message);
            plat::DispatchMessageA(&message);
        } else {
            if (!DrainMessages()) {
                break;
            }
            RunPass();
        }
        if (m_bQuit && !m_bTornDown) {
            TearDown();
        }
    }
    EndLoop();
    return m_ExitCode;
}

// The lines went to the viewer as they came; one who started the program
// from a terminal, with or without a viewer, reads them there as well.
void CBFrameApp::TellFailedStart() {
    if (m_StartErrors) {
        for (const std::string& line : m_StartErrors->Lines()) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        m_StartErrors.reset();
    }
}

void CBFrameApp::ResetTimer() {
    m_LastFrameTime = VQ::QueryTimer(VQ::TimerCommand::AbsoluteTime);
    m_StepClock = m_LastFrameTime;
}

// False when WM_QUIT came or the queue failed.
bool CBFrameApp::DrainMessages() {
    plat::MSG message;
    while (plat::PeekMessageA(&message, nullptr, 0, 0, plat::PM_NOREMOVE)) {
        const int fetched = plat::GetMessageA(&message, nullptr, 0, 0);
        if (fetched == 0 || fetched == -1) {
            return false;
        }
        plat::TranslateMessage(&message);
        plat::DispatchMessageA(&message);
    }
    return true;
}

void CBFrameApp::RunPass() {
    const double now = VQ::QueryTimer(VQ::TimerCommand::AbsoluteTime);
    float frameTime = static_cast<float>(VQ::QueryTimer(VQ::TimerCommand::ElapsedTime));
    const float backlog = static_cast<float>(now - m_StepClock);
    if (frameTime > kMaxFrameTime) {
        frameTime = 0.0f;
    }
    if (m_bConsoleOpen) {
        frameTime = 0.0f;
        m_StepClock = now;
        m_LastFrameTime = now;
    }
    RunFixedSteps(now, backlog);
    m_LastFrameTime = now;
    if (m_pInput != nullptr) {
        m_pInput->Update(frameTime);
    }
    SaveScreenshot();
    IGameStateManager<BRenderer>::Update(frameTime);
    Update(frameTime);
    AdvanceAnimations(frameTime);
    FrameEvents().ProcessQueuedEvents();
    VQ::GetEventQueue()->ProcessQueue();
    DrawFrame();
}

// At most 20 steps; a longer backlog is dropped.
void CBFrameApp::RunFixedSteps(double now, float backlog) {
    int steps = 0;
    while (backlog >= m_StepLength) {
        if (++steps > kMaxStepsPerPass) {
            m_StepClock = now;
            return;
        }
        IGameStateManager<BRenderer>::FixedUpdate();
        FixedUpdate();
        FrameEvents().ProcessQueuedEvents();
        backlog -= static_cast<float>(m_StepLength);
        m_StepClock += m_StepLength;
    }
}

// Numbers whose file exists already are passed over, so a screenshot of an
// earlier run is never overwritten.
void CBFrameApp::SaveScreenshot() {
    if (m_pRenderer == nullptr || m_pInput == nullptr || !m_pInput->KeyPressed(kScreenshotKey)) {
        return;
    }
    std::string path;
    do {
        ++m_ScreenshotCounter;
        path = VQ::AppPath("shot%d.tga", m_ScreenshotCounter);
    } while (FileExists(path) && m_ScreenshotCounter < INT_MAX);
    m_pRenderer->SaveScreenshot(path.c_str());
}

void CBFrameApp::DrawFrame() {
    if (m_pRenderer != nullptr && m_pRenderer->BeginScene()) {
        DrawScene();
    }
}

void CBFrameApp::DrawScene() {
    Render(m_pRenderer);
    if (m_pInput != nullptr) {
        Point mouse;
        DrawMouseCursor(m_pInput->MousePosition(mouse));
    }
    if (m_bConsoleOpen) {
        DrawConsole();
    }
    m_pRenderer->EndScene();
    PresentFrame();
}

void CBFrameApp::TearDown() {
    m_bTornDown = true;
    while (!GetStates().empty()) {
        PopState();
    }
    SendFrameEvent(VQ::Gamebase::tBFrameEvent::kShuttingDown);
    if (IFrameGUI* gui = GetFrameGUI()) {
        gui->DeleteAllComponents();
    }
    if (m_pRenderer != nullptr) {
        m_pRenderer->Shutdown();
    }
    ReleaseServices();
    ReleaseAssets();
    plat::DestroyWindow(m_hWnd);
}

// A loop that ended without its tear-down (the window was destroyed from
// outside) still lets the renderer's users let go and shut it down.
void CBFrameApp::EndLoop() {
    if (!m_bTornDown && m_pRenderer != nullptr) {
        SendFrameEvent(VQ::Gamebase::tBFrameEvent::kShuttingDown);
        m_pRenderer->Shutdown();
    }
    if (m_hMenu != nullptr) {
        plat::DestroyMenu(m_hMenu);
        m_hMenu = nullptr;
    }
    ReleaseServices();
    FreeRetiredLibraries();
}

} // namespace Brakko
