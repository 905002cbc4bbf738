/*
 * Checks that narrow and wide formatted texts are cut to fit the buffer with their terminator, and
 * that the result counts the characters kept, not those of the full text.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

TEST(Format, NarrowTextsAreCutAndTerminatedInTheBuffer) {
    char out[8];
    EXPECT_EQ(wsprintfA(out, sizeof out, "%d-%s", 42, "ab"), 5);
    EXPECT_STREQ(out, "42-ab");
    // The full text "0.500000" has eight characters; seven and the terminator fit.
    EXPECT_EQ(wsprintfA(out, sizeof out, "%f", 0.5), 7);
    EXPECT_STREQ(out, "0.50000");
    EXPECT_EQ(wsprintfA(out, 4, "%s", "abcdef"), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(wsprintfA(out, 1, "%s", "abc"), 0);
    EXPECT_STREQ(out, "");
    out[0] = 'x';
    // With size 0 not even a terminator may be written, so the 'x' stays.
    EXPECT_EQ(wsprintfA(out, 0, "%s", "abc"), 0);
    EXPECT_EQ(out[0], 'x');
}

TEST(Format, WideTextsAreCutAndTerminatedInTheBuffer) {
    wchar_t out[8];
    EXPECT_EQ(wsprintfW(out, 8, L"%d %ls", 7, L"ab"), 4);
    EXPECT_EQ(std::wstring(out), L"7 ab");
    // Here %s takes a narrow string even in a wide format; %ls takes a wide one.
    EXPECT_EQ(wsprintfW(out, 8, L"%s", "ab"), 2);
    EXPECT_EQ(std::wstring(out), L"ab");
    EXPECT_EQ(wsprintfW(out, 4, L"%ls", L"abcdef"), 3);
    EXPECT_EQ(std::wstring(out), L"abc");
    EXPECT_EQ(wsprintfW(out, 8, L"%f", 0.25), 7);
    EXPECT_EQ(std::wstring(out), L"0.25000");
}

} // namespace
} // namespace plat
