#pragma once

// Keeping a window's record, its SDL window and its procedure in step.

#include "window_store.h"

namespace plat::detail {

// Sent at once, or queued behind what the display delivered before.
enum class Delivery { Send, Post };
void Deliver(Delivery delivery, const WindowPtr& window, UINT msg, WPARAM wParam, LPARAM lParam);

// Moves and sizes the SDL window to the record's drawn area.
void SyncDisplayGeometry(WindowRecord& window);
// After the record's geometry changed: a new surface for a new size, then
// WM_MOVE and WM_SIZE for what changed.
void AnnounceGeometry(const WindowPtr& window, POINT oldOrigin, SIZE oldClient,
                      Delivery delivery = Delivery::Send, WPARAM sizeKind = 0);

// The display moved or sized the window to `at` and `size` (of what the
// display window shows): take its geometry and queue WM_MOVE and WM_SIZE
// for what changed.
void AdoptDisplayGeometry(const WindowPtr& window, POINT at, SIZE size, WPARAM sizeKind = 0);

// Makes `next` (or no window) the active one: WM_ACTIVATE (inactive) to the
// old, WM_ACTIVATE (active) to the new.
void Activate(HWND next, Delivery delivery);

// Marks (part of) the client area for painting; null means all of it.
void MarkInvalid(WindowRecord& window, const RECT* rect, bool erase);
// Nothing left to paint.
void ClearInvalid(WindowRecord& window);
// A visible child leaves `place` (its drawn rectangle in the parent's
// client area): hidden, destroyed or moved. The parent paints there again,
// and so the top-level window's picture is shown without it.
void UncoverInParent(const WindowRecord& child, const RECT& place);

// Files dropped on a window by the display: gathered while the drop lasts,
// then one WM_DROPFILES for a window that accepts files.
void AddDroppedFile(WindowRecord& window, std::string file);
void FinishDrop(const WindowPtr& window);
// Forgets every drop (between tests).
void ResetWindowState();

// The endpoint that lets other processes send to a visible titled window.
void OpenEndpoint(const WindowPtr& window);
// Serves what other processes sent to the windows' endpoints.
void ServeEndpoints();

} // namespace plat::detail
