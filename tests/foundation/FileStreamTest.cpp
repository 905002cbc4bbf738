/*
 * Checks a file stream that serves small reads from a cached block and whose copies share one open
 * file. Loading a block moves the system's file position ahead of the caller's, so many tests mix
 * reads, writes and seeks to show that only the caller's position counts. SetUp writes small files
 * with known bytes afresh for each test, and a counter of system reads tells cached reads from
 * real ones. The last test also writes seeds for the stream's fuzz target.
 */
#include "foundation/FileStream.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace quarnel::test {
namespace {

using VQ::IO::FileStream;

// What SetPosition returns when it refuses; a successful call returns the new position.
constexpr uint32_t kRefused = 0xFFFFFFFF;

class FileStreams : public testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(m_Ten, HexBytes("00 01 02 03 04 05 06 07 08 09"));
        std::string pattern;
        for (int i = 0; i < 600; ++i) {
            // 251 is prime, so the pattern never falls into step with block sizes that are powers
            // of two. Byte 300 is 49 and byte 44 is 44, though they lie 256 apart, so data from
            // the wrong block is noticed.
            pattern += static_cast<char>(i % 251);
        }
        WriteFileBytes(m_SixHundred, pattern);
        WriteFileBytes(m_Empty, "");
        std::filesystem::create_directory(m_Folder);
    }

    uint64_t SystemReads() const { return plat::test::GetFileCounts().readFileCalls; }

    // Must stay the first member, as the paths below are built from it.
    TempDir m_Dir;
    plat::test::FileSeams m_Seams;
    const std::string m_Ten = m_Dir.File("ten.bin");
    const std::string m_SixHundred = m_Dir.File("600.bin");
    const std::string m_Empty = m_Dir.File("empty.bin");
    const std::string m_Missing = m_Dir.File("missing.bin");
    const std::string m_Folder = m_Dir.File("folder");
};

TEST_F(FileStreams, SmallReadsAreServedFromOneBlock) {
    FileStream stream(m_Ten.c_str(), 1);
    std::array<uint8_t, 4> first{};
    // Asking for 4 bytes loads the whole ten-byte file, so the reads that follow need no further
    // system call.
    EXPECT_EQ(stream.ReadBlock(first.data(), 4), 4u);
    EXPECT_EQ(SystemReads(), 1u);
    // Numbers are little-endian: the bytes 04 05 give 0x0504.
    EXPECT_EQ(stream.ReadU16(), 0x0504);
    EXPECT_EQ(stream.ReadU16(), 0x0706);
    EXPECT_EQ(stream.ReadU16(), 0x0908);
    // Taking the last byte does not yet mark the end. That needs a read that finds nothing, which
    // returns 0 and leaves the position at 10.
    EXPECT_FALSE(stream.IsEndOfStream());
    EXPECT_EQ(SystemReads(), 1u);
    EXPECT_EQ(stream.ReadU16(), 0);
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.GetPosition(), 10u);
}

TEST_F(FileStreams, LargeReadsBypassTheBlockAndSmallerBlocksCanBeChosen) {
    FileStream stream(m_SixHundred.c_str(), 1);
    std::array<uint8_t, 300> large{};
    EXPECT_EQ(stream.ReadBlock(large.data(), 300), 300u);
    // Exactly the 300 bytes asked for came from the system, so no extra block was read around
    // them.
    EXPECT_EQ(plat::test::GetFileCounts().bytesRead, 300u);
    EXPECT_EQ(large[299], 299 % 251);

    EXPECT_EQ(stream.ReadU8(), 300 % 251);
    // Reading byte 300 has already loaded a block of the old size. The new size drops it, and the
    // next 8 bytes take 8 / 4 = 2 system reads, starting at the caller's position 301.
    stream.SetCacheBlockSize(4);
    plat::test::ResetFileCounts();
    for (int i = 301; i < 309; ++i) {
        EXPECT_EQ(stream.ReadU8(), i % 251);
    }
    EXPECT_EQ(SystemReads(), 2u);
    EXPECT_EQ(stream.GetPosition(), 309u);
}

TEST_F(FileStreams, AWriteAfterReadsLandsWhereTheReadsStopped) {
    FileStream stream(m_Ten.c_str(), 3);
    std::array<uint8_t, 3> head{};
    EXPECT_EQ(stream.ReadBlock(head.data(), 3), 3u);
    // The cached block has taken the system's position to 10 while the caller stands at 3. The
    // write must first go back to 3, or the two bytes would land at the end of the file.
    EXPECT_EQ(stream.WriteBlock("\xAA\xBB", 2), 2u);
    EXPECT_EQ(stream.GetPosition(), 5u);
    // Reading goes on behind the written bytes, at offset 5.
    EXPECT_EQ(stream.ReadU8(), 5);
    stream.Close();
    EXPECT_EQ(ReadFileBytes(m_Ten), HexBytes("00 01 02 AA BB 05 06 07 08 09"));
}

TEST_F(FileStreams, WithoutAFileEverythingFails) {
    FileStream stream;
    std::array<uint8_t, 4> bytes{};
    // Failure looks different from call to call: all 64 bits set for a position, all 32 bits for a
    // size or a seek, and 0 for a transfer.
    EXPECT_EQ(stream.GetPosition(), ~uint64_t{0});
    EXPECT_EQ(stream.SetPosition(0, 0), kRefused);
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 0xFFFFFFFFu);
    EXPECT_EQ(stream.GetHandle(), plat::INVALID_HANDLE_VALUE);
    EXPECT_EQ(stream.WriteBlock("x", 1), 0u);
    EXPECT_EQ(stream.ReadBlock(bytes.data(), 4), 0u);
    EXPECT_TRUE(stream.IsEndOfStream());
}

TEST_F(FileStreams, CopiesShareTheFileAndTheLastOneClosesIt) {
    FileStream first(m_Ten.c_str(), 1);
    // Kept aside so that the test can ask the system about the handle after the stream has let it
    // go.
    const plat::HANDLE handle = first.GetHandle();
    {
        // Holders have no move: the moved-from stream keeps the file.
        const FileStream moved(std::move(first));
        // Copies share the position and not just the handle, so a byte read through one moves the
        // others too.
        FileStream copy(moved);
        EXPECT_EQ(copy.ReadU8(), 0);
        EXPECT_EQ(first.GetPosition(), 1u);
        EXPECT_EQ(moved.GetHandle(), handle);
    }
    EXPECT_TRUE(first.IsOpen());
    EXPECT_EQ(first.ReadU8(), 1);

    FileStream other(first);
    // Close ends the shared file itself, not merely this holder's part in it.
    other.Close();
    EXPECT_FALSE(first.IsOpen());
    // Closing the handle again must fail. This shows that the system handle is gone, not just that
    // the stream calls itself closed.
    EXPECT_FALSE(plat::CloseHandle(handle));
    EXPECT_EQ(plat::GetLastError(), plat::ERROR_INVALID_HANDLE);
}

TEST_F(FileStreams, TheLastCopyGoingClosesTheFile) {
    plat::HANDLE handle = nullptr;
    {
        FileStream stream(m_Ten.c_str(), 1);
        handle = stream.GetHandle();
        // Nobody calls Close here: the first destructor leaves the file open for the other holder,
        // and the second closes it.
        FileStream copy(stream);
    }
    EXPECT_FALSE(plat::CloseHandle(handle));
    EXPECT_EQ(plat::GetLastError(), plat::ERROR_INVALID_HANDLE);
}

TEST_F(FileStreams, EachModeOpensCreatesOrTruncatesAsItSays) {
    struct Case {
        const char* name;
        std::string path;
        uint32_t mode;
        bool opens;
        uint32_t error;       // GetLastErrorCode afterwards
        uint64_t position;    // after opening
        // Null means the ten bytes must still be there unchanged, and "" means the file exists but
        // is empty.
        const char* contents; // of the file afterwards, "-" when missing
    };
    const std::string ten = HexBytes("00 01 02 03 04 05 06 07 08 09");
    // Modes 1 and 5 read, 2 writes and truncates, 3 reads and writes an existing file, 4 appends
    // and creates the file if needed. A missing file leaves code 2, but an unknown mode leaves 0,
    // because the system was never asked.
    const Case cases[] = {
        {"read", m_Ten, 1, true, 0, 0, nullptr},
        {"write truncates", m_Ten, 2, true, 0, 0, ""},
        {"read-write", m_Ten, 3, true, 0, 0, nullptr},
        {"append stands at the end", m_Ten, 4, true, 0, 10, nullptr},
        {"append creates", m_Missing, 4, true, 0, 0, ""},
        {"shared read", m_Ten, 5, true, 0, 0, nullptr},
        {"read-write needs the file", m_Missing, 3, false, 2, ~uint64_t{0}, "-"},
        {"read needs the file", m_Missing, 1, false, 2, ~uint64_t{0}, "-"},
        {"unknown mode calls nothing", m_Missing, 7, false, 0, ~uint64_t{0}, "-"},
        {"mode 0 calls nothing", m_Ten, 0, false, 0, ~uint64_t{0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are put back before each case, since mode 2 empties one and mode 4 creates
        // the other. Removing a file that is not there is no error.
        WriteFileBytes(m_Ten, ten);
        std::filesystem::remove(m_Missing);
        FileStream stream;
        EXPECT_EQ(stream.Open(c.path.c_str(), c.mode), c.opens);
        EXPECT_EQ(stream.IsOpen(), c.opens);
        // The requested mode is stored even when opening fails.
        EXPECT_EQ(stream.mode, c.mode);
        EXPECT_EQ(stream.GetLastErrorCode(), c.error);
        EXPECT_EQ(stream.GetPosition(), c.position);
        stream.Close();
        if (c.contents == nullptr) {
            EXPECT_EQ(ReadFileBytes(c.path), ten);
        } else if (std::string(c.contents) == "-") {
            EXPECT_FALSE(FileExists(c.path));
        } else {
            EXPECT_EQ(ReadFileBytes(c.path), c.contents);
        }
    }
}

TEST_F(FileStreams, AFolderOpensInNoMode) {
    for (uint32_t mode = 1; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        FileStream stream;
        EXPECT_FALSE(stream.Open(m_Folder.c_str(), mode));
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(stream.GetLastErrorCode(), plat::ERROR_ACCESS_DENIED);
        // The constructor that takes a wide name must refuse a folder too, here the root folder.
        EXPECT_FALSE(FileStream(u"/", mode).IsOpen());
    }
}

TEST_F(FileStreams, ASecondOpenIsRefusedAndTheFirstFileStaysUsable) {
    FileStream stream(m_Ten.c_str(), 1);
    EXPECT_EQ(stream.ReadU8(), 0);
    // The refusal comes before anything is changed, so the mode, the open file and the position
    // all survive, and the next byte is 1.
    EXPECT_FALSE(stream.Open(m_SixHundred.c_str(), 3));
    EXPECT_EQ(stream.mode, 1u);
    EXPECT_EQ(stream.ReadU8(), 1);
    stream.Close();
    // Close resets the mode, after which the same stream can open another file.
    EXPECT_EQ(stream.mode, 0u);
    EXPECT_TRUE(stream.Open(m_SixHundred.c_str(), 1));
}

TEST_F(FileStreams, TheWideNameOpensModesOneToFourAndRecordsNoError) {
    // Each char is widened by itself, which yields the right name only while the path is plain
    // ASCII.
    const std::u16string wide(m_Ten.begin(), m_Ten.end());
    FileStream reader(wide.c_str(), 1);
    EXPECT_EQ(reader.ReadU8(), 0);
    // Mode 5 works with a narrow name but not with a wide one. The mode is still stored, although
    // no file is open.
    FileStream shared(wide.c_str(), 5);
    EXPECT_FALSE(shared.IsOpen());
    EXPECT_EQ(shared.mode, 5u);
    const std::u16string missing(m_Missing.begin(), m_Missing.end());
    FileStream absent(missing.c_str(), 1);
    EXPECT_FALSE(absent.IsOpen());
    // The same failure through a narrow name leaves code 2.
    EXPECT_EQ(absent.GetLastErrorCode(), 0u);
}

TEST_F(FileStreams, WritesObeyTheModeAndRecordTheSystemCode) {
    FileStream reader(m_Ten.c_str(), 1);
    EXPECT_EQ(reader.WriteU8(1), 0u);
    FileStream shared(m_Ten.c_str(), 5);
    EXPECT_EQ(shared.WriteU8(1), 0u);
    EXPECT_EQ(shared.GetLastErrorCode(), plat::ERROR_ACCESS_DENIED);

    FileStream appender(m_Ten.c_str(), 4);
    // The fault hits one write only. The same call then succeeds and sets the code back to 0, so
    // the file gains a single FF.
    plat::test::FailNextWrite(plat::ERROR_DISK_FULL);
    EXPECT_EQ(appender.WriteU8(0xFF), 0u);
    EXPECT_EQ(appender.GetLastErrorCode(), plat::ERROR_DISK_FULL);
    EXPECT_EQ(appender.WriteU8(0xFF), 1u);
    EXPECT_EQ(appender.GetLastErrorCode(), 0u);
    std::array<uint8_t, 1> byte{};
    // A read in append mode delivers nothing and marks the end of the stream.
    EXPECT_EQ(appender.ReadBlock(byte.data(), 1), 0u);
    EXPECT_TRUE(appender.IsEndOfStream());
    EXPECT_TRUE(appender.Flush());
    appender.Close();
    EXPECT_EQ(ReadFileBytes(m_Ten), HexBytes("00 01 02 03 04 05 06 07 08 09 FF"));
}

TEST_F(FileStreams, SeeksMoveTheCallersPosition) {
    FileStream stream(m_Ten.c_str(), 1);
    EXPECT_EQ(stream.ReadU8(), 0);
    // Origin 1 counts from the caller's position, 1, not from the system's, which the cached block
    // has taken to 10. The block stays valid, so the next byte costs no system read.
    EXPECT_EQ(stream.SetPosition(0, 1), 1u);
    EXPECT_EQ(stream.ReadU8(), 1);
    EXPECT_EQ(SystemReads(), 1u);
    // The caller stands at 2, and 2 + 3 = 5.
    EXPECT_EQ(stream.SetPosition(3, 1), 5u);
    EXPECT_EQ(stream.ReadU8(), 5);
    // Origin 2 counts from the end: 10 - 4 = 6. Origin 0, used further down, counts from the
    // start.
    EXPECT_EQ(stream.SetPosition(-4, 2), 6u);
    EXPECT_EQ(stream.GetPosition(), 6u);
    EXPECT_EQ(stream.ReadU8(), 6);
    EXPECT_EQ(stream.SetPosition(1, 0), 1u);
    EXPECT_EQ(stream.ReadU8(), 1);
    EXPECT_EQ(stream.GetSize(), 10u);
}

TEST_F(FileStreams, ARefusedSeekChangesNothing) {
    struct Case {
        int64_t offset;
        uint32_t origin;
    };
    // From position 2 in a ten-byte file, -3 leads to 2 - 3 = -1, and -11 from the end to 10 - 11
    // = -1. 7 is no known origin, and 1 << 32 does not fit in 32 bits. INT64_MAX added to 2 would
    // overflow, so the sum cannot simply be computed and then checked.
    const Case cases[] = {{-20, 0},       {5, 7},        {-3, 1}, {-11, 2}, {int64_t{1} << 32, 0},
                          {INT64_MAX, 1}, {INT64_MIN, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
        FileStream stream(m_Ten.c_str(), 1);
        // Two reads put the caller at 2 with a block loaded, so a refused seek that disturbed
        // either would show in the next position or byte.
        EXPECT_EQ(stream.ReadU8(), 0);
        EXPECT_EQ(stream.ReadU8(), 1);
        EXPECT_EQ(stream.SetPosition(c.offset, c.origin), kRefused);
        EXPECT_EQ(stream.GetPosition(), 2u);
        EXPECT_EQ(stream.ReadU8(), 2);
    }
}

TEST_F(FileStreams, AnEmptyFileEndsAtOnce) {
    FileStream stream(m_Empty.c_str(), 1);
    EXPECT_TRUE(stream.IsOpen());
    // With no bytes to read, the number comes back as 0, and only the end mark tells it from a
    // stored zero.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.GetSize(), 0u);
}

// Each seed of the file stream's fuzz target is an operation script (one
// length byte, then code, a, b, c per operation) followed by a file our
// writers made.
std::string FuzzSeed(const std::vector<uint8_t>& script, const std::string& file) {
    // The length must fit in one byte, so a script can have at most 255 bytes. The first one below
    // has 20, which makes five operations of four bytes.
    return static_cast<char>(script.size()) + std::string(script.begin(), script.end()) + file;
}

TEST_F(FileStreams, StringsLinesAndWideStringsReadBackAsWritten) {
    {
        // The inner block ends the writer's life and so closes the file before it is read back.
        FileStream out(m_Missing.c_str(), 2);
        out.WriteString("level one");
        out.WriteLine("a line");
        out.WriteWString(u"wide \u00e4");
        out.WriteLine(std::string(300, 'x'));
        out.WriteU32(0xFFFFFFFF);
    }
    const std::string file = ReadFileBytes(m_Missing);
    FileStream in(m_Missing.c_str(), 1);
    std::string line;
    EXPECT_EQ(in.ReadString(), "level one");
    // The line comes back without its ending.
    EXPECT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "a line");
    EXPECT_EQ(in.ReadWString(), u"wide \u00e4");
    EXPECT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, std::string(300, 'x'));
    // No string was written here, only four FF bytes. Reading them as a string gives an empty one
    // and leaves the stream at its end.
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_TRUE(in.IsEndOfStream());

    const std::vector<uint8_t> inOrder = {7, 0, 0, 0, 9, 0, 0, 0, 8, 0,
                                          0, 0, 9, 0, 0, 0, 7, 0, 0, 0};
    const std::vector<uint8_t> mixed = {17, 3, 0, 0, 1,  0, 0, 0, 13, 0xFE, 0xFF, 1, 0,  0, 0, 0,
                                        16, 1, 0, 0, 13, 4, 0, 0, 15, 9,    0,    0, 11, 5, 0, 0,
                                        10, 0, 0, 0, 14, 1, 0, 1, 12, 8,    0,    0, 3,  0, 0, 0};
    const std::vector<uint8_t> lines = {11, 8, 0,  0, 11, 8, 0, 0, 11, 0, 0, 0, 9, 0,
                                        0,  0, 17, 0, 0,  0, 9, 0, 0,  0, 9, 0, 0, 0};
    WriteFuzzSeed("file_stream", "in-order", FuzzSeed(inOrder, file));
    WriteFuzzSeed("file_stream", "mixed", FuzzSeed(mixed, file));
    WriteFuzzSeed("file_stream", "lines", FuzzSeed(lines, file));
    // The script is the same as for "mixed", but only 17 bytes of the file follow, so its data
    // ends inside what was written.
    WriteFuzzSeed("file_stream", "cut", FuzzSeed(mixed, file.substr(0, 17)));
}

} // namespace
} // namespace quarnel::test
