#pragma once

// Test seams of the GUI's process-wide state. Not for the program: tests use
// them to start a case as if the program had just started.

namespace GUI::test {

// The manager as it was made, when it has been: its components destroyed at
// once, no focus, capture, modal or held buttons, the system colours, no
// sections, background, renderer, framework, font, creation hooks, clips
// or screen size. Services and listeners stay with whoever added them.
void ResetManager();

} // namespace GUI::test
