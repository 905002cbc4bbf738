#pragma once

// The state the program starts in and returns to: a dialog with the
// turning diamond, and P plays, E edits, Escape ends the program. It draws
// nothing itself; the GUI draws the dialog.

#include "frame/IGameStateManager.h"

class CGSMenu : public VQ::Gamebase::IGameState<Brakko::BRenderer> {
public:
    VQ::ICloneAble* Clone() const override;
    // Adds the dialog "ViewerDialog" with the diamond viewer to the GUI.
    void Init() override;
    // Deletes every GUI component: the menu's own go with it.
    void Exit() override;
    void Render(Brakko::BRenderer* renderer) override;
    void FixedUpdate() override;

    // The game-state factory's creator, and its registration as "GSMenu".
    static VQ::ICloneAble* Create();
    static void Register();
};
