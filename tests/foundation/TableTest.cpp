/*
 * Checks two table kinds, one holding columns of equal length under numeric keys, the other rows
 * of named cells, through their public calls and their exact stream bytes. Helpers turn a table
 * into a plain map, so a test compares whole contents in a single expectation. Entry calls act on
 * the record under the current key, so key selection comes before setting or reading. The typed
 * suite runs key operations and cut loads against both kinds, and the last tests feed hand-made
 * bytes to the loaders.
 */
#include "LittleEndian.h"
#include "VectorStream.h"
#include "support/ViewerLines.h"

#include "foundation/KeyTable.h"
#include "foundation/MemoryStream.h"
#include "foundation/SimpleTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace VQ::Database {
namespace {

using quarnel::test::VectorStream;
using quarnel::test::ViewerLines;
using test::Str;
using test::U32;
using Columns = std::map<uint32_t, std::vector<std::string>>;
using Rows = std::map<uint32_t, std::map<std::string, std::string>>;
using Lines = std::vector<std::string>;

// The columns must have equal length. `AddKey(key, key)` names a source that does not exist yet,
// so a later column starts as a copy of the first and the loop overwrites it: with {1: p, q} and
// {2: r, s}, column 2 begins as p, q. A shorter later column would keep the tail of that copy, and
// a longer one would append to the earlier columns too.
SimpleTable MakeSimple(const Columns& columns, uint32_t current) {
    SimpleTable table;
    for (const auto& [key, entries] : columns) {
        table.AddKey(key, key);
        table.SetCurrentKey(key);
        for (uint32_t i = 0; i < entries.size(); ++i) {
            table.SetEntry(i, entries[i]);
        }
    }
    table.SetCurrentKey(current);
    return table;
}

// Every column with every entry, read through the table's own interface.
Columns ColumnsOf(SimpleTable table) {
    Columns columns;
    for (uint32_t n = 0; n < table.KeyCount(); ++n) {
        // The table came in by value, so moving the current key here leaves the caller's selection
        // alone.
        table.SetCurrentKey(table.KeyAt(n));
        auto& entries = columns[table.KeyAt(n)];
        for (uint32_t i = 0; i < table.EntryCount(); ++i) {
            entries.push_back(table.Entry(i));
        }
    }
    return columns;
}

// Finds each name by position but each value by name, since in this table a position is not an
// entry index.
Rows RowsOf(KeyTable table) {
    Rows rows;
    for (uint32_t n = 0; n < table.KeyCount(); ++n) {
        table.SetCurrentKey(table.KeyAt(n));
        auto& row = rows[table.KeyAt(n)];
        for (uint32_t i = 0; i < table.EntryCount(); ++i) {
            row[table.ColumnNameAt(i)] = table.EntryByName(table.ColumnNameAt(i));
        }
    }
    return rows;
}

bool LoadBytes(Table& table, const std::string& bytes) {
    IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return table.Load(stream);
}

std::string SavedBytes(const Table& table) {
    VectorStream out;
    table.Save(out);
    return out.Bytes();
}

// --- SimpleTable entries ---

TEST(SimpleTable, EntryOperationsKeepEveryColumnTheSameLength) {
    struct Case {
        const char* name;
        std::function<void(SimpleTable&)> change;
        Columns after;
    };
    // Each change starts from column 1 with p, q and column 2 with r, s, column 1 being current.
    // The entry count is 2, so index 2 is the append position, 1 an existing entry and 5 out of
    // reach.
    const Case cases[] = {
        {"SetEntry at the count appends to every column",
         [](SimpleTable& t) { t.SetEntry(2, "v"); },
         {{1, {"p", "q", "v"}}, {2, {"r", "s", "v"}}}},
        {"SetEntry below the count sets the current column",
         [](SimpleTable& t) { t.SetEntry(1, "v"); },
         {{1, {"p", "v"}}, {2, {"r", "s"}}}},
        {"SetEntry beyond the count changes nothing",
         [](SimpleTable& t) { t.SetEntry(5, "v"); },
         {{1, {"p", "q"}}, {2, {"r", "s"}}}},
        {"InsertEntry puts \"\" into the other columns",
         [](SimpleTable& t) { t.InsertEntry(0, "w"); },
         {{1, {"w", "p", "q"}}, {2, {"", "r", "s"}}}},
        {"InsertEntry at the count appends",
         [](SimpleTable& t) { t.InsertEntry(2, "w"); },
         {{1, {"p", "q", "w"}}, {2, {"r", "s", ""}}}},
        {"RemoveEntry removes from every column",
         [](SimpleTable& t) { t.RemoveEntry(0); },
         {{1, {"q"}}, {2, {"s"}}}},
        {"without a current column nothing is set or inserted",
         [](SimpleTable& t) {
             t.SetCurrentKey(3);
             t.SetEntry(2, "v");
             t.InsertEntry(0, "w");
         },
         {{1, {"p", "q"}}, {2, {"r", "s"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleTable table = MakeSimple({{1, {"p", "q"}}, {2, {"r", "s"}}}, 1);
        c.change(table);
        EXPECT_EQ(ColumnsOf(table), c.after);
    }
}

TEST(SimpleTable, AMissingEntryReadsAsInvalidIndex) {
    SimpleTable table = MakeSimple({{1, {"p", "q"}}}, 1);
    EXPECT_EQ(table.Entry(1), "q");
    EXPECT_EQ(table.Entry(9), "Invalid Index (9)");
    EXPECT_FALSE(table.HasEntry(2));
    table.SetCurrentKey(7);
    EXPECT_EQ(table.Entry(0), "Invalid Index (0)");
    // The largest 32-bit index checks that the message prints the number as unsigned; a signed
    // print would show -1.
    EXPECT_EQ(table.Entry(4294967295u), "Invalid Index (4294967295)");
    EXPECT_EQ(table.EntryCount(), 0u);
    EXPECT_FALSE(table.HasEntry(0));
}

// --- KeyTable entries ---

TEST(KeyTable, EntriesAreColumnsNamedByTheIndexInDecimal) {
    KeyTable table;
    table.SetCurrentKey(3);
    table.SetEntry(0, "v");
    EXPECT_TRUE(table.HasKey(3));
    EXPECT_EQ(table.EntryCount(), 1u);
    // An insert at 12 neither shifts other cells nor needs cells 1 to 11 to exist: it writes the
    // column named "12".
    table.InsertEntry(12, "twelve");
    table.SetEntry(2, "two");
    EXPECT_EQ(table.EntryByName("12"), "twelve");
    // Names order as text: "12" before "2".
    EXPECT_EQ(table.ColumnNameAt(0), "0");
    EXPECT_EQ(table.ColumnNameAt(1), "12");
    EXPECT_EQ(table.ColumnNameAt(2), "2");
    EXPECT_EQ(table.ColumnNameAt(3), "");
    // `ColumnNameAt` counts positions, while `Entry` turns its number into a name. Position 1
    // holds "12", yet `Entry(1)` looks for a column "1" and finds none.
    EXPECT_EQ(table.Entry(1), "");
    EXPECT_FALSE(table.HasEntry(1));
    table.RemoveEntry(12);
    EXPECT_FALSE(table.HasEntryByName("12"));
    EXPECT_EQ(table.EntryCount(), 2u);

    // Row 4 does not exist, and neither the reads nor the removal below may create it.
    table.SetCurrentKey(4);
    EXPECT_EQ(table.Entry(0), "");
    EXPECT_EQ(table.ColumnNameAt(0), "");
    table.RemoveEntryByName("0");
    EXPECT_FALSE(table.HasKey(4));
}

TEST(KeyTable, RenameColumnMovesAValueOnlyToAFreeName) {
    KeyTable table;
    EXPECT_FALSE(table.RenameColumn("a", "b")); // no current row
    table.SetEntryByName("a", "x");
    table.SetEntryByName("c", "z");
    EXPECT_FALSE(table.RenameColumn("a", "c"));
    EXPECT_FALSE(table.RenameColumn("missing", "b"));
    EXPECT_TRUE(table.RenameColumn("a", "b"));
    EXPECT_EQ(RowsOf(table), (Rows{{0, {{"b", "x"}, {"c", "z"}}}}));
}

// --- key operations of both kinds ---

template <typename T> class TableKeys : public testing::Test {};
using TableKinds = testing::Types<SimpleTable, KeyTable>;
TYPED_TEST_SUITE(TableKeys, TableKinds);

// Records 2 and 4, each with one entry telling its origin.
template <typename T> T TwoRecords() {
    T table;
    for (uint32_t key : {2u, 4u}) {
        // Record 4 is first a copy of record 2, because its source key is not there yet;
        // `SetEntry` then replaces "from 2" with "from 4".
        table.AddKey(key, key);
        table.SetCurrentKey(key);
        table.SetEntry(0, "from " + std::to_string(key));
    }
    return table;
}

TYPED_TEST(TableKeys, AddKeyCopiesTheSourceOrElseTheFirstRecord) {
    TypeParam table = TwoRecords<TypeParam>();
    // Source 9 does not exist, so record 5 is copied from the first record, key 2.
    EXPECT_TRUE(table.AddKey(5, 9));
    EXPECT_TRUE(table.AddKey(6, 4));
    EXPECT_FALSE(table.AddKey(5, 4));
    table.SetCurrentKey(5);
    EXPECT_EQ(table.Entry(0), "from 2");
    table.SetCurrentKey(6);
    EXPECT_EQ(table.Entry(0), "from 4");

    TypeParam empty;
    EXPECT_TRUE(empty.AddKey(5, 9));
    EXPECT_EQ(empty.KeyCount(), 1u);
    empty.SetCurrentKey(5);
    EXPECT_EQ(empty.EntryCount(), 0u);
}

TYPED_TEST(TableKeys, RenameKeyKeepsTheCurrentKeyAndRefusesATakenKey) {
    TypeParam table = TwoRecords<TypeParam>();
    table.SetCurrentKey(2);
    EXPECT_FALSE(table.RenameKey(2, 4));
    EXPECT_FALSE(table.RenameKey(3, 7));
    EXPECT_TRUE(table.RenameKey(2, 7));
    // The selection is a number, not a link to the record: it stays 2 although that record now
    // lives under 7.
    EXPECT_EQ(table.CurrentKey(), 2u);
    EXPECT_FALSE(table.HasKey(2));
    table.SetCurrentKey(7);
    EXPECT_EQ(table.Entry(0), "from 2");
    EXPECT_EQ(table.KeyAt(0), 4u);
    EXPECT_EQ(table.KeyAt(1), 7u);
    EXPECT_EQ(table.KeyAt(2), 0u);
    table.RemoveKey(4);
    table.RemoveKey(4);
    EXPECT_EQ(table.KeyCount(), 1u);
}

TYPED_TEST(TableKeys, AForeignVersionWordGivesAnEmptyTableAndTrue) {
    TypeParam table = TwoRecords<TypeParam>();
    // The saved forms start with 1 for `SimpleTable` and 256 for `KeyTable`, so a leading 2
    // belongs to neither. The position of 4 shows that the word after it stays unread.
    const std::string bytes = U32(2) + U32(1);
    IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    EXPECT_TRUE(table.Load(stream));
    EXPECT_EQ(table.KeyCount(), 0u);
    EXPECT_EQ(stream.GetPosition(), 4u);
}

TYPED_TEST(TableKeys, ACutStreamFailsWithALineAndKeepsTheRecordsBeforeIt) {
    TypeParam table = TwoRecords<TypeParam>();
    const std::string saved = SavedBytes(table);
    // Tries each proper prefix, from no bytes to all but the last. Record 4 is written last, so no
    // cut leaves it whole: a load may keep a complete record 2 or nothing.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        SCOPED_TRACE(cut);
        ViewerLines log;
        TypeParam loaded;
        EXPECT_FALSE(LoadBytes(loaded, saved.substr(0, cut)));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_LE(loaded.KeyCount(), 1u);
        for (uint32_t n = 0; n < loaded.KeyCount(); ++n) {
            loaded.SetCurrentKey(loaded.KeyAt(n));
            EXPECT_EQ(loaded.Entry(0), "from 2");
        }
    }
}

// --- stream forms ---

TEST(SimpleTable, SavesAndLoadsBackSelectingTheSmallestKey) {
    const SimpleTable table = MakeSimple({{9, {"a", "b", "c"}}, {3, {"d", "", "f"}}}, 9);
    const std::string bytes = SavedBytes(table);
    // Version 1, two columns, three entries in each, then each key followed by its texts. Key 3
    // comes first although 9 was current: columns go out in key order and the selection is not
    // saved.
    EXPECT_EQ(bytes, U32(1) + U32(2) + U32(3) + U32(3) + Str("d") + Str("") + Str("f") + U32(9) +
                         Str("a") + Str("b") + Str("c"));
    SimpleTable loaded;
    loaded.SetCurrentKey(9);
    EXPECT_TRUE(LoadBytes(loaded, bytes));
    EXPECT_EQ(loaded.CurrentKey(), 3u);
    EXPECT_EQ(ColumnsOf(loaded), ColumnsOf(table));
    EXPECT_EQ(SavedBytes(SimpleTable()), U32(1) + U32(0) + U32(0));
}

TEST(SimpleTable, AColumnKeyNamedTwiceAppendsAndTheOthersArePadded) {
    // Three columns of one entry each. Key 5 comes twice and ends with a, b, so column 6, holding
    // only x, gets one "" to reach length 2.
    const std::string bytes =
        U32(1) + U32(3) + U32(1) + U32(5) + Str("a") + U32(6) + Str("x") + U32(5) + Str("b");
    SimpleTable table;
    EXPECT_TRUE(LoadBytes(table, bytes));
    EXPECT_EQ(ColumnsOf(table), (Columns{{5, {"a", "b"}}, {6, {"x", ""}}}));
    table.SetCurrentKey(6);
    table.SetEntry(2, "v");
    EXPECT_EQ(ColumnsOf(table), (Columns{{5, {"a", "b", "v"}}, {6, {"x", "", "v"}}}));
}

TEST(SimpleTable, FillingUpMoreTextsThanTheStreamHeldIsRefused) {
    // Key 0 named four times and keys 1 to 4 once: filling up would add 12
    // texts to the 8 read.
    std::string columns;
    for (uint32_t key : {0u, 0u, 0u, 0u, 1u, 2u, 3u, 4u}) {
        columns += U32(key) + Str("t");
    }
    ViewerLines log;
    SimpleTable table;
    EXPECT_FALSE(LoadBytes(table, U32(1) + U32(8) + U32(1) + columns));
    EXPECT_EQ(table.KeyCount(), 0u);
    EXPECT_EQ(log.Lines(), (Lines{"SimpleTable::Load columns too uneven to fill up\n"}));
}

TEST(SimpleTable, AHugeEntryCountOverAFewBytesFailsWithoutReservingIt) {
    ViewerLines log;
    SimpleTable table;
    // The header claims 4294967295 entries for column 4 while four bytes follow the key. The
    // unfinished column is discarded, hence no keys.
    EXPECT_FALSE(LoadBytes(table, U32(1) + U32(1) + U32(0xFFFFFFFF) + U32(4) + U32(0)));
    EXPECT_EQ(log.Lines(), (Lines{"SimpleTable::Load stream ended after 0 of 1 columns\n"}));
    EXPECT_EQ(table.KeyCount(), 0u);
}

TEST(SimpleTable, LoadLegacyReadsTheFirstOfEachPairUnderTheCurrentKey) {
    struct Case {
        uint32_t current;
        std::string bytes;
        bool loaded;
        std::vector<std::string> entries;
    };
    const std::string pairs = Str("p") + Str("q") + Str("r") + Str("s");
    // The bytes hold a pair count and then the pairs, with no version or key. In the third case
    // "t" opens a pair that has no second text, so it is dropped while the pairs before it stay.
    const Case cases[] = {
        {0, U32(2) + pairs, true, {"p", "r"}},
        {7, U32(2) + pairs, true, {"p", "r"}},
        {0, U32(3) + pairs + Str("t"), false, {"p", "r"}},
        {0, U32(0x7FFFFFFF), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        // Neither 0 nor 7 has a column here. The load drops column 9 and creates one under the
        // current key, which stays even when the load fails.
        SimpleTable table = MakeSimple({{9, {"old"}}}, c.current);
        IO::MemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 1);
        EXPECT_EQ(table.LoadLegacy(stream), c.loaded);
        EXPECT_EQ(table.CurrentKey(), c.current);
        EXPECT_EQ(ColumnsOf(table), (Columns{{c.current, c.entries}}));
    }
}

TEST(KeyTable, ARowSavesAsItsColumnsInNameOrder) {
    KeyTable table;
    table.SetCurrentKey(7);
    table.SetEntryByName("b", "y");
    table.SetEntryByName("a", "x");
    const std::string one = U32(1);
    EXPECT_EQ(SavedBytes(table), test::U32(256) + one + U32(2) + U32(7) + one + "a" + one + "x" +
                                     one + "b" + one + "y");
    EXPECT_EQ(SavedBytes(KeyTable()), U32(256) + U32(0) + U32(0));
}

TEST(KeyTable, UnevenRowsSaveAndLoadBackWithTheMissingCellsEmpty) {
    KeyTable table;
    table.SetCurrentKey(4);
    table.SetEntryByName("a", "1");
    table.SetCurrentKey(2);
    table.SetEntryByName("b", "2");
    table.SetEntryByName("c", "3");
    // Source 9 does not exist, so the new row copies row 2; removing both cells then leaves a row
    // without any.
    table.AddKey(9, 9);
    table.SetCurrentKey(9);
    table.RemoveEntryByName("b");
    table.RemoveEntryByName("c");
    KeyTable loaded;
    EXPECT_TRUE(LoadBytes(loaded, SavedBytes(table)));
    EXPECT_EQ(loaded.CurrentKey(), 2u);
    // The saved form has one column count for the whole table, so each row is written with the
    // union a, b, c. Cells a row lacked come back as real cells holding "".
    EXPECT_EQ(RowsOf(loaded), (Rows{{2, {{"a", ""}, {"b", "2"}, {"c", "3"}}},
                                    {4, {{"a", "1"}, {"b", ""}, {"c", ""}}},
                                    {9, {{"a", ""}, {"b", ""}, {"c", ""}}}}));
}

TEST(KeyTable, ARowKeyNamedTwiceMergesAndALaterNameReplaces) {
    // Two rows of two cells, both with key 1. The second names "a" twice, so "a" goes x, z, w,
    // while "b" keeps y from the first.
    const std::string bytes = U32(256) + U32(2) + U32(2) + U32(1) + Str("a") + Str("x") + Str("b") +
                              Str("y") + U32(1) + Str("a") + Str("z") + Str("a") + Str("w");
    KeyTable table;
    EXPECT_TRUE(LoadBytes(table, bytes));
    EXPECT_EQ(RowsOf(table), (Rows{{1, {{"a", "w"}, {"b", "y"}}}}));
}

} // namespace
} // namespace VQ::Database
