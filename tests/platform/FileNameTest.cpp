/*
 * Renames and deletes real files in a temporary folder by name, and checks the returned flag, the
 * code from GetLastError and what is left on disk. Each test first writes small files whose
 * contents tell them apart, so a swapped, lost or half-done move shows in the bytes. The failing
 * calls run in tables, and the state on disk is checked again after them.
 */
#include "platform/file.h"

#include "platform/error.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace plat {
namespace {

using quarnel::test::FileExists;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;

// Works on its own copy of the path and turns the separators of the whole path, the temporary
// folder's part included: "/t/save" becomes "\t\save".
std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(MoveFile, ReplacesTheTargetAndTakesBackslashedNames) {
    const TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("save.tmp"), "new"));
    ASSERT_TRUE(WriteFileBytes(dir.File("save"), "old"));

    EXPECT_TRUE(MoveFileExA(Backslashed(dir.File("save.tmp")).c_str(),
                            Backslashed(dir.File("save")).c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(ReadFileBytes(dir.File("save")), "new");
    EXPECT_FALSE(FileExists(dir.File("save.tmp")));
}

TEST(MoveFile, FailuresLeaveBothNamesAsTheyWere) {
    const TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("a"), "a"));
    ASSERT_TRUE(WriteFileBytes(dir.File("b"), "b"));
    struct Case {
        std::string from;
        std::string to;
        DWORD flags;
        DWORD code;
    };
    // A missing file in an existing folder is told apart from a missing folder, and the folder
    // counts on either side of the move.
    const Case cases[] = {
        {"a", "b", 0, ERROR_ALREADY_EXISTS},
        {"a", "b", 2, ERROR_INVALID_PARAMETER},
        {"missing", "c", MOVEFILE_REPLACE_EXISTING, ERROR_FILE_NOT_FOUND},
        {"nofolder/a", "c", MOVEFILE_REPLACE_EXISTING, ERROR_PATH_NOT_FOUND},
        {"a", "nofolder/a", MOVEFILE_REPLACE_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        EXPECT_FALSE(MoveFileExA(dir.File(c.from).c_str(), dir.File(c.to).c_str(), c.flags));
        EXPECT_EQ(GetLastError(), c.code);
        EXPECT_EQ(ReadFileBytes(dir.File("a")), "a");
        EXPECT_EQ(ReadFileBytes(dir.File("b")), "b");
    }
    // Works without the replace flag only because "c" is still free: the refused rows that named
    // it as their target must not have created it.
    EXPECT_TRUE(MoveFileExA(dir.File("a").c_str(), dir.File("c").c_str(), 0));
    EXPECT_EQ(ReadFileBytes(dir.File("c")), "a");
}

TEST(DeleteFile, RemovesFilesOnly) {
    const TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("f"), "x"));
    std::filesystem::create_directory(dir.File("folder"));

    EXPECT_TRUE(DeleteFileA(Backslashed(dir.File("f")).c_str()));
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_FALSE(FileExists(dir.File("f")));
    struct Case {
        std::string name;
        DWORD code;
    };
    // The first row repeats the deletion that has just succeeded, so "f" is now missing from a
    // folder that exists.
    const Case cases[] = {{"f", ERROR_FILE_NOT_FOUND},
                          {"nofolder/f", ERROR_PATH_NOT_FOUND},
                          {"folder", ERROR_ACCESS_DENIED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DeleteFileA(dir.File(c.name).c_str()));
        EXPECT_EQ(GetLastError(), c.code);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

} // namespace
} // namespace plat
