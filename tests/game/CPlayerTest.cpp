/*
 * Checks the player's own rules: picking up items, jumping, reading texts, being hurt and pushing.
 * The fixture lays a floor and places the player in (1, 1, 1), and the tests then start a step or
 * jump and run updates until it ends. Effects of an arrival show only after those updates, in the
 * inventory, the unit list or the log.
 */
#include "LevelFixture.h"

#include "game/CPlayer.h"
#include "game/CSpikeTrap.h"

namespace {

class PlayerTest : public LevelTest {
protected:
    PlayerTest() {
        LayFloor();
        player = static_cast<CPlayer*>(Place(1, {1, 1, 1}));
    }
    // One cell along +x, until the player has arrived.
    void WalkRight() {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(player->TryMove(1, 0, 0));
        Run(4);
    }
    // The level owns the player, and Clear deletes it. A test that clears the level has to point
    // this at a new player before using it again.
    CPlayer* player;
};

TEST_F(PlayerTest, ASecondItemOfAHeldTypeAddsNothing) {
    Place(9, {2, 1, 1});
    Place(9, {3, 1, 1});
    WalkRight();
    WalkRight();
    EXPECT_EQ(player->m_Inventory, (std::set<int32_t>{9}));
    EXPECT_TRUE(player->HasItem(9));
    EXPECT_EQ(player->m_InventoryCursor, -1);
    // Both items are gone from the level, although the second added nothing to the set.
    EXPECT_EQ(level.m_Units, (std::list<CUnit*>{player}));
}

// The diamond is deleted at once; the rest of the update must pass it by
// whether it came before or after the player in the list.
TEST_F(PlayerTest, CollectingTheLastDiamondRemovesItWhereverItStandsInTheList) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        level.Clear();
        LayFloor();
        // CreateUnit does not put the unit on the level's list, so the test can build the list in
        // either order itself.
        CUnit* diamond = CreateUnit(7);
        diamond->SetTile({2, 1, 1});
        player = static_cast<CPlayer*>(CreateUnit(1));
        player->SetTile({1, 1, 1});
        level.m_Units =
            before ? std::list<CUnit*>{diamond, player} : std::list<CUnit*>{player, diamond};
        CUnit* after = Place(2, {7, 7, 1});
        level.m_Diamonds = 1;
        WalkRight();
        EXPECT_EQ(level.m_Diamonds, 0);
        EXPECT_EQ(level.m_Units, (std::list<CUnit*>{player, after}));
        EXPECT_TRUE(player->m_Inventory.empty());
    }
}

TEST_F(PlayerTest, AJumpPassesOverItsMiddleCellAndCountsOnlyTheLanding) {
    struct Case {
        const char* what;
        int trapX;
        bool dies;
    };
    for (const Case c :
         {Case{"trap in the middle", 2, false}, Case{"trap at the landing", 3, true}}) {
        SCOPED_TRACE(c.what);
        level.Clear();
        log.Clear();
        LayFloor();
        player = static_cast<CPlayer*>(Place(1, {1, 1, 1}));
        player->m_Inventory.insert(9);
        Place(3, {c.trapX, 1, 1});
        // The jump is two steps: up to the middle cell (2, 1, 1) at height 1, then down to (3, 1,
        // 1) at height 0.
        ASSERT_TRUE(player->Jump());
        EXPECT_EQ(player->m_Tile, vector3i(2, 1, 1));
        EXPECT_EQ(player->m_Target.z, 1.0f);
        Run(12);
        EXPECT_EQ(player->m_Tile, vector3i(3, 1, 1));
        EXPECT_FALSE(player->m_Moving);
        EXPECT_EQ(player->GetPositionZ(), 0.0f);
        EXPECT_EQ(Logged("Autsch!"), c.dies);
    }
}

TEST_F(PlayerTest, AJumpNeedsItemNineAndOpenWallsAcrossBothCells) {
    EXPECT_FALSE(player->Jump());
    player->m_Inventory.insert(9);
    // This wall of the landing cell faces the middle cell and stops the jump before it starts.
    // WallPlusY, set further down, lies beside the path and does not count.
    level.GetTile(3, 1, 1).WallMinusX = 3;
    EXPECT_FALSE(player->Jump());
    level.GetTile(3, 1, 1).WallMinusX = -1;
    level.GetTile(3, 1, 1).WallPlusY = 3;
    EXPECT_TRUE(player->Jump());
    EXPECT_FALSE(player->Jump());
}

TEST_F(PlayerTest, AJumpWhoseLandingIsBlockedEndsInTheMiddleCell) {
    player->m_Inventory.insert(9);
    Add(new RecordingUnit(UNIT_BLOCKS), {3, 1, 1});
    // Unlike a wall, a blocking unit at the landing does not stop the take-off. The second step is
    // refused later, and the player stays in the middle cell at height 1.
    ASSERT_TRUE(player->Jump());
    Run(8);
    EXPECT_EQ(player->m_Tile, vector3i(2, 1, 1));
    EXPECT_FALSE(player->m_Moving);
    EXPECT_EQ(player->GetPositionZ(), 1.0f);
}

// The entry's text is data: it reaches the log as it is.
TEST_F(PlayerTest, TheTextOfTheCellUnderTheArrivalIsLoggedAsItIs) {
    // The second text would be read as conversions if it were used as a format string.
    for (const std::string text : {"HELLO", "%s%n"}) {
        log.Clear();
        player->SetTile({1, 1, 1});
        level.GetTile(2, 1, 0).ExtraDataId = 4;
        level.m_ExtraData[4].Text = text;
        WalkRight();
        EXPECT_EQ(log.Lines(), std::vector<std::string>{text + "\n"});
    }
}

TEST_F(PlayerTest, BeesAndSlimeInTouchMakeThePlayerComplainTwicePerUpdate) {
    for (const int type : {6, 10}) {
        log.Clear();
        CUnit* walker = Place(type, {1, 1, 1});
        // With no time passing nobody moves, so the two units stay in the same cell and touch.
        level.Update(0.0f);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Autsch!\n", "Autsch!\n"})) << type;
        level.RemoveUnit(walker);
        delete walker;
    }
}

TEST_F(PlayerTest, TheInventoryCursorWrapsAndIsNoneWithoutItems) {
    player->NextItem();
    EXPECT_EQ(player->m_InventoryCursor, -1);
    player->PrevItem();
    EXPECT_EQ(player->m_InventoryCursor, -1);
    player->m_Inventory = {4, 5, 9};
    for (const int expected : {0, 1, 2, 0}) {
        player->NextItem();
        EXPECT_EQ(player->m_InventoryCursor, expected);
    }
    // Stepping back from index 0 wraps to the last of the three items, index 2.
    player->PrevItem();
    EXPECT_EQ(player->m_InventoryCursor, 2);
}

TEST_F(PlayerTest, ABoxAgainstAWallStaysAndSoDoesThePlayer) {
    CUnit* box = Place(2, {2, 1, 1});
    level.GetTile(3, 1, 1).WallMinusX = 4;
    EXPECT_FALSE(player->TryMove(1, 0, 0));
    EXPECT_FALSE(box->m_Moving);
    EXPECT_EQ(box->m_Tile, vector3i(2, 1, 1));
    EXPECT_EQ(player->m_Tile, vector3i(1, 1, 1));
}

} // namespace
