/*
 * Opens, reads, writes, seeks and closes real files through handles, and compares the outcome with
 * the bytes on disk. The tests open through Open and read through ReadAll, while the fixture
 * supplies a temporary folder. Hooks in the test namespace cap the size of a transfer, make one
 * write fail, or count calls. A failure is checked in two steps, the call's own failure value and
 * then GetLastError, which must be asked before another call changes it.
 */
#include "platform/file.h"

#include "platform/error.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace plat {
namespace {

using quarnel::test::FileExists;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;

// Returns the handle unchecked, so that refused opens can be tested too: callers compare it with
// INVALID_HANDLE_VALUE and close it themselves. By default the file has to exist.
HANDLE Open(const std::string& name, DWORD access, DWORD creation = OPEN_EXISTING) {
    return CreateFileA(name.c_str(), access, FILE_SHARE_READ, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Makes a single ReadFile call from the current position and cuts the buffer to the count
// received, so asking for 10 bytes of a 3-byte file returns 3. The position moves on by as much.
std::string ReadAll(HANDLE file, DWORD count) {
    std::string bytes(count, '\0');
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, bytes.data(), count, &got, nullptr));
    bytes.resize(got);
    return bytes;
}

// Changes the working folder for relative names and goes back afterwards.
class WorkingFolder {
public:
    // The old folder is saved in the initialiser, before the body changes it; the other way round
    // the new folder would be saved.
    explicit WorkingFolder(const std::string& path) : m_Old(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    // Runs when the test body ends, thus before the fixture's m_Dir is destroyed.
    ~WorkingFolder() { std::filesystem::current_path(m_Old); }

private:
    std::filesystem::path m_Old;
};

class FileTest : public ::testing::Test {
protected:
    TempDir m_Dir;
    test::FileSeams m_Seams;
};

TEST_F(FileTest, BackslashesInARelativeNameAreFolderSeparators) {
    std::filesystem::create_directory(m_Dir.File("sub"));
    ASSERT_TRUE(WriteFileBytes(m_Dir.File("sub/f.bin"), "abc"));
    const WorkingFolder here(m_Dir.Path());

    // To a POSIX system a backslash is an ordinary character in a name, so passed on unchanged
    // this would ask for one file literally called "sub\f.bin".
    const HANDLE file = Open("sub\\f.bin", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(ReadAll(file, 10), "abc");
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, RefusedOpensGiveTheirCodes) {
    ASSERT_TRUE(WriteFileBytes(m_Dir.File("file"), "x"));
    std::filesystem::create_directory(m_Dir.File("folder"));
    ASSERT_EQ(::mkfifo(m_Dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        DWORD access;
        DWORD creation;
        DWORD code;
    };
    // "file/x" uses a regular file as if it were a folder, which counts as a bad path and not as a
    // missing file. Existing things that are not regular files are refused with
    // ERROR_ACCESS_DENIED, whatever the creation mode.
    const Case cases[] = {
        {"missing", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"nofolder/x", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"nofolder/x", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"file/x", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"folder", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        // A pipe without a writer or reader would block a plain open.
        {"fifo", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"fifo", GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {"file", GENERIC_READ, 99, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neighbouring rows expect the same code, so one left over from the row before could
        // otherwise pass for this row's.
        SetLastError(0);
        EXPECT_EQ(Open(m_Dir.File(c.name), c.access, c.creation), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.code);
    }
    // A device is refused like the pipe, although it exists and could be read.
    EXPECT_EQ(Open("/dev/null", GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FileTest, CreationModesKeepOrEmptyTheFileAndNeverAppend) {
    const std::string path = m_Dir.File("ten.bin");
    ASSERT_TRUE(WriteFileBytes(path, "0123456789"));

    // An existing file keeps its bytes and writing starts at position 0: "ab" replaces "01" and
    // the other eight stay. Emptying would leave "ab", appending "0123456789ab".
    HANDLE file = Open(path, GENERIC_WRITE, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "ab", 2, &written, nullptr));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadFileBytes(path), "ab23456789");

    // The file is emptied by the open itself, so its size is 0 before anything is written.
    file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadFileBytes(path), "");

    const std::string fresh = m_Dir.File("fresh.bin");
    file = Open(fresh, GENERIC_WRITE, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(FileExists(fresh));
}

TEST_F(FileTest, AWideNameAndItsByteWidenedTwinNameOneFile) {
    // The single byte 0xE9 is not valid UTF-8, so this name only works if its bytes are taken as
    // they are.
    const std::string narrow = m_Dir.File("caf\xE9");
    std::u16string wide;
    for (const char c : narrow) {
        // Goes through unsigned char because plain char may be signed: 0xE9 would then be -23 and
        // widen to 0xFFE9 instead of 0x00E9.
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "w", 1, &written, nullptr));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadFileBytes(narrow), "w");

    // 0x0100 is the first value that does not fit in one byte, so this name has no narrow twin and
    // must be refused, not shortened.
    const std::u16string outside = wide + u"\u0100";
    EXPECT_EQ(CreateFileW(outside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(FileTest, TransfersNeedTheRightAccessAndEndWithZeroBytes) {
    const std::string path = m_Dir.File("f.bin");
    ASSERT_TRUE(WriteFileBytes(path, "abc"));
    char byte = 0;
    // A count none of these transfers can give, so the 0 seen later proves that even a refused
    // call sets it.
    DWORD moved = 99;

    const HANDLE writer = Open(path, GENERIC_WRITE);
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &moved, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(moved, 0u);
    EXPECT_TRUE(FlushFileBuffers(writer));
    EXPECT_TRUE(CloseHandle(writer));

    const HANDLE reader = Open(path, GENERIC_READ);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &moved, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(FlushFileBuffers(reader));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The refused write has neither changed the bytes nor moved the position, so the whole content
    // is still ahead.
    EXPECT_EQ(ReadAll(reader, 10), "abc");
    moved = 99;
    // Reading at the end succeeds with no error code; only the count of 0 tells the caller that
    // the file is finished.
    EXPECT_TRUE(ReadFile(reader, &byte, 1, &moved, nullptr));
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_TRUE(CloseHandle(reader));
}

TEST_F(FileTest, ShortTransfersAreRepeatedUntilEverythingMoved) {
    const std::string path = m_Dir.File("big.bin");
    std::string bytes;
    for (int i = 0; i < 600; ++i) {
        // Cut to a byte, i * 7 repeats only after 256 steps, so a piece of three bytes that is
        // lost, doubled or out of place changes the text.
        bytes += static_cast<char>(i * 7);
    }
    // With at most 3 bytes moved at a time, 600 bytes take 600 / 3 = 200 system calls, still
    // inside one WriteFile or ReadFile. The read stops once its count is reached, without a 201st
    // call to look for the end.
    test::SetTransferLimit(3);

    HANDLE file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), 600, &written, nullptr));
    EXPECT_EQ(written, 600u);
    EXPECT_TRUE(CloseHandle(file));

    file = Open(path, GENERIC_READ);
    EXPECT_EQ(ReadAll(file, 600), bytes);
    EXPECT_TRUE(CloseHandle(file));

    const test::FileCounts counts = test::GetFileCounts();
    EXPECT_EQ(counts.writeFileCalls, 1u);
    EXPECT_EQ(counts.bytesWritten, 600u);
    EXPECT_EQ(counts.writeSyscalls, 200u);
    EXPECT_EQ(counts.readFileCalls, 1u);
    EXPECT_EQ(counts.bytesRead, 600u);
    EXPECT_EQ(counts.readSyscalls, 200u);
}

TEST_F(FileTest, AnInjectedWriteFailureHitsOnlyTheNextWrite) {
    const HANDLE file = Open(m_Dir.File("f.bin"), GENERIC_WRITE, CREATE_ALWAYS);
    // Armed after the open, so that the next WriteFile meets it. That call uses it up: the same
    // write then succeeds, and a size of 3 shows that the first attempt left nothing behind.
    test::FailNextWrite(ERROR_DISK_FULL);
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(GetFileSize(file, nullptr), 3u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, SeeksReportTheNewPositionOrFailWithoutMoving) {
    const std::string path = m_Dir.File("ten.bin");
    ASSERT_TRUE(WriteFileBytes(path, "0123456789"));
    const HANDLE file = Open(path, GENERIC_READ);
    // Moves the position to 2, where the relative seeks below start.
    ASSERT_EQ(ReadAll(file, 2), "01");
    struct Case {
        LONG distance;
        DWORD method;
        DWORD result;
        DWORD code;
    };
    // The rows build on each other. From position 2 in ten bytes, -3 from the current place and
    // -11 from the end would both land on -1 and are refused. The position is then still 2, so 3
    // more gives 5, and -4 from the end gives 10 - 4 = 6.
    const Case cases[] = {
        {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {-3, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {-11, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {5, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
        {0, FILE_CURRENT, 2, 0},
        {3, FILE_CURRENT, 5, 0},
        {-4, FILE_END, 6, 0},
        {4, FILE_BEGIN, 4, 0},
        {20, FILE_BEGIN, 20, 0}, // past the end, as the system allows
    };
    DWORD position = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " from " << c.method);
        EXPECT_EQ(SetFilePointer(file, c.distance, nullptr, c.method), c.result);
        EXPECT_EQ(GetLastError(), c.code);
        if (c.code == 0) {
            position = c.result;
        }
        // A seek by 0 from the current place moves nothing and so reports the position, which
        // after a refused row must be the one from before.
        EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), position);
    }
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    // Checks by content that reading really goes on from position 2, where the refused seek left
    // it.
    EXPECT_EQ(ReadAll(file, 3), "234");

    LONG high = 1; // 4 GiB + 1 from the start, on a sparse file
    // The two halves form one distance, 1 * 4294967296 + 1. The new position comes back split the
    // same way, the low half as the result and the high half through the pointer.
    EXPECT_EQ(SetFilePointer(file, 1, &high, FILE_BEGIN), 1u);
    EXPECT_EQ(high, 1);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, HandlesAreTheLayersOwnAndNeverReused) {
    const std::string first = m_Dir.File("first");
    const std::string second = m_Dir.File("second");
    ASSERT_TRUE(WriteFileBytes(first, "1"));
    ASSERT_TRUE(WriteFileBytes(second, "2"));
    const HANDLE closed = Open(first, GENERIC_READ);
    EXPECT_TRUE(CloseHandle(closed));
    // A handle is good for one close; if a second one got through, it could close a file opened in
    // the meantime.
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // The next file may get the closed one's descriptor, never its handle.
    const HANDLE open = Open(second, GENERIC_READ | GENERIC_WRITE);
    EXPECT_NE(open, closed);
    const HANDLE madeUp = reinterpret_cast<HANDLE>(0x1234);
    // Every call has to refuse each of these, a handle that was once good as well as values that
    // never were.
    for (const HANDLE stale : {closed, madeUp, INVALID_HANDLE_VALUE, HANDLE{nullptr}}) {
        char byte = 0;
        DWORD moved = 0;
        EXPECT_FALSE(ReadFile(stale, &byte, 1, &moved, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(WriteFile(stale, "x", 1, &moved, nullptr));
        EXPECT_EQ(SetFilePointer(stale, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetFileSize(stale, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(FlushFileBuffers(stale));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // The open file still has its one byte, so none of the refused calls on the closed handle
    // reached it.
    EXPECT_EQ(GetFileSize(open, nullptr), 1u);
    EXPECT_EQ(ReadAll(open, 5), "2");
    EXPECT_TRUE(CloseHandle(open));
    EXPECT_EQ(ReadFileBytes(second), "2");
}

} // namespace
} // namespace plat
