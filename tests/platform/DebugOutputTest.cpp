/*
 * Checks that OutputDebugStringA passes its text on byte for byte, to stderr or, while a
 * DebugOutputCapture lives, to that capture alone.
 */
#include "platform/debug.h"

#include "platform/test.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(DebugOutput, TextGoesUnchangedToStderr) {
    testing::internal::CaptureStderr();
    OutputDebugStringA("m_vectLookUp 0/1000/0\n");
    // The text is no format string, so "%s" must come out as it stands.
    OutputDebugStringA("%s without a newline");
    OutputDebugStringA(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "m_vectLookUp 0/1000/0\n%s without a newline");
}

TEST(DebugOutput, ACaptureTakesTheTextInsteadOfStderr) {
    testing::internal::CaptureStderr();
    {
        const test::DebugOutputCapture capture;
        OutputDebugStringA("Frame ohne Objekt\n");
        OutputDebugStringA("\xE4");
        EXPECT_EQ(capture.Text(), "Frame ohne Objekt\n\xE4");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace plat
