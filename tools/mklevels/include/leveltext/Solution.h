#pragma once

// Recorded solutions: what the tokens of a level's "solution" lines mean in
// keys and frames, and when a level counts as quiet. Everything that replays
// a solution, inside the process or through the program's input, takes the
// meanings from here.

#include "game/PlayerSteering.h"

#include <string>
#include <string_view>
#include <vector>

class CLevel;

// The keyboard scan codes the play state reads.
namespace SolutionKey {
inline constexpr int kSpace = 57;
inline constexpr int kUp = 200;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kDown = 208;
} // namespace SolutionKey

// A frame is one pass of the main loop at a fixed 60 passes per second;
// the state stack updates the play state twice in each pass.
inline constexpr float kSolutionFrameSeconds = 1.0f / 60.0f;
inline constexpr int kPlayUpdatesPerFrame = 2;

// One token: `key` (0 for none) held for `frames` frames, with the modifier
// when `modifier` is set; then, with `untilQuiet`, frames without keys
// until the level is quiet.
struct tSolutionStep {
    int key = 0;
    bool modifier = false;
    int frames = 0;
    bool untilQuiet = false;

    bool operator==(const tSolutionStep&) const = default;
};

// Appends the steps of blank-separated tokens: L R U D tap an arrow and wait
// until quiet, J taps Space and waits until quiet, tL tR tU tD tap an arrow
// with the modifier (turning only), wN waits N more frames (1 to 36000).
// False on the first bad token, named in `error`; `steps` then holds the
// tokens before it.
bool ParseSolution(std::string_view tokens, std::vector<tSolutionStep>& steps, std::string& error);

// The play state's reading of the step's key and modifier.
tSteeringKeys SteeringKeysOf(const tSolutionStep& step);

// No unit is on its way. Bees and slime never come to rest, so they do not
// count.
bool IsQuiet(const CLevel& level);
