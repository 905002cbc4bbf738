#pragma once

// The engine's application class. A game derives one class from it and
// makes one global instance; `Create` opens the main window and `Run`
// plays: start-up through InitInstance, then the main loop over the state
// stack with fixed 0.05-second steps, and the ordered tear-down.
//
// A pass of the loop, while the window is active: all waiting messages;
// the due fixed steps (at most 20; each the top state's FixedUpdate, the
// frame's FixedUpdate and the queued frame events); the input update; an F3
// screenshot; the state updates and the application's Update; the queued
// frame events and the global event queue; the drawing when the renderer
// begins a scene. A quit request ends the pass in the tear-down.

#include "foundation/CEventQueue.h"
#include "foundation/DebugLog.h"
#include "foundation/DebugService.h"
#include "foundation/EventListener.h"
#include "frame/BAsset.h"
#include "frame/BRenderer.h"
#include "frame/CSubclassManager.h"
#include "frame/Console.h"
#include "frame/Framework.h"
#include "frame/IGUIDocumentLoader.h"
#include "frame/IGameStateManager.h"
#include "math3d/BoundingBox.h"
#include "math3d/Point.h"
#include "math3d/TextureSection.h"
#include "platform/messages.h"
#include "platform/windowtypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BMesh;

namespace Brakko {

class CBFrameApp : public VQ::Gamebase::IGameStateManager<BRenderer>,
                   public Console,
                   public VQ::EventListener<VQ::Gamebase::tBFrameEvent>,
                   public VQ::IGlobalEventListener,
                   public VQ::Gamebase::Framework {
public:
    using IGameStateManager<BRenderer>::ProcessEvent;

    // Registers the services "GlobalRegistry", "GlobalQueue", "ImageLoader",
    // "SubclassManager" and "Logger" and the global events "App.ChangeState",
    // "App.PushState", "App.PopState" and "App.ShutDown".
    CBFrameApp();
    ~CBFrameApp() override;

    // Opens the main window of that client size, centred, with WS_CAPTION
    // added to the style; true when it exists.
    bool Create(plat::DWORD style, int clientWidth, int clientHeight, const char* caption,
                int splashId, int iconId, int menuId);

    // The game's start-up; this part announces the render size. False ends
    // the program after every plug-in is released.
    virtual bool InitInstance();
    // On WM_DESTROY.
    virtual void ExitInstance();
    // The exit code stored by ShutDown. A start that fails (no window, or
    // InitInstance false) runs no loop and gives the code stored so far, or
    // 1 when that is 0; the error lines logged since the frame was made,
    // which say why, are then written to standard error as well.
    virtual int Run();
    virtual void Render(BRenderer* renderer) = 0;
    virtual void Update(float seconds) = 0;
    // Once per fixed step, after the top state's.
    virtual void FixedUpdate();
    virtual plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

    BRenderer* GetRenderer() const { return m_pRenderer; }
    // True also when the library or its interface is missing (the renderer
    // is then null); false only for a null path. Sends frame event 1.
    bool SetRenderer(const char* library) override;
    void ReleaseServices() override;

    // After chunk 0xF100, chunk 0xF101 with the windowed flag.
    bool SaveSettings(VQ::IO::IIOStream& stream) override;
    // A stored windowed flag switches a full-screen renderer to the window.
    bool LoadSettings(VQ::IO::IIOStream& stream) override;
    // The renderer library, window mode and colour depth of "brakko.cfg"
    // (the switches "f" and "w" win over its mode), then the frame's
    // libraries.
    void ReadConfig() override;
    bool IsWindowed() const { return m_bWindowed; }
    int GetDepth() const { return m_Depth; }

    // After the asset set-up: the theme's text table becomes the language
    // provider, the GUI's document loader reads the theme, and every
    // animated tile starts its animation.
    void InitAssetTables();
    // The GUI's document loader; null without a GUI.
    IGUIDocumentLoader* GetGUILoader() const { return m_pGUILoader.get(); }
    // Once per drawn frame: the animated tiles move on by the frame time.
    void AdvanceAnimations(float seconds);
    // The theme follows the GUI's "AssetsLoaded" notification.
    void OnEnvironmentEvent(int kind, const std::string& name, const std::string& text,
                            VQ::IService* service);

    // Lookups by asset name; an unknown name or a missing asset loader gives
    // the empty result and a line.
    TextureSection Section(const char* name) const;
    BTexture* Texture(const char* name) const;
    BFont* Font(const char* name) const;
    void* Sound(const char* name) const;
    BVertexBuffer* VertexBuffer(const char* name) const;
    BMesh* Mesh(const char* name) const;
    BoundingBox MeshBounds(const char* name) const;
    Asset::Spline Spline(const char* name) const;
    // The section of the still tile or of the animated tile's current frame.
    TextureSection Tile(const char* tileset, int32_t index) const;
    int32_t TileFlags(const char* tileset, int32_t index) const;
    Asset::SectionAnimation Animation(const char* name) const;
    // The animation's id at frame 0.
    Asset::AnimationPosition AnimationPos(const char* name) const;

    // The loop tears down at the end of its current pass.
    void ShutDown(int exitCode);
    bool OnFrameEvent(const VQ::Gamebase::tBFrameEvent& event);
    void OnGlobalEvent(const VQ::CGlobalEvent& event);
    void ShowSplash();

    static plat::LRESULT StaticWindowProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                          plat::LPARAM lParam);
    // The chain's "MainApp" handler.
    plat::LRESULT MainAppHandler(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);

    void ToggleConsole();
    void DrawConsole();
    BFont* GetConsoleFont();
    // Draws in the console font, making it first when needed.
    void DrawConsoleText(int x, int y, const char* text, uint32_t colour);

    void DrawMouseCursor(const Point& mouse);
    // A section of non-zero size replaces the system cursor over the client area.
    void SetMouseCursor(const TextureSection& section, const Point& hotSpot, uint32_t colour);
    void UpdateCursor(plat::HCURSOR cursor);
    void SetCursorVisible(bool visible);
    // Client coordinates; an empty rectangle frees the pointer.
    void SetCursorClip(const plat::RECT& clip);

    void PresentFrame();
    void ToggleFullscreen();
    void ResizeClient(int width, int height);

    plat::HWND GetWindow() const { return m_hWnd; }
    bool IsConsoleOpen() const { return m_bConsoleOpen; }
    bool IsActive() const { return m_bActive; }
    const std::string& GetConsoleInput() const { return m_ConsoleInput; }
    // The loop's clocks start again from now.
    void ResetTimer();

protected:
    bool ProcessEvent(const VQ::Gamebase::tBFrameEvent& event) override {
        return OnFrameEvent(event);
    }
    void OnEvent(const VQ::CGlobalEvent& event) override { OnGlobalEvent(event); }

private:
    enum GlobalEvent { kChangeState, kPushState, kPopState, kShutDown };

    void RunPass();
    bool DrainMessages();
    void RunFixedSteps(double now, float backlog);
    void SaveScreenshot();
    void DrawFrame();
    void TearDown();
    void EndLoop();
    void TellFailedStart();

    plat::LRESULT OnCopyData(const plat::COPYDATASTRUCT* data);
    void OnChar(plat::WPARAM code);
    void OnResized();
    void OnPaint();
    void OnConsoleLine(const std::string& line);
    void ChangeStateByEvent(const VQ::CGlobalEvent& event, bool push);
    void ApplyCursorClipAtOrigin();
    void DrawConsoleWithGdi();
    void DrawScene();
    // Where the GUI takes the theme's default font and frame edges.
    void ApplyThemeFont(BFont* font);
    void ApplyThemeEdge(int index, const TextureSection& section);
    template <typename Visit> void ForEachAnimatedTile(Visit visit);

    // The frame whose window is being served; set on WM_NCCREATE.
    static CBFrameApp* s_pFrame;

    std::string m_WindowClassName = "BFrameWndClass";
    std::array<int32_t, 4> m_EventIds{};
    VQ::DebugService m_DebugService;
    double m_LastFrameTime = 0.0;
    double m_StepClock = 0.0;
    double m_StepLength = static_cast<double>(0.05f);
    int m_ExitCode = 0;
    int m_ScreenshotCounter = 0;
    std::string m_ConsoleInput;
    std::string m_RendererLibraryName;
    int m_Depth = 16;
    bool m_bWindowed = true;
    bool m_bActive = false;
    CSubclassManager m_SubclassManager;
    int m_IconId = 0;
    int m_SplashId = 0;
    TextureSection m_CursorSection{nullptr, 0, 0, -1, -1, 0};
    BFont* m_pConsoleFont = nullptr;
    Point m_HotSpot;
    plat::RECT m_CursorClip{0, 0, 0, 0};
    bool m_bConsoleOpen = false;
    bool m_bQuit = false;
    // Set once the tear-down ran, so that it never runs twice.
    bool m_bTornDown = false;
    plat::HMENU m_hMenu = nullptr;
    plat::HINSTANCE m_hInstance = nullptr;
    BRenderer* m_pRenderer = nullptr;
    plat::HCURSOR m_hArrowCursor = nullptr;
    plat::HCURSOR m_hCursor = nullptr;
    bool m_bSystemCursorVisible = true;
    bool m_bCustomCursor = false;
    Rect m_PresentSource;
    Rect m_PresentDestination;
    uint32_t m_CursorColour = 0xFFFFFFFF;
    // The GUI's document loader; null without a GUI. It goes with the
    // members, before the text base and the registry it refers to.
    std::unique_ptr<IGUIDocumentLoader> m_pGUILoader;
    // The error lines of the start, until Run knows whether it failed.
    std::optional<ErrorLineRecord> m_StartErrors{std::in_place};
};

} // namespace Brakko
