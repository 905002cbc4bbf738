/*
 * Checks how a level is written to bytes and read back, on whole, cut and malformed input. The
 * small helpers build the expected layout by hand: a 16-byte header, 24 bytes a cell, a unit count
 * with 56-byte records, then an entry count with entries of varying length. The fixture saves its
 * level to a string or loads one into it, and the tests then compare cells, units, extra data and
 * log lines. A load replaces what the level held, so one level can take many inputs in a row; a
 * refused one returns false, logs one line and keeps the complete records read before the stop.
 */
#include "LevelFixture.h"

#include "game/CPlayer.h"

#include "foundation/ByteBuffer.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using quarnel::test::HexBytes;

// Copies the value in the machine's own byte order, with no conversion; comparing with saved bytes
// relies on the level writing its numbers the same way.
std::string U32(uint32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::string F32(float x, float y, float z) {
    std::string bytes(12, '\0');
    const float v[] = {x, y, z};
    std::memcpy(bytes.data(), v, 12);
    return bytes;
}

// The version comes first in the bytes though it is the last parameter; tests of the older layout
// pass 1.
std::string Header(uint32_t width, uint32_t height, uint32_t depth, uint32_t version = 2) {
    return U32(version) + U32(width) + U32(height) + U32(depth);
}

// A version-2 unit record standing at the position, looking along +z.
std::string UnitRecord(uint32_t type, float x, float y, float z) {
    // Type, key 0, position, target, direction and up: 4 + 4 + 4 * 12 = 56 bytes, the record size
    // the tests below count with.
    return U32(type) + U32(0) + F32(x, y, z) + F32(x, y, z + 1) + F32(0, 0, 1) + F32(0, 1, 0);
}

// What a tLevelTile() is saved as: six 32-bit words, five with all bits set and a zero, 24 bytes
// in all.
const std::string kDefaultCell = HexBytes("ffffffff ffffffff ffffffff ffffffff ffffffff 00000000");

class LevelFileTest : public LevelTest {
protected:
    std::string Saved() { return SavedBytes(level); }
    // The stream reads from the caller's string, which has to live until Load returns.
    bool LoadBytes(const std::string& bytes) {
        VQ::IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
        return level.Load(stream);
    }
};

TEST_F(LevelFileTest, ASingleDefaultCellIsFortyEightBytes) {
    level.Create(1, 1, 1, "");
    const std::string bytes = Saved();
    EXPECT_EQ(bytes, Header(1, 1, 1) + kDefaultCell + U32(0) + U32(0));
    quarnel::test::WriteFuzzSeed("level_load", "one-cell", bytes);

    // Emptied first, so that what is checked below can only come from the bytes.
    level.Clear();
    EXPECT_TRUE(LoadBytes(bytes));
    EXPECT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{1, 1, 1}));
    EXPECT_EQ(level.GetTile(0, 0, 0), tLevelTile());
    EXPECT_TRUE(level.m_Units.empty());
    EXPECT_TRUE(log.Lines().empty());
}

// A copy of what a unit must keep through a save and load. It holds values, not pointers, so it
// can still be compared after Clear has emptied the level. Floats are compared exactly: the file
// has to bring back the same numbers, not close ones.
struct UnitState {
    int32_t type, key;
    vector3 position, target, up;
    vector3i tile;
    bool operator==(const UnitState& o) const {
        const auto same = [](const vector3& a, const vector3& b) {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        };
        return type == o.type && key == o.key && same(position, o.position) &&
               same(target, o.target) && same(up, o.up) && tile == o.tile;
    }
};

// Used by the test library when a comparison fails. Position, target and up are not printed, so
// two states that differ only there look alike in the message.
std::ostream& operator<<(std::ostream& out, const UnitState& s) {
    return out << "type " << s.type << " key " << s.key << " tile " << s.tile;
}

// Keeps the order of the list, so comparing two results also checks that units come back in the
// order they were saved.
std::vector<UnitState> States(const std::list<CUnit*>& units) {
    std::vector<UnitState> states;
    for (const CUnit* u : units) {
        states.push_back(
            {u->m_Type, u->ExtraDataId, u->GetPosition(), u->GetTarget(), u->GetUp(), u->m_Tile});
    }
    return states;
}

TEST_F(LevelFileTest, ALevelWithEveryKindComesBackAsItWasSaved) {
    level.Create(5, 4, 3, "");
    for (int i = 0; i < 5 * 4 * 3; ++i) {
        // The remainders 17, 3 and 4 and the running i give neighbouring cells different contents,
        // so a shifted or swapped cell shows up.
        level.Data()[i] = tLevelTile(i % 17, i % 3 - 1, 8, i, -1);
        level.Data()[i].ExtraDataId = i % 4;
    }
    for (int type = 1; type <= 13; ++type) {
        CUnit* unit = Place(type, {type % 5, type % 4, type % 3});
        unit->ExtraDataId = type * 3;
        unit->Set(unit->GetPosition(), unit->GetPosition() + vector3(0, 1, 0), vector3(1, 0, 0));
    }
    // A second unit of type 7, shifted by a quarter so that its position has to come from the file
    // and not from its cell.
    Place(7, {4, 3, 2})->Move(0.25f, 0.0f, 0.0f);
    level.m_ExtraData[-3] = tExtraData{1, "", {0, 0, 0}, 0, 0};
    level.m_ExtraData[2] = tExtraData{7, "HELLO", {1, -2, 3}, 40, -50};
    // The explicit length 3 keeps the zero byte and the 0xff after it; without it the text would
    // end at the zero and be just "a". The entries also cover a negative key and an empty text.
    level.m_ExtraData[9] = tExtraData{0, std::string("a\0\xff", 3), {}, 1, 2};

    const std::string bytes = Saved();
    quarnel::test::WriteFuzzSeed("level_load", "every-kind", bytes);
    // Units, cells and entries are copied before Clear, which empties the level they come from.
    const std::vector<UnitState> units = States(level.m_Units);
    const std::vector<tLevelTile> cells(level.Data(), level.Data() + 5 * 4 * 3);
    const std::map<int32_t, tExtraData> entries = level.m_ExtraData;

    level.Clear();
    ASSERT_TRUE(LoadBytes(bytes));
    EXPECT_EQ(std::vector<tLevelTile>(level.Data(), level.Data() + 5 * 4 * 3), cells);
    EXPECT_EQ(States(level.m_Units), units);
    // The two units of type 7, one from the loop and one placed after it, are the ones counted.
    EXPECT_EQ(level.m_Diamonds, 2);
    ASSERT_EQ(level.m_ExtraData.size(), entries.size());
    for (const auto& [key, entry] : entries) {
        SCOPED_TRACE(key);
        const tExtraData& loaded = level.m_ExtraData.at(key);
        EXPECT_EQ(loaded.Kind, entry.Kind);
        EXPECT_EQ(loaded.Text, entry.Text);
        EXPECT_EQ(loaded.TargetPos, entry.TargetPos);
        EXPECT_EQ(loaded.Param1, entry.Param1);
        EXPECT_EQ(loaded.Param2, entry.Param2);
    }
    // Saving again must give the same bytes, which also covers stored values that the comparisons
    // above leave out.
    EXPECT_EQ(Saved(), bytes);
    EXPECT_TRUE(log.Lines().empty());
}

// Only version 2 stores a unit's key; the stored direction never counts.
TEST_F(LevelFileTest, OtherVersionsHaveShorterUnitRecordsAndTheDirectionIsTakenAnew) {
    // A version 1 record has no key after the type: 4 + 4 * 12 = 52 bytes. The stored direction
    // (9, 9, 9) disagrees with target minus position, (0, 1, 0), and the latter is expected below.
    const std::string record =
        U32(4) + F32(3.5f, 2.5f, 0) + F32(3.5f, 3.5f, 0) + F32(9, 9, 9) + F32(0, 0, 1);
    ASSERT_TRUE(LoadBytes(Header(0, 0, 0, 1) + U32(1) + record + U32(0)));
    ASSERT_EQ(level.m_Units.size(), 1u);
    const CUnit& unit = *level.m_Units.front();
    EXPECT_EQ(unit.m_Type, 4);
    EXPECT_EQ(unit.ExtraDataId, 0);
    EXPECT_EQ(unit.m_Tile, vector3i(3, 2, 1));
    EXPECT_EQ(unit.GetDirection().x, 0.0f);
    EXPECT_EQ(unit.GetDirection().y, 1.0f);
    EXPECT_EQ(unit.GetDirection().z, 0.0f);
    EXPECT_FALSE(unit.m_Moving);
}

// Positions far outside any grid saturate instead of overflowing.
TEST_F(LevelFileTest, TheCellOfALoadedUnitFollowsItsPosition) {
    struct Case {
        float x, y, z;
        vector3i tile;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each coordinate is rounded down and z then gets 1 added, so z = -0.5 becomes -1 and then
    // cell 0. NaN counts as 0, which gives 1 for z. The limit is 2^30 either way, not the integer
    // range: 2147483520 would fit 32 bits but still becomes 1 << 30. For z the 1 is added after
    // limiting, hence -(1 << 30) + 1.
    const Case cases[] = {
        {3.5f, 2.5f, 0.0f, {3, 2, 1}},
        {3.5f, 2.5f, -0.5f, {3, 2, 0}},
        {nan, 1e30f, -1e30f, {0, 1 << 30, -(1 << 30) + 1}},
        {-std::numeric_limits<float>::infinity(), 2147483520.0f, nan, {-(1 << 30), 1 << 30, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        ASSERT_TRUE(LoadBytes(Header(0, 0, 0) + U32(1) + UnitRecord(2, c.x, c.y, c.z) + U32(0)));
        // The front unit is the one from this case, because the load dropped the unit of the case
        // before.
        EXPECT_EQ(level.m_Units.front()->m_Tile, c.tile);
    }
}

TEST_F(LevelFileTest, AnUnknownKindStopsTheLoadKeepingWhatCameBefore) {
    level.Create(1, 1, 1, "");
    level.GetTile(0, 0, 0).Floor = 4;
    Place(7, {0, 0, 1});
    Place(2, {0, 0, 1});
    level.m_ExtraData[1].Text = "kept?";
    std::string bytes = Saved();
    // Header 16, one cell 24, unit count 4 and the first unit 56 put the second record at byte
    // 100; its type is the first four bytes there.
    const size_t secondType = 16 + 24 + 4 + 56;
    bytes.replace(secondType, 4, U32(14));

    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Failed to create unit 14\n"});
    ASSERT_EQ(level.m_Units.size(), 1u);
    EXPECT_EQ(level.m_Units.front()->m_Type, 7);
    EXPECT_EQ(level.m_Diamonds, 1);
    // The entries follow the units in the file, so a load that stops at a unit never reaches them.
    EXPECT_TRUE(level.m_ExtraData.empty());
    EXPECT_EQ(level.GetTile(0, 0, 0).Floor, 4);
}

// The editor's new levels come from files that do not exist yet.
TEST_F(LevelFileTest, AFileWithoutBytesIsALevelWithoutCells) {
    // Gives the level something to lose: even a load that finds no bytes has to discard the old
    // contents.
    Place(2, {1, 1, 1});
    EXPECT_TRUE(LoadBytes(""));
    EXPECT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{0, 0, 0}));
    EXPECT_TRUE(level.m_Units.empty());
    EXPECT_TRUE(log.Lines().empty());
}

// Whatever byte the file ends at, only the whole file loads; each cut gives
// the line of the part it ends in and keeps the records before it.
TEST_F(LevelFileTest, AFileCutAnywhereIsRefused) {
    level.Create(1, 1, 2, "");
    level.GetTile(0, 0, 0).Floor = 4;
    Place(7, {0, 0, 1});
    Place(1, {0, 0, 1});
    level.m_ExtraData[3] = tExtraData{1, "hint", {0, 0, 1}, 2, 3};
    const std::string bytes = Saved();
    // Where each part starts: cells at 16, the unit count at 64, unit records at 68 and the entry
    // count at 180. The one entry takes 4 + 4 + 8 + 12 + 8 = 36 bytes after its count, so the file
    // is 220 bytes long.
    constexpr size_t kCells = 16, kUnits = kCells + 2 * 24, kRecords = kUnits + 4;
    constexpr size_t kEntries = kRecords + 2 * 56;
    ASSERT_EQ(bytes.size(), kEntries + 4 + 4 + 4 + 8 + 12 + 8);
    quarnel::test::WriteFuzzSeed("level_load", "cut-in-second-unit",
                                 bytes.substr(0, kRecords + 56 + 30));

    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        log.Clear();
        // No bytes at all count as whole too, since an empty file loads as a level without cells.
        const bool whole = cut == 0 || cut == bytes.size();
        EXPECT_EQ(LoadBytes(bytes.substr(0, cut)), whole);
        // Only complete records count: a cut at 123 leaves 55 / 56 = 0 units, one at 124 leaves 1,
        // and from 180 on both are there.
        const size_t units = cut < kRecords ? 0 : std::min<size_t>((cut - kRecords) / 56, 2);
        EXPECT_EQ(level.m_Units.size(), units);
        // The first unit has type 7 and is counted as soon as it is complete; the second, of type
        // 1, adds nothing.
        EXPECT_EQ(level.m_Diamonds, units > 0 ? 1 : 0);
        EXPECT_EQ(level.m_ExtraData.size(), cut == bytes.size() ? 1u : 0u);
        std::string line;
        // A cut exactly on a boundary belongs to the part that would start there: at 64 the cells
        // are complete but the unit count is missing, which is reported as a unit cut short.
        if (cut > 0 && cut < kCells) {
            line = "CLevel::Load Header cut short\n";
        } else if (cut >= kCells && cut < kUnits) {
            line = "CLevel::Load Cells cut short\n";
        } else if (cut >= kUnits && cut < kEntries) {
            line = "CLevel::Load Unit cut short\n";
        } else if (cut >= kEntries && cut < bytes.size()) {
            line = "CLevel::Load Extra data cut short\n";
        }
        EXPECT_EQ(log.Lines(),
                  line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
        // In a shorter file the cells are not complete, so there is no cell to ask for.
        if (cut >= kUnits) {
            EXPECT_EQ(level.GetTile(0, 0, 0).Floor, 4);
        }
    }
}

// A type 0 that is in the file names no unit; one that is missing is a cut.
TEST_F(LevelFileTest, ATypeZeroInTheFileIsNoCut) {
    // The record is complete, so the line must name the type and not report a cut.
    EXPECT_FALSE(LoadBytes(Header(0, 0, 0) + U32(1) + UnitRecord(0, 0.5f, 0.5f, 0) + U32(0)));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Failed to create unit 0\n"});
}

TEST_F(LevelFileTest, AFileThatCannotBeOpenedGivesAnEmptyLevel) {
    const quarnel::test::TempDir dir;
    VQ::IO::FileStream missing(dir.File("level1.dat").c_str(), 1);
    // Makes sure the load below really gets a stream that never opened; the folder is new and
    // nothing was written to it.
    ASSERT_FALSE(missing.IsOpen());
    Place(2, {1, 1, 1});
    EXPECT_TRUE(level.Load(missing));
    EXPECT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{0, 0, 0}));
    EXPECT_TRUE(level.m_Units.empty());
}

TEST_F(LevelFileTest, ALevelFileWrittenToDiskLoadsBack) {
    const quarnel::test::TempDir dir;
    const std::string path = dir.File("level1.dat");
    level.GetTile(3, 2, 1).Floor = 13;
    Place(1, {3, 2, 2});
    level.m_ExtraData[1].Text = "HELLO";
    const std::string bytes = Saved();
    {
        // The block ends the output stream's life before the file is read back, so that no written
        // bytes are still held by it.
        VQ::IO::FileStream out(path.c_str(), 2);
        level.Save(out);
    }
    EXPECT_EQ(quarnel::test::ReadFileBytes(path), bytes);
    level.Clear();
    VQ::IO::FileStream in(path.c_str(), 1);
    ASSERT_TRUE(level.Load(in));
    EXPECT_EQ(Saved(), bytes);
}

// Both entries have key 5 and the count says 2, so both must be read while only one stays, with
// the kind and text of the second.
TEST_F(LevelFileTest, ALaterEntryUnderTheSameKeyWins) {
    const std::string entry1 = U32(5) + U32(1) + U32(1) + "a" + F32(0, 0, 0) + U32(0) + U32(0);
    const std::string entry2 = U32(5) + U32(2) + U32(1) + "b" + F32(0, 0, 0) + U32(0) + U32(0);
    EXPECT_TRUE(LoadBytes(Header(0, 0, 0) + U32(0) + U32(2) + entry1 + entry2));
    ASSERT_EQ(level.m_ExtraData.size(), 1u);
    EXPECT_EQ(level.m_ExtraData[5].Kind, 2);
    EXPECT_EQ(level.m_ExtraData[5].Text, "b");
}

// Each gives false and one line; none may crash, hang or reserve what the
// file claims.
TEST_F(LevelFileTest, HostileFilesAreRefused) {
    const std::string entry = U32(1) + U32(0) + U32(2) + "hi" + F32(0, 0, 0) + U32(0) + U32(0);
    const std::string empty = Header(0, 0, 0);
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
        // How many complete records stay in the level after the refusal.
        size_t units;
        size_t entries;
    };
    // Sizes chosen to break careless arithmetic: 65536 * 65536 * 2 is 2^33, which is 0 in 32 bits,
    // and a text starting at byte 36 with length 0xFFFFFFF0 would seem to end at byte 20. The
    // complete entry is 34 bytes, so its first 30 lack just the last parameter. In the last case
    // one whole record precedes the cut, so one unit stays.
    const Case cases[] = {
        {"all extents 0xFFFFFFFF", Header(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF),
         "CLevel::Load Invalid size 4294967295 x 4294967295 x 4294967295", 0, 0},
        {"65536 x 65536 x 2", Header(65536, 65536, 2) + std::string(1000, '\0'),
         "CLevel::Load Invalid size 65536 x 65536 x 2", 0, 0},
        {"cells cut short", Header(20, 20, 4) + std::string(10, '\0'),
         "CLevel::Load Cells cut short", 0, 0},
        {"text longer than the file",
         empty + U32(0) + U32(1) + U32(1) + U32(0) + U32(0xFFFFFFF0) + "abc",
         "CLevel::Load Extra data cut short", 0, 0},
        {"entry count with nothing after it", empty + U32(0) + U32(0xFFFFFFFF),
         "CLevel::Load Extra data cut short", 0, 0},
        {"complete entry before a cut one", empty + U32(0) + U32(2) + entry + entry.substr(0, 30),
         "CLevel::Load Extra data cut short", 0, 1},
        {"file ending inside the first unit",
         empty + U32(2) + UnitRecord(2, 0.5f, 0.5f, 0).substr(0, 30), "CLevel::Load Unit cut short",
         0, 0},
        {"unit count larger than the records", empty + U32(0xFFFFFFFF) + UnitRecord(2, 0, 0, 0),
         "CLevel::Load Unit cut short", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        EXPECT_FALSE(LoadBytes(c.bytes));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line + "\n"});
        EXPECT_EQ(level.m_Units.size(), c.units);
        EXPECT_EQ(level.m_ExtraData.size(), c.entries);
        // These loads stop before the cells are complete and must leave no grid behind. The other
        // cases have extents of 0 in their own header, so checking them would show nothing.
        if (c.line.find("Invalid size") != std::string::npos ||
            c.line.find("Cells") != std::string::npos) {
            EXPECT_EQ((std::array{level.Width(), level.Height(), level.Depth()}),
                      (std::array{0, 0, 0}));
        }
    }
}

} // namespace
