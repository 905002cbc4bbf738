/*
 * Turns a play into timed script lines for the program and reads what its recorded drawing showed.
 * A KeyScript keeps a current update: its methods stamp their lines with it and move it on, so the
 * order of calls is the order of play. UseLevels and ReplayFrames both parse texts into the one
 * level in CGameData and empty it when they succeed, so a test cannot keep a level of its own
 * there across them.
 */
#include "WholeGame.h"

#include "LevelFixture.h"
#include "SolutionReplay.h"

#include "foundation/MemoryStream.h"
#include "leveltext/LevelText.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

// Two fixed steps of 0.05 s pass in six frames.
constexpr int kFramesForFixedSteps = 6;
// A step's next key waits this much longer than the replay needed, so that
// it never falls into the last frame of a move.
constexpr int kStepMargin = 2;

// The texts stand at y = 5 in the game font's 16-pixel cells.
constexpr int kHeadUpRows = 24;

constexpr const char* kLevelText = "DrawText(font, 5, 5, Level: ";
// The signs around the count make it exactly 0: "Diamonds: 10" does not match.
constexpr const char* kNoDiamondText = ", Diamonds: 0, ";

CLevel& GameLevel() { return CGameData::Instance().m_Level; }

// Leaves what it read in the shared GameLevel. Null steps means the solution is not wanted; on
// failure steps is not touched.
bool ReadLevel(const std::string& text, std::vector<tSolutionStep>* steps) {
    LevelText reader;
    if (!reader.Read(text, GameLevel())) {
        ADD_FAILURE() << "line " << reader.Error().line << ": " << reader.Error().message;
        return false;
    }
    if (steps != nullptr) {
        *steps = reader.Solution();
    }
    return true;
}

} // namespace

// Each release is written right after its press, so the lines are not sorted by update: two keys
// held for 12 frames from update 5 give 5 down, 17 up, 5 down, 17 up.
void KeyScript::Press(const std::vector<int>& keys, int frames) {
    for (const int key : keys) {
        m_Lines.push_back(std::to_string(m_Update) + " key " + std::to_string(key) + " down");
        m_Lines.push_back(std::to_string(m_Update + frames) + " key " + std::to_string(key) +
                          " up");
    }
}

void KeyScript::Hold(const std::vector<int>& keys, int frames) {
    Press(keys, frames);
    Wait(frames);
}

// Takes 7 updates in all: a tap at update 2 goes down at 2 and up at 3, and the next key comes at
// 9.
void KeyScript::Tap(int key) {
    Hold({key}, 1);
    Wait(kFramesForFixedSteps);
}

// A step the replay never reached (it ended in an earlier one) takes only
// its own frames.
void KeyScript::Play(const std::vector<tSolutionStep>& steps, const std::vector<int>& frames) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const tSolutionStep& step = steps[i];
        if (step.key != 0) {
            Press(step.modifier ? std::vector{kLeftShiftKey, step.key} : std::vector{step.key},
                  step.frames);
        }
        // A step replayed in 30 frames puts the next one 32 updates later.
        Wait((i < frames.size() ? frames[i] : step.frames) + kStepMargin);
    }
}

void KeyScript::Mouse(int x, int y) {
    m_Lines.push_back(std::to_string(m_Update) + " mouse " + std::to_string(x) + " " +
                      std::to_string(y));
    Wait(1);
}

void KeyScript::LeftButton(bool down) {
    m_Lines.push_back(std::to_string(m_Update) + " button left " + (down ? "down" : "up"));
    Wait(1);
}

// The key first, as a keyboard reports it before the character.
void KeyScript::Type(int key, char character) {
    // Hold moves m_Update on, so the update of the press is kept for the text line.
    const int update = m_Update;
    Hold({key}, 1);
    m_Lines.push_back(std::to_string(update) + " text " +
                      std::to_string(static_cast<unsigned char>(character)));
    Wait(1);
}

bool UseLevels(const ProgramRun& run, const std::vector<std::string>& texts) {
    const fs::path data = fs::path(run.Folder()) / "data";
    // Ends at the first gap in the numbers. Without the removal, starter levels numbered above the
    // last text would stay in play.
    for (int number = 1; fs::exists(data / ("level" + std::to_string(number) + ".dat")); ++number) {
        fs::remove(data / ("level" + std::to_string(number) + ".dat"));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string file = (data / ("level" + std::to_string(i + 1) + ".dat")).string();
        // ReadLevel has to come first, since SavedBytes saves the level it has just read.
        if (!ReadLevel(texts[i], nullptr) || !WriteFileBytes(file, SavedBytes(GameLevel()))) {
            ADD_FAILURE() << "cannot write " << file;
            return false;
        }
    }
    GameLevel().Clear();
    return true;
}

// The level is replayed as the program loads it from its file.
std::vector<int> ReplayFrames(const std::string& text, std::vector<tSolutionStep>& steps) {
    if (!ReadLevel(text, &steps)) {
        return {};
    }
    const std::string bytes = SavedBytes(GameLevel());
    VQ::IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    if (!GameLevel().Load(stream)) {
        ADD_FAILURE() << "the saved level does not load";
        return {};
    }
    const tReplayResult result = SolutionReplay(GameLevel()).Run(steps);
    GameLevel().Clear();
    return result.stepFrames;
}

HudSeen ReadHud(const std::vector<std::string>& rendererCalls) {
    HudSeen seen;
    int level = 0;
    for (const std::string& call : rendererCalls) {
        if (call.starts_with(kLevelText)) {
            level = std::atoi(call.c_str() + std::char_traits<char>::length(kLevelText));
            // This text's own level is not read, so it counts for the last level number drawn
            // before it.
            seen.shown.insert(level);
        } else if (call.starts_with("DrawText(") &&
                   call.find(kNoDiamondText) != std::string::npos) {
            seen.done.insert(level);
        }
    }
    return seen;
}

Picture HeadUpStrip(const Picture& shot) {
    Picture strip;
    strip.width = shot.width;
    strip.height = std::min(shot.height, kHeadUpRows);
    // The rows are stored from the top down, so the strip is the front of the pixels: 640 x 24 =
    // 15360 of them for a shot 640 wide.
    strip.pixels.assign(shot.pixels.begin(),
                        shot.pixels.begin() + static_cast<ptrdiff_t>(strip.width) * strip.height);
    return strip;
}

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

} // namespace quarnel::test
