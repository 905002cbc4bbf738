#pragma once

// The game itself in this process, run as the program runs from its folder
// (the GL renderer plug-in beside it), with the scripted input in place of
// the real one and a scene of the caller's on top once it has started: the
// play state on a starter level or on a level made for the run, or a state
// of the caller's own.

#include "game/CGSGame.h"
#include "game/CQuarnel.h"

#include <functional>
#include <string>

class CLevel;

namespace quarnel::test {

using GameState = VQ::Gamebase::IGameState<Brakko::BRenderer>;
using LevelMaker = std::function<void(CLevel& level)>;

class PlayedGame : public CQuarnel {
public:
    // Puts the scene on top; false when it could not.
    using Scene = std::function<bool(PlayedGame& game)>;
    // `recordingRenderer` swaps the GL renderer for the recording one once
    // the game has started.
    PlayedGame(Scene scene, bool recordingRenderer);

    bool InitInstance() override;
    // True while the scene's state is still on top.
    bool InScene() const { return GetTopState() == m_SceneState && m_SceneState != nullptr; }

    // For the scene: the state on top; false when it did not come there.
    bool Enter(GameState* state);
    // The play state on the starter level of the number.
    bool EnterPlay(int number);
    // The play state on the level `make` makes, saved into the program
    // folder for the play state to load and removed again.
    bool EnterPlay(const LevelMaker& make);
    // The same with the play state given.
    bool EnterPlay(CGSGame* state, int number);
    bool EnterPlay(CGSGame* state, const LevelMaker& make);
    // Moves the window so that its client area takes the size given, as a
    // player's drag would; the game follows at its next messages.
    bool ResizeClient(int width, int height);

private:
    Scene m_Scene;
    bool m_Recording;
    GameState* m_SceneState = nullptr;
};

// The play state with its camera taken away from the player: from where it
// first stands, it circles `radius` cells wide above the level, one of
// `steps` steps around each time `Step` is called.
class CameraTour : public CGSGame {
public:
    CameraTour(float radius, int steps) : m_Radius(radius), m_Steps(steps) {}
    VQ::ICloneAble* Clone() const override { return new CameraTour(*this); }
    void Update(float seconds) override;
    void Step() { ++m_Step; }

private:
    float m_Radius;
    int m_Steps;
    int m_Step = 0;
    bool m_Placed = false;
    vector3 m_Start;
};

// "data/level<number>.dat" of the program folder.
std::string LevelPath(int number);
// The starter levels are 1 to this.
int StarterLevels();
// The starter level with the most cells.
int LargestStarterLevel();
// 20 x 20 x 4 cells, each a floor and four walls, with a diamond and the
// player on top: the most a level of that size draws.
void MakeFullLevel(CLevel& level);

} // namespace quarnel::test
