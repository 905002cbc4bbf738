#pragma once

// The state in which the numbered levels are played, from level 1 on: the
// player's keys, the level's update, a camera that follows the player, two
// lights and the head-up texts. The level is the game data's; the state
// owns nothing of it and empties it when it ends.

#include "frame/IGameStateManager.h"
#include "game/VisibleCells.h"
#include "math3d/BCamera.h"

#include <cstdint>

class CUnit;

namespace Brakko {
class BInput;
}

class CGSGame : public VQ::Gamebase::IGameState<Brakko::BRenderer> {
public:
    VQ::ICloneAble* Clone() const override;
    // Lights, camera and level 1; without level 1 back to a new menu.
    void Init() override;
    // Clears the level.
    void Exit() override;
    void Render(Brakko::BRenderer* renderer) override;
    // Steers the player, runs the level and moves the camera after him.
    void Update(float seconds) override;
    // The next level when no diamond is left or on N; Escape leaves.
    void FixedUpdate() override;

    // True when "data\level<number>.dat" was read and holds a player, who
    // then moves to the end of the unit list so that he goes last.
    bool LoadLevel(int number);

    // The game-state factory's creator, and its registration as "GSGame".
    static VQ::ICloneAble* Create();
    static void Register();

    BCamera m_Camera;
    // The number last asked for, also when that load failed.
    int32_t m_LevelNumber = 0;
    // The loaded level's player, not owned; null when it has none.
    CUnit* m_pPlayer = nullptr;

private:
    void Steer(Brakko::BInput& input);
    // False when there is no next level and the state changed to the menu.
    bool NextLevel();

    // What the camera sees, its storage kept from frame to frame.
    VisibleCells m_Visible;
};
