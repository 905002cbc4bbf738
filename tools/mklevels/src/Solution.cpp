/*
 * Turns a readable solution string into key and wait steps, one per blank-separated token, and
 * maps a step to the steering keys it holds down. ParseSolution stops at the first token
 * ParseToken rejects. IsQuiet is independent of parsing and only reads the level's units.
 */
#include "leveltext/Solution.h"

#include "Words.h"

#include "game/CLevel.h"
#include "game/CUnit.h"

#include <algorithm>

namespace {

constexpr int kMaxWaitFrames = 36000;
constexpr int kBee = 6;
constexpr int kSlime = 10;

// Zero means "not an arrow letter", so callers test for it before using the key.
int ArrowKey(char letter) {
    switch (letter) {
    case 'L':
        return SolutionKey::kLeft;
    case 'R':
        return SolutionKey::kRight;
    case 'U':
        return SolutionKey::kUp;
    case 'D':
        return SolutionKey::kDown;
    default:
        return 0;
    }
}

bool ParseWait(std::string_view digits, int& frames) {
    // ParseInt must consume the whole word, so "w12x" fails, as do "w0" and "w36001".
    return leveltext::ParseInt(digits, frames) && frames >= 1 && frames <= kMaxWaitFrames;
}

bool ParseToken(std::string_view token, tSolutionStep& step) {
    if (token.size() == 1 && ArrowKey(token[0]) != 0) {
        step = {ArrowKey(token[0]), false, 1, true};
        return true;
    }
    if (token == "J") {
        step = {SolutionKey::kSpace, false, 1, true};
        return true;
    }
    if (token.size() == 2 && token[0] == 't' && ArrowKey(token[1]) != 0) {
        step = {ArrowKey(token[1]), true, 1, false};
        return true;
    }
    if (token.size() > 1 && token[0] == 'w') {
        step = {0, false, 0, false};
        // The wait count overwrites the zero set above: "w30" gives key 0 and 30 frames.
        return ParseWait(token.substr(1), step.frames);
    }
    return false;
}

} // namespace

// Appends without clearing; after a failure, steps still holds those parsed before the bad token.
bool ParseSolution(std::string_view tokens, std::vector<tSolutionStep>& steps, std::string& error) {
    for (const std::string_view token : leveltext::SplitWords(tokens)) {
        tSolutionStep step;
        if (!ParseToken(token, step)) {
            error = "bad solution token " + leveltext::Quoted(token);
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

tSteeringKeys SteeringKeysOf(const tSolutionStep& step) {
    tSteeringKeys keys;
    keys.jump = step.key == SolutionKey::kSpace;
    keys.left = step.key == SolutionKey::kLeft;
    keys.right = step.key == SolutionKey::kRight;
    keys.up = step.key == SolutionKey::kUp;
    keys.down = step.key == SolutionKey::kDown;
    keys.modifier = step.modifier;
    return keys;
}

// Moving bees and slimes don't count, and a level without units is quiet.
bool IsQuiet(const CLevel& level) {
    return std::none_of(level.m_Units.begin(), level.m_Units.end(), [](const CUnit* unit) {
        return unit->m_Moving && unit->m_Type != kBee && unit->m_Type != kSlime;
    });
}
