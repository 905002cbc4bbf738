#pragma once

// The game's application: the engine frame with the game's start-up,
// drawing and per-frame update. The program makes exactly one, as a global.

#include "frame/CBFrameApp.h"

class CQuarnel : public Brakko::CBFrameApp {
public:
    // Hands the GUI's event to the top state.
    bool ProcessEvent(const COutputEvent& event) override;
    // Plug-ins, renderer set-up, game data and the first menu; false, with
    // the line that says why, without the input, the renderer or the game
    // data.
    bool InitInstance() override;
    // Pops every state that is left.
    void ExitInstance() override;
    // Clears, then draws the states bottom to top and the GUI over them.
    void Render(Brakko::BRenderer* renderer) override;
    // The states, then the GUI. The loop has updated the states already:
    // every state is updated twice per frame with the same time, and the
    // game's speeds rest on that.
    void Update(float seconds) override;
    // A fixed step with Escape ending the program; nothing calls it.
    virtual void OnStep();

protected:
    // The frame's own events still reach the frame beside the GUI's.
    using Brakko::CBFrameApp::ProcessEvent;
};
