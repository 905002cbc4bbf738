/*
 * Sets up the frame of a program: it publishes the frame's services, opens the main window, holds
 * the renderer plug-in and turns global events into changes of the game state stack. The
 * constructor registers services and events under names that the destructor takes back. Create
 * opens the window and then loads the assets. State events arrive through the global queue and end
 * in a change, push or pop, while a shutdown request only sets a flag that the main loop acts on
 * later.
 */
#include "frame/CBFrameApp.h"

#include "PluginLibrary.h"
#include "StateText.h"
#include "foundation/CCloneFactory.h"
#include "foundation/DebugLog.h"
#include "foundation/Environment.h"
#include "frame/IFrameGUI.h"
#include "grafik/ImageFormatManager.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace Brakko {

namespace {

// The order must match the indices kChangeState, kPushState, kPopState and kShutDown, since the
// constructor stores each id at the position of its name.
constexpr const char* kGlobalEventNames[] = {"App.ChangeState", "App.PushState", "App.PopState",
                                             "App.ShutDown"};
// Must list the same names as the SetService calls in the constructor. A service added there but
// not here would stay in the environment, pointing into a destroyed frame. "Renderer" is absent
// because SetRenderer and ReleaseServices look after it.
constexpr const char* kFrameServices[] = {"GlobalRegistry", "GlobalQueue", "ImageLoader",
                                          "SubclassManager", "Logger"};

using State = VQ::Gamebase::IGameState<BRenderer>;

} // namespace

CBFrameApp* CBFrameApp::s_pFrame = nullptr;

CBFrameApp::CBFrameApp() {
    VQ::IEnvironment* const environment = VQ::GetEnvironment();
    environment->AddListener(VQ::EnvironmentListener(this, &CBFrameApp::OnEnvironmentEvent));
    // The frame has several bases; the cast picks the one that is published under this name.
    environment->SetService("GlobalRegistry", static_cast<VQ::LocalRegistry*>(this));
    environment->SetService("GlobalQueue", VQ::GetEventQueue());
    environment->SetService("ImageLoader", VQ::Graphic::ImageFormatManager::Instance());
    environment->SetService("SubclassManager", &m_SubclassManager);
    environment->SetService("Logger", &m_DebugService);
    // Makes the GUI manager, which registers "GUI" right after "Logger".
    // Its document loader comes now rather than first thing: made earlier,
    // the manager would precede the frame's services.
    if (IFrameGUI* gui = GetFrameGUI()) {
        gui->SetFramework(&FrameEvents());
        m_pGUILoader = gui->CreateDocumentLoader();
    }
    for (size_t i = 0; i < m_EventIds.size(); ++i) {
        m_EventIds[i] = VQ::GetEventQueue()->RegisterEvent(kGlobalEventNames[i]);
    }
    VQ::GetEventQueue()->AddListener(this);
    m_hArrowCursor = plat::LoadCursorA(nullptr, plat::IDC_ARROW);
    m_hCursor = m_hArrowCursor;
    m_hInstance = plat::GetModuleHandleA(nullptr);
}

// Plug-ins still held are released here, so that no service entry points
// into a library after the frame is gone; asset objects the frame built
// go with it for the same reason.
CBFrameApp::~CBFrameApp() {
    // The manager outlives the frame: it must not keep the frame as its
    // producer or as a listener of its output events.
    if (IFrameGUI* gui = GetFrameGUI()) {
        gui->ReleaseBackground();
        gui->OutputEvents().RemoveListener(this);
        gui->SetFramework(nullptr);
    }
    for (const int32_t id : m_EventIds) {
        VQ::GetEventQueue()->UnregisterEvent(id);
    }
    for (const char* name : kFrameServices) {
        VQ::GetEnvironment()->RemoveService(name);
    }
    VQ::GetEnvironment()->RemoveListener(
        VQ::EnvironmentListener(this, &CBFrameApp::OnEnvironmentEvent));
    VQ::GetEventQueue()->RemoveListener(this);
    CBFrameApp::ReleaseServices();
    ReleaseAssets();
    // Cleared only if it still points to this frame, so destroying one frame does not unset
    // another.
    if (s_pFrame == this) {
        s_pFrame = nullptr;
    }
}

bool CBFrameApp::Create(plat::DWORD style, int clientWidth, int clientHeight, const char* caption,
                        int splashId, int iconId, int menuId) {
    m_SplashId = splashId;
    m_IconId = iconId;
    // Added before the rectangle is computed, so that the caption's height is counted in the outer
    // size.
    style |= plat::WS_CAPTION;
    plat::RECT outer{0, 0, clientWidth, clientHeight};
    // Grows the client area by the borders, caption and menu, which makes left and top negative.
    // If it became -8, -31, 808, 608 for a client of 800 x 600, the window would be 816 wide and
    // 639 high.
    plat::AdjustWindowRectEx(&outer, style, menuId != 0, plat::WS_EX_WINDOWEDGE);

    plat::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
    windowClass.lpfnWndProc = &CBFrameApp::StaticWindowProc;
    windowClass.hInstance = m_hInstance;
    windowClass.hIcon =
        plat::LoadIconA(m_hInstance, plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(iconId)));
    windowClass.hCursor = plat::LoadCursorA(nullptr, plat::IDC_ARROW);
    windowClass.lpszMenuName =
        menuId != 0
            ? static_cast<const char*>(plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(menuId)))
            : nullptr;
    windowClass.lpszClassName = m_WindowClassName.c_str();
    if (plat::RegisterClassExA(&windowClass) == 0) {
        LogErrorToViewer("CBFrameApp::Create could not register the window class %s",
                         m_WindowClassName.c_str());
        return false;
    }
    if (menuId != 0) {
        m_hMenu =
            plat::LoadMenuA(m_hInstance, plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(menuId)));
    }
    // The last argument hands the frame to the window procedure with the creation messages, which
    // arrive before this call returns.
    const plat::HWND window = plat::CreateWindowExA(
        0, m_WindowClassName.c_str(), caption, style, 0, 0, outer.right - outer.left,
        outer.bottom - outer.top, nullptr, m_hMenu, m_hInstance, this);
    if (window != nullptr) {
        m_SubclassManager.AddHandler("MainApp", WindowHandler(this, &CBFrameApp::MainAppHandler));
    } else {
        LogErrorToViewer("CBFrameApp::Create could not create the main window");
        // Run tests m_hWnd to recognise a failed start, so it must be null here.
        m_hWnd = nullptr;
        // No window took over the menu, so it has to be destroyed here.
        if (m_hMenu != nullptr) {
            plat::DestroyMenu(m_hMenu);
            m_hMenu = nullptr;
        }
    }
    // Runs even if the window failed, though not if the class could not be registered. The tables
    // are built from what the asset loader holds, so they come second.
    LoadAssets();
    InitAssetTables();
    return window != nullptr;
}

bool CBFrameApp::InitInstance() {
    if (m_pRenderer != nullptr) {
        SendRenderFrameEvent(1, Point(m_pRenderer->Width(), m_pRenderer->Height()));
    }
    return true;
}

void CBFrameApp::ExitInstance() {}

void CBFrameApp::FixedUpdate() {}

// The console font belongs to the renderer that made it, so it goes too.
bool CBFrameApp::SetRenderer(const char* library) {
    // The service entry goes first, so that nobody can look up a renderer that is being released.
    // The library is retired only after the release, because the renderer's code lives in it.
    VQ::GetEnvironment()->RemoveService("Renderer");
    if (m_pRenderer != nullptr) {
        m_pRenderer->Release();
        m_pRenderer = nullptr;
    }
    m_pConsoleFont = nullptr;
    RetireLibrary(m_hRendererLibrary);
    if (library == nullptr) {
        // Sent on both paths, so listeners also learn that there is no renderer any more.
        SendFrameEvent(VQ::Gamebase::tBFrameEvent::kRendererSet);
        return false;
    }
    m_pRenderer = LoadPluginLibrary<BRenderer>(library, m_hRendererLibrary);
    if (m_pRenderer != nullptr) {
        VQ::GetEnvironment()->SetService("Renderer", m_pRenderer);
    }
    SendFrameEvent(VQ::Gamebase::tBFrameEvent::kRendererSet);
    return true;
}

// Can be called repeatedly, as the main loop's tear-down and the destructor do: the pointer is
// null after the first time and the renderer is not released twice.
void CBFrameApp::ReleaseServices() {
    if (m_pRenderer != nullptr) {
        m_pRenderer->Release();
        VQ::GetEnvironment()->RemoveService("Renderer");
        m_pRenderer = nullptr;
        m_pConsoleFont = nullptr;
    }
    RetireLibrary(m_hRendererLibrary);
    Framework::ReleaseServices();
}

void CBFrameApp::ShutDown(int exitCode) {
    m_ExitCode = exitCode;
    // Nothing is released here, since the request may come from inside an event or a state's
    // update. Run sees the flag after the current pass and does the tear-down.
    m_bQuit = true;
}

// The ids are handed out at run time, so they cannot be case labels of a switch.
void CBFrameApp::OnGlobalEvent(const VQ::CGlobalEvent& event) {
    if (event.id == m_EventIds[kChangeState]) {
        ChangeStateByEvent(event, false);
    } else if (event.id == m_EventIds[kPushState]) {
        ChangeStateByEvent(event, true);
    } else if (event.id == m_EventIds[kPopState]) {
        // The text is parsed for parameters only if p1 is zero and there is a text; otherwise the
        // event's values are passed on as they are.
        PopStateWithParams(event.p1 != 0 || event.text.empty()
                               ? event.values
                               : ParseStateText(event.text, event.values).parameters);
    } else if (event.id == m_EventIds[kShutDown]) {
        ShutDown(static_cast<int>(event.p1));
    }
}

// p1 carries a state made by the sender, else the text names one to make;
// with neither there is no state to act on.
void CBFrameApp::ChangeStateByEvent(const VQ::CGlobalEvent& event, bool push) {
    if (event.p1 != 0) {
        // The cast is unchecked: the sender must have converted its pointer to exactly this State
        // type before storing it as an integer, or a class with several bases would give a wrong
        // address.
        State* const state = reinterpret_cast<State*>(event.p1);
        if (push) {
            // A push adds the values to the parameters the state already has, while a change hands
            // them over through SetParameters.
            state->GetParameters().insert(event.values.begin(), event.values.end());
            PushState(state);
        } else {
            state->SetParameters(event.values);
            ChangeState(state);
        }
        return;
    }
    if (event.text.empty()) {
        return;
    }
    const StateText parsed = ParseStateText(event.text, event.values);
    VQ::ICloneAble* const made = VQ::GetGameStateFactory()->Create(parsed.name);
    State* const state = dynamic_cast<State*>(made);
    if (state == nullptr) {
        // The factory may have made nothing or an object that is not a state. Deleting null does
        // nothing, and the other object would leak without this.
        delete made;
        if (push) {
            LogWarningToViewer("BFrameApp: Trying to push unregistered state %s",
                               parsed.name.c_str());
        } else {
            LogWarningToViewer("BFrameApp: Trying to change to unregistered state %s",
                               event.text.c_str());
        }
        return;
    }
    state->SetParameters(parsed.parameters);
    if (push) {
        PushState(state);
    } else {
        ChangeState(state);
    }
}

void CBFrameApp::ShowSplash() {
    if (m_hWnd == nullptr) {
        return;
    }
    plat::RECT client;
    plat::GetClientRect(m_hWnd, &client);
    const plat::HDC dc = plat::GetDC(m_hWnd);
    if (m_SplashId != 0) {
        const plat::HBITMAP bitmap = plat::LoadBitmapA(
            m_hInstance, plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(m_SplashId)));
        plat::BITMAP size{};
        // GetObjectA supplies the bitmap's size for the stretch. If the picture cannot be loaded,
        // nothing is drawn.
        if (bitmap != nullptr && plat::GetObjectA(bitmap, sizeof size, &size) != 0) {
            const plat::HDC source = plat::CreateCompatibleDC(dc);
            plat::SelectObject(source, bitmap);
            plat::SetStretchBltMode(dc, plat::COLORONCOLOR);
            plat::StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, size.bmWidth,
                             size.bmHeight, plat::SRCCOPY);
            // The context must go before the bitmap, because GDI does not delete a bitmap that is
            // still selected into one.
            plat::DeleteDC(source);
        }
        if (bitmap != nullptr) {
            plat::DeleteObject(bitmap);
        }
    } else {
        // Stock objects such as this brush and the font below belong to the system and are not
        // deleted.
        plat::FillRect(dc, &client,
                       static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH)));
        plat::SelectObject(dc, plat::GetStockObject(plat::DEFAULT_GUI_FONT));
        plat::SetTextColor(dc, plat::RGB(255, 255, 255));
        plat::SetBkMode(dc, plat::TRANSPARENT);
        plat::DrawTextA(dc, "loading...", -1, &client,
                        plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    }
    plat::ReleaseDC(m_hWnd, dc);
    // A new window starts invalid; the repaint that UpdateWindow delivers
    // would fill the client black before the first frame.
    plat::ValidateRect(m_hWnd, nullptr);
    plat::UpdateWindow(m_hWnd);
}

} // namespace Brakko
