#pragma once

// Named tables of texts, read and written as one file: the texts of the user
// interface, one table record per language. The database owns its tables.
//
// File: u32 magic 0x1234, u32 version (4 is written; 0 to 3 are read), the
// current key from version 2 on, a u32 table count, then per table its type
// word (from version 4 on), its name and its own data.

#include "foundation/Service.h"
#include "foundation/Table.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VQ::Database {

class Database : public Service::Service {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() override;

    // The process-wide database, made on first use.
    static Database& Instance();

    // Destroys every table; the current key stays.
    void Clear();
    // Destroys a table stored under the name before. A table this database
    // holds already is never taken twice: under the same name nothing
    // changes, under another name (or a null table) the call is refused
    // with a line.
    void SetTable(const std::string& name, std::unique_ptr<Table> table);
    // Destroys the table when this database holds it.
    void RemoveTable(const Table* table);
    // Moves the table to the new name; refused with a line when the name is
    // in use, its own included.
    void RenameTable(const Table* table, const std::string& newName);
    uint32_t TableCount() const;
    Table* GetTable(const std::string& name) const;
    // In name order; null and "" past the end.
    Table* TableAt(uint32_t index) const;
    std::string TableNameAt(uint32_t index) const;
    // Appends every name in name order.
    void TableNames(std::vector<std::string>& names) const;

    // Replaces every table with the file's and closes the stream, also on
    // failure. A wrong magic number, an unknown table type or a cut stream
    // gives false with a line; tables read before a failure stay.
    bool Load(IO::IIOStream& stream);
    // Writes version 4; the stream stays open.
    void Save(IO::IIOStream& stream) const;

    // Stored in the file and handed to every table.
    void SetCurrentKey(uint32_t key);
    uint32_t CurrentKey() const { return m_CurrentKey; }

private:
    using TableMap = std::map<std::string, std::unique_ptr<Table>>;

    bool LoadBody(IO::IIOStream& stream);
    bool LoadTables(IO::IIOStream& stream, uint32_t version);
    bool LoadTable(IO::IIOStream& stream, uint32_t version, uint32_t type);
    TableMap::iterator Find(const Table* table);

    TableMap m_Tables;
    uint32_t m_CurrentKey = 0;
};

} // namespace VQ::Database
