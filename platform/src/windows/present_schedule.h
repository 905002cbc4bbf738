#pragma once

// When a top-level window's picture goes to the display. Drawing marks the
// picture stale; it is presented at the next message fetch at which no
// window of it waits for a paint it has not had since then, so a change of
// many windows is one picture and no picture shows an item unpainted. A
// window that has been painted since and asks for paint again (an animation
// that invalidates itself) holds nothing back, but while paint is left the
// picture is presented once a frame at most.

#include "window_store.h"

namespace plat::detail {

// How long a window that never validates may keep a change off the
// display: one frame.
inline constexpr uint64_t kPresentFrameNs = 1'000'000'000 / 60;

// Drawing into `window` has finished: its top-level window's picture is
// stale. `Now` presents it at once: what a program draws through GetDC
// outside a paint is on the display when ReleaseDC returns, whether or not
// it asks for a message afterwards.
enum class Soon { AtNextFetch, Now };
void MarkPictureStale(const WindowRecord& window, Soon when = Soon::AtNextFetch);
// A WM_PAINT was handed out for the window.
void NotePaintHanded(WindowRecord& window);
// The window's invalid area was validated: it has had its paint.
void NoteValidated(WindowRecord& window);
// Presents each stale picture whose windows have had their paint since it
// went stale (or were handed one a frame ago and never validated), once a
// frame at most while any of them asks for paint again.
void PresentStalePictures();
// Presents the picture of the window's top-level window now when it is
// stale, whatever else waits for paint and whenever the last present was.
void PresentNow(const WindowRecord& window);
// A present of `root` happened.
void NotePresented(WindowRecord& root);
// Forgets every stale picture (between tests).
void ResetPresentSchedule();

} // namespace plat::detail
