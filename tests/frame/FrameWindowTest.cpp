#include "FrameTestSupport.h"
#include "platform/font8x13.h"
#include "platform/keys.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

// Straight to the frame's procedure: the window layer refuses unreadable
// data before it gets there.
plat::LRESULT SendCopyData(TestApp& app, const void* data, plat::DWORD count) {
    plat::COPYDATASTRUCT copy{0, count, const_cast<void*>(data)};
    return app.WindowProc(plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&copy));
}

TEST_F(FrameTest, CopyDataSetsOnlyBracketedSettings) {
    struct Case {
        const char* name;
        std::string bytes;
        bool nullData;
        std::map<std::string, std::string> settings;
    };
    const std::string big(plat::kMaxCopyDataBytes - 1, 'x');
    const Case cases[] = {
        {"a setting", std::string("[set]Music.Volume=70\0", 21), false, {{"Music.Volume", "70"}}},
        {"an empty name", std::string("[set]=5\0", 8), false, {{"", "5"}}},
        {"the prefix is case-sensitive", std::string("[SET]a=1\0", 9), false, {}},
        {"no bytes", std::string(), false, {}},
        {"no data", std::string("[set]a=1\0", 9), true, {}},
        {"a megabyte without =", "[set]" + big.substr(5) + '\0', false, {}},
        {"the text ends at its zero", std::string("[set]a\0=1\0", 10), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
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
    const int lineWidth = static_cast<int>(std::strlen("loading...")) * plat::kFontCellWidth;
    const int left = (640 - lineWidth) / 2;
    const int top = (480 - plat::kFontCellHeight) / 2;
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            if ((surface.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                continue;
            }
            const bool inLine =
                x >= left && x < left + lineWidth && y >= top && y < top + plat::kFontCellHeight;
            ++(inLine ? inside : outside);
        }
    }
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
            app.m_OnInit = [&c](TestApp& self) {
                const plat::HWND window = self.GetWindow();
                plat::SendMessageA(window, plat::WM_CHAR, 'z', 0); // closed: ignored
                plat::SendMessageA(window, plat::WM_KEYDOWN, plat::VK_F11, 0);
                plat::SendMessageA(window, plat::WM_CHAR, 8, 0);
                for (const char* p = c.line; *p != '\0'; ++p) {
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
            EXPECT_EQ(app.m_FrameTimes.size(), c.quits ? 1u : 2u);
            std::map<std::string, std::string> settings = c.settings;
            settings["Start"] = "1";
            EXPECT_EQ(app.Entries(), settings);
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
    for (int i = 1; i <= 60; ++i) {
        app.Print("line %d", i);
    }
    m_Log.clear();
    app.DrawConsole();
    EXPECT_EQ(m_Log, CallLog{"CreateFont"});

    m_Log.clear();
    app.DrawConsole();
    CallLog expected{"SetRenderMode(3)"};
    for (int k = 0; k < 34; ++k) {
        expected.push_back("DrawText(builtin, 4, " + std::to_string(450 - 14 * k) + ", line " +
                           std::to_string(60 - k) + ", ffffffff, 0)");
    }
    expected.push_back("DrawText(builtin, 4, 465, _, ffffffff, 0)");
    EXPECT_EQ(m_Log, expected);
}

} // namespace
} // namespace quarnel::test
