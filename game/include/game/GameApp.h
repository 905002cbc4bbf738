#pragma once

// The one application object, as the frame registered it, and its input
// plug-in. States reach both through here, never through their own
// members: a state that changed the stack is already off it.

namespace Brakko {
class BInput;
class CBFrameApp;
} // namespace Brakko

// Null before the application object exists and after it is gone.
Brakko::CBFrameApp* GameApp();
// Null without an application object or without an input plug-in.
Brakko::BInput* GameInput();
// A press of the key, once; false without an input plug-in.
bool GameKeyPressed(int code);
