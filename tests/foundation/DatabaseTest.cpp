/*
 * Checks a database of named tables: loading each file version, saving, and the handling of tables
 * and of the current key. Input files are put together from U32 and Str pieces, so each test
 * spells out the layout it expects, and loading goes through a Source that can be asked whether it
 * was closed. There are two kinds of table, simple (type 0) and keyed (type 1). The database owns
 * its tables and lists them in name order. Round trips compare saved bytes, which covers the whole
 * content at once.
 */
#include "LittleEndian.h"
#include "VectorStream.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"

#include "foundation/Database.h"
#include "foundation/KeyTable.h"
#include "foundation/MemoryStream.h"
#include "foundation/SimpleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VQ::Database {
namespace {

using quarnel::test::VectorStream;
using quarnel::test::ViewerLines;
using test::Str;
using test::U32;
using Lines = std::vector<std::string>;

// The number that must open a file. Load refuses the file otherwise.
const std::string kMagic = U32(0x1234);

// A stream over fixed bytes that remembers being closed.
struct Source {
    explicit Source(std::string content)
        : bytes(std::move(content)), stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1) {}
    // Must stay before the stream, which is built on the address and size of this string.
    std::string bytes;
    IO::MemoryStream stream;
};

std::string SavedBytes(const Database& database) {
    VectorStream out;
    database.Save(out);
    return out.Bytes();
}

std::vector<std::string> Names(const Database& database) {
    std::vector<std::string> names;
    database.TableNames(names);
    return names;
}

// One simple table "texts" (keys 1 and 2) and one key table "keys" (row 5).
void FillBoth(Database& database) {
    auto texts = std::make_unique<SimpleTable>();
    // A simple table needs its key added before it is selected, and SetEntry writes to the row of
    // the current key.
    texts->AddKey(1, 1);
    texts->SetCurrentKey(1);
    texts->SetEntry(0, "Hallo");
    texts->AddKey(2, 1);
    texts->SetCurrentKey(2);
    texts->SetEntry(0, "Hello");
    auto keys = std::make_unique<KeyTable>();
    // The key table needs no AddKey: selecting 5 and setting an entry makes the row.
    keys->SetCurrentKey(5);
    keys->SetEntryByName("Caption", "Quarnel");
    database.SetTable("texts", std::move(texts));
    database.SetTable("keys", std::move(keys));
    // Comes after both SetTable calls because it hands the key to the tables present. From here
    // "texts" shows "Hello".
    database.SetCurrentKey(2);
}

TEST(Database, ReadsEveryVersion) {
    const std::string legacy = Str("p") + Str("q") + Str("r") + Str("s");
    // Holds the key 3 and the entries p and r.
    const std::string simple = U32(1) + U32(1) + U32(2) + U32(3) + Str("p") + Str("r");
    // Holds the key 8 and the single entry k.
    const std::string keyed = U32(256) + U32(1) + U32(1) + U32(8) + Str("0") + Str("k");
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t key;
        uint32_t tableKey;
        uint32_t type;
    };
    // The header grows with the version. Version 1 has only the table count, version 2 puts the
    // current key before it, and version 4 puts a type before each table name. Version 3 changes
    // only the layout of the table data. A version above 4 is read like 4.
    const Case cases[] = {
        {"version 1: no current key", kMagic + U32(1) + U32(1) + Str("t") + U32(2) + legacy, 77, 0,
         0},
        {"version 2", kMagic + U32(2) + U32(9) + U32(1) + Str("t") + U32(2) + legacy, 9, 0, 0},
        {"version 3", kMagic + U32(3) + U32(9) + U32(1) + Str("t") + simple, 9, 3, 0},
        {"version 4, simple", kMagic + U32(4) + U32(9) + U32(1) + U32(0) + Str("t") + simple, 9, 3,
         0},
        {"version 4, keyed", kMagic + U32(4) + U32(9) + U32(1) + U32(1) + Str("t") + keyed, 9, 8,
         1},
        {"version 7 reads as 4", kMagic + U32(7) + U32(9) + U32(1) + U32(1) + Str("t") + keyed, 9,
         8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database database;
        // A key that no file contains, so version 1 shows that Load leaves it alone.
        database.SetCurrentKey(77);
        Source source(c.bytes);
        EXPECT_TRUE(database.Load(source.stream));
        // Load closes the stream on success too, and the caller need not.
        EXPECT_FALSE(source.stream.IsOpen());
        EXPECT_EQ(database.CurrentKey(), c.key);
        ASSERT_EQ(database.TableCount(), 1u);
        Table* table = database.GetTable("t");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Type(), c.type);
        // The table keeps the key from its own data, 3 or 8, and does not take over the database's
        // 9.
        EXPECT_EQ(table->CurrentKey(), c.tableKey);
        EXPECT_EQ(table->Entry(0), c.type == 0 ? "p" : "k");
        EXPECT_EQ(table->EntryCount(), c.type == 0 ? 2u : 1u);
    }
}

TEST(Database, VersionZeroHoldsNoTablesAndKeepsTheKey) {
    Database database;
    FillBoth(database);
    // The file ends right after the version: no key and no count. The tables held before are
    // dropped all the same.
    Source source(kMagic + U32(0));
    EXPECT_TRUE(database.Load(source.stream));
    EXPECT_EQ(database.TableCount(), 0u);
    EXPECT_EQ(database.CurrentKey(), 2u);
}

TEST(Database, AWrongMagicNumberClearsClosesAndLogs) {
    ViewerLines log;
    Database database;
    FillBoth(database);
    Source source(U32(0x4321) + U32(4));
    EXPECT_FALSE(database.Load(source.stream));
    EXPECT_FALSE(source.stream.IsOpen());
    EXPECT_EQ(database.TableCount(), 0u);
    // The number read is logged in hexadecimal, and the tables are gone even though nothing was
    // loaded.
    EXPECT_EQ(log.Lines(), (Lines{"Database::Load Missing Magic Number (Read 4321)\n"}));
}

TEST(Database, ABadRecordEndsTheLoadAndKeepsTheTablesBeforeIt) {
    const std::string good = U32(0) + Str("good") + U32(1) + U32(0) + U32(0);
    // Announces three tables but contains just one good one, so every case fails at the second
    // record.
    const std::string head = kMagic + U32(4) + U32(0) + U32(3) + good;
    struct Case {
        const char* name;
        std::string rest;
        Lines lines;
    };
    // A name is stored as its length and then its bytes, so 9 followed by "ab" is cut. For cut
    // table data the table itself logs the reason and Database adds no line of its own.
    const Case cases[] = {
        {"an unknown type",
         U32(2) + Str("bad") + U32(1) + U32(0) + U32(0),
         {"Database::Load unknown table type 2\n"}},
        {"a cut name", U32(0) + U32(9) + "ab", {"Database::Load stream ended in a table name\n"}},
        {"cut table data",
         U32(1) + Str("cut") + U32(256) + U32(1),
         {"KeyTable::Load stream ended before the counts\n"}},
        {"no more records", "", {"Database::Load stream ended after 1 of 3 tables\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerLines log;
        Database database;
        Source source(head + c.rest);
        EXPECT_FALSE(database.Load(source.stream));
        EXPECT_FALSE(source.stream.IsOpen());
        EXPECT_EQ(Names(database), (std::vector<std::string>{"good"}));
        EXPECT_EQ(log.Lines(), c.lines);
    }
}

TEST(Database, TheSameNameTwiceKeepsTheLaterTable) {
    // The two tables share the empty name, which is allowed. Their types differ, so the type tells
    // which one stayed.
    const std::string first = U32(0) + Str("") + U32(1) + U32(0) + U32(0);
    const std::string second = U32(1) + Str("") + U32(256) + U32(0) + U32(0);
    Database database;
    Source source(kMagic + U32(4) + U32(0) + U32(2) + first + second);
    EXPECT_TRUE(database.Load(source.stream));
    ASSERT_NE(database.GetTable(""), nullptr);
    EXPECT_EQ(database.GetTable("")->Type(), 1u);
}

TEST(Database, SavesVersionFourAndLoadsBackEqual) {
    Database database;
    FillBoth(database);
    const std::string bytes = SavedBytes(database);
    // Magic number, version 4, current key 2 and two tables, four bytes each.
    EXPECT_EQ(bytes.substr(0, 16), kMagic + U32(4) + U32(2) + U32(2));
    quarnel::test::WriteFuzzSeed("database_load", "both-kinds", bytes);
    quarnel::test::WriteFuzzSeed("database_load", "empty", SavedBytes(Database()));

    Database loaded;
    Source source(bytes);
    ASSERT_TRUE(loaded.Load(source.stream));
    EXPECT_EQ(loaded.CurrentKey(), 2u);
    // The order is by name, although "texts" was set first.
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"keys", "texts"}));
    EXPECT_EQ(loaded.GetTable("keys")->Type(), 1u);
    // Saving the loaded copy must give the same bytes, which also compares entries and keys not
    // checked one by one.
    EXPECT_EQ(SavedBytes(loaded), bytes);
}

TEST(Database, AVersionThreeFileSavesAsVersionFourWithTypeZero) {
    const std::string simple = U32(1) + U32(1) + U32(1) + U32(3) + Str("p");
    Database database;
    Source source(kMagic + U32(3) + U32(6) + U32(1) + Str("t") + simple);
    ASSERT_TRUE(database.Load(source.stream));
    // Only the header changes: the version becomes 4 and a type 0 goes in before the name. The
    // table's bytes come back untouched.
    EXPECT_EQ(SavedBytes(database), kMagic + U32(4) + U32(6) + U32(1) + U32(0) + Str("t") + simple);
    VectorStream out;
    database.Save(out);
    quarnel::test::WriteFuzzSeed("database_load", "from-version-3", out.Bytes());
}

TEST(Database, SetTableNeverTakesATableTwice) {
    ViewerLines log;
    Database database;
    FillBoth(database);
    Table* texts = database.GetTable("texts");
    // The new unique_ptr claims a table that the database already owns, so SetTable has to let go
    // of it without deleting it. Under its own name nothing changes and nothing is logged. Under
    // another name the call is denied, and so is a null table.
    database.SetTable("texts", std::unique_ptr<Table>(texts));
    EXPECT_EQ(database.GetTable("texts"), texts);
    database.SetTable("other", std::unique_ptr<Table>(texts));
    database.SetTable("none", nullptr);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"keys", "texts"}));
    EXPECT_EQ(log.Lines(),
              (Lines{"Database::SetTable denied (other)\n", "Database::SetTable denied (none)\n"}));

    // A table that is not yet owned may replace the one under a used name.
    database.SetTable("texts", std::make_unique<KeyTable>());
    EXPECT_EQ(database.GetTable("texts")->Type(), 1u);
}

TEST(Database, RenameMovesATableToAFreeNameOnly) {
    ViewerLines log;
    Database database;
    FillBoth(database);
    Table* texts = database.GetTable("texts");
    // A table's own name counts as used as well, so this call and the next log the same line. A
    // null table and one the database does not hold are ignored without a message.
    database.RenameTable(texts, "texts");
    database.RenameTable(texts, "keys");
    database.RenameTable(nullptr, "x");
    KeyTable stranger;
    database.RenameTable(&stranger, "x");
    EXPECT_EQ(Names(database), (std::vector<std::string>{"keys", "texts"}));
    database.RenameTable(texts, "a");
    EXPECT_EQ(database.GetTable("a"), texts);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"a", "keys"}));
    EXPECT_EQ(log.Lines(), (Lines{"Database::RenameTable denied, target name already used\n",
                                  "Database::RenameTable denied, target name already used\n"}));

    // The stranger is a local object that the database does not own, so it must not be deleted
    // here.
    database.RemoveTable(&stranger);
    database.RemoveTable(texts);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"keys"}));
}

TEST(Database, ListsTablesByIndexAndHandsTheKeyToEveryTable) {
    Database database;
    FillBoth(database);
    // Indexes follow the name order: 0 is "keys" and 1 is "texts". Past the end come null and an
    // empty name.
    EXPECT_EQ(database.TableNameAt(1), "texts");
    EXPECT_EQ(database.TableAt(0), database.GetTable("keys"));
    EXPECT_EQ(database.TableAt(2), nullptr);
    EXPECT_EQ(database.TableNameAt(2), "");
    database.SetCurrentKey(1);
    // The new key reached the table and switched its row from "Hello" to "Hallo".
    EXPECT_EQ(database.GetTable("texts")->Entry(0), "Hallo");
    EXPECT_EQ(database.GetTable("keys")->CurrentKey(), 1u);
    database.Clear();
    EXPECT_EQ(database.TableCount(), 0u);
    // Clear drops the tables but not the current key.
    EXPECT_EQ(database.CurrentKey(), 1u);
}

} // namespace
} // namespace VQ::Database
