/*
 * Tests finding a window by title or class and sending it WM_COPYDATA. The receiver is a
 * test::CaptureWindow, which replies with a chosen answer and keeps the messages that reach it. A
 * result of 0 can be the window's own answer or a failed send, so the tests check GetLastError as
 * well: it is 0 after a delivery and an error code after a refusal.
 */
#include "MessageTestSupport.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

using Messages = PrivateRuntime;

TEST_F(Messages, WithoutAnyWindowTheViewerIsNotFound) {
    EXPECT_EQ(FindWindowA(nullptr, "LogHaven V2"), nullptr);
    EXPECT_NE(GetLastError(), 0u);
}

TEST_F(Messages, FindWindowMatchesTitleAndAClassOnlyWhenGiven) {
    test::CaptureWindow viewer("LogHaven V2");
    test::CaptureWindow main("Main", "QuarnelWindow");
    struct Case {
        const char* className;
        const char* title;
        HWND expected;
    };
    // A null class or title matches any. What is given must match whole, so "LogHaven" does not
    // find "LogHaven V2", and when both are given they must belong to the same window.
    const Case cases[] = {
        {nullptr, "LogHaven V2", viewer.Handle()},
        {nullptr, "Main", main.Handle()},
        {"QuarnelWindow", "Main", main.Handle()},
        {"QuarnelWindow", nullptr, main.Handle()},
        {"Other", "Main", nullptr},
        {nullptr, "LogHaven", nullptr},
        {"QuarnelWindow", "LogHaven V2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className ? c.className : "(any)") + " / " +
                     (c.title ? c.title : "(any)"));
        EXPECT_EQ(FindWindowA(c.className, c.title), c.expected);
    }
}

TEST_F(Messages, CaptureWindowRecordsExactlyCbDataBytesAndAnswers) {
    test::CaptureWindow viewer("LogHaven V2", nullptr, 42);
    // Only 4 of these bytes are sent. Receiving "ab", a zero and "c" shows that the count sets the
    // length, not the zero byte.
    const char buffer[] = "ab\0cdef";
    // A stale code is planted so that the 0 read afterwards must come from the send.
    SetLastError(99);
    EXPECT_EQ(SendCopyData(FindWindowA(nullptr, "LogHaven V2"), 7, 0x1122334455667788u, buffer, 4),
              42);
    EXPECT_EQ(GetLastError(), 0u);
    ASSERT_EQ(viewer.Messages().size(), 1u);
    const test::CapturedMessage& got = viewer.Messages()[0];
    EXPECT_EQ(got.msg, WM_COPYDATA);
    EXPECT_EQ(got.wParam, 7u);
    EXPECT_EQ(got.dwData, 0x1122334455667788u);
    EXPECT_EQ(got.bytes, std::string("ab\0c", 4));
}

TEST_F(Messages, AnAnswerOfZeroStillLeavesTheCodeAtZero) {
    test::CaptureWindow viewer("LogHaven V2", nullptr, 0);
    SetLastError(99);
    // A null pointer is accepted when the count is 0; with a count of 3 the next test expects a
    // refusal.
    EXPECT_EQ(SendCopyData(viewer.Handle(), 0, 0, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), 0u);
    ASSERT_EQ(viewer.Messages().size(), 1u);
    EXPECT_EQ(viewer.Messages()[0].bytes, "");
}

TEST_F(Messages, UnreadableCopyDataIsRefusedBeforeDelivery) {
    test::CaptureWindow viewer("LogHaven V2");
    // The buffer really holds one byte more than the limit, so the size alone is the reason for
    // the refusal.
    const std::string big(kMaxCopyDataBytes + 1, 'x');
    struct Case {
        const char* what;
        const void* bytes;
        DWORD count;
    };
    const Case cases[] = {{"bytes missing", nullptr, 3},
                          {"over the limit", big.data(), kMaxCopyDataBytes + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SendCopyData(viewer.Handle(), 0, 0, c.bytes, c.count), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // Here lParam is 0, so there is no COPYDATASTRUCT at all.
    EXPECT_EQ(SendMessageA(viewer.Handle(), WM_COPYDATA, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(viewer.Messages().empty());
}

TEST_F(Messages, AClosedWindowIsNeitherFoundNorReachable) {
    HWND gone = nullptr;
    {
        // The window closes at the end of this block, which leaves its handle stale in gone.
        test::CaptureWindow viewer("LogHaven V2");
        gone = viewer.Handle();
    }
    // Opened after the other closed, so a message sent to the old handle must fail rather than
    // land in this newer window.
    test::CaptureWindow later("Later");
    EXPECT_EQ(FindWindowA(nullptr, "LogHaven V2"), nullptr);
    EXPECT_EQ(SendCopyData(gone, 0, 0, "x", 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(later.Messages().empty());
}

} // namespace
} // namespace plat
