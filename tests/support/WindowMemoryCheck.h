#pragma once

// Windows shown and destroyed one after another, as a program that opens
// and closes windows all day does, and what that may leave of the
// process's size: the check of the window layer's tests on the offscreen
// driver and on an X display.

#include <cstdint>

namespace quarnel::test {

// What the process may be larger by after the windows are gone, or than
// the bound counts while one is shown: the heap's free space the layer
// lets stay before it gives it back (8 MiB), and what the driver and the
// allocators keep of their own (measured within 20 MiB on both drivers).
inline constexpr uint64_t kResidentSlack = uint64_t{32} << 20;

// Shows and destroys, each presented before it goes, many windows of
// 400 x 300, then 60 of 1,024 x 1,024, then six of the largest the layer
// makes (4,096 x 4,096), after one small one (what the driver and the
// layer make once). Fails when the windows' bound is not back where it was after
// a kind, when the process is left larger than it was by more than
// kResidentSlack, or when one of the largest windows, shown, takes more
// than the bound counts for it and that slack. The resident size says
// nothing of the layer under the sanitizers, which keep freed blocks and
// shadow memory of their own: there only the bound and the presents are
// checked, over fewer windows.
void ExpectWindowsGiveBackWhatTheyHeld();

} // namespace quarnel::test
