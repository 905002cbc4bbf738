#include "SolutionReplay.h"

#include <algorithm>

namespace {

// A wait for quiet longer than a minute of play means the level never
// settles.
constexpr int kMaxQuietFrames = 3600;
// The play state notices the win at its next fixed step of 0.05 s, up to
// three frames later; a death in those frames still ends the game.
constexpr int kFramesToNoticeWin = 3;

} // namespace

SolutionReplay::SolutionReplay(CLevel& level) : m_Level(level) {
    const auto player = std::find_if(level.m_Units.begin(), level.m_Units.end(),
                                     [](const CUnit* unit) { return unit->m_Type == 1; });
    if (player != level.m_Units.end()) {
        m_pPlayer = *player;
        level.m_Units.erase(player);
        level.m_Units.push_back(m_pPlayer);
    }
}

bool SolutionReplay::Frame(const tSteeringKeys& keys) {
    for (int i = 0; i < kPlayUpdatesPerFrame; ++i) {
        if (m_pPlayer) {
            SteerPlayer(*m_pPlayer, keys);
        }
        m_Level.Update(kSolutionFrameSeconds);
    }
    m_Changes.Deliver();
    return !Won() && !Died();
}

bool SolutionReplay::PlayStep(const tSolutionStep& step, bool& stuck, int& frames) {
    const tSteeringKeys keys = SteeringKeysOf(step);
    for (int frame = 0; frame < step.frames; ++frame) {
        ++frames;
        if (!Frame(keys)) {
            return false;
        }
    }
    for (int frame = 0; step.untilQuiet && !IsQuiet(m_Level); ++frame) {
        if (frame == kMaxQuietFrames) {
            stuck = true;
            return false;
        }
        ++frames;
        if (!Frame({})) {
            return false;
        }
    }
    return true;
}

tReplayResult SolutionReplay::Run(const std::vector<tSolutionStep>& steps) {
    tReplayResult result;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        bool stuck = false;
        const bool goesOn = PlayStep(steps[i], stuck, result.stepFrames.emplace_back(0));
        if (goesOn) {
            continue;
        }
        if (stuck) {
            result.stuckAt = i;
        } else if (Died()) {
            result.diedAt = i;
        } else {
            result.wonAt = i;
            for (int frame = 0; frame < kFramesToNoticeWin && !Died(); ++frame) {
                Frame({});
            }
            result.diedAt = Died() ? i : -1;
        }
        return result;
    }
    return result;
}
