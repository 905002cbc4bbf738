/*
 * Reads the directory of an archive and hands out single entries as memory streams. The Open
 * overloads for a name and for a buffer both pass through the stream overload, which skips a
 * header and has ReadDirectory fill the entry list. GetEntryStream then chooses by archiveName:
 * when it is set, the file is opened again for each entry, otherwise the bytes come from the
 * memory stream. Opening by name leaves the file open, so Close has to come before entries are
 * fetched from it; Close keeps the directory and the name for that purpose.
 */
#include "foundation/WADFile.h"

#include "StreamCodes.h"
#include "foundation/DebugLog.h"

#include <algorithm>
#include <array>
#include <utility>

namespace VQ {
namespace {

// The header's bytes are read to get past them and are not examined.
constexpr uint32_t kHeaderSize = 23;
// An empty name, the offset, the size and the unused value.
constexpr uint64_t kSmallestRecord = 16;
using namespace IO::StreamCode;

// Changes A to Z and nothing else, so name comparisons do not depend on the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

uint64_t RemainingBytes(const IO::IIOStream& stream) {
    const uint64_t size = stream.GetSize();
    const uint64_t position = stream.GetPosition();
    return size > position ? size - position : 0;
}

// The entry's length within an archive of `total` bytes, or nothing (with a
// line) when the entry starts beyond it.
bool LengthWithin(uint64_t total, const WADFile::Entry& entry, uint32_t index, uint32_t& length) {
    // An offset equal to the total is still accepted and gives a length of 0.
    if (entry.offset > total) {
        LogToViewer("WADFile::GetEntryStream Entry %u outside the archive", index);
        return false;
    }
    // An entry that runs past the end is cut: with 100 bytes in all, offset 90 and size 20 give a
    // length of 10. The subtraction relies on the test above.
    length = static_cast<uint32_t>(std::min<uint64_t>(entry.size, total - entry.offset));
    return true;
}

} // namespace

WADFile::WADFile() { Reset(); }

WADFile::~WADFile() { Reset(); }

void WADFile::Reset() {
    entries.clear();
    archiveName.clear();
    file.Close();
    memory.Close();
    entryData.Clear();
}

bool WADFile::Open(IO::IIOStream& stream) {
    // `file` stays open: it may be the stream being read.
    if (&stream != &memory) {
        // The buffer overload has already opened `memory` when it calls here, so closing it would
        // take away the stream about to be read.
        entries.clear();
        archiveName.clear();
        memory.Close();
        entryData.Clear();
    }
    if (!stream.IsOpen()) {
        LogToViewer("WADFile::Open stream is not good");
        return false;
    }
    std::array<uint8_t, kHeaderSize> header{};
    if (stream.ReadBlock(header.data(), kHeaderSize) < kHeaderSize) {
        return false;
    }
    return ReadDirectory(stream);
}

bool WADFile::ReadDirectory(IO::IIOStream& stream) {
    const uint32_t count = stream.ReadU32();
    // Reads do not report failure themselves, so the end of the stream is checked after the count
    // and after each record.
    bool damaged = stream.IsEndOfStream();
    entries.clear();
    // A damaged count must not reserve more records than the bytes can hold.
    entries.reserve(
        static_cast<size_t>(std::min<uint64_t>(count, RemainingBytes(stream) / kSmallestRecord)));
    for (uint32_t i = 0; i < count && !damaged; ++i) {
        Entry entry;
        stream.ReadString(entry.name);
        entry.offset = stream.ReadU32();
        entry.size = stream.ReadU32();
        // The value is not kept, but it must be read for the next record to start at the right
        // place.
        stream.ReadU32();
        damaged = stream.IsEndOfStream();
        if (!damaged) {
            entries.push_back(std::move(entry));
        }
    }
    if (damaged) {
        // The directory is taken whole or not at all, so the records read before the damage go
        // too.
        entries.clear();
        LogToViewer("WADFile::Open Directory damaged (%u entries announced)", count);
        return false;
    }
    return true;
}

bool WADFile::Open(const char* name) {
    if (name == nullptr || !file.Open(name, kRead)) {
        return false;
    }
    if (!Open(file)) {
        file.Close();
        return false;
    }
    // Set last, because the stream overload clears it. From here on it marks the archive as
    // file-based and tells FileEntry what to open.
    archiveName = name;
    return true;
}

bool WADFile::Open(const ByteBuffer& bytes) {
    // An empty name is what sends GetEntryStream to the memory stream later.
    archiveName.clear();
    if (!memory.Open(bytes, kRead)) {
        LogToViewer("Memory open failed");
        return false;
    }
    if (!Open(memory)) {
        memory.Close();
        LogToViewer("open from stream");
        return false;
    }
    return true;
}

// Unlike Reset, this leaves the entries and the archive name, so lookups keep working and
// FileEntry can open the file anew.
void WADFile::Close() {
    file.Close();
    memory.Close();
    entryData.Clear();
}

const WADFile::Entry* WADFile::EntryAt(uint32_t index) const {
    return index < entries.size() ? &entries[index] : nullptr;
}

const WADFile::Entry* WADFile::EntryNamed(const char* name) const {
    const int index = FindEntry(name);
    return index < 0 ? nullptr : &entries[static_cast<size_t>(index)];
}

// Searches in directory order and ignores ASCII case, so the first of several equal names wins. A
// null name gives -1, like one that is not found.
int WADFile::FindEntry(const char* name) const {
    if (name == nullptr) {
        return -1;
    }
    const std::string wanted(name);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (CompareNoCase(entries[i].name, wanted) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

uint32_t WADFile::GetEntryOffset(const char* name) const {
    const Entry* entry = EntryNamed(name);
    // 0 is also a possible offset in a record; FindEntry tells a missing name apart.
    return entry != nullptr ? entry->offset : 0;
}

uint32_t WADFile::GetEntrySize(const char* name) const {
    const Entry* entry = EntryNamed(name);
    return entry != nullptr ? entry->size : 0;
}

uint32_t WADFile::GetEntryOffset(uint32_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->offset : 0;
}

uint32_t WADFile::GetEntrySize(uint32_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->size : 0;
}

std::string WADFile::GetEntryName(uint32_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->name : std::string();
}

// Adds the sizes as the directory states them, without cutting entries at the archive's end. The
// sum wraps at 2^32.
uint32_t WADFile::GetTotalEntrySize() const {
    uint32_t total = 0;
    for (const Entry& entry : entries) {
        total += entry.size;
    }
    return total;
}

IO::MemoryStream WADFile::GetEntryStream(uint32_t index) {
    // The buffer holds one entry at a time, and clearing it here means that a refused entry in
    // FileEntry ends as an empty stream.
    entryData.Clear();
    const Entry* entry = EntryAt(index);
    if (entry == nullptr) {
        return IO::MemoryStream();
    }
    return archiveName.empty() ? MemoryEntry(index, *entry) : FileEntry(index, *entry);
}

IO::MemoryStream WADFile::MemoryEntry(uint32_t index, const Entry& entry) const {
    const uint8_t* bytes = memory.GetData();
    uint32_t length = 0;
    // The range must be checked before the offset is added to the pointer below.
    if (bytes == nullptr || !LengthWithin(memory.GetSize(), entry, index, length)) {
        return IO::MemoryStream();
    }
    return IO::MemoryStream(bytes + entry.offset, length, kRead);
}

IO::MemoryStream WADFile::FileEntry(uint32_t index, const Entry& entry) {
    // An open file (before Close) refuses this second open.
    if (!file.Open(archiveName.c_str(), kRead)) {
        return IO::MemoryStream();
    }
    uint32_t length = 0;
    if (LengthWithin(file.GetSize(), entry, index, length) &&
        file.SetPosition(entry.offset, kFromStart) != kRefused) {
        entryData.Resize(length);
        // Reads nothing if the buffer did not reach the wanted size, as ReadBlock would write past
        // its end.
        const uint32_t read =
            entryData.Size() == length && length > 0 ? file.ReadBlock(entryData.Data(), length) : 0;
        // After a short read the buffer shrinks to the bytes that arrived, so the stream does not
        // show unread filler.
        entryData.Resize(read);
    }
    // Closed on success and failure alike, so that the next entry can open the file again.
    file.Close();
    return IO::MemoryStream(std::as_const(entryData), kRead);
}

// Compares the lowered bytes as signed, so bytes from 0x80 up sort before ASCII. If one name
// begins the other, the shorter comes first: "ab" against "ABC" gives -1.
int WADFile::CompareNoCase(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<signed char>(LowerAscii(a[i]));
        const auto cb = static_cast<signed char>(LowerAscii(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

} // namespace VQ
