/*
 * Drives WADFile through both of its sources, bytes in memory and a file on disk, using archives
 * assembled by WadArchive and LevelArchive. The tests pin the order of calls: memory entries can
 * be read until Close, file entries only after it, and a second Open is refused while the archive
 * is open. Failures are judged by the return value, by the directory that is left and by the log
 * lines ViewerLines collects while it lives. Several fixtures also go to WriteFuzzSeed under the
 * name wad_file.
 */
#include "WadFixture.h"

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"
#include "foundation/WADFile.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using VQ::ByteBuffer;
using VQ::WADFile;
using VQ::IO::MemoryStream;
using Lines = std::vector<std::string>;

// Hands over the size with the pointer, so NUL bytes count as data; the fixtures are full of them,
// as a count of 1 alone holds three.
ByteBuffer Bytes(const std::string& bytes) {
    return ByteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string Contents(MemoryStream stream) { return stream.ToByteBuffer().ToString(); }

// The archive's bytes as the file <dir>/<name>; returns its path.
std::string ArchiveFile(const TempDir& dir, const std::string& name,
                        const std::string& bytes = LevelArchive()) {
    const std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
}

TEST(WADFile, FindsEntriesWithoutRegardToCase) {
    const ByteBuffer bytes = Bytes(LevelArchive());
    WADFile archive;
    ASSERT_TRUE(archive.Open(bytes));
    WriteFuzzSeed("wad_file", "level", bytes.ToString());
    struct Case {
        const char* name;
        int index;
    };
    // Letters are folded but separators are not, so a forward slash misses. A name one letter
    // short misses too, as the whole name has to match.
    const Case cases[] = {
        {"data\\level1.dat", 0}, {"DATA\\LEVEL1.DAT", 0}, {"Data\\Level1.DAT", 0},
        {"data\\level1.da", -1}, {"data/level1.dat", -1}, {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "null");
        EXPECT_EQ(archive.FindEntry(c.name), c.index);
        // A miss gives 0 for the offset and the size, so FindEntry's -1 is what tells a missing
        // entry from an empty one.
        EXPECT_EQ(archive.GetEntryOffset(c.name), c.index == 0 ? 62u : 0u);
        EXPECT_EQ(archive.GetEntrySize(c.name), c.index == 0 ? 3u : 0u);
    }
    EXPECT_EQ(archive.GetEntryCount(), 1u);
    EXPECT_EQ(archive.GetEntryName(0), "Data\\Level1.DAT");
    EXPECT_EQ(archive.GetEntryName(1), "");
    EXPECT_EQ(archive.GetEntryOffset(1u), 0u);
    EXPECT_EQ(archive.GetTotalEntrySize(), 3u);
}

TEST(WADFile, MemoryEntriesPointIntoTheArchive) {
    const ByteBuffer bytes = Bytes(LevelArchive());
    WADFile archive;
    ASSERT_TRUE(archive.Open(bytes));
    const MemoryStream entry = archive.GetEntryStream(0);
    // The stream points into the caller's buffer, so that buffer has to outlive each stream taken
    // from it.
    EXPECT_EQ(entry.GetData(), bytes.Data() + 62);
    EXPECT_EQ(Contents(entry), "ABC");
    EXPECT_FALSE(archive.GetEntryStream(1).IsOpen());

    // Close cuts off the data but keeps the directory; Reset is what empties it.
    archive.Close();
    EXPECT_EQ(archive.GetEntryCount(), 1u);
    EXPECT_FALSE(archive.GetEntryStream(0).IsOpen());
    archive.Reset();
    EXPECT_EQ(archive.GetEntryCount(), 0u);
}

TEST(WADFile, EntriesAreCutAtTheEndOfTheArchive) {
    struct Case {
        const char* name;
        uint32_t offset;
        uint32_t size;
        bool open;
        const char* bytes;
    };
    // The archive has 65 bytes and its data starts at 62. Size 100 is cut to the 3 bytes left.
    // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so comparing the sum alone with the length would
    // let it pass. Offset 66 lies behind the end.
    const Case cases[] = {
        {"past-the-end", 62, 100, true, "ABC"},
        {"wrapping", 0xFFFFFFF0, 0x20, false, ""},
        {"beyond", 66, 1, false, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fixture = LevelArchive(c.offset, c.size);
        WriteFuzzSeed("wad_file", c.name, fixture);
        const Lines expected =
            c.open ? Lines{} : Lines{"WADFile::GetEntryStream Entry 0 outside the archive\n"};

        const ByteBuffer bytes = Bytes(fixture);
        WADFile inMemory;
        ASSERT_TRUE(inMemory.Open(bytes));
        ViewerLines log;
        const MemoryStream fromMemory = inMemory.GetEntryStream(0);
        EXPECT_EQ(fromMemory.IsOpen(), c.open);
        EXPECT_EQ(Contents(fromMemory), c.bytes);
        EXPECT_EQ(log.Lines(), expected);

        const std::string path = ArchiveFile(dir, std::string(c.name) + ".wad", fixture);
        WADFile onDisk;
        ASSERT_TRUE(onDisk.Open(path.c_str()));
        // A file archive hands out entries only once closed, so Close has to come first. Clearing
        // the log afterwards drops the memory half's lines, so that the same expected lines serve
        // both halves.
        onDisk.Close();
        log.Clear();
        const MemoryStream fromFile = onDisk.GetEntryStream(0);
        EXPECT_EQ(fromFile.IsOpen(), c.open);
        EXPECT_EQ(Contents(fromFile), c.bytes);
        EXPECT_EQ(log.Lines(), expected);
    }
}

TEST(WADFile, FileArchiveHandsOutEntriesAfterClose) {
    TempDir dir;
    const std::string path = ArchiveFile(dir, "level.wad");
    WADFile archive;
    ASSERT_TRUE(archive.Open(path.c_str()));
    EXPECT_TRUE(archive.GetFileStream().IsOpen());
    // As long as the file is open its entries are refused, the reverse of an archive in memory.
    EXPECT_FALSE(archive.GetEntryStream(0).IsOpen());

    ViewerLines log;
    // The refused second Open keeps the first directory and logs nothing, whereas the memory form
    // logs a line.
    EXPECT_FALSE(archive.Open(path.c_str()));
    EXPECT_EQ(archive.GetEntryCount(), 1u);
    archive.Close();
    EXPECT_EQ(Contents(archive.GetEntryStream(0)), "ABC");
    EXPECT_FALSE(archive.GetFileStream().IsOpen());
    EXPECT_EQ(log.Lines(), Lines{});
}

TEST(WADFile, ShortHeaderFailsWithoutALineAndClosesTheFile) {
    TempDir dir;
    // 22 bytes are one short of the 23 header bytes, so the count is never reached.
    const std::string cut = ArchiveFile(dir, "cut.wad", LevelArchive().substr(0, 22));
    WriteFuzzSeed("wad_file", "short-header", LevelArchive().substr(0, 22));
    const std::string whole = ArchiveFile(dir, "whole.wad");

    ViewerLines log;
    WADFile archive;
    EXPECT_FALSE(archive.Open(cut.c_str()));
    EXPECT_EQ(log.Lines(), Lines{});
    EXPECT_FALSE(archive.GetFileStream().IsOpen());
    // Opening another file with the same object shows that the failed Open needs no Close after
    // it.
    EXPECT_TRUE(archive.Open(whole.c_str()));
    EXPECT_FALSE(archive.Open(dir.File("missing.wad").c_str()));
    EXPECT_FALSE(archive.Open(static_cast<const char*>(nullptr)));
}

TEST(WADFile, SecondMemoryOpenWaitsForClose) {
    const ByteBuffer bytes = Bytes(LevelArchive());
    WADFile archive;
    ASSERT_TRUE(archive.Open(bytes));
    ViewerLines log;
    EXPECT_FALSE(archive.Open(bytes));
    EXPECT_EQ(log.Lines(), Lines{"Memory open failed\n"});
    archive.Close();
    EXPECT_TRUE(archive.Open(bytes));

    const ByteBuffer empty;
    WADFile fresh;
    EXPECT_FALSE(fresh.Open(empty));
}

TEST(WADFile, DamagedDirectoryIsRefusedAndEmptied) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t announced;
    };
    // This sound archive has 44 bytes: 23 of header, 4 of count, 4 of name length, 1 of name and
    // 12 for three numbers. A cut at 25 splits the count, at 29 the name length, at 43 the last
    // number.
    const std::string one = WadArchive(1, {{"a", 0, 0}}, "");
    // The announced number is the count as read, hence 0 where the count itself is cut. In
    // huge-name the literal is split because a, b and c are hex digits and would otherwise be
    // drawn into the last escape.
    const Case cases[] = {
        {"huge-count", WadArchive(0xFFFFFFFF, {{"a", 0, 0}}, ""), 0xFFFFFFFF},
        {"cut-count", one.substr(0, 25), 0},
        {"cut-name", one.substr(0, 29), 1},
        {"cut-record", one.substr(0, one.size() - 1), 1},
        {"huge-name", WadArchive(1, {}, std::string("\xFF\xFF\xFF\xFF", 4) + "abc"), 1},
    };
    const ByteBuffer good = Bytes(LevelArchive());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFuzzSeed("wad_file", c.name, c.bytes);
        const ByteBuffer bytes = Bytes(c.bytes);
        WADFile archive;
        ViewerLines log;
        EXPECT_FALSE(archive.Open(bytes));
        EXPECT_EQ(archive.GetEntryCount(), 0u);
        EXPECT_EQ(log.Lines(), (Lines{"WADFile::Open Directory damaged (" +
                                          std::to_string(c.announced) + " entries announced)\n",
                                      "open from stream\n"}));
        // A refused directory does not leave the object open: it takes a good archive with no
        // Close in between.
        EXPECT_TRUE(archive.Open(good));
    }
    const ByteBuffer whole = Bytes(one);
    EXPECT_TRUE(WADFile().Open(whole));
}

TEST(WADFile, StreamThatIsNotOpenIsRefused) {
    TempDir dir;
    const std::string path = ArchiveFile(dir, "level.wad");
    WADFile archive;
    ASSERT_TRUE(archive.Open(path.c_str()));
    archive.Close();

    ViewerLines log;
    MemoryStream closed;
    // The directory of the first Open survives its Close, so the count of 0 below comes from the
    // refused stream.
    EXPECT_FALSE(archive.Open(closed));
    EXPECT_EQ(log.Lines(), Lines{"WADFile::Open stream is not good\n"});
    EXPECT_EQ(archive.GetEntryCount(), 0u);
}

TEST(WADFile, CompareNoCaseLowersLettersAndComparesSigned) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // "[" is 0x5B, between "A" (0x41) and "a" (0x61), so -1 against "a" proves folding to lower
    // case. As signed bytes 0xE4 is -28 and sorts before "a", and 0xC4 is -60: the two umlauts are
    // not folded together.
    const Case cases[] = {
        {"abc", "ABD", -1}, {"ab", "AB", 0}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"", "", 0},        {"[", "a", -1},  {"\xE4", "a", -1}, {"\xC4", "\xE4", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(WADFile::CompareNoCase(c.a, c.b), c.result);
        // Swapping the arguments has to flip the sign, which keeps the order usable for sorting.
        EXPECT_EQ(WADFile::CompareNoCase(c.b, c.a), -c.result);
    }
}

} // namespace
} // namespace quarnel::test
