/*
 * Checks how the program's folder is derived from its module name and put before formatted
 * relative paths, and with it the static formatter, the time stamp and the byte fills. A test that
 * wants a certain folder sets a module name before its first path call, because the folder is
 * worked out once and then kept. The tables run their cases in a loop, each under a trace that
 * names the failing one.
 */
#include "foundation/AppPath.h"

#include "foundation/test/Seams.h"
#include "platform/module.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace VQ {
namespace {

class AppPathTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this is constructed before the test body
    // and destroyed after it.
    test::AppPathReset m_Reset;
};

TEST_F(AppPathTest, DropsATrailingReleaseThenDebugFolder) {
    struct Case {
        const char* module;
        const char* folder;
    };
    // One Release folder is taken off the end first, then one Debug folder, in any letter case. So
    // Debug\Release loses both, while Release\Debug loses only Debug, as the step for Release has
    // passed by then. A name with no folder left before it gives an empty prefix.
    const Case cases[] = {
        {"C:\\Games\\Puzzle\\Release\\x.exe", "C:\\Games\\Puzzle\\"},
        {"C:\\Games\\Puzzle\\Debug\\x.exe", "C:\\Games\\Puzzle\\"},
        {"C:\\Games\\Puzzle\\x.exe", "C:\\Games\\Puzzle\\"},
        {"C:\\Games\\Puzzle\\Debug\\Release\\x.exe", "C:\\Games\\Puzzle\\"},
        {"C:\\Games\\Puzzle\\Release\\Debug\\x.exe", "C:\\Games\\Puzzle\\Release\\"},
        {"C:\\Games\\PreRelease\\x.exe", "C:\\Games\\"},
        {"C:\\Games\\rElEaSe\\x.exe", "C:\\Games\\"},
        {"/opt/quarnel/debug/quarnel", "/opt/quarnel/"},
        {"Release\\x.exe", ""},
        {"x.exe", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        const plat::test::ModuleFileName module(c.module);
        // Without this the second case would still get the folder kept from the first.
        test::ResetAppPathCaches();
        const std::string expected = std::string(c.folder) + "data\\level3.dat";
        EXPECT_EQ(AppPath("data\\level%d.dat", 3), expected);
        EXPECT_EQ(AppPathString("data\\level%d.dat", 3), expected);
        // Widening char by char is enough here because the expected paths are plain ASCII.
        std::wstring wide(expected.begin(), expected.end());
        EXPECT_EQ(AppPathW(L"data\\%ls%d.dat", L"level", 3), wide);
    }
}

TEST_F(AppPathTest, ARealRunGivesTheProgramsFolder) {
    // Formatting an empty text yields the folder alone; it is copied into a string because later
    // calls write to the same buffer.
    const std::string folder = AppPath("%s", "");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder, plat::ProgramFolder());
    EXPECT_EQ(AppPathString("log.txt"), folder + "log.txt");
}

TEST_F(AppPathTest, CallsShareOneBufferAndTheFolderIsKept) {
    const plat::test::ModuleFileName module("C:\\P\\x.exe");
    const char* first = AppPath("a");
    const char* second = AppPath("b");
    EXPECT_EQ(first, second);
    // The first pointer now reads the second path, so a caller must copy a result before asking
    // for the next.
    EXPECT_STREQ(first, "C:\\P\\b");
    // The folder is found once; a later module name changes nothing.
    const plat::test::ModuleFileName other("D:\\Q\\y.exe");
    EXPECT_STREQ(AppPath("c"), "C:\\P\\c");
}

TEST_F(AppPathTest, LongTextsAreCutAtTheirBuffers) {
    // 3 + 3000 + 1 = 3004 characters, so folder and text together pass the 4095 that AppPath can
    // return.
    const std::string folder = "C:\\" + std::string(3000, 'f') + "\\";
    const plat::test::ModuleFileName module(folder + "x.exe");
    const std::string relative(5000, 'r');
    const std::string path = AppPath("%s", relative.c_str());
    EXPECT_EQ(path.size(), 4095u);
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    // Here only the formatted text is cut, to 2999 characters; the folder is added whole, which
    // makes 6003.
    EXPECT_EQ(AppPathString("%s", relative.c_str()), folder + relative.substr(0, 2999));
    EXPECT_EQ(std::wcslen(AppPathW(L"%s", relative.c_str())), folder.size() + 257);
    EXPECT_EQ(std::strlen(FormatStatic("%s", relative.c_str())), 2999u);
}

TEST(FormatStatic, FormatsIntoOneBuffer) {
    const char* first = FormatStatic("%d-%s-%f", 5, "x", 0.5);
    EXPECT_STREQ(first, "5-x-0.500000");
    // An argument is copied as text and not formatted again, so "%d" comes out as it is.
    EXPECT_EQ(FormatStatic("%s", "%d"), first);
    EXPECT_STREQ(first, "%d");
}

TEST(TimeStamp, WritesDayMonthYearAndMilliseconds) {
    plat::SYSTEMTIME time{};
    // Day and month differ and several values are short, so a swapped field or a lost leading zero
    // shows: 42 ms must read 042.
    time.wYear = 2012;
    time.wMonth = 8;
    time.wDay = 5;
    time.wHour = 14;
    time.wMinute = 3;
    time.wSecond = 9;
    time.wMilliseconds = 42;
    const plat::test::FakeLocalTime local(time);
    EXPECT_STREQ(TimeStamp(), "<05.08.2012-14:03:09:042>");
}

std::string Hex(const unsigned char* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Two digits, a space and the terminating zero; the space also follows the last byte.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", bytes[i]);
        text += pair;
    }
    return text;
}

TEST(Fill, WritesWholeValuesOnlyAndLeavesTheRest) {
    struct Case {
        void (*fill)(unsigned char*, uint32_t);
        uint32_t count;
        const char* expected; // of 16 bytes, 0xEE untouched
    };
    // Counts are in bytes: 13 bytes hold four whole 24-bit values, 12 bytes, and the thirteenth
    // stays 0xEE. Values go low byte first, and the cases at b + 1 start at an odd offset from the
    // row.
    const Case cases[] = {
        {[](unsigned char* b, uint32_t n) { Fill24(b, n, 0x112233); }, 15,
         "33 22 11 33 22 11 33 22 11 33 22 11 33 22 11 EE "},
        {[](unsigned char* b, uint32_t n) { Fill24(b, n, 0x112233); }, 13,
         "33 22 11 33 22 11 33 22 11 33 22 11 EE EE EE EE "},
        {[](unsigned char* b, uint32_t n) { Fill24(b + 1, n, 0xAABBCC); }, 5,
         "EE CC BB AA EE EE EE EE EE EE EE EE EE EE EE EE "},
        {[](unsigned char* b, uint32_t n) { Fill16(b + 1, n, 0x1234); }, 5,
         "EE 34 12 34 12 EE EE EE EE EE EE EE EE EE EE EE "},
        {[](unsigned char* b, uint32_t n) { Fill32(b + 1, n, 0x01020304); }, 7,
         "EE 04 03 02 01 EE EE EE EE EE EE EE EE EE EE EE "},
        {[](unsigned char* b, uint32_t n) { Fill8(b, n, 0x1AB); }, 3,
         "AB AB AB EE EE EE EE EE EE EE EE EE EE EE EE EE "},
        {[](unsigned char* b, uint32_t n) { Fill24(b, n, 0x112233); }, 0,
         "EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        unsigned char row[16];
        std::memset(row, 0xEE, sizeof row);
        c.fill(row, c.count);
        EXPECT_EQ(Hex(row, sizeof row), c.expected);
    }
}

} // namespace
} // namespace VQ
