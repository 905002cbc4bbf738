#pragma once

// Whole-game runs: levels written into the program's private copy from
// their readable form, the keys of a play as an input script, and what the
// head-up texts of the recording show.

#include "Golden.h"
#include "ProgramRun.h"

#include "leveltext/Solution.h"

#include <set>
#include <string>
#include <vector>

namespace quarnel::test {

// Scan codes no game header names.
inline constexpr int kLeftShiftKey = 42;
inline constexpr int kScreenshotKey = 61; // F3

// An input script written update by update; the program's main loop runs
// one input update per pass, so an update is a frame of play.
class KeyScript {
public:
    // Holds the keys together for `frames` updates from the current one.
    void Hold(const std::vector<int>& keys, int frames);
    void Wait(int frames) { m_Update += frames; }
    // A key pressed for one frame, then time for two fixed steps to see it.
    void Tap(int key);
    // The steps held and waited for as long as the in-process replay
    // played them.
    void Play(const std::vector<tSolutionStep>& steps, const std::vector<int>& frames);
    // The mouse moves there in the current update, then one frame passes.
    void Mouse(int x, int y);
    // The left button goes down or up in the current update, then one
    // frame passes.
    void LeftButton(bool down);
    // The key goes down with the character it types and up a frame later,
    // then one more frame passes.
    void Type(int key, char character);

    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    // Hold without moving on.
    void Press(const std::vector<int>& keys, int frames);

    int m_Update = 1;
    std::vector<std::string> m_Lines;
};

// The program's levels become exactly these texts, level 1 first: the
// copied starter levels are removed. False, with a test failure, when a
// text does not read.
bool UseLevels(const ProgramRun& run, const std::vector<std::string>& texts);

// Replays the text's solution on the game's level in this process and
// gives each step's frames; `steps` gets the solution.
std::vector<int> ReplayFrames(const std::string& text, std::vector<tSolutionStep>& steps);

// The play state's head-up texts in a recording: every level number drawn,
// and the levels drawn with no diamond left.
struct HudSeen {
    std::set<int> shown;
    std::set<int> done;
};
HudSeen ReadHud(const std::vector<std::string>& rendererCalls);

// The rows of a shot that hold the play state's head-up texts.
Picture HeadUpStrip(const Picture& shot);
inline constexpr const char* kLevelTwoHudGolden = "level2_hud";
// The editor on a new 6 x 3 level with the panel in, its "Hit" line naming
// cell (0, 0).
inline constexpr const char* kEditorPanelInGolden = "editor_panel_in";

bool Contains(const std::vector<std::string>& lines, const std::string& part);

} // namespace quarnel::test
