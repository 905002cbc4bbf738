/*
 * Owns a set of named tables and reads or writes them all as one stream. Load checks the magic
 * word and then goes through LoadBody, LoadTables and LoadTable, which read in the order Save
 * writes: version, current key, table count, then type, name and data for each table. The version
 * decides which of these are there: the key from 2 on, the type word from 4 on. When a load fails
 * midway, the tables completed before that point stay.
 */
#include "foundation/Database.h"

#include "StreamReads.h"
#include "foundation/DebugLog.h"
#include "foundation/IIOStream.h"
#include "foundation/KeyTable.h"
#include "foundation/SimpleTable.h"

#include <iterator>

namespace VQ::Database {
namespace {

constexpr uint32_t kMagic = 0x1234;
constexpr uint32_t kVersion = 4;
constexpr uint32_t kSimpleTable = 0;
constexpr uint32_t kKeyTable = 1;

// The type words up to version 3 hold only simple tables.
std::unique_ptr<Table> MakeTable(uint32_t type) {
    if (type == kKeyTable) {
        return std::make_unique<KeyTable>();
    }
    return std::make_unique<SimpleTable>();
}

} // namespace

Database::~Database() { Clear(); }

Database& Database::Instance() {
    static Database database;
    return database;
}

void Database::Clear() { m_Tables.clear(); }

// The map is keyed by name, so finding a table by its address means walking through the entries.
Database::TableMap::iterator Database::Find(const Table* table) {
    auto entry = m_Tables.begin();
    while (entry != m_Tables.end() && entry->second.get() != table) {
        ++entry;
    }
    return entry;
}

// Storing under a name already in use deletes the table held there, and pointers to it go stale. A
// table that is already held keeps its name; asking for a different one is refused, and
// RenameTable is the way to change it.
void Database::SetTable(const std::string& name, std::unique_ptr<Table> table) {
    const auto held = Find(table.get());
    if (held != m_Tables.end()) {
        // Already owned here: the second owner lets go.
        table.release();
        if (held->first != name) {
            LogToViewer("Database::SetTable denied (%s)", name.c_str());
        }
        return;
    }
    if (table == nullptr) {
        LogToViewer("Database::SetTable denied (%s)", name.c_str());
        return;
    }
    m_Tables[name] = std::move(table);
}

void Database::RemoveTable(const Table* table) {
    if (table == nullptr) {
        return;
    }
    const auto entry = Find(table);
    if (entry != m_Tables.end()) {
        m_Tables.erase(entry);
    }
}

void Database::RenameTable(const Table* table, const std::string& newName) {
    if (table == nullptr) {
        return;
    }
    const auto entry = Find(table);
    if (entry == m_Tables.end()) {
        return;
    }
    // The table's own present name counts as used too, so renaming it to that is refused as well.
    if (m_Tables.count(newName) != 0) {
        LogToViewer("Database::RenameTable denied, target name already used");
        return;
    }
    // Ownership has to leave the entry before the entry is erased, or the table would be deleted
    // with it.
    std::unique_ptr<Table> moved = std::move(entry->second);
    m_Tables.erase(entry);
    m_Tables.emplace(newName, std::move(moved));
}

uint32_t Database::TableCount() const { return static_cast<uint32_t>(m_Tables.size()); }

Table* Database::GetTable(const std::string& name) const {
    const auto entry = m_Tables.find(name);
    return entry == m_Tables.end() ? nullptr : entry->second.get();
}

// The index follows the map's iteration order, so adding or removing a table can shift it.
// TableNameAt counts the same way, and equal indices belong together as long as the map is
// unchanged.
Table* Database::TableAt(uint32_t index) const {
    return index < m_Tables.size() ? std::next(m_Tables.begin(), index)->second.get() : nullptr;
}

std::string Database::TableNameAt(uint32_t index) const {
    return index < m_Tables.size() ? std::next(m_Tables.begin(), index)->first : std::string();
}

// Names are appended; whatever the vector held before stays in it.
void Database::TableNames(std::vector<std::string>& names) const {
    for (const auto& entry : m_Tables) {
        names.push_back(entry.first);
    }
}

// The old tables go before the stream is looked at, so a failed load does not bring them back. The
// stream is closed on success and on failure alike.
bool Database::Load(IO::IIOStream& stream) {
    Clear();
    const uint32_t magic = stream.ReadU32();
    if (magic != kMagic) {
        stream.Close();
        LogToViewer("Database::Load Missing Magic Number (Read %x)", magic);
        return false;
    }
    const bool loaded = LoadBody(stream);
    stream.Close();
    return loaded;
}

// Version 2 and later carry the current key; the tables keep the keys
// their own data selects.
bool Database::LoadBody(IO::IIOStream& stream) {
    uint32_t version = 0;
    if (!detail::ReadWord(stream, version)) {
        LogToViewer("Database::Load stream ended before the version");
        return false;
    }
    if (version >= 2 && !detail::ReadWord(stream, m_CurrentKey)) {
        LogToViewer("Database::Load stream ended before the current key");
        return false;
    }
    // Version 0 ends here without a table count and still counts as loaded.
    return version == 0 || LoadTables(stream, version);
}

bool Database::LoadTables(IO::IIOStream& stream, uint32_t version) {
    uint32_t word = 0;
    if (!detail::ReadWord(stream, word)) {
        LogToViewer("Database::Load stream ended before the table count");
        return false;
    }
    const auto count = static_cast<int32_t>(word);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t type = kSimpleTable;
        if (version >= kVersion && !detail::ReadWord(stream, type)) {
            LogToViewer("Database::Load stream ended after %d of %d tables", i, count);
            return false;
        }
        if (type != kSimpleTable && type != kKeyTable) {
            // Table data carries no length to skip it by.
            LogToViewer("Database::Load unknown table type %u", type);
            return false;
        }
        if (!LoadTable(stream, version, type)) {
            return false;
        }
    }
    return true;
}

// A table whose data is cut is not kept.
bool Database::LoadTable(IO::IIOStream& stream, uint32_t version, uint32_t type) {
    std::string name;
    if (!detail::ReadText(stream, name)) {
        LogToViewer("Database::Load stream ended in a table name");
        return false;
    }
    std::unique_ptr<Table> table = MakeTable(type);
    // The cast holds because a type word is read only from version 4 on: with version 2 or lower
    // the type is still kSimpleTable, so MakeTable has built a SimpleTable.
    const bool loaded =
        version <= 2 ? static_cast<SimpleTable&>(*table).LoadLegacy(stream) : table->Load(stream);
    if (loaded) {
        // If a name appears twice in the stream, the later table replaces the earlier one.
        m_Tables[name] = std::move(table);
    }
    return loaded;
}

// The output has the version 4 layout whatever version was loaded, so loading and saving converts
// an older stream.
void Database::Save(IO::IIOStream& stream) const {
    stream.WriteU32(kMagic);
    stream.WriteU32(kVersion);
    stream.WriteU32(m_CurrentKey);
    stream.WriteU32(TableCount());
    for (const auto& [name, table] : m_Tables) {
        stream.WriteU32(table->Type());
        stream.WriteString(name);
        table->Save(stream);
    }
}

// The key reaches the tables held at this moment; SetTable does not pass it on to a table added
// later.
void Database::SetCurrentKey(uint32_t key) {
    m_CurrentKey = key;
    for (const auto& entry : m_Tables) {
        entry.second->SetCurrentKey(key);
    }
}

} // namespace VQ::Database
