/*
 * Checks where slimes, bees and pushed stones go when something blocks their way. The tests set
 * walls and floors cell by cell, place a unit, advance the level and then read the unit's tile,
 * last step and moving flag. A unit in layer z stands on the floor of layer z - 1, so floors are
 * laid one layer below the units.
 */
#include "LevelFixture.h"

namespace {

TEST_F(LevelTest, ASlimeReversesAtAWallAndWalksBack) {
    LayFloor();
    // This wall closes the border between cells 4 and 5. The slime sets out towards -x, turns at 5
    // and is back at 6, still walking, when the run ends.
    level.GetTile(4, 1, 1).WallPlusX = 4;
    CUnit* slime = Place(10, {6, 1, 1});
    Run(44);
    EXPECT_EQ(slime->m_LastStep, vector3i(1, 0, 0));
    EXPECT_TRUE(slime->m_Moving);
    EXPECT_EQ(slime->m_Tile, vector3i(6, 1, 1));
}

TEST_F(LevelTest, ASlimeBoxedInReversesEveryUpdate) {
    LayFloor();
    level.GetTile(4, 1, 1).WallPlusX = 4;
    level.GetTile(6, 1, 1).WallMinusX = 4;
    CUnit* slime = Place(10, {5, 1, 1});
    // The slime starts out facing -x, so the first reversal gives +1.
    for (const int x : {1, -1, 1}) {
        level.Update(0.05f);
        EXPECT_EQ(slime->m_LastStep, vector3i(x, 0, 0));
        EXPECT_EQ(slime->m_Tile, vector3i(5, 1, 1));
    }
}

// A bee arriving heading -x tries -y, -x, +y and last +x. Only after the
// way back does it skip the arrival handling, so it does not fall into
// the floorless cell it arrived in.
TEST_F(LevelTest, ABeeTurnsOnArrivalTryingTheSideFirst) {
    struct Case {
        int blocked;
        vector3i heading;
        bool moving;
    };
    const Case cases[] = {
        {0, {0, -1, 0}, true}, {1, {-1, 0, 0}, true}, {2, {0, 1, 0}, true},
        {3, {1, 0, 0}, true},  {4, {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        level.Clear();
        LayFloor();
        level.GetTile(4, 5, 0).Floor = -1;
        level.GetTile(4, 5, 3).Floor = 0;
        CUnit* bee = Place(6, {5, 5, 1});
        ASSERT_TRUE(bee->TryMove(-1, 0, 0));
        // The walls are in the order the bee tries the sides, so a count closes its preferred ones
        // first. They are raised after TryMove because the last one stands across the border it
        // enters by.
        int32_t* walls[] = {&level.GetTile(4, 4, 1).WallPlusY, &level.GetTile(3, 5, 1).WallPlusX,
                            &level.GetTile(4, 6, 1).WallMinusY, &level.GetTile(5, 5, 1).WallMinusX};
        for (int i = 0; i < c.blocked; ++i) {
            *walls[i] = 4;
        }
        level.Update(0.4f);
        EXPECT_EQ(bee->m_LastStep, c.heading);
        EXPECT_EQ(bee->m_Moving, c.moving);
        if (!c.moving) {
            EXPECT_EQ(bee->m_Tile, vector3i(4, 5, 1));
        }
    }
}

TEST_F(LevelTest, APushedStoneRollsOnUntilBlockedAndFallsWhereItCan) {
    struct Case {
        const char* what;
        bool gap;
        vector3i rest;
    };
    for (const Case c : {Case{"wall", false, {7, 1, 2}}, Case{"gap", true, {6, 1, 1}}}) {
        SCOPED_TRACE(c.what);
        level.Clear();
        LayFloor(0);
        LayFloor(1);
        // This wall stops the stone at 7. With the floor under cell 6 gone it drops there instead
        // and rests one layer lower, on the floor of layer 0.
        level.GetTile(8, 1, 2).WallMinusX = 4;
        if (c.gap) {
            level.GetTile(6, 1, 1).Floor = -1;
        }
        CUnit* player = Place(1, {2, 1, 2});
        CUnit* stone = Place(8, {3, 1, 2});
        ASSERT_TRUE(player->TryMove(1, 0, 0));
        EXPECT_TRUE(stone->m_Moving);
        Run(60);
        EXPECT_EQ(stone->m_Tile, c.rest);
        EXPECT_FALSE(stone->m_Moving);
        EXPECT_EQ(stone->m_LastStep, vector3i(0, 0, 0));
        EXPECT_EQ(player->m_Tile, vector3i(3, 1, 2));
    }
}

} // namespace
