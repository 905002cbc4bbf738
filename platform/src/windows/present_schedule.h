#pragma once

// When a top-level window's picture goes to the display. Drawing marks the
// picture stale; it is presented once at the next message fetch that finds
// nothing left to paint in the window, so a change of many windows is one
// picture and no picture shows an item unpainted.

#include "window_store.h"

namespace plat::detail {

// How long a program that draws without asking for messages, or a window
// that never validates, may keep a change off the display: one frame.
inline constexpr uint64_t kPresentFrameNs = 1'000'000'000 / 60;

// Drawing into `window` has finished: its top-level window's picture is
// stale. `orNow` presents at once when the last present was a frame or
// more ago (drawing through GetDC outside any message loop).
enum class Soon { AtNextFetch, OrNowAfterAFrame };
void MarkPictureStale(const WindowRecord& window, Soon when = Soon::AtNextFetch);
// A WM_PAINT was handed out for the window.
void NotePaintHanded(WindowRecord& window);
// Presents each stale picture whose windows have nothing left to paint,
// or only paints handed out a frame ago that were never validated.
void PresentStalePictures();
// A present of `root` happened.
void NotePresented(WindowRecord& root);
// Forgets every stale picture (between tests).
void ResetPresentSchedule();

} // namespace plat::detail
