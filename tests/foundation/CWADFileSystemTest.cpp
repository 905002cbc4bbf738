/*
 * Checks a file system that looks up names in added directories and mounted archives and hands
 * back an open stream, or a closed one on a miss. The fixture writes a loose file and small
 * archives into a temporary directory, and their differing contents tell which source served a
 * request. Directories come before archives, and archives are asked in the order they were
 * mounted. Log lines tell having no source at all apart from not finding the file.
 */
#include "WadFixture.h"

#include "foundation/CWADFileSystem.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using VQ::CWADFileSystem;
using VQ::IO::FileStream;
using Lines = std::vector<std::string>;

// Shrinks the buffer to what was really read, so asking for 16 bytes of "loose" gives five and no
// padding.
std::string ReadAll(FileStream& stream, uint32_t count) {
    std::string bytes(count, '\0');
    bytes.resize(stream.ReadBlock(bytes.data(), count));
    return bytes;
}

class CWADFileSystemTest : public testing::Test {
protected:
    // <tmp>/data/x.txt holding "loose", and <tmp>/<name> an archive whose
    // entry "X.TXT" holds the text at `offset` (the directory ends at 48).
    void SetUp() override {
        std::filesystem::create_directory(m_Dir.File("data"));
        WriteFileBytes(m_Dir.File("data/x.txt"), "loose");
    }
    std::string Archive(const std::string& name, const std::string& text, uint32_t offset = 48) {
        const std::string path = m_Dir.File(name);
        // The entry's length is fixed at 3, so the texts used have three letters.
        WriteFileBytes(path, WadArchive(1, {{"X.TXT", offset, 3}}, text));
        return path;
    }
    std::string Data() const { return m_Dir.File("data"); }

    TempDir m_Dir;
    CWADFileSystem m_Files;
};

TEST_F(CWADFileSystemTest, WithoutSourcesNothingOpens) {
    ViewerLines log;
    FileStream stream = m_Files.OpenFile("x.txt");
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(log.Lines(),
              Lines{"CWADFileSystem::OpenFile  No Source given when trying to open x.txt\n\n"});
}

TEST_F(CWADFileSystemTest, DirectoriesJoinWithOneBackslash) {
    // With or without a trailing backslash the file opens, so a separator already there is not
    // doubled.
    for (const std::string& directory : {Data(), Data() + "\\"}) {
        SCOPED_TRACE(directory);
        CWADFileSystem files;
        files.AddDirectory(directory.c_str());
        FileStream stream = files.OpenFile("x.txt");
        ASSERT_TRUE(stream.IsOpen());
        EXPECT_EQ(ReadAll(stream, 16), "loose");
    }
}

TEST_F(CWADFileSystemTest, ArchiveEntryStreamStandsAtItsBytes) {
    const std::string first = Archive("first.wad", "one");
    const std::string second = Archive("second.wad", "two");
    EXPECT_TRUE(m_Files.AddArchive(first.c_str()));
    EXPECT_TRUE(m_Files.AddArchive(second.c_str()));
    FileStream stream = m_Files.OpenFile("x.txt");
    ASSERT_TRUE(stream.IsOpen());
    // The stream starts at the entry's bytes, not at the archive's header. Both archives have the
    // entry and the one mounted first wins.
    EXPECT_EQ(ReadAll(stream, 3), "one");

    // A loose file wins over every archive; only archives ignore case.
    m_Files.AddDirectory(m_Dir.File("missing").c_str());
    m_Files.AddDirectory(Data().c_str());
    FileStream loose = m_Files.OpenFile("x.txt");
    EXPECT_EQ(ReadAll(loose, 16), "loose");
    // The loose file is named in lower case and does not match, so the request falls through to
    // the first archive's "X.TXT".
    FileStream upper = m_Files.OpenFile("X.txt");
    EXPECT_EQ(ReadAll(upper, 3), "one");
}

TEST_F(CWADFileSystemTest, MountsEachPathOnceAndOnlyWhenItOpens) {
    const std::string path = Archive("level.wad", "abc");
    EXPECT_TRUE(m_Files.AddArchive(path.c_str()));
    // Mounting the same path again succeeds without a second entry: the single removal below
    // leaves no source.
    EXPECT_TRUE(m_Files.AddArchive(path.c_str()));
    m_Files.RemoveArchive(path.c_str());

    ViewerLines log;
    EXPECT_FALSE(m_Files.OpenFile("x.txt").IsOpen());
    EXPECT_FALSE(m_Files.AddArchive(m_Dir.File("missing.wad").c_str()));
    // A directory cannot be mounted as an archive. The failed mounts log nothing and leave no
    // source behind, so both lines come from OpenFile.
    EXPECT_FALSE(m_Files.AddArchive(Data().c_str()));
    EXPECT_FALSE(m_Files.OpenFile("x.txt").IsOpen());
    const Lines noSource{"CWADFileSystem::OpenFile  No Source given when trying to open x.txt\n\n"};
    EXPECT_EQ(log.Lines(), (Lines{noSource[0], noSource[0]}));
}

TEST_F(CWADFileSystemTest, RefusedSeekIsAMiss) {
    // The offset 0x80000000 is one more than a signed 32-bit number can hold, and the seek to it
    // is refused.
    const std::string far = Archive("far.wad", "abc", 0x80000000);
    ASSERT_TRUE(m_Files.AddArchive(far.c_str()));
    ViewerLines log;
    EXPECT_FALSE(m_Files.OpenFile("x.txt").IsOpen());
    // An archive is mounted this time, so the message is the one for a missing file.
    EXPECT_EQ(log.Lines(), Lines{"CWADFileSystem::OpenFile  File not found x.txt\n\n"});

    // The next archive that has the entry serves it.
    const std::string near = Archive("near.wad", "abc");
    ASSERT_TRUE(m_Files.AddArchive(near.c_str()));
    FileStream stream = m_Files.OpenFile("x.txt");
    EXPECT_EQ(ReadAll(stream, 3), "abc");
}

} // namespace
} // namespace quarnel::test
