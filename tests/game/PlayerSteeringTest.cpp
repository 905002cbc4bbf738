// The play state's key handling for the player in one update.

#include "LevelFixture.h"

#include "game/CPlayer.h"
#include "game/PlayerSteering.h"

namespace {

// Puts a player at (2, 2, 1) on a level with floor under the whole layer, so no step in these
// tests fails for want of ground.
class PlayerSteeringTest : public LevelTest {
protected:
    PlayerSteeringTest() {
        LayFloor();
        player = static_cast<CPlayer*>(Place(1, {2, 2, 1}));
    }
    CPlayer* player;
};

TEST_F(PlayerSteeringTest, ArrowsStepOrWithTheModifierOnlyTurnAndTheLastArrowSetsTheUpAxis) {
    struct Case {
        const char* what;
        tSteeringKeys keys;
        vector3i tile;
        vector3i facing;
        vector3 up;
    };
    // Jump is not among the arguments and keeps its default, so these cases are about arrows
    // alone.
    const auto keys = [](bool left, bool right, bool up, bool down, bool modifier) {
        tSteeringKeys k;
        k.left = left;
        k.right = right;
        k.up = up;
        k.down = down;
        k.modifier = modifier;
        return k;
    };
    // The up axis is the last arrow's direction (x, y) turned to (-y, x): Right (1, 0) gives (0,
    // 1, 0) and Down (0, 1) gives (-1, 0, 0). In the last case the facing comes from Left and the
    // up axis from Up.
    const Case cases[] = {
        {"right", keys(false, true, false, false, false), {3, 2, 1}, {1, 0, 0}, {0, 1, 0}},
        {"left", keys(true, false, false, false, false), {1, 2, 1}, {-1, 0, 0}, {0, -1, 0}},
        {"down turns", keys(false, false, false, true, true), {2, 2, 1}, {0, 1, 0}, {-1, 0, 0}},
        // Left is tried first; Up, refused while that step runs, still turns.
        {"left and up", keys(true, false, true, false, false), {1, 2, 1}, {-1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->SetTile({2, 2, 1});
        // The step of the case before is still running, and a moving player refuses a new one.
        player->m_Moving = false;
        player->m_Facing = vector3i(1, 0, 0);
        SteerPlayer(*player, c.keys);
        EXPECT_EQ(player->m_Tile, c.tile);
        EXPECT_EQ(player->m_Moving, !c.keys.modifier);
        EXPECT_EQ(player->m_Facing, c.facing);
        EXPECT_EQ(Xyz(player->GetUp()), Xyz(c.up));
        EXPECT_EQ(Xyz(player->GetTarget()), Xyz(player->GetPosition() + vector3(0, 0, 1)));
    }
}

// The jump goes where the player faced before the arrows of the same update.
TEST_F(PlayerSteeringTest, TheJumpComesBeforeTheArrows) {
    player->m_Inventory.insert(9);
    // Facing +y while Right is held tells the two orders apart: a jump taken first goes to (2, 3,
    // 1), one taken after the arrow would head along x.
    player->m_Facing = vector3i(0, 1, 0);
    tSteeringKeys keys;
    keys.jump = true;
    keys.right = true;
    SteerPlayer(*player, keys);
    EXPECT_TRUE(player->m_Jumping);
    EXPECT_EQ(player->m_Tile, vector3i(2, 3, 1));
}

} // namespace
