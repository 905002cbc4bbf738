#pragma once

// Registers the game's states by name in the game-state factory, in the
// order "GSEdit", "GSGame", "GSMenu", replacing earlier entries. The game
// library runs it while the program's static objects are built, so the
// frame's "App.ChangeState" events can make them.
void RegisterGameStates();
