/*
 * Finds the application through the environment's services on each call and reaches the input
 * through it; without either, no key counts as pressed.
 */
#include "game/GameApp.h"

#include "foundation/Environment.h"
#include "frame/CBFrameApp.h"

Brakko::CBFrameApp* GameApp() {
    return dynamic_cast<Brakko::CBFrameApp*>(VQ::GetEnvironment()->GetService("GlobalRegistry"));
}

Brakko::BInput* GameInput() {
    const Brakko::CBFrameApp* app = GameApp();
    return app != nullptr ? app->GetInput() : nullptr;
}

bool GameKeyPressed(int code) {
    Brakko::BInput* input = GameInput();
    return input != nullptr && input->KeyPressed(code);
}
