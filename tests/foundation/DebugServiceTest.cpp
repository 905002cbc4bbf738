/*
 * Checks a logger that routes each line by channel name to the viewer, to log.txt in the program
 * folder, to both or to neither. Tests switch a channel's outputs through the setters, log to it,
 * and compare the messages the capture window received with the bytes in the file. One temporary
 * folder serves as program folder and runtime folder alike, so both outputs start empty for each
 * test.
 */
#include "foundation/DebugService.h"

#include "foundation/test/Seams.h"
#include "platform/messages.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace VQ {
namespace {

// The program folder is a temporary folder, and the viewer a capture window
// found only in a private runtime folder.
class DebugServiceTest : public ::testing::Test {
protected:
    // These are the raw message bytes, so expected texts must include the line feed and the
    // terminating zero.
    std::vector<std::string> ViewerLines() const {
        std::vector<std::string> lines;
        for (const plat::test::CapturedMessage& message : m_Viewer.Messages()) {
            lines.push_back(message.bytes);
        }
        return lines;
    }
    std::string LogFile() const { return quarnel::test::ReadFileBytes(m_Folder.File("log.txt")); }

    // Declaration order matters: the variable and the module name are built from paths in this
    // folder, and the window is created only after the variable points there.
    quarnel::test::TempDir m_Folder;
    quarnel::test::ScopedEnv m_Xdg{"XDG_RUNTIME_DIR", m_Folder.Path().c_str()};
    plat::test::ModuleFileName m_Module{m_Folder.File("quarnel")};
    test::AppPathReset m_Reset;
    plat::test::CaptureWindow m_Viewer{"LogHaven V2"};
    DebugService m_Logger;
};

TEST_F(DebugServiceTest, ChannelsComeOnlyFromTheSettersWithTheViewerOn) {
    EXPECT_FALSE(m_Logger.IsViewerOutput("X"));
    EXPECT_FALSE(m_Logger.IsFileOutput("X"));
    // Asking made no channel: a line on it goes nowhere.
    m_Logger.Log("X", "t");
    EXPECT_TRUE(ViewerLines().empty());

    // One setter creates the channel and leaves the other output at its default, viewer on and
    // file off. X therefore goes to both, while Y below goes to neither.
    m_Logger.SetFileOutput("X", true);
    EXPECT_TRUE(m_Logger.IsViewerOutput("X"));
    EXPECT_TRUE(m_Logger.IsFileOutput("X"));
    m_Logger.SetViewerOutput("Y", false);
    EXPECT_FALSE(m_Logger.IsViewerOutput("Y"));
    EXPECT_FALSE(m_Logger.IsFileOutput("Y"));
    EXPECT_FALSE(m_Logger.IsViewerOutput("x")); // names compare exactly
}

TEST_F(DebugServiceTest, AFileOnlyChannelAppendsVerbatimLinesToLogTxt) {
    m_Logger.SetFileOutput("F", true);
    m_Logger.SetViewerOutput("F", false);
    // Log takes its text as it stands, so "%d" reaches the file unexpanded; only LogFormat treats
    // it as a format. File lines end in CR LF, viewer lines in LF.
    m_Logger.Log("F", "a%db");
    m_Logger.LogFormat("F", "n=%d", 5);
    EXPECT_EQ(LogFile(), "a%db\r\nn=5\r\n");
    EXPECT_TRUE(ViewerLines().empty());
}

TEST_F(DebugServiceTest, TheViewerGetsTheTextVerbatimAndCutTheFileWhole) {
    m_Logger.SetViewerOutput("V", true);
    m_Logger.Log("V", "100%s");
    // Switched on after the first line, so the file holds only the second: 6000 characters and CR
    // LF, with no cut at 4999.
    m_Logger.SetFileOutput("V", true);
    const std::string longText(6000, 'x');
    m_Logger.Log("V", longText);
    const std::vector<std::string> expected = {std::string("100%s\n") + '\0',
                                               std::string(4999, 'x') + "\n" + '\0'};
    EXPECT_EQ(ViewerLines(), expected);
    EXPECT_EQ(LogFile(), longText + "\r\n");
}

TEST_F(DebugServiceTest, LogFormatFormatsNothingForASilentChannel) {
    // Stays -1 both for a channel that was never created and for one with both outputs off.
    int formatted = -1;
    m_Logger.LogFormat("none", "abc%n", &formatted);
    m_Logger.SetViewerOutput("off", false);
    m_Logger.LogFormat("off", "abc%n", &formatted);
    EXPECT_EQ(formatted, -1);
    m_Logger.SetViewerOutput("on", true);
    m_Logger.LogFormat("on", "abc%n", &formatted);
    EXPECT_EQ(formatted, 3);
}

TEST_F(DebugServiceTest, ALogTxtThatCannotBeOpenedDropsTheLineSilently) {
    // A folder that occupies the name makes opening the log file fail.
    std::filesystem::create_directory(m_Folder.File("log.txt"));
    m_Logger.SetFileOutput("F", true);
    m_Logger.SetViewerOutput("F", false);
    m_Logger.Log("F", "lost");
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder.File("log.txt")));
    EXPECT_TRUE(ViewerLines().empty());
}

} // namespace
} // namespace VQ
