/*
 * Registers the edit, game and menu states, also during static initialisation through a constant
 * whose constructor makes the call.
 */
#include "game/GameStates.h"

#include "game/CGSEdit.h"
#include "game/CGSGame.h"
#include "game/CGSMenu.h"

void RegisterGameStates() {
    CGSEdit::Register();
    CGSGame::Register();
    CGSMenu::Register();
}

namespace {

struct GameStatesRegistrar {
    GameStatesRegistrar() { RegisterGameStates(); }
} const kRegistrar;

} // namespace
