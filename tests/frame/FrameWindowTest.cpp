/*
 * Drives a real frame application on the simulated window layer and checks what comes out: stored
 * settings, window pixels, printed console lines, renderer calls and menu messages. Input goes in
 * as window messages, either sent straight to the window procedure or injected as mouse events and
 * pumped through the queue. The fixture's call log is shared by the application and the renderer
 * double, so tests clear it before the step they measure. Where one test builds several
 * applications, each lives in its own block, so that it is destroyed before the window layer is
 * reset for the next.
 */
#include "FrameTestSupport.h"
#include "platform/font8x13.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/resources.h"
#include "support/ResourceTemplates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::test {
namespace {

// Straight to the frame's procedure: the window layer refuses unreadable
// data before it gets there.
plat::LRESULT SendCopyData(TestApp& app, const void* data, plat::DWORD count) {
    // The structure wants a non-const pointer, hence the cast. The count travels separately from
    // the pointer, so a caller can combine a null pointer with a count above zero.
    plat::COPYDATASTRUCT copy{0, count, const_cast<void*>(data)};
    return app.WindowProc(plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&copy));
}

// The message is answered with 1 in each case, even when nothing is stored, so the return value
// does not tell whether a setting was accepted. The settings map does.
TEST_F(FrameTest, CopyDataSetsOnlyBracketedSettings) {
    struct Case {
        const char* name;
        std::string bytes;
        // Sends a null pointer but keeps the byte count of the text, 9 in the case that uses it.
        // That differs from the case without bytes, where the pointer is valid and the count is 0.
        bool nullData;
        std::map<std::string, std::string> settings;
    };
    // One byte short of the limit. The case below swaps the first 5 characters for the 5 of
    // "[set]" and adds a zero, which gives exactly kMaxCopyDataBytes.
    const std::string big(plat::kMaxCopyDataBytes - 1, 'x');
    // The explicit lengths keep the zero bytes, which a plain string literal would lose.
    // "[set]Music.Volume=70" has 20 characters, so 21 includes the terminator. In the last case
    // the length of 10 carries "=1" past the first zero, where it must not be read.
    const Case cases[] = {
        {"a setting", std::string("[set]Music.Volume=70\0", 21), false, {{"Music.Volume", "70"}}},
        // The settings keep no key that their XML form cannot give back.
        {"an empty name", std::string("[set]=5\0", 8), false, {}},
        {"the prefix is case-sensitive", std::string("[SET]a=1\0", 9), false, {}},
        {"no bytes", std::string(), false, {}},
        {"no data", std::string("[set]a=1\0", 9), true, {}},
        {"a megabyte without =", "[set]" + big.substr(5) + '\0', false, {}},
        {"the text ends at its zero", std::string("[set]a\0=1\0", 10), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A new application per case starts with no settings, so the whole map can be
            // compared.
            TestApp app(m_Log);
            ASSERT_TRUE(CreateWindow(app));
            const plat::DWORD count = static_cast<plat::DWORD>(c.bytes.size());
            EXPECT_EQ(SendCopyData(app, c.nullData ? nullptr : c.bytes.data(), count), 1);
            EXPECT_EQ(app.Entries(), c.settings);
        }
        plat::test::Reset();
    }
}

// The text splash stays on the window until the first frame: the repaint
// of the new window must not clear it.
TEST_F(FrameTest, TheTextSplashStaysOnTheWindow) {
    TestApp app(m_Log);
    ASSERT_TRUE(CreateWindow(app));
    app.ShowSplash();
    const plat::test::SurfacePixels surface = plat::test::Surface(app.GetWindow());
    ASSERT_EQ(surface.width, 640);
    ASSERT_EQ(surface.height, 480);
    // Repeats the centring sum: ten characters, each one font cell wide, are centred across 640
    // pixels, and one cell height is centred down 480. Text drawn at another place would be
    // counted as outside.
    const int lineWidth = static_cast<int>(std::strlen("loading...")) * plat::kFontCellWidth;
    const int left = (640 - lineWidth) / 2;
    const int top = (480 - plat::kFontCellHeight) / 2;
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            // The mask drops the top byte, which is no part of the colour. Pixels that are not
            // pure white are left out of both counts.
            if ((surface.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                continue;
            }
            const bool inLine =
                x >= left && x < left + lineWidth && y >= top && y < top + plat::kFontCellHeight;
            // The conditional yields the counter itself and not a copy, so the increment lands on
            // the chosen one.
            ++(inLine ? inside : outside);
        }
    }
    // Both checks are needed: a window wiped by the repaint would have no white pixel outside the
    // line either, and fails here instead.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// Lines typed into the open console, each ended with Enter.
TEST_F(FrameTest, ConsoleLines) {
    struct Case {
        const char* line;
        std::map<std::string, std::string> settings; // besides "Start=1"
        std::vector<std::string> printed;            // after the banner
        bool quits;
    };
    // The key is all the text before the equals sign, spaces included, so "SwitchRenderer x=y"
    // stores the key "SwitchRenderer x". An empty key stores and prints nothing. "reset" lists the
    // settings, here the one stored before the run. Commands are case-sensitive: "QUIT" neither
    // ends the loop nor prints.
    const Case cases[] = {
        {"FX.Volume=50", {{"FX.Volume", "50"}}, {"FX.Volume set to 50"}, false},
        {"SwitchRenderer x=y", {{"SwitchRenderer x", "y"}}, {"SwitchRenderer x set to y"}, false},
        {"=5", {}, {}, false},
        {"reset", {}, {"Start=1"}, false},
        {"quit", {}, {}, true},
        {"QUIT", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        {
            TestApp app(m_Log);
            ASSERT_TRUE(CreateWindow(app));
            app.SetString("Start", "1");
            // The keys are sent from inside InitInstance, so the line has been handled before the
            // first update pass.
            app.m_OnInit = [&c](TestApp& self) {
                const plat::HWND window = self.GetWindow();
                // If this character were kept, it would stand in front of the typed line and spoil
                // the key or the command.
                plat::SendMessageA(window, plat::WM_CHAR, 'z', 0); // closed: ignored
                plat::SendMessageA(window, plat::WM_KEYDOWN, plat::VK_F11, 0);
                // Backspace on a line that is still empty must do no harm, as the text typed next
                // has to arrive whole.
                plat::SendMessageA(window, plat::WM_CHAR, 8, 0);
                for (const char* p = c.line; *p != '\0'; ++p) {
                    // The cast stops a character above 127 from being sign-extended into a huge
                    // wParam.
                    plat::SendMessageA(window, plat::WM_CHAR, static_cast<unsigned char>(*p), 0);
                }
                plat::SendMessageA(window, plat::WM_CHAR, 13, 0);
                return true;
            };
            // Without a quit request the loop runs a second pass.
            app.m_OnUpdate = [](TestApp& self, int pass) {
                if (pass == 2) {
                    self.ShutDown(0);
                }
            };
            app.Run();
            EXPECT_EQ(app.GetConsoleInput(), "");
            // A quit request made during initialisation still lets one pass run, so "quit" gives
            // one frame time. The other lines give two, because the hook shuts the application
            // down in pass 2.
            EXPECT_EQ(app.m_FrameTimes.size(), c.quits ? 1u : 2u);
            std::map<std::string, std::string> settings = c.settings;
            settings["Start"] = "1";
            EXPECT_EQ(app.Entries(), settings);
            // Skips the banner, which is the first line. The list must hold at least that line for
            // the step to be valid.
            std::vector<std::string> printed(std::next(app.Lines().begin()), app.Lines().end());
            EXPECT_EQ(printed, c.printed);
        }
        plat::test::Reset();
    }
}

TEST_F(FrameTest, DrawConsoleWalksTheNewestLinesUpwards) {
    TestApp app(m_Log);
    ASSERT_TRUE(CreateWindow(app));
    app.SetRenderer(kRecordingRendererFile);
    // More lines than the window has room for, so the walk has to stop at the top edge and not at
    // the end of the list.
    for (int i = 1; i <= 60; ++i) {
        app.Print("line %d", i);
    }
    m_Log.clear();
    app.DrawConsole();
    // The first draw creates the font and draws nothing yet. The text follows on the next call.
    EXPECT_EQ(m_Log, CallLog{"CreateFont"});

    m_Log.clear();
    app.DrawConsole();
    CallLog expected{"SetRenderMode(3)"};
    for (int k = 0; k < 34; ++k) {
        expected.push_back("DrawText(builtin, 4, " + std::to_string(450 - 14 * k) + ", line " +
                           std::to_string(60 - k) + ", ffffffff, 0)");
    }
    // The input line is drawn last, below the newest printed line.
    expected.push_back("DrawText(builtin, 4, 465, _, ffffffff, 0)");
    EXPECT_EQ(m_Log, expected);
}

// Hears what the frame's window procedure is given of a menu.
class MenuApp : public TestApp {
public:
    using TestApp::TestApp;
    // For a command the low word of wParam is the item's id and the high word tells its source, so
    // the low word alone is kept. For an opening popup wParam is the menu handle and is kept
    // whole. Both messages still go on to the frame.
    plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam) override {
        if (message == plat::WM_INITMENUPOPUP || message == plat::WM_COMMAND) {
            m_Heard.emplace_back(message,
                                 message == plat::WM_COMMAND ? plat::LOWORD(wParam) : wParam);
        }
        return TestApp::WindowProc(message, wParam, lParam);
    }

    std::vector<std::pair<plat::UINT, plat::WPARAM>> m_Heard;
};

// The game passes no menu; a program on the frame that passes one gets its
// bar above the client area it asked for, and the choices reach its
// procedure.
TEST_F(FrameTest, AMenuIdGivesTheWindowABarWhoseChoicesReachTheProcedure) {
    constexpr int kMenuId = 120;
    constexpr plat::WORD kOpen = 301;
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    // The template must be registered before Create, which looks the menu up by its id.
    plat::RegisterResource(self, plat::RT_MENU, plat::MAKEINTRESOURCEA(kMenuId), 0,
                           MenuTemplate({{"&File", 0, 0, {{"&Open", kOpen, 0, {}}}}}));
    {
        MenuApp app(m_Log);
        ASSERT_TRUE(app.Create(kWindowStyle, 640, 480, "Quarnel", 0, 106, kMenuId));
        const plat::HWND window = app.GetWindow();
        ASSERT_NE(plat::GetMenu(window), nullptr);
        // The client area keeps the requested size, so the window itself has to be taller by the
        // height of the bar.
        plat::RECT client{};
        plat::GetClientRect(window, &client);
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(client.bottom, 480);

        // The bar lies above the client area; File's popup opens at the
        // client area's corner, its first row 3 pixels down.
        plat::test::NeverBlock(true);
        // Two clicks in client coordinates. The negative y of the first hits the bar above the
        // client area and opens the popup, and the second hits the popup's first row.
        for (const plat::POINT at : {plat::POINT{20, -10}, plat::POINT{40, 11}}) {
            plat::test::InjectMotion(window, at.x, at.y);
            plat::test::InjectButton(window, plat::test::MouseButton::Left, true, at.x, at.y);
            plat::test::InjectButton(window, plat::test::MouseButton::Left, false, at.x, at.y);
        }
        // The clicks come before any paint, which comes again until the
        // window validates it.
        plat::MSG msg{};
        // The paint message is still dispatched before the condition ends the loop. An empty queue
        // ends it too, so a paint that does not come cannot hang the test.
        while (msg.message != plat::WM_PAINT &&
               plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessageA(&msg);
        }
        // The order matters: the popup announces itself with its own handle before the choice
        // arrives as a command.
        const std::vector<std::pair<plat::UINT, plat::WPARAM>> expected = {
            {plat::WM_INITMENUPOPUP,
             reinterpret_cast<plat::WPARAM>(plat::GetSubMenu(plat::GetMenu(window), 0))},
            {plat::WM_COMMAND, kOpen}};
        EXPECT_EQ(app.m_Heard, expected);
    }
    plat::test::ClearResources();
}

} // namespace
} // namespace quarnel::test
