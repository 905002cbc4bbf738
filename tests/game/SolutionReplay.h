#pragma once

// Plays a recorded solution on the game's level the way the play state
// runs it: the player taken as the play state takes it, every frame two
// updates of the play state's key handling followed by the level's update,
// and a death seen where the frame hands the queued state change over,
// after both updates.

#include "LevelFixture.h"

#include "game/PlayerSteering.h"
#include "leveltext/Solution.h"

#include <vector>

struct tReplayResult {
    int wonAt = -1;   // the step during which the last diamond went
    int diedAt = -1;  // the step during which the player died
    int stuckAt = -1; // the step whose wait for quiet never ended
    // The frames each step played, waits included; the last one up to the
    // frame that ended the replay.
    std::vector<int> stepFrames;
};

class SolutionReplay {
public:
    // The first player in the list is steered and moves to the list's end,
    // so it is updated after every other unit.
    explicit SolutionReplay(CLevel& level);

    // The steps until the level is won, the player dies or the steps run
    // out.
    tReplayResult Run(const std::vector<tSolutionStep>& steps);
    // False once the frame has won the level or killed the player.
    bool Frame(const tSteeringKeys& keys);

    CUnit* Player() const { return m_pPlayer; }
    bool Won() const { return m_Level.m_Diamonds == 0; }
    bool Died() const { return !m_Changes.delivered.empty(); }

private:
    // Plays the step; false when the replay ends in it.
    bool PlayStep(const tSolutionStep& step, bool& stuck, int& frames);

    CLevel& m_Level;
    CUnit* m_pPlayer = nullptr;
    ChangeStateRequests m_Changes;
};
