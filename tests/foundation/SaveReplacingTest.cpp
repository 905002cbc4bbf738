/*
 * Exercises SaveReplacing, which lets a callback write to the path plus ".tmp" and then renames
 * that file over the old one. Failures are provoked at different steps: a writer that gives up, a
 * write that fails, a temporary that cannot be created and a rename that cannot succeed. The tests
 * then look at the result, the old contents, the temporary and the reason text. Some failures are
 * injected through the platform layer's test hooks; others come from the system itself, by way of
 * a size limit or a directory in the way.
 */
#include "foundation/SaveReplacing.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/resource.h>

namespace quarnel::test {
namespace {

using VQ::IO::IIOStream;

// Each failure leaves the old file, no temporary, and says which step
// failed in the system's words.
TEST(SaveReplacing, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        std::function<bool(IIOStream&)> writer;
        bool failWrite;
        // The reason, before and after the temporary's name.
        const char* before;
        // Empty when no system error is involved, as when the writer gives up by itself; the
        // reason then ends with the temporary's name.
        const char* after;
    };
    // WriteString counts four bytes besides the text, so a complete "new" gives 7. In the second
    // row the failed write makes the writer return false, yet the reason must name the write. In
    // the third the writer claims success, and the save must fail all the same.
    const Case cases[] = {
        {"the writer gives up",
         [](IIOStream& s) {
             s.WriteString("new");
             return false;
         },
         false, "the writer gave up on ", ""},
        {"a write fails and the writer says so",
         [](IIOStream& s) { return s.WriteString("new") == 7; }, true, "cannot write ",
         ": No space left on device"},
        {"a write fails and the writer does not look",
         [](IIOStream& s) {
             s.WriteString("new");
             return true;
         },
         true, "cannot write ", ": No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        plat::test::FileSeams seams;
        const std::string path = dir.File("level.dat");
        WriteFileBytes(path, "old bytes");
        if (c.failWrite) {
            // Armed last, right before the save, so the write it hits is the writer's own.
            plat::test::FailNextWrite(plat::ERROR_DISK_FULL);
        }
        std::string reason;
        EXPECT_FALSE(VQ::IO::SaveReplacing(path, c.writer, &reason));
        EXPECT_EQ(ReadFileBytes(path), "old bytes");
        EXPECT_FALSE(FileExists(path + ".tmp"));
        EXPECT_EQ(reason, c.before + path + ".tmp" + c.after);
    }
}

// For as long as it lives, this process writes no file beyond `bytes`: a
// longer write fails with EFBIG, a reason the layer's codes do not name.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
        // the write to fail with EFBIG, so this has to come before the limit is lowered.
        m_Signal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes. The hard limit keeps its value, because an ordinary process
        // could not raise it again in the destructor.
        rlimit limit = m_Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undone in reverse order, so the signal is still ignored for as long as the lowered limit
        // applies.
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_Signal);
    }
    // A copy would restore the saved limit and handler a second time, perhaps while another limit
    // is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_Saved{};
    void (*m_Signal)(int) = SIG_DFL;
};

// What the system says, not what the layer's code stands for: a write past
// what the process may write, and a temporary in a folder that is not there.
TEST(SaveReplacing, AFailedStepIsToldInTheSystemsWords) {
    TempDir dir;
    const std::string path = dir.File("level.dat");
    WriteFileBytes(path, "old bytes");
    std::string reason;
    bool saved = true;
    {
        // The 18 bytes of the string do not fit into 4. The block ends before the checks, so
        // whatever the test framework writes is not held to the limit; the result is carried out
        // in `saved`.
        const FileSizeLimit limit(4);
        saved = VQ::IO::SaveReplacing(
            path, [](IIOStream& s) { return s.WriteString("more than four") == 18; }, &reason);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(reason, "cannot write " + path + ".tmp: File too large");
    EXPECT_EQ(ReadFileBytes(path), "old bytes");
    EXPECT_FALSE(FileExists(path + ".tmp"));

    // The folder "gone" is never created, so the save fails even though the writer reports
    // success.
    const std::string lost = dir.File("gone/level.dat");
    EXPECT_FALSE(VQ::IO::SaveReplacing(
        lost, [](IIOStream&) { return true; }, &reason));
    EXPECT_EQ(reason, "cannot create " + lost + ".tmp: No such file or directory");
}

TEST(SaveReplacing, AGoodSaveReplacesTheFile) {
    TempDir dir;
    const std::string path = dir.File("level.dat");
    WriteFileBytes(path, "old bytes");
    // Starts out filled to show that a successful save clears the reason.
    std::string reason = "unchanged";
    EXPECT_TRUE(VQ::IO::SaveReplacing(
        path, [](IIOStream& s) { return s.WriteLine("new") == 5; }, &reason));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(ReadFileBytes(path), "new\r\n");
    EXPECT_FALSE(FileExists(path + ".tmp"));
    // Neither an old file nor a place for the reason is required, and a writer that writes nothing
    // still produces an empty file.
    EXPECT_TRUE(VQ::IO::SaveReplacing(dir.File("fresh.dat"), [](IIOStream&) { return true; }));
    EXPECT_EQ(ReadFileBytes(dir.File("fresh.dat")), "");
}

TEST(SaveReplacing, ARenameThatFailsLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("taken");
    // A file cannot be renamed over a directory, so the temporary is written without trouble and
    // the failure comes at the very last step.
    std::filesystem::create_directories(path + "/inside");
    std::string reason;
    EXPECT_FALSE(VQ::IO::SaveReplacing(
        path, [](IIOStream& s) { return s.WriteU8(1) == 1; }, &reason));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_FALSE(FileExists(path + ".tmp"));
    // rfind from position 0 can match only at the start, which makes this a prefix check. The
    // system's own wording after the colon is left open.
    EXPECT_EQ(reason.rfind("cannot rename " + path + ".tmp to " + path + ": ", 0), 0u) << reason;
}

} // namespace
} // namespace quarnel::test
