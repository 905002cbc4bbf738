/*
 * Keeps a table of texts as one column per 32-bit key in m_Records, where the same index names the
 * same row in each column. Reads and overwrites go to the current column, while adding, inserting
 * and removing a row touch all columns so that their lengths stay equal. Load reads the version
 * and the counts, appends each column under its key, evens out the lengths and then selects a key.
 * Save writes a single entry count for the whole table and so depends on those equal lengths.
 */
#include "foundation/SimpleTable.h"

#include "StreamReads.h"
#include "foundation/DebugLog.h"
#include "foundation/Formatter.h"
#include "foundation/IIOStream.h"

#include <algorithm>
#include <iterator>

namespace VQ::Database {
namespace {

constexpr uint32_t kVersion = 1;
// The fewest bytes one stored text is counted as when room is reserved. ReservableCount divides by
// it, so it must not be 0.
constexpr uint32_t kMinStringBytes = 4;

using Column = std::vector<std::string>;

bool ReadColumn(IO::IIOStream& stream, uint32_t count, Column& column) {
    // The count comes from the stream, so the reservation is capped by the bytes left: a count of
    // 1,000,000 with 400 bytes to go reserves 100 places.
    column.reserve(detail::ReservableCount(stream, count, kMinStringBytes));
    for (uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!detail::ReadText(stream, text)) {
            return false;
        }
        column.push_back(std::move(text));
    }
    return true;
}

} // namespace

uint32_t SimpleTable::EntryCount() const {
    const Column* column = Current();
    return column ? static_cast<uint32_t>(column->size()) : 0;
}

// An index below the length overwrites in the current column alone. An index equal to the length
// adds a row, with the value in every column; a larger one is ignored, as it would leave a gap.
void SimpleTable::SetEntry(uint32_t index, const std::string& value) {
    Column* column = Current();
    if (column == nullptr || index > column->size()) {
        return;
    }
    if (index < column->size()) {
        (*column)[index] = value;
        return;
    }
    for (auto& record : m_Records) {
        record.second.push_back(value);
    }
}

// A bad index gives a message text rather than an empty one, so a caller that must tell it from a
// real entry asks HasEntry first.
std::string SimpleTable::Entry(uint32_t index) const {
    if (HasEntry(index)) {
        return (*Current())[index];
    }
    return FormatArg(MakeFormatter("Invalid Index (%1%)"), index).Result();
}

bool SimpleTable::HasEntry(uint32_t index) const {
    const Column* column = Current();
    return column != nullptr && index < column->size();
}

void SimpleTable::InsertEntry(uint32_t index, const std::string& value) {
    const Column* current = Current();
    if (current == nullptr || index > current->size()) {
        return;
    }
    for (auto& [key, column] : m_Records) {
        // The index was checked against the current column; the clamp keeps the iterator valid in
        // a column that is shorter.
        const auto at = column.begin() + std::min<size_t>(index, column.size());
        // The other columns get an empty text, so that their later rows move down in step with the
        // current column.
        column.insert(at, key == CurrentKey() ? value : std::string());
    }
}

void SimpleTable::RemoveEntry(uint32_t index) {
    for (auto& record : m_Records) {
        Column& column = record.second;
        if (column.size() > index) {
            column.erase(column.begin() + index);
        }
    }
}

bool SimpleTable::Load(IO::IIOStream& stream) {
    m_Records.clear();
    uint32_t version = 0;
    uint32_t columns = 0;
    uint32_t entries = 0;
    if (!detail::ReadWord(stream, version)) {
        LogToViewer("SimpleTable::Load stream ended before the version");
        return false;
    }
    // Another version leaves the table empty and still returns true, so true alone does not mean
    // that entries were read.
    if (version != kVersion) {
        return true;
    }
    if (!detail::ReadWord(stream, columns) || !detail::ReadWord(stream, entries)) {
        LogToViewer("SimpleTable::Load stream ended before the counts");
        return false;
    }
    // Padding and selection run even after a short stream: the columns read whole stay usable
    // while the result is false.
    const bool complete = ReadColumns(stream, columns, entries);
    const bool padded = PadColumns();
    SelectFirstKey();
    return complete && padded;
}

bool SimpleTable::ReadColumns(IO::IIOStream& stream, uint32_t columns, uint32_t entries) {
    for (uint32_t i = 0; i < columns; ++i) {
        uint32_t key = 0;
        Column column;
        if (!detail::ReadWord(stream, key) || !ReadColumn(stream, entries, column)) {
            LogToViewer("SimpleTable::Load stream ended after %u of %u columns", i, columns);
            return false;
        }
        // A repeated key appends to the column it already has, which is how lengths come to differ
        // before PadColumns.
        Column& stored = m_Records[key];
        stored.insert(stored.end(), std::make_move_iterator(column.begin()),
                      std::make_move_iterator(column.end()));
    }
    return true;
}

bool SimpleTable::LoadLegacy(IO::IIOStream& stream) {
    m_Records.clear();
    // This form carries no keys, so all entries go into one column under the current key. Entries
    // read before a failure stay in it.
    Column& column = m_Records[CurrentKey()];
    uint32_t count = 0;
    if (!detail::ReadWord(stream, count)) {
        LogToViewer("SimpleTable::LoadLegacy stream ended before the count");
        return false;
    }
    column.reserve(detail::ReservableCount(stream, count, 2 * kMinStringBytes));
    for (uint32_t i = 0; i < count; ++i) {
        // The second text of each pair is read past and dropped.
        std::string entry;
        std::string unused;
        if (!detail::ReadText(stream, entry) || !detail::ReadText(stream, unused)) {
            LogToViewer("SimpleTable::LoadLegacy stream ended after %u of %u entries", i, count);
            return false;
        }
        column.push_back(std::move(entry));
    }
    return true;
}

void SimpleTable::Save(IO::IIOStream& stream) const {
    stream.WriteU32(kVersion);
    stream.WriteU32(KeyCount());
    // The first column's length stands for all of them, since Load reads the same number of texts
    // for each key.
    stream.WriteU32(m_Records.empty() ? 0
                                      : static_cast<uint32_t>(m_Records.begin()->second.size()));
    for (const auto& [key, column] : m_Records) {
        stream.WriteU32(key);
        for (const std::string& entry : column) {
            stream.WriteString(entry);
        }
    }
}

// A column key named twice in a stream makes its column longer than the
// others; filling them up keeps every index valid in every column. The
// filling may add no more texts than the stream held, or a small file of
// repeated keys could ask for more memory than there is.
bool SimpleTable::PadColumns() {
    size_t longest = 0;
    size_t held = 0;
    for (const auto& record : m_Records) {
        longest = std::max(longest, record.second.size());
        held += record.second.size();
    }
    // Lengths 4 and 2 hold 6 texts and need 2 more, which passes. Lengths 8, 1 and 1 hold 10 and
    // need 14, which is refused. The subtraction cannot go below zero, because no column is longer
    // than the longest.
    if (longest * m_Records.size() - held > held) {
        LogToViewer("SimpleTable::Load columns too uneven to fill up");
        m_Records.clear();
        return false;
    }
    for (auto& record : m_Records) {
        record.second.resize(longest);
    }
    return true;
}

} // namespace VQ::Database
