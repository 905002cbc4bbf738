#pragma once

// Records are columns: lists of texts addressed by position. All columns
// hold the same number of entries, so an entry index means the same text in
// every column (one column per language).

#include "foundation/Table.h"

#include <string>
#include <vector>

namespace VQ::Database {

class SimpleTable : public RecordTable<std::vector<std::string>> {
public:
    uint32_t EntryCount() const override;
    // An index equal to the count appends to every column; beyond it, or
    // without a current column, nothing changes.
    void SetEntry(uint32_t index, const std::string& value) override;
    // "Invalid Index (N)" for a missing entry.
    std::string Entry(uint32_t index) const override;
    bool HasEntry(uint32_t index) const override;
    // Inserts into every column: the value into the current one, "" into
    // the others.
    void InsertEntry(uint32_t index, const std::string& value) override;
    // Erases the index from every column.
    void RemoveEntry(uint32_t index) override;
    // u32 version 1, column count, entry count, then per column its key and
    // its entries as strings. A key named twice appends to its column; short
    // columns are then filled up with "", unless that would take more texts
    // than the stream held (then the table is emptied and the load fails).
    bool Load(IO::IIOStream& stream) override;
    void Save(IO::IIOStream& stream) const override;
    uint32_t Type() const override { return 0; }

    // The old form: a u32 count, then pairs of strings of which the first is
    // an entry; read into one column under the current key, which stays.
    bool LoadLegacy(IO::IIOStream& stream);

private:
    bool ReadColumns(IO::IIOStream& stream, uint32_t columns, uint32_t entries);
    bool PadColumns();
};

} // namespace VQ::Database
