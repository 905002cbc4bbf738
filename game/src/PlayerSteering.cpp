/*
 * Turns the held steering keys into a jump and into moves or turns of the player, setting the
 * model's orientation anew after each arrow.
 */
#include "game/PlayerSteering.h"

#include "game/CPlayer.h"

#include "math3d/vector3.h"
#include "math3d/vector3i.h"

namespace {

void SteerAlong(CUnit& player, const vector3i& step, bool turnOnly) {
    if (turnOnly) {
        player.m_Facing = step;
    } else {
        player.TryMove(step);
    }
    // The model looks along +z; its up axis is the step turned a quarter.
    const vector3 position = player.GetPosition();
    // A step right, (1, 0, 0), gives the up axis (0, 1, 0); a step down, (0, 1, 0), gives (-1, 0,
    // 0).
    const vector3 up(static_cast<float>(-step.y), static_cast<float>(step.x), 0.0f);
    player.Set(position, position + vector3(0.0f, 0.0f, 1.0f), up);
}

} // namespace

void SteerPlayer(CUnit& player, const tSteeringKeys& keys) {
    if (keys.jump) {
        // Jump is called on a CPlayer; for another kind of unit the cast gives null and the key
        // does nothing.
        if (auto* jumper = dynamic_cast<CPlayer*>(&player)) {
            jumper->Jump();
        }
    }
    const struct {
        bool held;
        vector3i step;
    } arrows[] = {{keys.left, {-1, 0, 0}},
                  {keys.right, {1, 0, 0}},
                  {keys.up, {0, -1, 0}},
                  {keys.down, {0, 1, 0}}};
    // Arrows held together act one after another in table order, so the last one held decides the
    // final orientation.
    for (const auto& arrow : arrows) {
        if (arrow.held) {
            SteerAlong(player, arrow.step, keys.modifier);
        }
    }
}
