/*
 * Holds rows of named text entries, each row stored under a numeric key. Entry calls work on the
 * current row, and the calls that take an index turn it into a column name and go through the
 * by-name ones. Load replaces the whole table and then selects the first key, while Save writes
 * each row with the same set of columns.
 */
#include "foundation/KeyTable.h"

#include "StreamReads.h"
#include "foundation/DebugLog.h"
#include "foundation/Formatter.h"
#include "foundation/IIOStream.h"

#include <iterator>
#include <set>

namespace VQ::Database {
namespace {

constexpr uint32_t kVersion = 256;

using Row = std::map<std::string, std::string>;

// Numbered and named entries share one map, so entry 3 is the entry named "3".
std::string ColumnName(uint32_t index) { return FormatArg(MakeFormatter("%1%"), index).Result(); }

bool ReadRow(IO::IIOStream& stream, uint32_t columns, Row& row) {
    for (uint32_t i = 0; i < columns; ++i) {
        std::string name;
        std::string value;
        if (!detail::ReadText(stream, name) || !detail::ReadText(stream, value)) {
            // The row may be partly filled here; ReadRows drops it.
            return false;
        }
        row[std::move(name)] = std::move(value);
    }
    return true;
}

} // namespace

void KeyTable::SetEntryByName(const std::string& name, const std::string& value) {
    // Creates the row and the column when they are absent; reading and removing create neither.
    m_Records[CurrentKey()][name] = value;
}

// An empty result can mean no current row, no such column or an empty value; HasEntryByName tells
// a stored empty value from the others.
std::string KeyTable::EntryByName(const std::string& name) const {
    const Row* row = Current();
    if (row == nullptr) {
        return std::string();
    }
    const auto found = row->find(name);
    return found == row->end() ? std::string() : found->second;
}

bool KeyTable::HasEntryByName(const std::string& name) const {
    const Row* row = Current();
    return row != nullptr && row->count(name) != 0;
}

void KeyTable::RemoveEntryByName(const std::string& name) {
    if (Row* row = Current()) {
        row->erase(name);
    }
}

std::string KeyTable::ColumnNameAt(uint32_t i) const {
    const Row* row = Current();
    if (row == nullptr || i >= row->size()) {
        return std::string();
    }
    // The position follows the map's text order, not the order of insertion or the numbers: of
    // columns "10" and "2", position 0 is "10".
    return std::next(row->begin(), i)->first;
}

bool KeyTable::RenameColumn(const std::string& from, const std::string& to) {
    Row* row = Current();
    // A name already taken is refused, so its value is not lost; renaming a column to its own name
    // therefore returns false too. Other rows keep the old name.
    if (row == nullptr || row->count(to) != 0) {
        return false;
    }
    const auto found = row->find(from);
    if (found == row->end()) {
        return false;
    }
    // Taken out first, because the erase destroys the entry that holds it.
    std::string value = std::move(found->second);
    row->erase(found);
    row->emplace(to, std::move(value));
    return true;
}

uint32_t KeyTable::EntryCount() const {
    const Row* row = Current();
    return row ? static_cast<uint32_t>(row->size()) : 0;
}

void KeyTable::SetEntry(uint32_t index, const std::string& value) {
    SetEntryByName(ColumnName(index), value);
}

std::string KeyTable::Entry(uint32_t index) const { return EntryByName(ColumnName(index)); }

bool KeyTable::HasEntry(uint32_t index) const { return HasEntryByName(ColumnName(index)); }

void KeyTable::InsertEntry(uint32_t index, const std::string& value) { SetEntry(index, value); }

void KeyTable::RemoveEntry(uint32_t index) { RemoveEntryByName(ColumnName(index)); }

bool KeyTable::Load(IO::IIOStream& stream) {
    m_Records.clear();
    uint32_t version = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    if (!detail::ReadWord(stream, version)) {
        LogToViewer("KeyTable::Load stream ended before the version");
        return false;
    }
    // Another version counts as a successful load of an empty table, and the rest of the stream
    // stays unread.
    if (version != kVersion) {
        return true;
    }
    if (!detail::ReadWord(stream, rows) || !detail::ReadWord(stream, columns)) {
        LogToViewer("KeyTable::Load stream ended before the counts");
        return false;
    }
    const bool complete = ReadRows(stream, rows, columns);
    // Needed after a short load as well, since the rows read before the end are kept.
    SelectFirstKey();
    return complete;
}

bool KeyTable::ReadRows(IO::IIOStream& stream, uint32_t rows, uint32_t columns) {
    for (uint32_t i = 0; i < rows; ++i) {
        uint32_t key = 0;
        Row row;
        // Key and row go into locals first, so a row cut short leaves nothing in the table.
        if (!detail::ReadWord(stream, key) || !ReadRow(stream, columns, row)) {
            LogToViewer("KeyTable::Load stream ended after %u of %u rows", i, rows);
            return false;
        }
        // A key named twice adds to its row; a later name replaces.
        Row& stored = m_Records[key];
        // With rows {a=1} and {a=2, b=3} both under key 7, the result is {a=2, b=3}.
        for (auto& [name, value] : row) {
            stored[name] = std::move(value);
        }
    }
    return true;
}

void KeyTable::Save(IO::IIOStream& stream) const {
    // The format has one column count for all rows, so every row must be written with the union of
    // the names. Rows {a} and {b} are each saved with both columns.
    std::set<std::string> names;
    for (const auto& record : m_Records) {
        for (const auto& column : record.second) {
            names.insert(column.first);
        }
    }
    stream.WriteU32(kVersion);
    stream.WriteU32(KeyCount());
    stream.WriteU32(static_cast<uint32_t>(names.size()));
    for (const auto& [key, row] : m_Records) {
        stream.WriteU32(key);
        for (const std::string& name : names) {
            const auto found = row.find(name);
            stream.WriteString(name);
            // A missing column is saved as empty text, so after a load HasEntryByName finds it in
            // that row.
            stream.WriteString(found == row.end() ? std::string() : found->second);
        }
    }
}

} // namespace VQ::Database
