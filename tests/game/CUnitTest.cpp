/*
 * Checks how units move and what happens when they leave or reach a cell, then what CreateUnit
 * makes for each type number. TryMove starts a step and sets m_Tile at once; updates then glide
 * the position to the target, and the arrival brings on falls, teleports, slides, plates and
 * deaths. Most tests therefore set up tiles, start one step, run just enough updates and look at
 * tile, position and flags. The floor a unit stands on is stored in the tile one layer below it,
 * so units in layer 1 react to tiles in layer 0.
 */
#include "LevelFixture.h"

#include "game/CBee.h"
#include "game/CBox.h"
#include "game/CFire.h"
#include "game/CForceField.h"
#include "game/CPickUp.h"
#include "game/CPlayer.h"
#include "game/CRollingStone.h"
#include "game/CSlimey.h"
#include "game/CSpikeTrap.h"

#include <array>
#include <cmath>
#include <memory>
#include <typeinfo>

namespace {

// The comparison is exact on purpose: a unit that has arrived must sit on the target itself, not
// merely near it.
void ExpectAt(const CUnit& unit, float x, float y, float z) {
    EXPECT_EQ(unit.GetPositionX(), x);
    EXPECT_EQ(unit.GetPositionY(), y);
    EXPECT_EQ(unit.GetPositionZ(), z);
}

TEST_F(LevelTest, AStepGlidesAtTheUnitsSpeedAndEndsExactlyOnTheTarget) {
    LayFloor();
    RecordingUnit* unit = Add(new RecordingUnit, {0, 0, 1});
    // Kept for the end of the test, where it shows that a plain step does not turn the direction.
    const vector3 direction = unit->GetDirection();
    ASSERT_TRUE(unit->TryMove(1, 0, 0));
    ASSERT_EQ(unit->seen.size(), 1u);
    EXPECT_EQ(unit->seen[0].code, CUnit::kMoveStarted);
    // The event is sent before the cell changes: the unit still sees itself in (0, 0, 1), while
    // after the call m_Tile is already (1, 0, 1).
    EXPECT_EQ(unit->seen[0].tile, vector3i(0, 0, 1));
    EXPECT_EQ(unit->m_Tile, vector3i(1, 0, 1));

    // A unit under way refuses a second step and sends no further event, so the running step is
    // not disturbed.
    EXPECT_FALSE(unit->TryMove(0, 1, 0));
    EXPECT_EQ(unit->seen.size(), 1u);

    // Cell centres lie at half units. Speed 5 for 0.1 seconds gives 0.5, so x goes from 0.5 to
    // 1.0, and the second update brings it to the centre at 1.5.
    level.Update(0.1f);
    ExpectAt(*unit, 1.0f, 0.5f, 0.0f);
    EXPECT_TRUE(unit->m_Moving);
    EXPECT_EQ(unit->Count(CUnit::kArrived), 0);

    level.Update(0.1f);
    ExpectAt(*unit, 1.5f, 0.5f, 0.0f);
    EXPECT_FALSE(unit->m_Moving);
    EXPECT_EQ(unit->Count(CUnit::kArrived), 1);
    EXPECT_EQ(unit->GetDirection().x, direction.x);
    EXPECT_EQ(unit->GetDirection().y, direction.y);
    EXPECT_EQ(unit->GetDirection().z, direction.z);
}

TEST_F(LevelTest, AFallLeavesNoFacing) {
    RecordingUnit* unit = Add(new RecordingUnit, {2, 2, 2});
    // This floor ends the fall in layer 1. Without it the unit would go on falling, as the next
    // test shows.
    level.GetTile(2, 2, 0).Floor = 0;
    ASSERT_TRUE(unit->TryMove(0, 0, -1));
    // Facing keeps only the sideways part of a step, which is zero here, while m_LastStep keeps
    // the -1 in z.
    EXPECT_EQ(unit->m_Facing, vector3i(0, 0, 0));
    EXPECT_EQ(unit->m_LastStep, vector3i(0, 0, -1));
    EXPECT_EQ(unit->m_Target.z, 0.0f);
    Run(5);
    EXPECT_EQ(unit->m_Tile, vector3i(2, 2, 1));
    EXPECT_FALSE(unit->m_Moving);
}

TEST_F(LevelTest, WithoutAFloorUnitsFallOnBelowTheGrid) {
    RecordingUnit* unit = Add(new RecordingUnit, {2, 2, 1});
    ASSERT_TRUE(unit->TryMove(0, 0, -1));
    Run(20);
    EXPECT_TRUE(unit->m_Moving);
    // Tiles start at layer 0, so the fall has left the grid and neither stops nor fails there.
    EXPECT_LT(unit->m_Tile.z, -2);
}

TEST_F(LevelTest, TheUnitAboveTheCellLeftFallsIntoIt) {
    LayFloor();
    CUnit* below = Place(2, {2, 2, 1});
    CUnit* above = Place(2, {2, 2, 2});
    ASSERT_TRUE(below->TryMove(1, 0, 0));
    // The lower box needs these updates to arrive. By then the upper one is already falling, with
    // m_Tile set to the cell that was left.
    Run(4);
    EXPECT_TRUE(above->m_Moving);
    EXPECT_EQ(above->m_Tile, vector3i(2, 2, 1));
}

// Teleporters in (1, 1, 0) and (5, 1, 0): a unit arriving on the first is
// put on the second and steps on in the direction it came with.
TEST_F(LevelTest, ATeleporterSendsTheUnitOnFromTheOtherTeleporter) {
    for (const bool wayOut : {true, false}) {
        SCOPED_TRACE(wayOut);
        level.Clear();
        log.Clear();
        LayFloor();
        level.GetTile(1, 1, 0).Floor = 13;
        level.GetTile(5, 1, 0).Floor = 13;
        if (!wayOut) {
            // This wall blocks the step from the second teleporter to (6, 1, 1). The box then
            // stays on the first teleporter, and nothing is logged.
            level.GetTile(6, 1, 1).WallMinusX = 4;
        }
        CUnit* box = Place(2, {0, 1, 1});
        ASSERT_TRUE(box->TryMove(1, 0, 0));
        // One update is enough: 5 times 0.2 covers the whole cell, and the teleport happens within
        // the same call.
        level.Update(0.2f);
        if (wayOut) {
            ExpectAt(*box, 5.5f, 1.5f, 0.0f);
            // The position is that of the second teleporter, but m_Tile is one cell further,
            // because the next step has already begun.
            EXPECT_EQ(box->m_Tile, vector3i(6, 1, 1));
            EXPECT_TRUE(box->m_Moving);
            EXPECT_EQ(log.Lines(), std::vector<std::string>{"Teleporting to 5,1,1\n"});
        } else {
            ExpectAt(*box, 1.5f, 1.5f, 0.0f);
            EXPECT_EQ(box->m_Tile, vector3i(1, 1, 1));
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(LevelTest, FallingOntoATeleporterNeverTeleports) {
    LayFloor();
    level.GetTile(1, 1, 0).Floor = 13;
    level.GetTile(5, 1, 0).Floor = 13;
    CUnit* box = Place(2, {1, 1, 2});
    // The teleporters are the same as in the test above; only the downward arrival differs, and it
    // leaves the box in (1, 1, 1).
    ASSERT_TRUE(box->TryMove(0, 0, -1));
    Run(5);
    EXPECT_EQ(box->m_Tile, vector3i(1, 1, 1));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LevelTest, ThePlayerSlidesOverSlideFloorsUnlessHoldingItemFour) {
    for (const bool holding : {false, true}) {
        SCOPED_TRACE(holding);
        level.Clear();
        LayFloor();
        for (int x = 1; x <= 3; ++x) {
            level.GetTile(x, 0, 0).Floor = 3;
        }
        auto* player = static_cast<CPlayer*>(Place(1, {0, 0, 1}));
        if (holding) {
            player->m_Inventory.insert(4);
        }
        ASSERT_TRUE(player->TryMove(1, 0, 0));
        Run(20);
        // Cells 1 to 3 slide, so the player comes to rest on the first ordinary cell, x = 4.
        // Holding item 4 it stops where its own step ended, at x = 1.
        EXPECT_EQ(player->m_Tile, vector3i(holding ? 1 : 4, 0, 1));
        EXPECT_FALSE(player->m_Moving);
    }
}

// Units that press plates lower every trap on arrival and raise them again
// when leaving; others leave plate and traps alone.
TEST_F(LevelTest, PlatesLowerAndRaiseEveryTrap) {
    struct Case {
        int type;
        bool presses;
    };
    for (const Case c : {Case{2, true}, Case{1, true}, Case{6, false}}) {
        SCOPED_TRACE(c.type);
        level.Clear();
        LayFloor();
        level.GetTile(2, 0, 0).Floor = 5;
        // Both traps stand far from the plate, because a plate reaches traps by their kind and not
        // by their distance.
        auto* trap1 = static_cast<CSpikeTrap*>(Place(3, {9, 9, 1}));
        auto* trap2 = static_cast<CSpikeTrap*>(Place(3, {8, 9, 1}));
        CUnit* unit = Place(c.type, {1, 0, 1});
        ASSERT_TRUE(unit->TryMove(1, 0, 0));
        level.Update(0.2f);
        EXPECT_EQ(level.GetTile(2, 0, 0).Floor, c.presses ? 6 : 5);
        for (const CSpikeTrap* trap : {trap1, trap2}) {
            EXPECT_EQ(trap->m_Raised, !c.presses);
            // Lowering a trap takes its deadly flag away, and raising it gives the flag back, so
            // m_Raised and m_Flags must change together.
            EXPECT_EQ(trap->m_Flags, c.presses ? 0u : UNIT_DEADLY);
        }
        if (c.presses) {
            // The plate comes up and the traps rise as soon as the step starts, so no update is
            // needed before the checks.
            ASSERT_TRUE(unit->TryMove(0, 1, 0));
            EXPECT_EQ(level.GetTile(2, 0, 0).Floor, 5);
            EXPECT_TRUE(trap1->m_Raised && trap2->m_Raised);
            EXPECT_EQ(trap1->m_Flags, UNIT_DEADLY);
        }
    }
}

// A stone that stops on a plate presses it; rolled off again it lets the
// plate up but leaves the traps lowered.
TEST_F(LevelTest, AStoneRollingOffAPlateLeavesTheTrapsLowered) {
    LayFloor();
    level.GetTile(2, 0, 0).Floor = 5;
    // The wall stops the stone on the plate; otherwise it would roll on past it.
    level.GetTile(3, 0, 1).WallMinusX = 4;
    auto* trap = static_cast<CSpikeTrap*>(Place(3, {9, 9, 1}));
    CUnit* stone = Place(8, {1, 0, 1});
    ASSERT_TRUE(stone->TryMove(1, 0, 0));
    Run(4);
    EXPECT_FALSE(stone->m_Moving);
    // A stone that has stopped forgets its last step, so no direction is left to roll on in.
    EXPECT_EQ(stone->m_LastStep, vector3i(0, 0, 0));
    EXPECT_EQ(level.GetTile(2, 0, 0).Floor, 6);
    EXPECT_FALSE(trap->m_Raised);

    ASSERT_TRUE(stone->TryMove(0, 1, 0));
    EXPECT_EQ(level.GetTile(2, 0, 0).Floor, 5);
    EXPECT_FALSE(trap->m_Raised);
}

// One row of the table below. An item of 0 means the player holds none, and raised matters only
// for traps.
struct DeathCase {
    const char* what;
    int type;
    bool raised;
    int item;
    bool dies;
};

TEST_F(LevelTest, ThePlayerDiesInTheCellOfARaisedTrapOrOfFireWithoutItemFive) {
    const DeathCase cases[] = {
        {"raised trap", 3, true, 0, true},
        {"lowered trap", 3, false, 0, false},
        {"fire", 11, true, 0, true},
        {"fire with item 5", 11, true, 5, false},
        {"trap with item 5", 3, true, 5, true},
    };
    for (const DeathCase& c : cases) {
        SCOPED_TRACE(c.what);
        level.Clear();
        log.Clear();
        LayFloor();
        auto* player = static_cast<CPlayer*>(Place(1, {1, 1, 1}));
        if (c.item) {
            player->m_Inventory.insert(c.item);
        }
        CUnit* deadly = Place(c.type, {2, 1, 1});
        // For fire the cast gives null, and the raised column is skipped.
        if (auto* trap = dynamic_cast<CSpikeTrap*>(deadly)) {
            trap->SetRaised(c.raised);
        }
        CUnit* bystander = Place(2, {7, 7, 1});
        // Created before the step so that it is there when the player dies.
        ChangeStateRequests requests;
        ASSERT_TRUE(player->TryMove(1, 0, 0));
        Run(4);
        EXPECT_EQ(Logged("Autsch!"), c.dies);
        // Death takes nobody off the list: the player is still in front and the bystander at the
        // back, so the running update can finish its walk.
        EXPECT_EQ(level.m_Units.size(), 3u);
        EXPECT_EQ(level.m_Units.front(), player);
        EXPECT_EQ(level.m_Units.back(), bystander);
        EXPECT_EQ(player->m_Tile, vector3i(2, 1, 1));
        // Dying only queues the change of state. It arrives with Deliver, after the updates are
        // over.
        EXPECT_TRUE(requests.delivered.empty());
        requests.Deliver();
        ASSERT_EQ(requests.delivered.size(), c.dies ? 1u : 0u);
        if (c.dies) {
            const ChangeStateRequests::Request& r = requests.delivered[0];
            EXPECT_EQ(r.text, "GSMenu");
            EXPECT_EQ((std::array{r.p1, r.p2, r.p3, r.p4}), (std::array<intptr_t, 4>{}));
        }
    }
}

TEST(UnitFactory, MakesTheThirteenKindsAndNothingElse) {
    struct Case {
        int type;
        // A reference, because type_info cannot be copied.
        const std::type_info& kind;
        uint32_t flags;
        float speed;
        vector3i heading;
    };
    const Case cases[] = {
        {1, typeid(CPlayer), 0x04, 5.0f, {}},      {2, typeid(CBox), 0x17, 5.0f, {}},
        {3, typeid(CSpikeTrap), 0x20, 5.0f, {}},   {4, typeid(CPickUp), 0x08, 5.0f, {}},
        {5, typeid(CPickUp), 0x08, 5.0f, {}},      {6, typeid(CBee), 0x00, 2.5f, {-1, 0, 0}},
        {7, typeid(CPickUp), 0x08, 5.0f, {}},      {8, typeid(CRollingStone), 0x07, 7.5f, {}},
        {9, typeid(CPickUp), 0x08, 5.0f, {}},      {10, typeid(CSlimey), 0x00, 0.5f, {-1, 0, 0}},
        {11, typeid(CFire), 0x20, 5.0f, {}},       {12, typeid(CForceField), 0x00, 5.0f, {}},
        {13, typeid(CForceField), 0x00, 5.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The unit joins no level, so the test owns it and has to free it.
        const std::unique_ptr<CUnit> unit(CreateUnit(c.type));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(typeid(*unit), c.kind);
        EXPECT_EQ(unit->m_Type, c.type);
        EXPECT_EQ(unit->m_Flags, c.flags);
        EXPECT_EQ(unit->m_Speed, c.speed);
        // Types 6 and 10 start with a last step of -1 in x, although their facing is (1, 0, 0)
        // like that of the other kinds.
        EXPECT_EQ(unit->m_LastStep, c.heading);
        EXPECT_EQ(unit->m_Facing, vector3i(1, 0, 0));
        EXPECT_FALSE(unit->m_Moving);
    }
    // The four pick-ups share one class and differ in the section they are given.
    const std::pair<int, int> sections[] = {{4, 9}, {5, 10}, {7, 11}, {9, 12}};
    for (const auto& [type, section] : sections) {
        const std::unique_ptr<CUnit> unit(CreateUnit(type));
        EXPECT_EQ(static_cast<CPickUp&>(*unit).m_Section, section) << type;
    }
    const std::unique_ptr<CUnit> field(CreateUnit(12));
    EXPECT_TRUE(static_cast<CForceField&>(*field).m_SpansX);
    EXPECT_EQ(static_cast<CForceField&>(*field).m_Colour, 0xFFFFFF00u);
    EXPECT_EQ(CForceField(0, false).m_Type, 13);
    // 0 and 14 lie just outside the valid range of 1 to 13; the result is null, not a default
    // unit.
    for (const int type : {0, -1, 14, 1000}) {
        EXPECT_EQ(CreateUnit(type), nullptr) << type;
    }
}

TEST(UnitKinds, FireFlickersWithTheSineOfItsTime) {
    CFire fire;
    for (int i = 0; i < 10; ++i) {
        fire.Update(0.05f);
    }
    // Ten updates of 0.05 add up to 0.5 seconds, giving about 0.479 times 0.255, or 0.122. The
    // tolerance takes in the rounding of the summed steps.
    EXPECT_NEAR(fire.m_Flicker, std::sin(0.5f) * 0.255f, 1e-6f);
}

} // namespace
