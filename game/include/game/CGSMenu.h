#pragma once

// The state the program starts in and returns to: P plays, E edits,
// Escape ends the program. It draws nothing itself.

#include "frame/IGameStateManager.h"

class CGSMenu : public VQ::Gamebase::IGameState<Brakko::BRenderer> {
public:
    VQ::ICloneAble* Clone() const override;
    // Deletes every GUI component: the menu's own go with it.
    void Exit() override;
    void Render(Brakko::BRenderer* renderer) override;
    void FixedUpdate() override;

    // The game-state factory's creator, and its registration as "GSMenu".
    static VQ::ICloneAble* Create();
    static void Register();
};
