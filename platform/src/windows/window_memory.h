#pragma once

// The memory a window costs, wherever it lies: its surface, and for a
// top-level window what showing it takes (the picture composed for each
// present, the OpenGL drawable's colour and depth buffers, the driver's
// copy of the picture drawn into it), besides the picture LockWindowUpdate
// holds. Each picture is cut to what the display can show (geometry.h) and
// all of it together stays within one bound, so no size a caller or a
// dialog template gives makes the process take gigabytes. What does not fit
// is refused before anything is asked of the system, because a request that
// would merely succeed under overcommit could still end the process when
// its pages are touched.

#include "window_store.h"

#include <cstdint>

namespace plat::detail {

// Room for one of the largest windows the layer makes (4,096 x 4,096 with
// what showing it takes, 384 MiB) beside the dialogs and thousands of
// controls of a program. A desktop larger than 5K gets room for one
// full-screen window and the same 128 MiB beside it instead
// (WindowMemoryBound). The seams of platform/windowtest.h may lower it.
inline constexpr uint64_t kWindowMemoryBytes = uint64_t{512} << 20;
inline constexpr uint64_t kRoomBesideFullScreen = uint64_t{128} << 20;

// 32-bit planes of a top-level window's drawn size that showing it holds:
// the composed picture, the drawable's back and front (or depth) buffers,
// and what the software driver keeps of each picture drawn (measured on
// the offscreen driver and on X: four to five).
inline constexpr int kDisplayPlanes = 5;

// The bound in force: the seam's, or the layer's own for this desktop.
uint64_t WindowMemoryBound();

// Takes what the window costs at its size (a new surface for a new client
// size). False, with the window's surface and share as they were, when
// that does not fit what the other windows leave of the bound, or the
// memory; one line tells of each size refused in a row, however often it
// is asked.
bool FitWindow(WindowRecord& window, const char* caller);
// The window has left the store: what it held goes back.
void ReleaseWindowMemory(WindowRecord& window);
// A window's display side has gone: the heap gives its free pages back to
// the system once it has gained enough of them since it last did.
void GiveBackFreedPages();

// The one picture held beside the windows (LockWindowUpdate's), of that
// size; false, with one line, when it does not fit. Holding another gives
// back the first.
bool HoldPicture(SIZE size, const char* caller);
void DropHeldPicture();

// Memory of the display held beside the windows (DirectDraw's surfaces),
// taken when it fits what everything else leaves of the bound; false when
// it does not, the caller telling why.
bool TakeDisplayMemory(uint64_t bytes);
void GiveBackDisplayMemory(uint64_t bytes);

} // namespace plat::detail
