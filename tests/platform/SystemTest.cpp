#include "WindowTestSupport.h"

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/system.h"
#include "platform/test.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat::test {
namespace {

// What the frame and the window layer do while globals are being built.
struct StaticStart {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HINSTANCE module = GetModuleHandleA(nullptr);
    HHOOK hook = SetWindowsHookExA(WH_CBT, RecordingHook, nullptr, GetCurrentThreadId());
    bool videoAfterwards = VideoStarted();
};
const StaticStart g_Static;

TEST(LazyStart, CursorModuleAndHooksWorkBeforeTheDisplayStarts) {
    EXPECT_NE(g_Static.arrow, nullptr);
    EXPECT_NE(g_Static.module, nullptr);
    EXPECT_NE(g_Static.hook, nullptr);
    EXPECT_FALSE(g_Static.videoAfterwards);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), g_Static.arrow);
    EXPECT_EQ(GetModuleHandleA(nullptr), g_Static.module);
}

// A display that DISPLAY names is opened again while it is busy (the
// seam's refusals), for about a second at most; one that refuses for
// another reason (no server serves it) ends the start there, with its
// line, also where no driver is asked for and SDL would fall back on one
// that shows nothing, so that the program ran unseen. In a fresh copy of
// this program, where video has not started yet.
TEST(LazyStart, OnlyABusyDisplayIsTriedAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* asked : {"x11", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(asked != nullptr ? asked : "no driver asked for");
        EXPECT_EXIT(
            {
                const quarnel::test::ScopedEnv driver("SDL_VIDEODRIVER", asked);
                const quarnel::test::ScopedEnv display("DISPLAY", ":32000"); // no such server
                RegisterRecordingClass();
                RefuseDisplayOpening(3);
                const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
                std::fprintf(stderr, "openings: %d\n", DisplayOpenings());
                std::fflush(stderr);
                std::_Exit(window == nullptr ? EXIT_SUCCESS : EXIT_FAILURE);
            },
            ::testing::ExitedWithCode(EXIT_SUCCESS),
            "platform: cannot start SDL video: the X display :32000 refuses the connection\n"
            "openings: 4\n");
    }
}

// Without a driver asked for, SDL would fall back on one that shows
// nothing, and the program would run unseen: when no display is named
// the start ends at once; when the one named does not open (a Wayland
// socket that is not there), once SDL has given up on it. Each with its
// line, in a fresh copy of this program.
TEST(LazyStart, WithoutADriverAskedForOnlyANamedDisplayThatOpensStartsVideo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* wayland;
        const char* line;
    } cases[] = {
        {nullptr, "platform: cannot start SDL video: no display is named \\(DISPLAY and "
                  "WAYLAND_DISPLAY are unset\\)\n"},
        {"quarnel-no-such-display", "platform: cannot start SDL video: the display of "
                                    "WAYLAND_DISPLAY does not open\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wayland != nullptr ? c.wayland : "no display named");
        EXPECT_EXIT(
            {
                const quarnel::test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
                const quarnel::test::ScopedEnv display("DISPLAY", nullptr);
                const quarnel::test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
                RegisterRecordingClass();
                const HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
                std::fflush(stderr);
                std::_Exit(window == nullptr ? EXIT_SUCCESS : EXIT_FAILURE);
            },
            ::testing::ExitedWithCode(EXIT_SUCCESS), c.line);
    }
}

using System = WindowTest;

TEST_F(System, SetCursorReturnsThePreviousCursor) {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(arrow), arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);
}

TEST_F(System, ClipCursorConfinesThePointerToTheClientArea) {
    const HWND hwnd = MakeWindow(WS_CAPTION | WS_VISIBLE, 100, 80);
    SetWindowPos(hwnd, nullptr, 20, 30, 0, 0, SWP_NOSIZE);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const RECT inside{origin.x + 10, origin.y + 5, origin.x + 50, origin.y + 60};
    ASSERT_TRUE(ClipCursor(&inside));
    RECT clip{};
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_EQ(clip.left, inside.left);
    EXPECT_EQ(clip.top, inside.top);
    EXPECT_EQ(clip.right, inside.right);
    EXPECT_EQ(clip.bottom, inside.bottom);
    ASSERT_TRUE(ClipCursor(nullptr));
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(System, ClipboardTextRoundTripsLatin1Exactly) {
    ASSERT_TRUE(SetClipboardTextLatin1("Gr\xFC\xDF"));
    std::string text;
    ASSERT_TRUE(GetClipboardTextLatin1(text));
    EXPECT_EQ(text, "Gr\xFC\xDF");
    ASSERT_TRUE(SetClipboardTextLatin1(""));
    EXPECT_FALSE(GetClipboardTextLatin1(text));
    EXPECT_EQ(text, "");
}

TEST(CommandLine, QuotesEmptyArgumentsAndArgumentsWithBlanks) {
    const char* const argv[] = {"q", "a b", "", "c"};
    plat::SetCommandLine(4, argv);
    EXPECT_STREQ(GetCommandLineA(), "q \"a b\" \"\" c");
    plat::SetCommandLine(0, nullptr);
    EXPECT_STREQ(GetCommandLineA(), "");
}

TEST(CommandLine, DropsDoubleQuotesInsideArgumentsAndTakesAGivenTextAsItIs) {
    const char* const argv[] = {"q", "say \"hi\"", "a\"b"};
    plat::SetCommandLine(3, argv);
    EXPECT_STREQ(GetCommandLineA(), "q \"say hi\" ab");
    test::SetCommandLine("x  \"y");
    EXPECT_STREQ(GetCommandLineA(), "x  \"y");
    plat::SetCommandLine(0, nullptr);
}

TEST(UserLanguage, ComesFromTheFirstLocaleVariableSet) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        LANGID id;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR", "es_ES", 0x0407},
        {nullptr, "fr_FR", "es_ES", 0x040C},
        {"", "", "sv_SE@euro", 0x041D},
        {nullptr, nullptr, "ja.eucJP", 0x0411},
        {nullptr, nullptr, "zh_CN", 0x0404},
        {nullptr, nullptr, "C", 0x0409},
        {nullptr, nullptr, "POSIX", 0x0409},
        {nullptr, nullptr, "xx_YY", 0x0409},
        {nullptr, nullptr, nullptr, 0x0409},
        {nullptr, nullptr, "pt_BR", 0x0416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang != nullptr ? c.lang : "(unset)");
        const quarnel::test::ScopedEnv all("LC_ALL", c.all);
        const quarnel::test::ScopedEnv messages("LC_MESSAGES", c.messages);
        const quarnel::test::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultLangID(), c.id);
    }
}

TEST(SystemColors, FollowTheClassicSchemeAndUnknownIndicesAreBlack) {
    EXPECT_EQ(GetSysColor(COLOR_SCROLLBAR), 0xC8D0D4u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(25), 0xB5B5B5u);
    EXPECT_EQ(GetSysColor(COLOR_MENUBAR), 0xD8E9ECu);
    EXPECT_EQ(GetSysColor(31), 0u);
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

} // namespace
} // namespace plat::test
