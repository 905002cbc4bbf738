// The window layer's services on a real X display: the window's icon and
// shape as the server has them, message boxes answered with their keys, a
// mode switch and its fallback, and the pointer captured outside a window.
// The X-window test of tests/e2e runs this program on its private server;
// without a display every test is skipped. Waits are for states, each
// bounded by a guard that only a dead server reaches. A box's key is typed
// once the box has the keyboard focus; the capture check's key and pointer
// moves are repeated until what they cause arrives.

#include "platform/ddraw.h"
#include "platform/focus.h"
#include "platform/gdi.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/queue.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/test.h"
#include "platform/window.h"
#include "platform/windowstate.h"
#include "platform/windowtest.h"
#include "support/GdiTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Xlib's macros (None, True, Bool...) come last and stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace plat::test {
namespace {

constexpr auto kGuard = std::chrono::seconds(60);
constexpr auto kRetry = std::chrono::seconds(2);
constexpr const char* kClass = "DisplayCheck";
constexpr int kNoDisplay = 3;

bool OnXDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    return driver != nullptr && std::string(driver) == "x11" && display != nullptr &&
           display[0] != '\0';
}

// Dispatches what comes until `done` holds; false when `within` passed.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::steady_clock::duration within = kGuard) {
    const auto guard = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > guard) {
            return false;
        }
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A key typed on a loaded server can be lost: `act` is repeated until
// `done` holds, each time after a pause in which it did not; false when the
// guard passed.
bool RepeatUntil(const std::function<void()>& act, const std::function<bool()>& done) {
    const auto guard = std::chrono::steady_clock::now() + kGuard;
    while (std::chrono::steady_clock::now() < guard) {
        act();
        if (PumpUntil(done, kRetry)) {
            return true;
        }
    }
    return false;
}

std::vector<MSG> g_Seen;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_Seen.push_back({hwnd, msg, wParam, lParam});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool Saw(UINT message, const std::function<bool(const MSG&)>& also = {}) {
    for (const MSG& msg : g_Seen) {
        if (msg.message == message && (!also || also(msg))) {
            return true;
        }
    }
    return false;
}

std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
    ProgramOutput out;
    return RunProgram(program, args, out) && out.exitCode == 0 ? out.output : "";
}

// A window property as Xlib gives it: items of 8 bits as bytes, of 32 bits
// as longs.
struct Property {
    unsigned char* data = nullptr;
    unsigned long count = 0;
    Property() = default;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() { XFree(data); }
};

bool Read(Display* display, Window xwindow, const char* name, Atom type, Property& out) {
    Atom got = 0;
    int format = 0;
    unsigned long left = 0;
    return XGetWindowProperty(display, xwindow, XInternAtom(display, name, False), 0, 1 << 16,
                              False, type, &got, &format, &out.count, &left,
                              &out.data) == Success &&
           out.data != nullptr;
}

// A window's name as the display's boxes and windows set it: UTF-8 in
// _NET_WM_NAME (SDL's boxes give WM_NAME a type other clients do not read).
std::string NameOf(Display* display, Window xwindow) {
    Property name;
    return Read(display, xwindow, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), name)
               ? std::string(reinterpret_cast<const char*>(name.data), name.count)
               : "";
}

// A window can go between listing the screen's windows and asking for one's
// name; Xlib's default handler would end the run for it.
XErrorHandler g_OtherErrors = nullptr;

int IgnoringGoneWindows(Display* display, XErrorEvent* error) {
    return error->error_code == BadWindow || g_OtherErrors == nullptr
               ? 0
               : g_OtherErrors(display, error);
}

// The mapped top-level X window of that name, or 0.
// The server's top-level windows, a question that names no error even
// where a window named before is gone.
std::vector<Window> TopLevelWindows(Display* display) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    std::vector<Window> windows(children, children + count);
    XFree(children);
    return windows;
}

Window FindXWindow(Display* display, const std::string& title) {
    XSync(display, False);
    for (const Window window : TopLevelWindows(display)) {
        XWindowAttributes attributes{};
        if (NameOf(display, window) == title &&
            XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            return window;
        }
    }
    return 0;
}

class OnTheDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnXDisplay()) {
            GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display";
        }
        Reset();
        ClearResources();
        g_Seen.clear();
        g_OtherErrors = XSetErrorHandler(IgnoringGoneWindows);
        m_Display = XOpenDisplay(nullptr);
        ASSERT_NE(m_Display, nullptr);
    }
    void TearDown() override {
        Reset();
        ClearResources();
        g_Seen.clear();
        if (m_Display != nullptr) {
            XCloseDisplay(m_Display);
        }
        if (g_OtherErrors != nullptr) {
            XSetErrorHandler(g_OtherErrors);
            g_OtherErrors = nullptr;
        }
    }

    HWND Make(const char* title, DWORD style, int x, int y, int width, int height,
              HICON icon = nullptr) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.hIcon = icon;
        wc.lpszClassName = kClass;
        UnregisterClassA(kClass, nullptr);
        RegisterClassExA(&wc);
        const HWND hwnd = CreateWindowExA(0, kClass, title, style | WS_VISIBLE, x, y, width, height,
                                          nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        return hwnd;
    }

    // The mapped top-level X window of that name, once it is there.
    Window XWindowNamed(const std::string& title) {
        Window found = 0;
        PumpUntil([&] { return (found = FindXWindow(m_Display, title)) != 0; });
        return found;
    }

    std::vector<XRectangle> Shape(Window xwindow) {
        XSync(m_Display, False);
        int count = 0;
        int ordering = 0;
        XRectangle* rects =
            XShapeGetRectangles(m_Display, xwindow, ShapeBounding, &count, &ordering);
        std::vector<XRectangle> shape(rects, rects + count);
        XFree(rects);
        return shape;
    }

    Display* m_Display = nullptr;
};

bool Same(const std::vector<XRectangle>& a, const std::vector<XRectangle>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
            a[i].height != b[i].height) {
            return false;
        }
    }
    return true;
}

TEST_F(OnTheDisplay, TheClassIconIsTheWindowsIconOnTheServer) {
    std::vector<uint32_t> pixels(32 * 32);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (i % 3 == 0 ? 0x80000000u : 0xFF000000u) | static_cast<uint32_t>(i * 5);
    }
    quarnel::test::RegisterIcon32(GetModuleHandleA(nullptr), 7, 7, 32, 32, pixels,
                                  std::vector<bool>(pixels.size(), false));
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7));
    ASSERT_NE(icon, nullptr);
    Make("Display check icon", WS_POPUP, 10, 10, 64, 64, icon);
    const Window xwindow = XWindowNamed("Display check icon");
    ASSERT_NE(xwindow, 0u);

    Property property;
    ASSERT_TRUE(Read(m_Display, xwindow, "_NET_WM_ICON", XA_CARDINAL, property));
    // 32-bit items arrive as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(property.data);
    ASSERT_EQ(property.count, 2u + pixels.size());
    const auto item = [&](size_t i) { return static_cast<uint32_t>(items[i]); };
    EXPECT_EQ(item(0), 32u);
    EXPECT_EQ(item(1), 32u);
    EXPECT_EQ(item(2), pixels[0]);
    EXPECT_EQ(item(2 + 100), pixels[100]);
}

TEST_F(OnTheDisplay, ARegionShapesTheWindowAndNullGivesItsRectangleBack) {
    const struct {
        const char* name;
        DWORD style;
        std::vector<RECT> region; // window coordinates
        std::vector<XRectangle> shape;
    } cases[] = {
        {"two parts of a popup",
         WS_POPUP,
         {{10, 10, 50, 30}, {60, 40, 90, 70}},
         {{10, 10, 40, 20}, {60, 40, 30, 30}}},
        {"below a caption, in window coordinates", WS_CAPTION, {{1, 21, 41, 41}}, {{0, 0, 40, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = Make(c.name, c.style, 200, 200, 100, 80);
        const Window xwindow = XWindowNamed(c.name);
        ASSERT_NE(xwindow, 0u);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : c.region) {
            const HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            CombineRgn(region, region, part, RGN_OR);
            DeleteObject(part);
        }
        ASSERT_NE(SetWindowRgn(hwnd, region, TRUE), 0);
        EXPECT_TRUE(PumpUntil([&] { return Same(Shape(xwindow), c.shape); }));

        ASSERT_NE(SetWindowRgn(hwnd, nullptr, TRUE), 0);
        RECT client{};
        GetClientRect(hwnd, &client);
        const std::vector<XRectangle> whole{{0, 0, static_cast<unsigned short>(client.right),
                                             static_cast<unsigned short>(client.bottom)}};
        EXPECT_TRUE(PumpUntil([&] { return Same(Shape(xwindow), whole); }));
        DestroyWindow(hwnd);
    }
}

// What the screen holds, for a failure's message: each top-level window
// with its name and whether it is shown.
std::string ScreenListing(Display* display) {
    std::string listed;
    for (const Window window : TopLevelWindows(display)) {
        XWindowAttributes attributes{};
        const bool known = XGetWindowAttributes(display, window, &attributes) != 0;
        listed += " " + std::to_string(window) + " \"" + NameOf(display, window) + "\" " +
                  (!known                                 ? "gone"
                   : attributes.map_state == IsViewable   ? "shown"
                   : attributes.map_state == IsUnviewable ? "under a hidden parent"
                                                          : "hidden") +
                  ";";
    }
    return listed.empty() ? " nothing" : listed;
}

// A box that is not answered waits for ever, in a process of its own: the
// processes this one started end with it.
void EndStartedProcesses() {
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        std::ifstream file(entry->path() / "stat");
        std::string stat;
        std::getline(file, stat);
        // The parent's id follows the state, after the name in parentheses.
        const size_t name = stat.rfind(')');
        if (name == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(name + 1));
        std::string state;
        std::string parent;
        if (fields >> state >> parent && parent == self) {
            ::kill(std::stoi(entry->path().filename().string()), SIGKILL);
        }
    }
}

// The answer, in a copy of this process made while it had no other thread:
// waits for the box to be shown, gives it the keyboard focus and types the
// key once, then ends.
[[noreturn]] void AnswerInCopy(const std::string& title, const std::string& key) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::_Exit(kNoDisplay);
    }
    for (;;) {
        const Window box = FindXWindow(display, title);
        if (box != 0) {
            RunTool("xdotool", {"windowfocus", "--sync", std::to_string(box)});
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            if (focus == box) {
                RunTool("xdotool", {"key", key});
                std::_Exit(EXIT_SUCCESS);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Answers the box of that title with its key while the box waits. The
// display shows the box from a forked copy of this process, and a lock that
// another thread holds at that fork (the allocator's, Xlib's) stays held in
// the copy for ever. So the answer comes from a copy made before the box
// and its guard, and the thread that ends an unanswered run at the guard
// only waits, holding no lock, until the box has returned.
class BoxAnswer {
public:
    BoxAnswer(std::string title, const std::string& key)
        : m_Title(std::move(title)), m_Answerer(::fork()) {
        if (m_Answerer == 0) {
            AnswerInCopy(m_Title, key);
        }
        m_Guard = std::thread([this] { Guard(); });
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Guarding; });
    }
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;
    ~BoxAnswer() {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Returned = true;
        }
        m_Changed.notify_all();
        m_Guard.join();
        EndAnswerer();
    }

private:
    void Guard() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Guarding = true;
        m_Changed.notify_all();
        if (!m_Changed.wait_for(lock, kGuard, [this] { return m_Returned; })) {
            EndUnanswered();
        }
    }

    void EndAnswerer() const {
        if (m_Answerer > 0) {
            ::kill(m_Answerer, SIGKILL);
            ::waitpid(m_Answerer, nullptr, 0);
        }
    }

    // What the answer came to: it ends only when its key is typed.
    const char* AnswerStage() const {
        int status = 0;
        if (m_Answerer < 0) {
            return "no copy could answer it";
        }
        if (::waitpid(m_Answerer, &status, WNOHANG) != m_Answerer) {
            return "it was never shown and given the keyboard focus";
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS
                   ? "its key was typed while it had the keyboard focus"
                   : "the answer had no display";
    }

    [[noreturn]] void EndUnanswered() const {
        const char* stage = AnswerStage();
        Display* display = XOpenDisplay(nullptr);
        std::fprintf(stderr,
                     "The box \"%s\" was not answered: %s. On the screen:%s Ending the run.\n",
                     m_Title.c_str(), stage,
                     display != nullptr ? ScreenListing(display).c_str() : " no display");
        EndAnswerer();
        EndStartedProcesses();
        std::_Exit(EXIT_FAILURE);
    }

    const std::string m_Title;
    const pid_t m_Answerer;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Guarding = false;
    bool m_Returned = false;
    std::thread m_Guard;
};

// Each box has a title of its own, so the window of a box that has just
// returned is never taken for the next one.
TEST_F(OnTheDisplay, AMessageBoxIsShownAndAnsweredWithItsKeys) {
    const struct {
        const char* key;
        UINT type;
        int answer;
    } cases[] = {
        {"Return", MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {"Escape", MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string title = std::string("Display check box ") + c.key;
        int answer = 0;
        {
            const BoxAnswer answering(title, c.key);
            answer = MessageBoxA(nullptr, "Press a key.", title.c_str(), c.type);
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(LastMessageBox().onDisplay);
    }
}

std::string ScreenOnServer() {
    const std::string all = RunTool("xrandr", {});
    const size_t at = all.find("current ");
    return at == std::string::npos ? "" : all.substr(at, all.find(',', at) - at);
}

TEST_F(OnTheDisplay, AModeOfTheScreensSizeSwitchesAndOtherSizesCoverTheDesktop) {
    const HWND hwnd = Make("Display check mode", WS_POPUP, 0, 0, 64, 48);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const std::string screen = ScreenOnServer();
    ASSERT_FALSE(screen.empty());
    LPDIRECTDRAW ddraw = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &ddraw, nullptr), DD_OK);
    ASSERT_EQ(ddraw->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);

    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ddraw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 32),
              DD_OK);
    EXPECT_EQ(FullScreenOf(hwnd), FullScreen::DisplayMode);
    ASSERT_EQ(ddraw->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(FullScreenOf(hwnd), FullScreen::Windowed);
    // The server has only its screen's size.
    ASSERT_EQ(ddraw->SetDisplayMode(640, 480, 16), DD_OK);
    EXPECT_EQ(FullScreenOf(hwnd), FullScreen::Desktop);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("SetDisplayMode: the display has no 640 x 480 mode; the page covers the "
                        "desktop instead"),
              std::string::npos)
        << said;
    EXPECT_EQ(ScreenOnServer(), screen);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    ddraw->Release();
    EXPECT_EQ(FullScreenOf(hwnd), FullScreen::Windowed);
}

TEST_F(OnTheDisplay, TheCaptureWindowFollowsThePointerOutsideIt) {
    const HWND hwnd = Make("Display check capture", WS_POPUP, 100, 100, 200, 150);
    const Window xwindow = XWindowNamed("Display check capture");
    ASSERT_NE(xwindow, 0u);
    // The display captures the pointer only for the window with the
    // keyboard focus: a key that arrives shows it has it.
    ASSERT_TRUE(RepeatUntil(
        [&] {
            RunTool("xdotool", {"mousemove", "150", "150"});
            RunTool("xdotool", {"windowfocus", std::to_string(xwindow)});
            RunTool("xdotool", {"key", "a"});
        },
        [] { return Saw(WM_KEYDOWN) && Saw(WM_MOUSEMOVE); }));

    // The display captures the pointer only for the window that has its
    // keyboard focus and the pointer, and it hands its focus over a while
    // after the server does: the pointer goes in, the capture is taken anew
    // and the pointer goes out, until a move outside arrives.
    const auto at = [](int x, int y) {
        return [x, y](const MSG& m) {
            return GET_X_LPARAM(m.lParam) == x && GET_Y_LPARAM(m.lParam) == y;
        };
    };
    EXPECT_TRUE(RepeatUntil(
        [&] {
            g_Seen.clear();
            RunTool("xdotool", {"mousemove", "151", "151"});
            PumpUntil([&] { return Saw(WM_MOUSEMOVE, at(51, 51)); });
            ReleaseCapture();
            SetCapture(hwnd);
            RunTool("xdotool", {"mousemove", "900", "700"});
        },
        [&] { return Saw(WM_MOUSEMOVE, at(800, 600)); }));
    g_Seen.clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_TRUE(Saw(WM_CAPTURECHANGED));
}

// Checks that need a process in which video has not started yet: each
// runs in a fresh copy of this program, which ends with the check.
class InAFreshProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnXDisplay()) {
            GTEST_SKIP() << "needs SDL_VIDEODRIVER=x11 and an X display";
        }
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

HWND ShownWindow(const char* title) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    RegisterClassExA(&wc);
    return CreateWindowExA(0, kClass, title, WS_POPUP | WS_VISIBLE, 10, 10, 64, 64, nullptr,
                           nullptr, nullptr, nullptr);
}

[[noreturn]] void EndCopy(bool succeeded) {
    std::fflush(stderr);
    std::_Exit(succeeded ? EXIT_SUCCESS : EXIT_FAILURE);
}

bool ExitedWithFailure(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

// A busy server refuses the display's opening a few times: starting video
// tries again, and the window comes.
TEST_F(InAFreshProcess, StartingVideoTriesAgainWhileABusyServerRefusesTheDisplay) {
    EXPECT_EXIT(
        {
            RefuseDisplayOpening(3);
            const HWND window = ShownWindow("Display check start");
            std::fprintf(stderr, "refusals left: %d\n", DisplayRefusalsLeft());
            EndCopy(DestroyWindow(window) != FALSE); // its endpoint goes with it
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "refusals left: 0");
}

// An event sent, on a connection of this copy's own, to an X window that
// is gone: the layer's, which DestroyWindow took, or one this connection
// made and destroyed.
[[noreturn]] void SendToAGoneWindow(bool layers) {
    Display* display = XOpenDisplay(nullptr);
    const HWND hwnd = ShownWindow("Display check gone");
    Window xwindow = 0;
    PumpUntil([&] { return (xwindow = FindXWindow(display, "Display check gone")) != 0; });
    if (!layers) {
        xwindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, xwindow);
    }
    DestroyWindow(hwnd);
    // The layer destroys its window on a connection of its own, which the
    // server may serve after this one: the event is sent once the window
    // is gone for this connection too.
    PumpUntil([&] {
        const std::vector<Window> windows = TopLevelWindows(display);
        return std::find(windows.begin(), windows.end(), xwindow) == windows.end();
    });
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.format = 8;
    XSendEvent(display, xwindow, False, NoEventMask, &event);
    XSync(display, False);
    EndCopy(xwindow != 0);
}

// A request may name one of the layer's windows after the layer destroyed
// it (one sent on another connection that the server takes later): the
// error is told in one line and the program goes on. Every other error goes
// to the handler the layer found, here Xlib's own, which ends the program.
TEST_F(InAFreshProcess, AnXErrorAboutAGoneWindowIsToldAndOthersGoToTheHandlerBefore) {
    EXPECT_EXIT(SendToAGoneWindow(true), ::testing::ExitedWithCode(EXIT_SUCCESS),
                "which is gone; going on");
    EXPECT_EXIT(SendToAGoneWindow(false), ExitedWithFailure, "BadWindow");
}

} // namespace
} // namespace plat::test
