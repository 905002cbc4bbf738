/*
 * Exercises a set of static helpers that ask the system about windows, versions, resources,
 * folders and processes, and a command line splitter. Most tests first plant what the helper will
 * read, such as a version block, a string table, a registry value or a system directory, and then
 * compare the answer with known numbers. Where one test plants several things in turn, the order
 * matters, because each later answer builds on what is already registered. The folder and process
 * tests work on real files below a temporary folder.
 */
#include "frame/CWinUtils.h"
#include "VersionBlock.h"
#include "WindowLayerSupport.h"
#include "frame/Framework.h"
#include "frame/RegistryUtils.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace quarnel::test {
namespace {

using Brakko::CWinUtils;

using CWinUtilsTest = WindowLayerTest;

// The search is for a part of the title and minds upper and lower case. An empty part fits any
// title, so the oldest window is the answer. "Beta" also occurs in the child's title, yet the
// top-level window is what comes back.
TEST_F(CWinUtilsTest, FindWindowByTitlePartTakesTheFirstMatchInCreationOrder) {
    const plat::HWND first = Plain(0, 0, 0, 10, 10, nullptr, 0, "Alpha one");
    const plat::HWND second = Plain(0, 0, 0, 10, 10, nullptr, 0, "Beta one");
    Plain(plat::WS_CHILD, 0, 0, 5, 5, first, 1, "Child Beta");
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart(""), first);
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart("one"), first);
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart("Beta"), second);
    EXPECT_EQ(CWinUtils::FindWindowByTitlePart("beta"), nullptr);
}

TEST_F(CWinUtilsTest, VersionsCompareHighWordsFirst) {
    const uint64_t v4800400 = CWinUtils::MakeVersion(4, 8, 0, 400);
    const uint64_t v50 = CWinUtils::MakeVersion(5, 0, 0, 0);
    const uint64_t v49 = CWinUtils::MakeVersion(4, 9, 0, 0);
    // CompareVersion takes each version as two 32-bit halves, the low half first. Swapping them
    // would let build numbers decide before major and minor.
    const auto compare = [](uint64_t a, uint64_t b) {
        return CWinUtils::CompareVersion(
            static_cast<plat::DWORD>(a), static_cast<plat::DWORD>(a >> 32),
            static_cast<plat::DWORD>(b), static_cast<plat::DWORD>(b >> 32));
    };
    EXPECT_EQ(compare(v4800400, v4800400), 0);
    EXPECT_EQ(compare(v50, v49), 1);
    EXPECT_EQ(compare(v49, v50), -1);
    // A larger low word does not outweigh a smaller high word.
    EXPECT_EQ(compare(CWinUtils::MakeVersion(4, 8, 9, 9), CWinUtils::MakeVersion(4, 9, 0, 0)), -1);
}

// The numbers in the block are all 9 and differ from the text, so a right answer can come from the
// text alone. The first three parts count only when a separator follows them, which is why "7"
// fills none.
TEST_F(CWinUtilsTest, ResourceFileVersionReadsTheVersionText) {
    struct Case {
        const char* text;
        int expected[4];
    };
    const Case cases[] = {
        {"1, 2, 3, 4", {1, 2, 3, 4}}, {"5.6.7.8", {5, 6, 7, 8}},
        {"1.2.3", {1, 2, -1, -1}}, // the third part has no separator after it
        {"7", {-1, -1, -1, -1}},      {"", {-1, -1, -1, -1}},
    };
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        plat::RegisterResource(self, plat::RT_VERSION, plat::MAKEINTRESOURCEA(1), 0x0409,
                               VersionBlock(9, 9, 9, 9, c.text));
        // The -1 marks a part the call left untouched. The call still returns true then: success
        // means that the resource was found, not that four numbers were read.
        int parts[4] = {-1, -1, -1, -1};
        EXPECT_TRUE(
            CWinUtils::GetResourceFileVersion(self, 1, &parts[0], &parts[1], &parts[2], &parts[3]));
        EXPECT_EQ(std::vector<int>(parts, parts + 4), std::vector<int>(c.expected, c.expected + 4));
    }
    int major = 0;
    EXPECT_FALSE(CWinUtils::GetResourceFileVersion(self, 2, &major, nullptr, nullptr, nullptr));
}

TEST_F(CWinUtilsTest, FileVersionsComeFromRegisteredBlocksOnly) {
    plat::test::RegisterVersionInfo("/sys/ddraw.dll", VersionBlock(4, 8, 0, 400));
    plat::DWORD version[2] = {};
    EXPECT_EQ(CWinUtils::GetFileVersion("/sys/ddraw.dll", version), Brakko::S_OK);
    // The high half comes second: version[1] holds major and minor, version[0] the last two parts,
    // here 0 and 400.
    EXPECT_EQ(version[1], (4u << 16) | 8u);
    EXPECT_EQ(version[0], 400u);
    EXPECT_EQ(CWinUtils::GetFileVersion("/bin/sh", version), Brakko::E_FAIL);
    EXPECT_EQ(CWinUtils::GetFileVersion(nullptr, version), Brakko::E_INVALIDARG);
}

// The answer grows with the files registered so far: none gives 0, ddraw 4.8 gives 0x800, ddraw
// 5.0 gives 0x700, and a d3d9.dll then outranks ddraw although its own version is just 1.0. The
// helper joins folder and file with a backslash, so the blocks must be registered under exactly
// that spelling.
TEST_F(CWinUtilsTest, DirectXVersionFollowsTheSystemFiles) {
    plat::test::SetSystemDirectory("/sys");
    EXPECT_EQ(CWinUtils::GetDirectXVersion(), 0);
    plat::test::RegisterVersionInfo("/sys\\ddraw.dll", VersionBlock(4, 8, 0, 400));
    EXPECT_EQ(CWinUtils::GetDirectXVersion(), 0x800);
    plat::test::RegisterVersionInfo("/sys\\ddraw.dll", VersionBlock(5, 0, 2180, 1));
    EXPECT_EQ(CWinUtils::GetDirectXVersion(), 0x700);
    plat::test::RegisterVersionInfo("/sys\\d3d9.dll", VersionBlock(1, 0, 0, 0));
    EXPECT_EQ(CWinUtils::GetDirectXVersion(), 0x900);
}

TEST_F(CWinUtilsTest, WindowsVersionCodes) {
    struct Case {
        plat::DWORD platform, major, minor;
        int code;
    };
    // A pair the table does not know gives 0, such as 4.0 on platform 1 or 5.3 on platform 2.
    // Version 6.3 and version 10.0 share the code 12.
    const Case cases[] = {{0, 3, 1, 1},   {1, 4, 10, 3}, {1, 4, 90, 4}, {1, 4, 0, 0},
                          {2, 3, 51, 5},  {2, 5, 1, 8},  {2, 6, 1, 11}, {2, 6, 3, 12},
                          {2, 10, 0, 12}, {2, 5, 3, 0},  {3, 0, 0, 0}};
    for (const Case& c : cases) {
        plat::test::SetVersionEx(c.platform, c.major, c.minor);
        EXPECT_EQ(CWinUtils::GetWindowsVersion(), c.code)
            << c.platform << " " << c.major << "." << c.minor;
    }
}

TEST_F(CWinUtilsTest, InternetExplorerVersionFromTheRegistry) {
    constexpr const char* kKey = "SOFTWARE\\Microsoft\\Internet Explorer";
    EXPECT_EQ(CWinUtils::GetInternetExplorerVersion(), 0);
    Brakko::WriteRegistryString(plat::HKEY_LOCAL_MACHINE, kKey, "IVer", "101");
    EXPECT_EQ(CWinUtils::GetInternetExplorerVersion(), 2);
    // "IVer" is still there from the step before, so the 6 shows that "Version" is preferred. The
    // major number before the first dot is the result.
    Brakko::WriteRegistryString(plat::HKEY_LOCAL_MACHINE, kKey, "Version", "6.0.2900");
    EXPECT_EQ(CWinUtils::GetInternetExplorerVersion(), 6);
}

// A string table block holds 16 ids and block n starts at (n - 1) * 16, so block 2 begins at id 16
// and id 18 is its entry 2. Id 17 is empty in the English block and falls back to language 0. Id
// 40 belongs to block 3, which is not registered, and gives an empty string.
TEST_F(CWinUtilsTest, StringsComeInTheUsersLanguageOrLanguageZero) {
    const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
    plat::RegisterResource(self, plat::RT_STRING, plat::MAKEINTRESOURCEA(2), 0,
                           StringTableBlock({u"", u"Neutral", u"", u"Gr\u00FC\u00DF \u20AC"}));
    plat::RegisterResource(self, plat::RT_STRING, plat::MAKEINTRESOURCEA(2), 0x0409,
                           StringTableBlock({u"", u"", u"English"}));
    // A British locale is served from the block registered under 0x0409, so the region need not
    // agree.
    const ScopedEnv lang("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(CWinUtils::LoadString(18), "English");
    EXPECT_EQ(CWinUtils::LoadString(17), "Neutral");
    // Latin-1, with '?' for what it cannot show.
    EXPECT_EQ(CWinUtils::LoadString(19), "Gr\xFC\xDF ?");
    EXPECT_EQ(CWinUtils::LoadString(40), "");
}

TEST_F(CWinUtilsTest, StringTableReaderStopsAtTheEndOfTheBlock) {
    const std::string block = StringTableBlock({u"one", u"two"});
    EXPECT_EQ(CWinUtils::StringTableEntry(block.data(), block.size(), 1), "two");
    // Each entry is a 16-bit length and then its UTF-16 units, so "one" and "two" take 2 + 6 bytes
    // each and the block has 16. Any cut from 0 to 15 leaves entry 1 incomplete, and the reader
    // gives nothing rather than a part of it.
    for (size_t cut = 0; cut < 2 + 6 + 2 + 6; ++cut) {
        const std::string got = CWinUtils::StringTableEntry(block.data(), cut, 1);
        EXPECT_EQ(got, "") << cut;
    }
    // A length beyond the block.
    const std::string lying = std::string("\xFF\x7F", 2) + "ab";
    // The length bytes are little-endian and say 0x7FFF units, while two bytes follow.
    EXPECT_EQ(CWinUtils::StringTableEntry(lying.data(), lying.size(), 0), "");
}

TEST_F(CWinUtilsTest, CreateSubDirMakesEveryFolderAndKeepsTheWorkingFolder) {
    const TempDir root;
    char before[4096] = {};
    plat::GetCurrentDirectoryA(sizeof before, before);
    struct Case {
        std::string path;
        std::string deepest;
    };
    // Both kinds of slash separate folders, also mixed in one path; quotes around the path are
    // dropped and a slash at the end adds no folder.
    const Case cases[] = {
        {root.Path() + "/outer\\middle/inner", root.Path() + "/outer/middle/inner"},
        {"\"" + root.Path() + "/quoted/sub\"", root.Path() + "/quoted/sub"},
        {root.Path() + "/trailing/", root.Path() + "/trailing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(CWinUtils::CreateSubDir(c.path.c_str()));
        EXPECT_TRUE(std::filesystem::is_directory(c.deepest));
        // A second call finds everything there.
        EXPECT_TRUE(CWinUtils::CreateSubDir(c.path.c_str()));
    }
    char after[4096] = {};
    plat::GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(before, after);
    // Neither making a folder nor finding it already there is logged.
    EXPECT_TRUE(m_Viewer.Lines().empty());
}

TEST_F(CWinUtilsTest, CreateSubDirFailsOnAFileInTheWay) {
    const TempDir root;
    ASSERT_TRUE(WriteFileBytes(root.File("file"), "x"));
    const std::string path = root.File("file") + "/below";
    EXPECT_FALSE(CWinUtils::CreateSubDir(path.c_str()));
    ASSERT_EQ(m_Viewer.Lines().size(), 1u);
    // The log names the part that could not be made, not the whole path that was asked for.
    EXPECT_EQ(m_Viewer.Lines()[0], "CWinUtils::CreateSubDir  Failed to create directory " +
                                       root.File("file") + " (b7)\n");
}

// Waits for the file the child writes (a state, not a time); "" only when
// the child never writes it.
std::string AwaitRecord(const std::string& path) {
    // The limit only keeps a broken run from hanging; a steady clock is not moved by changes to
    // the system time.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!FileExists(path) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ReadFileBytes(path);
}

TEST_F(CWinUtilsTest, ProgramsStartWithoutAShellInTheirFolder) {
    const TempDir root;
    const std::string folder = root.Path() + "/with blanks";
    std::filesystem::create_directory(folder);
    const std::string program = folder + "/record args";
    std::filesystem::copy_file(RECORD_ARGS_PROGRAM, program);
    const std::string record = root.File("record");
    // The child inherits these variables and learns from them where to write its record and which
    // code to exit with.
    const ScopedEnv target("RECORD_ARGS_FILE", record.c_str());
    const ScopedEnv exitCode("RECORD_ARGS_EXIT", "5");

    // The program's path contains blanks and so must be quoted. "$HOME;x" has to arrive letter for
    // letter; a shell would expand the variable and split the line at the semicolon.
    const std::string line = "\"" + program + "\" one \"two three\" $HOME;x";
    ASSERT_TRUE(CWinUtils::StartProcess(line.c_str(), plat::SW_SHOW));
    EXPECT_EQ(AwaitRecord(record), folder + "\n" + program + "\none\ntwo three\n$HOME;x\n");

    // Without the removal the old record would satisfy the last check. No waiting is needed this
    // time, as the child has ended when RunProcessAndWait returns.
    std::filesystem::remove(record);
    plat::DWORD code = 0;
    ASSERT_TRUE(CWinUtils::RunProcessAndWait(line.c_str(), &code, plat::SW_SHOW));
    EXPECT_EQ(code, 5u);
    EXPECT_TRUE(FileExists(record));

    EXPECT_FALSE(CWinUtils::StartProcess((root.Path() + "/missing one").c_str(), 0));
}

TEST_F(CWinUtilsTest, WaitWithMessagesDispatchesUntilTheTimeOrAQuit) {
    EXPECT_TRUE(CWinUtils::WaitWithMessages(0));
    const plat::DWORD start = plat::GetTickCount();
    EXPECT_TRUE(CWinUtils::WaitWithMessages(50));
    // The unsigned difference stays right even if the tick count wraps to 0 during the wait.
    EXPECT_GE(plat::GetTickCount() - start, 50u);

    plat::PostQuitMessage(4);
    EXPECT_FALSE(CWinUtils::WaitWithMessages(50));
    // The quit is there again for the caller's loop.
    plat::MSG msg{};
    // GetMessageA returns 0 for WM_QUIT, and wParam carries the code given to PostQuitMessage. A
    // wait that swallowed the quit would leave the caller's loop running.
    EXPECT_EQ(plat::GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(CWinUtilsTest, AdministratorIsTheEffectiveRoot) {
    // Compared with the platform's own answer, so the test holds under whichever user it runs.
    EXPECT_EQ(CWinUtils::IsUserAdmin(), plat::IsUserAnAdmin() != 0);
}

// An opening quote inside a word continues that word, but a closing quote ends the argument, so
// x"y z"w gives "xy z" and "w". Empty quotes still count as an argument, and a quote left open
// runs to the end of the line.
TEST(CommandLineSplit, QuotedPartsAndBlanks) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"  a  b ", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"y z\"w", {"xy z", "w"}},
        {"\"\" e", {"", "e"}},
        {"\"open", {"open"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VQ::Gamebase::Framework::SplitCommandLine(c.line), c.expected) << c.line;
    }
}

} // namespace
} // namespace quarnel::test
