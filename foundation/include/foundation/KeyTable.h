#pragma once

// Records are rows: texts under column names. The entry operations name
// the column by the index in decimal, so index 12 is the column "12".

#include "foundation/Table.h"

#include <map>
#include <string>

namespace VQ::Database {

class KeyTable : public RecordTable<std::map<std::string, std::string>> {
public:
    // Creates the current row and the column when they are missing.
    void SetEntryByName(const std::string& name, const std::string& value);
    // "" when the row or the column is missing.
    std::string EntryByName(const std::string& name) const;
    bool HasEntryByName(const std::string& name) const;
    void RemoveEntryByName(const std::string& name);
    // The i-th column name of the current row in name order; "" past the end.
    std::string ColumnNameAt(uint32_t i) const;
    // False, changing nothing, without a current row, when `to` exists or
    // `from` is missing.
    bool RenameColumn(const std::string& from, const std::string& to);

    uint32_t EntryCount() const override;
    void SetEntry(uint32_t index, const std::string& value) override;
    std::string Entry(uint32_t index) const override;
    bool HasEntry(uint32_t index) const override;
    void InsertEntry(uint32_t index, const std::string& value) override;
    void RemoveEntry(uint32_t index) override;
    // u32 version 256, row count, column count k, then per row its key and
    // k pairs of strings: name, value.
    bool Load(IO::IIOStream& stream) override;
    // Every row is written with every column name any row has ("" where it
    // has none), so rows of different columns read back.
    void Save(IO::IIOStream& stream) const override;
    uint32_t Type() const override { return 1; }

private:
    bool ReadRows(IO::IIOStream& stream, uint32_t rows, uint32_t columns);
};

} // namespace VQ::Database
