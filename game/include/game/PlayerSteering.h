#pragma once

// The player's keys as the play state reads them in one update, and what
// they do to the player: kept apart from the input plug-in so that anything
// that replays key presses drives the player exactly as play does.

class CUnit;

struct tSteeringKeys {
    bool jump = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool modifier = false;
};

// A jump first, then every held arrow in the order left, right, up, down:
// a step, or with the modifier only the facing. Each arrow turns the
// model, whether or not the step was allowed.
void SteerPlayer(CUnit& player, const tSteeringKeys& keys);
