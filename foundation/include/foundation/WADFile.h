#pragma once

// A read-only WAD archive: many named entries behind one directory, from a
// file or from memory. Entries are found by name without regard to case and
// handed out as memory streams. There is no archive writer.

#include "foundation/ByteBuffer.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VQ {

class WADFile {
public:
    struct Entry {
        std::string name;
        // From the start of the archive.
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    WADFile();
    // A copy would share the open archive file and close it on Reset.
    WADFile(const WADFile&) = delete;
    WADFile& operator=(const WADFile&) = delete;
    ~WADFile();

    // Forgets the directory and closes everything.
    void Reset();
    // Reads the directory from the stream's current position. False for a
    // stream that is not open, a header under 23 bytes, or a directory the
    // stream cuts short (then logged and emptied).
    bool Open(IO::IIOStream& stream);
    // Leaves the file open after the directory: entries come only after
    // Close. A failed directory read closes the file again.
    bool Open(const char* name);
    // The bytes must outlive the archive: a temporary is refused.
    bool Open(const ByteBuffer& bytes);
    bool Open(ByteBuffer&& bytes) = delete;
    bool Open(const ByteBuffer&& bytes) = delete;
    // Closes the file and the memory; the directory stays.
    void Close();

    uint32_t GetEntryCount() const { return static_cast<uint32_t>(entries.size()); }
    // The first entry of that name without regard to case; -1 when none.
    int FindEntry(const char* name) const;
    uint32_t GetEntryOffset(const char* name) const;
    uint32_t GetEntrySize(const char* name) const;
    uint32_t GetEntryOffset(uint32_t index) const;
    uint32_t GetEntrySize(uint32_t index) const;
    std::string GetEntryName(uint32_t index) const;
    uint32_t GetTotalEntrySize() const;
    // The entry's bytes, cut at the end of the archive; not open for an
    // unknown entry or one that starts beyond the archive. An entry of a
    // file archive is valid until the next GetEntryStream, Close or Reset.
    IO::MemoryStream GetEntryStream(uint32_t index);
    IO::FileStream& GetFileStream() { return file; }

    // Lower-cases A to Z only and compares the bytes as signed values; a
    // prefix orders first.
    static int CompareNoCase(const std::string& a, const std::string& b);

private:
    const Entry* EntryAt(uint32_t index) const;
    const Entry* EntryNamed(const char* name) const;
    bool ReadDirectory(IO::IIOStream& stream);
    IO::MemoryStream MemoryEntry(uint32_t index, const Entry& entry) const;
    IO::MemoryStream FileEntry(uint32_t index, const Entry& entry);

    IO::FileStream file;
    IO::MemoryStream memory;
    ByteBuffer entryData;
    std::string archiveName;
    std::vector<Entry> entries;
};

} // namespace VQ
