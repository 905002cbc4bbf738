/*
 * Checks the functions that format a log line and send it to a separate viewer window, and the
 * records that keep error lines in memory. Capture windows stand in for the viewer: a test creates
 * one, calls the log functions and compares the raw bytes that arrived. Whether a line goes out
 * depends on process-wide flags and on finding a window by its title, so the fixture isolates
 * both. The last test needs no window, since records collect error lines even when nobody receives
 * them.
 */
#include "foundation/DebugLog.h"
#include "platform/messages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using plat::test::CaptureWindow;

// Restores the process-wide settings a test changed.
class ScopedLogSettings {
public:
    // The accessor gives access to the live settings, so a copy has to be kept here for the
    // destructor to write back over them.
    ScopedLogSettings() : m_Saved(GetLogSettings()) {}
    ~ScopedLogSettings() { GetLogSettings() = m_Saved; }
    // A copy would write the saved settings back a second time, when its own life ends.
    ScopedLogSettings(const ScopedLogSettings&) = delete;
    ScopedLogSettings& operator=(const ScopedLogSettings&) = delete;

private:
    LogSettings m_Saved;
};

// Windows are looked for in a private folder, so a viewer the developer
// runs cannot change the results.
class ViewerLog : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse, so the folder exists before
    // the variable names it and outlives the object that set the variable.
    quarnel::test::TempDir m_Runtime;
    quarnel::test::ScopedEnv m_Xdg{"XDG_RUNTIME_DIR", m_Runtime.Path().c_str()};
    ScopedLogSettings m_Settings;
};

// 6000 characters exceed what one line may carry; 4999 of them are expected to arrive.
const std::string kLong(6000, 'x');
const std::string kCut(4999, 'x');

// Adding the char '\0' appends one real zero byte, where adding the literal "\0" would append
// nothing.
std::string Bytes(const std::string& text) { return text + '\0'; }

TEST_F(ViewerLog, WithoutAViewerEveryLineIsDroppedAndNothingSent) {
    // A window is open, but its title differs from the viewer's in one character, so it must not
    // be taken for the viewer.
    CaptureWindow other("LogHaven V1");
    EXPECT_FALSE(LogToViewer("x"));
    EXPECT_FALSE(LogErrorToViewer("x"));
    EXPECT_FALSE(LogWarningToViewer("x"));
    EXPECT_TRUE(other.Messages().empty());
}

TEST_F(ViewerLog, LinesArriveWithMarkerPrefixLineFeedAndTerminatingZero) {
    struct Case {
        const char* what;
        const char* prefix;
        std::function<bool()> log;
        std::string bytes;
    };
    // The cut counts the formatted text alone. The long error line thus arrives as 7 marker bytes,
    // 4999 characters, a line feed and a zero, 5008 bytes in all.
    const Case cases[] = {
        {"plain", "", [] { return LogToViewer("%s", "abcdefg"); }, Bytes("abcdefg\n")},
        {"error", "", [] { return LogErrorToViewer("%s", "q"); }, Bytes("[Error]q\n")},
        {"warning", "", [] { return LogWarningToViewer("w%d", 7); }, Bytes("[Warning]w7\n")},
        {"plain cut", "", [] { return LogToViewer("%s", kLong.c_str()); }, Bytes(kCut + "\n")},
        {"error cut before the marker", "", [] { return LogErrorToViewer("%s", kLong.c_str()); },
         Bytes("[Error]" + kCut + "\n")},
        {"prefix before the marker", "P> ", [] { return LogErrorToViewer("%s", "q"); },
         Bytes("P> [Error]q\n")},
        {"prefix not counted in the cut", "P> ", [] { return LogToViewer("%s", kLong.c_str()); },
         Bytes("P> " + kCut + "\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case begins with no messages, so element 0 below belongs to this
        // case.
        CaptureWindow viewer("LogHaven V2");
        GetLogSettings().prefix = c.prefix;
        EXPECT_TRUE(c.log());
        ASSERT_EQ(viewer.Messages().size(), 1u);
        const plat::test::CapturedMessage& got = viewer.Messages()[0];
        EXPECT_EQ(got.msg, plat::WM_COPYDATA);
        EXPECT_EQ(got.wParam, 0u);
        EXPECT_EQ(got.dwData, 0u);
        EXPECT_EQ(got.bytes.size(), c.bytes.size());
        EXPECT_EQ(got.bytes, c.bytes);
    }
}

TEST_F(ViewerLog, EachKindOfLineHasItsOwnFlag) {
    struct Case {
        uint32_t flags;
        bool plain, error, warning;
    };
    // Plain lines need bit 8, errors bit 2 and warnings bit 1, so 11 = 8 + 2 + 1 lets all three
    // through. Other bits count for nothing: 4 | 16 sends no line.
    const Case cases[] = {
        {11, true, true, true},  {8, true, false, false},  {2, false, true, false},
        {1, false, false, true}, {0, false, false, false}, {4 | 16, false, false, false},
        {~0u, true, true, true},
    };
    CaptureWindow viewer("LogHaven V2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        GetLogSettings().flags = c.flags;
        viewer.Clear();
        EXPECT_EQ(LogToViewer("p"), c.plain);
        EXPECT_EQ(LogErrorToViewer("e"), c.error);
        EXPECT_EQ(LogWarningToViewer("w"), c.warning);
        // Each bool adds 0 or 1, so flags 11 expect three messages and flags 8 expect one.
        EXPECT_EQ(viewer.Messages().size(), size_t{c.plain} + c.error + c.warning);
    }
}

TEST_F(ViewerLog, ASwitchedOffLineIsNotEvenFormatted) {
    CaptureWindow viewer("LogHaven V2");
    GetLogSettings().flags = 0;
    // %n stores the number of characters written so far, which makes formatting visible: -1 stays
    // if it never ran, and "abc" turns it into 3.
    int formatted = -1;
    EXPECT_FALSE(LogToViewer("abc%n", &formatted));
    EXPECT_EQ(formatted, -1);
    GetLogSettings().flags = 11;
    EXPECT_TRUE(LogToViewer("abc%n", &formatted));
    EXPECT_EQ(formatted, 3);
}

TEST_F(ViewerLog, AMessageThatCannotBeFormattedIsDropped) {
    CaptureWindow viewer("LogHaven V2");
    // A lone surrogate is no character, so converting it for %ls fails, and the whole line is
    // given up instead of being sent in part.
    EXPECT_FALSE(LogToViewer("%ls", L"\xD800"));
    EXPECT_TRUE(viewer.Messages().empty());
}

// A viewer that crashed leaves its socket behind: found, but nobody answers.
TEST_F(ViewerLog, AViewerThatVanishedIsNotReportedAsReached) {
    ASSERT_TRUE(plat::test::LeaveStaleEndpoint("LogHaven V2"));
    // Without this check the test could pass merely because no window was found, which is a
    // different case.
    ASSERT_NE(plat::FindWindowA(nullptr, "LogHaven V2"), nullptr);
    EXPECT_FALSE(LogToViewer("x"));
    EXPECT_FALSE(LogErrorToViewer("x"));
}

TEST_F(ViewerLog, SendToViewerFindsTheWindowByTitleAndClass) {
    // Whatever the receiver answers, an answer means the text arrived.
    CaptureWindow viewer("Main", "QuarnelWindow", 0);
    struct Case {
        const char* text;
        const char* title;
        const char* className;
        bool sent;
    };
    // A null class name matches any class, but null for both title and class finds nothing, and
    // null text is not sent even to a window that exists.
    const Case cases[] = {
        {"hi", "Main", "QuarnelWindow", true}, {"hi", "Main", nullptr, true},
        {"hi", "Main", "Other", false},        {"hi", nullptr, nullptr, false},
        {nullptr, "Main", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title ? c.title : "(null)") + " / " +
                     (c.className ? c.className : "(any)"));
        viewer.Clear();
        EXPECT_EQ(SendToViewer(c.text, 5, c.title, c.className), c.sent);
        ASSERT_EQ(viewer.Messages().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The number given to SendToViewer travels as wParam, and the text gets a terminating
            // zero but no line feed.
            EXPECT_EQ(viewer.Messages()[0].wParam, 5u);
            EXPECT_EQ(viewer.Messages()[0].bytes, Bytes("hi"));
        }
    }
}

// Without a viewer, only the error lines sent while a record lives reach
// it, to each living record, the latest 32 in order.
TEST_F(ViewerLog, ARecordKeepsTheErrorLinesOfItsLifeWithoutAViewer) {
    LogErrorToViewer("before");
    // Held in an optional so that reset() can end this record before the third one begins.
    std::optional<ErrorLineRecord> first(std::in_place);
    LogToViewer("plain");
    LogWarningToViewer("warning");
    LogErrorToViewer("e%d", 0);
    {
        const ErrorLineRecord second;
        // The second record hears e1 to e40. With room for 32 lines the oldest 8 are dropped, so
        // e9 comes first, kept without marker or line feed.
        for (int i = 1; i <= 40; ++i) {
            LogErrorToViewer("e%d", i);
        }
        const std::vector<std::string> lines = second.Lines();
        ASSERT_EQ(lines.size(), 32u);
        EXPECT_EQ(lines.front(), "e9");
        EXPECT_EQ(lines.back(), "e40");
    }
    // This record heard 41 lines, e0 to e40, and is held to the same 32.
    EXPECT_EQ(first->Lines().size(), 32u);
    first.reset();
    // A new record starts empty, whatever earlier records heard.
    const ErrorLineRecord third;
    LogErrorToViewer("after");
    EXPECT_EQ(third.Lines(), std::vector<std::string>{"after"});
}

} // namespace
