/*
 * Runs small shell scripts to check how programs are found on PATH and what comes back from them.
 * The fixture puts two temporary folders at the front of PATH, so a script in the first hides one
 * of the same name in the second unless it cannot be run.
 */
#include "platform/error.h"
#include "platform/process.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace plat::test {
namespace {

using quarnel::test::ScopedEnv;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;

namespace fs = std::filesystem;

class RunningPrograms : public ::testing::Test {
protected:
    static void Script(const std::string& path, const std::string& body, bool executable = true) {
        ASSERT_TRUE(WriteFileBytes(path, "#!/bin/sh\n" + body));
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
    }

    TempDir m_First;
    TempDir m_Second;
    // Must stay below the two folders: its value is built from their paths, and members are
    // initialised in the order of their declaration.
    ScopedEnv m_Path{"PATH", (m_First.Path() + ":" + m_Second.Path() + ":/usr/bin:/bin").c_str()};
};

TEST_F(RunningPrograms, FindProgramSearchesThePathForAnExecutableFile) {
    Script(m_First.File("tool"), "", false);
    Script(m_Second.File("tool"), "");
    // A directory has execute permission too, so that bit alone must not make it a match.
    fs::create_directory(m_First.File("folder"));
    Script(m_Second.File("folder"), "");
    const struct {
        const char* name;
        std::string found;
    } cases[] = {
        {"tool", m_Second.File("tool")},
        {"folder", m_Second.File("folder")},
        {"missing", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindProgram(c.name), c.found);
    }
    // A name with a slash is taken as written.
    EXPECT_EQ(FindProgram(m_Second.File("tool")), m_Second.File("tool"));
    // The executable "tool" in the second folder is not taken instead.
    EXPECT_EQ(FindProgram(m_First.File("tool")), "");
}

TEST_F(RunningPrograms, ArgumentsArriveAsGivenAndTheOutputAndExitCodeComeBack) {
    Script(m_First.File("echoes"), "printf '[%s]\\n' \"$@\"\n"
                                   "read line && echo 'read something'\n"
                                   "exit 3\n");
    ProgramOutput out;
    // Blanks, an empty argument, quotes and shell syntax must arrive unchanged, with no shell
    // expanding them on the way.
    ASSERT_TRUE(RunProgram("echoes", {"a b", "", "$(touch x); *", "'\""}, out));
    EXPECT_EQ(out.exitCode, 3u);
    EXPECT_EQ(out.output, "[a b]\n[]\n[$(touch x); *]\n['\"]\n");
}

TEST_F(RunningPrograms, ASignalOrAFloodOfOutputIsReportedAsSuch) {
    Script(m_First.File("killed"), "kill -9 $$\n");
    Script(m_First.File("flood"), "head -c 3000000 /dev/zero\n");
    ProgramOutput out;
    ASSERT_TRUE(RunProgram("killed", {}, out));
    // An end by signal is reported as 128 plus its number, here 137.
    EXPECT_EQ(out.exitCode, 128u + 9);
    ASSERT_TRUE(RunProgram("flood", {}, out));
    EXPECT_EQ(out.exitCode, 0u);
    // The output is cut at the limit, yet the exit code of 0 shows that the program could still
    // finish writing.
    EXPECT_EQ(out.output.size(), kMaxProgramOutput);
    EXPECT_FALSE(RunProgram("missing", {}, out));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
} // namespace plat::test
