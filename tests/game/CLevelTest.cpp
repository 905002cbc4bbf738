/*
 * Checks how a level answers questions about steps, climbs, touches, extra data and cell lookups,
 * and what Clear leaves behind. The tests write tile fields and place units directly, then ask the
 * level and compare. CanMove is more than a question: asked for the player, it can start a box
 * moving, so the order of calls matters in the pushing tests. A unit's m_Tile changes when a step
 * starts, while its position follows during later updates, and the lookups go by m_Tile.
 */
#include "LevelFixture.h"

#include "game/CPlayer.h"

#include <array>

namespace {

struct Step {
    int dx, dy;
};
constexpr std::array<Step, 4> kSideSteps = {Step{-1, 0}, Step{1, 0}, Step{0, -1}, Step{0, 1}};

TEST_F(LevelTest, AFreshLevelRefusesEverySidewaysStepUntilTheTargetColumnHasAFloor) {
    RecordingUnit* unit = Add(new RecordingUnit, {5, 5, 1});
    for (const Step s : kSideSteps) {
        EXPECT_FALSE(level.CanMove(unit, s.dx, s.dy, 0)) << s.dx << "," << s.dy;
    }
    // The floor lies in layer 3 while the unit is in layer 1, so a floor elsewhere in the target's
    // column is enough. Column (4, 5) still has none, which is why the step to -x stays refused.
    level.GetTile(6, 5, 3).Floor = 4;
    EXPECT_TRUE(level.CanMove(unit, 1, 0, 0));
    EXPECT_FALSE(level.CanMove(unit, -1, 0, 0));
    EXPECT_FALSE(level.CanMove(nullptr, 1, 0, 0));
}

// Each side step is refused only by the wall of the target that faces the
// mover; the walls of the cell being left never count.
TEST_F(LevelTest, OnlyTheTargetsFacingWallBlocks) {
    LayFloor();
    struct Case {
        Step step;
        // Pointers to members let one loop body set the right wall for each direction. For the
        // step (1, 0) the target is (6, 5, 1) and the facing wall is its WallMinusX.
        int32_t tLevelTile::*facing;
        int32_t tLevelTile::*behind;
    };
    const Case cases[] = {
        {{-1, 0}, &tLevelTile::WallPlusX, &tLevelTile::WallMinusX},
        {{1, 0}, &tLevelTile::WallMinusX, &tLevelTile::WallPlusX},
        {{0, -1}, &tLevelTile::WallPlusY, &tLevelTile::WallMinusY},
        {{0, 1}, &tLevelTile::WallMinusY, &tLevelTile::WallPlusY},
    };
    RecordingUnit* unit = Add(new RecordingUnit, {5, 5, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.dx << "," << c.step.dy);
        tLevelTile& here = level.GetTile(5, 5, 1);
        tLevelTile& target = level.GetTile(5 + c.step.dx, 5 + c.step.dy, 1);
        // The three walls that must not count go up first, and the step has to pass. Only then is
        // the facing wall added, so the refusal can come from nothing else.
        target.*(c.behind) = 4;
        here.*(c.behind) = 4;
        here.*(c.facing) = 4;
        EXPECT_TRUE(level.CanMove(unit, c.step.dx, c.step.dy, 0));
        target.*(c.facing) = 4;
        EXPECT_FALSE(level.CanMove(unit, c.step.dx, c.step.dy, 0));
        // The centre cell serves all four directions, so both tiles go back to their defaults.
        // Floor is then set to 0, because a default tile brings no floor.
        here = target = tLevelTile();
        target.Floor = here.Floor = 0;
    }
}

TEST_F(LevelTest, DownwardStepsNeedAnOpenOrSeeThroughFloor) {
    RecordingUnit* unit = Add(new RecordingUnit, {5, 5, 2});
    // The floor under a unit in layer 2 is stored in the tile of layer 1. Of these values -1 and 2
    // let the unit down, while 0, 3 and 13 hold it.
    for (const int32_t floor : {-1, 0, 2, 3, 13}) {
        level.GetTile(5, 5, 1).Floor = floor;
        EXPECT_EQ(level.CanMove(unit, 0, 0, -1), floor == -1 || floor == 2) << floor;
    }
}

TEST_F(LevelTest, OnlyUnitsThatBlockHinderAStep) {
    LayFloor();
    RecordingUnit* unit = Add(new RecordingUnit, {5, 5, 1});
    for (const int type : {3, 4, 6, 10, 11, 12}) {
        CUnit* other = Place(type, {6, 5, 1});
        EXPECT_TRUE(level.CanMove(unit, 1, 0, 0)) << type;
        // RemoveUnit only takes the unit off the list, so the test deletes it. Doing it in this
        // order keeps a dangling pointer out of m_Units.
        level.RemoveUnit(other);
        delete other;
    }
    Place(2, {6, 5, 1});
    EXPECT_FALSE(level.CanMove(unit, 1, 0, 0));
}

TEST_F(LevelTest, ThePlayerPushesABoxOnlyWhenItCanMoveOn) {
    LayFloor();
    CUnit* player = Place(1, {3, 3, 1});
    CUnit* first = Place(2, {4, 3, 1});
    // The question itself sets the box going: its m_Tile is (5, 3, 1) at once, while the player
    // has not started to move.
    EXPECT_TRUE(level.CanMove(player, 1, 0, 0));
    EXPECT_TRUE(first->m_Moving);
    EXPECT_EQ(first->m_Tile, vector3i(5, 3, 1));
    EXPECT_FALSE(player->m_Moving);

    Run(4);
    CUnit* second = Place(2, {6, 3, 1});
    // This puts the player directly behind the first box, with the second box in (6, 3, 1)
    // blocking the push. A refused push must leave both boxes at rest.
    player->SetTile({4, 3, 1});
    EXPECT_FALSE(level.CanMove(player, 1, 0, 0));
    EXPECT_FALSE(first->m_Moving);
    EXPECT_FALSE(second->m_Moving);
    EXPECT_EQ(first->m_Tile, vector3i(5, 3, 1));
}

TEST_F(LevelTest, OnlyThePlayerPushes) {
    LayFloor();
    RecordingUnit* mover = Add(new RecordingUnit, {3, 3, 1});
    CUnit* box = Place(2, {4, 3, 1});
    EXPECT_FALSE(level.CanMove(mover, 1, 0, 0));
    EXPECT_FALSE(box->m_Moving);
}

// A stone rolling into the cell ahead cannot be pushed on; the player must
// not enter the cell it is arriving in.
TEST_F(LevelTest, PushingAUnitStillUnderWayIsRefused) {
    LayFloor();
    CUnit* player = Place(1, {3, 3, 1});
    CUnit* stone = Place(8, {5, 3, 1});
    ASSERT_TRUE(stone->TryMove(-1, 0, 0));
    EXPECT_FALSE(level.CanMove(player, 1, 0, 0));
    EXPECT_FALSE(player->TryMove(1, 0, 0));
    EXPECT_EQ(player->m_Tile, vector3i(3, 3, 1));
    EXPECT_EQ(stone->m_Tile, vector3i(4, 3, 1));
}

TEST_F(LevelTest, OnlyThePlayerClimbsAtAWallOfEight) {
    LayFloor();
    CUnit* player = Place(1, {3, 3, 1});
    CUnit* box = Place(2, {3, 5, 1});
    level.GetTile(4, 3, 1).WallMinusX = 8;
    // The box gets the same wall in its own row, so its refusal depends on the kind of unit and
    // not on the tiles.
    level.GetTile(4, 5, 1).WallMinusX = 8;
    EXPECT_TRUE(level.CanClimb(player, 1, 0, 0));
    EXPECT_FALSE(level.CanClimb(player, -1, 0, 0));
    EXPECT_FALSE(level.CanClimb(box, 1, 0, 0));

    // TryMove turns the climb into one diagonal step from layer 1 to layer 2. Layer 1 lies at
    // height 0, so the target height is 1.
    ASSERT_TRUE(player->TryMove(1, 0, 0));
    EXPECT_EQ(player->m_Tile, vector3i(4, 3, 2));
    EXPECT_EQ(player->m_LastStep, vector3i(1, 0, 1));
    EXPECT_EQ(player->m_Target.z, 1.0f);
    EXPECT_FALSE(box->TryMove(1, 0, 0));
}

TEST_F(LevelTest, OverlappingUnitsTouchTwiceEachPerUpdate) {
    struct Case {
        float gap;
        int touches;
    };
    for (const Case c : {Case{0.25f, 2}, Case{0.5f, 0}}) {
        SCOPED_TRACE(c.gap);
        level.Clear();
        RecordingUnit* a = Add(new RecordingUnit(0x17), {2, 2, 1});
        RecordingUnit* b = Add(new RecordingUnit(0x17), {2, 2, 1});
        b->Move(c.gap, 0.0f, 0.0f);
        level.Update(0.05f);
        EXPECT_EQ(a->Count(CUnit::kTouched), c.touches);
        EXPECT_EQ(b->Count(CUnit::kTouched), c.touches);
        // The loop covers everything the unit has seen, so an event that names another unit, or
        // none, fails too.
        for (const RecordingUnit::Seen& s : a->seen) {
            EXPECT_EQ(s.other, b);
        }
    }
}

TEST_F(LevelTest, NewExtraDataKeysFillTheFirstGap) {
    EXPECT_EQ(level.NewExtraDataId(), 1);
    // NewExtraDataId also inserts the entry it names, so the key 1 from the line above has to go.
    // With 1, 2 and 4 present it then returns 3 and the map grows to four entries.
    level.m_ExtraData.clear();
    for (const int key : {1, 2, 4}) {
        level.m_ExtraData[key].Kind = key;
    }
    EXPECT_EQ(level.NewExtraDataId(), 3);
    EXPECT_EQ(level.m_ExtraData.size(), 4u);
    EXPECT_EQ(level.m_ExtraData[3].Kind, 0);
    level.RemoveExtraData(3);
    level.RemoveExtraData(99);
    EXPECT_EQ(level.m_ExtraData.size(), 3u);
}

TEST_F(LevelTest, ExtraDataOfACellIsHiddenByAUnitStandingThereEvenWithoutAKey) {
    level.m_ExtraData[5].Text = "cell";
    level.m_ExtraData[6].Text = "unit";
    level.GetTile(1, 1, 1).ExtraDataId = 5;
    EXPECT_EQ(level.ExtraDataAt(1, 1, 1)->Text, "cell");
    CUnit* unit = Place(2, {1, 1, 1});
    EXPECT_EQ(level.ExtraDataAt(1, 1, 1), nullptr);
    unit->ExtraDataId = 6;
    EXPECT_EQ(level.ExtraDataAt(1, 1, 1)->Text, "unit");
}

TEST_F(LevelTest, LookupsTakeTheFirstUnitInListOrderByCell) {
    CUnit* first = Place(2, {1, 1, 1});
    CUnit* second = Place(4, {1, 1, 1});
    // Move shifts the position from x 1.5 to 6.5 but leaves m_Tile alone, so the unit is still
    // found in (1, 1, 1) and not in (6, 1, 1).
    first->Move(5.0f, 0.0f, 0.0f);
    EXPECT_EQ(level.UnitAt(1, 1, 1), first);
    EXPECT_EQ(level.OtherUnitAt(1, 1, 1, first), second);
    EXPECT_EQ(level.UnitAt(6, 1, 1), nullptr);
    // With the unit listed twice, RemoveUnit must drop both entries, or the delete below would
    // leave a dangling one.
    level.m_Units.push_back(first);
    level.RemoveUnit(first);
    EXPECT_EQ(level.m_Units.size(), 1u);
    delete first;
}

TEST_F(LevelTest, ClearDeletesTheUnitsAndRestoresTheStartingGrid) {
    level.Create(3, 3, 3, "");
    Place(7, {1, 1, 1});
    level.m_Diamonds = 1;
    level.m_ExtraData[1].Text = "x";
    level.Clear();
    EXPECT_TRUE(level.m_Units.empty());
    EXPECT_TRUE(level.m_ExtraData.empty());
    EXPECT_EQ(level.m_Diamonds, 0);
    EXPECT_EQ((std::array{level.Width(), level.Height(), level.Depth()}), (std::array{20, 20, 4}));
    EXPECT_EQ(level.GetTile(0, 0, 0), tLevelTile());
}

} // namespace
