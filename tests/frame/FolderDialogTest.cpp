// CWinUtils::BrowseForFolder against fake dialog programs on PATH: a small
// script that records its arguments and prints a folder or fails.

#include "frame/CWinUtils.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quarnel::test {
namespace {

using Brakko::CWinUtils;

// Records one argument a line; then fails with $FAKE_EXIT or prints
// $FAKE_ANSWER. Only shell builtins, so PATH may hold nothing else.
constexpr const char* kFakeDialog = "#!/bin/sh\n"
                                    "printf '%s\\n' \"$@\" > \"$FAKE_ARGS\"\n"
                                    "[ -n \"$FAKE_EXIT\" ] && exit \"$FAKE_EXIT\"\n"
                                    "printf '%s\\n' \"$FAKE_ANSWER\"\n";

// PATH holds only m_Bin, so a test decides which dialog programs exist by installing them. The
// directories are declared before the environment guards that use their paths; members are
// destroyed in reverse, so the variables are restored before the folders go.
class FolderDialog : public ::testing::Test {
protected:
    void Install(const char* program) {
        const std::string path = m_Bin.File(program);
        ASSERT_TRUE(WriteFileBytes(path, kFakeDialog));
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // The script overwrites its file on each run, so this shows the latest call only. The last
    // test relies on an empty result when no program ran.
    std::string Arguments() const { return ReadFileBytes(m_Files.File("args")); }
    bool Logged(const std::string& part) const {
        for (const std::string& line : m_Viewer.Lines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TempDir m_Bin;
    TempDir m_Files;
    ScopedEnv m_Path{"PATH", m_Bin.Path().c_str()};
    ScopedEnv m_Display{"DISPLAY", ":97"};
    // Without a Wayland display, DISPLAY alone decides whether there is a desktop.
    ScopedEnv m_Wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv m_Args{"FAKE_ARGS", m_Files.File("args").c_str()};
    ViewerLines m_Viewer;
};

// Both programs are installed, and the recorded options show that zenity is preferred. The shell
// characters must arrive untouched within one argument, the byte E4 must become the UTF-8 pair C3
// A4, and the answer gains a trailing backslash.
TEST_F(FolderDialog, ZenityIsAskedWithTheTitleAsOneArgument) {
    Install("zenity");
    Install("kdialog");
    const ScopedEnv answer("FAKE_ANSWER", m_Files.Path().c_str());
    const std::string title = "Levels; $(rm -rf ~) \"it's\" \xE4";
    EXPECT_EQ(CWinUtils::BrowseForFolder(nullptr, title.c_str()), m_Files.Path() + "\\");
    EXPECT_EQ(Arguments(), "--file-selection\n--directory\n--title=Levels; $(rm -rf ~) \"it's\" "
                           "\xC3\xA4\n");
}

TEST_F(FolderDialog, KdialogStandsInForAMissingZenity) {
    Install("kdialog");
    const ScopedEnv answer("FAKE_ANSWER", "/");
    // The backslash is added even after a root that already ends in a slash.
    EXPECT_EQ(CWinUtils::BrowseForFolder(nullptr, "Pick"), "/\\");
    EXPECT_EQ(Arguments(), "--getexistingdirectory\n.\n--title\nPick\n");
}

TEST_F(FolderDialog, OnlyAnExistingFolderIsAnAnswer) {
    Install("zenity");
    ASSERT_TRUE(WriteFileBytes(m_Files.File("plain"), "x"));
    // The cancelled case offers a valid folder, so only the exit code can reject it. The others
    // exit normally and must fail on the answer itself.
    const struct {
        const char* name;
        const char* exitCode;
        std::string answer;
    } cases[] = {
        {"cancelled", "1", m_Files.Path()},
        {"a file", nullptr, m_Files.File("plain")},
        {"nothing there", nullptr, m_Files.File("missing")},
        {"empty", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv exitCode("FAKE_EXIT", c.exitCode);
        const ScopedEnv answer("FAKE_ANSWER", c.answer.c_str());
        EXPECT_EQ(CWinUtils::BrowseForFolder(nullptr, "Pick"), "");
    }
}

TEST_F(FolderDialog, WithoutADialogProgramOrADisplayItSaysWhy) {
    EXPECT_EQ(CWinUtils::BrowseForFolder(nullptr, "Pick"), "");
    EXPECT_TRUE(Logged("neither zenity nor kdialog is installed"));

    // With a program now present, the missing display is the only obstacle. The empty argument
    // record shows that zenity was never started.
    Install("zenity");
    const ScopedEnv noDisplay("DISPLAY", nullptr);
    EXPECT_EQ(CWinUtils::BrowseForFolder(nullptr, "Pick"), "");
    EXPECT_TRUE(Logged("there is no desktop display"));
    EXPECT_EQ(Arguments(), "");
}

} // namespace
} // namespace quarnel::test
