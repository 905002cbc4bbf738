#include "foundation/SaveReplacing.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace quarnel::test {
namespace {

using VQ::IO::IIOStream;

TEST(SaveReplacing, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        std::function<bool(IIOStream&)> writer;
        bool failWrite;
    };
    const Case cases[] = {
        {"the writer gives up",
         [](IIOStream& s) {
             s.WriteString("new");
             return false;
         },
         false},
        {"a write fails and the writer says so",
         [](IIOStream& s) { return s.WriteString("new") == 7; }, true},
        {"a write fails and the writer does not look",
         [](IIOStream& s) {
             s.WriteString("new");
             return true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        plat::test::FileSeams seams;
        const std::string path = dir.File("level.dat");
        WriteFileBytes(path, "old bytes");
        if (c.failWrite) {
            plat::test::FailNextWrite(plat::ERROR_DISK_FULL);
        }
        EXPECT_FALSE(VQ::IO::SaveReplacing(path, c.writer));
        EXPECT_EQ(ReadFileBytes(path), "old bytes");
        EXPECT_FALSE(FileExists(path + ".tmp"));
    }
}

TEST(SaveReplacing, AGoodSaveReplacesTheFile) {
    TempDir dir;
    const std::string path = dir.File("level.dat");
    WriteFileBytes(path, "old bytes");
    EXPECT_TRUE(VQ::IO::SaveReplacing(path, [](IIOStream& s) { return s.WriteLine("new") == 5; }));
    EXPECT_EQ(ReadFileBytes(path), "new\r\n");
    EXPECT_FALSE(FileExists(path + ".tmp"));
    EXPECT_TRUE(VQ::IO::SaveReplacing(dir.File("fresh.dat"), [](IIOStream&) { return true; }));
    EXPECT_EQ(ReadFileBytes(dir.File("fresh.dat")), "");
}

TEST(SaveReplacing, ARenameThatFailsLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("taken");
    std::filesystem::create_directories(path + "/inside");
    EXPECT_FALSE(VQ::IO::SaveReplacing(path, [](IIOStream& s) { return s.WriteU8(1) == 1; }));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_FALSE(FileExists(path + ".tmp"));
}

} // namespace
} // namespace quarnel::test
