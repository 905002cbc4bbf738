#pragma once

// The one table behind every HWND of the layer. Real windows, in-process
// stand-ins and endpoints of other processes all get their handle here, so
// FindWindowA and SendMessageA work the same for each of them.

#include "platform/types.h"

#include <functional>
#include <optional>
#include <string>

namespace plat::detail {

// Delivers one message. An empty result means the message could not be
// delivered; the deliverer has then set the last-error code.
using Deliverer = std::function<std::optional<LRESULT>(UINT msg, WPARAM wParam, LPARAM lParam)>;

// The order FindWindowA searches in: real windows first, then in-process
// stand-ins. Remote windows are found through their sockets, never by a
// search of the table, because the table cannot know which still exist.
enum class WindowKind { Real, InProcess, Remote };

HWND AddWindow(WindowKind kind, std::string title, std::string className, Deliverer deliver);
void RemoveWindow(HWND hwnd);
// The title FindWindowA matches from now on.
void RetitleWindow(HWND hwnd, std::string title);

// The first window of the kind, in creation order, whose title and class
// match; a null title or class matches any.
HWND FindTableWindow(WindowKind kind, const char* className, const char* title);

// The handle of the remote window behind `address`, made on first use and
// the same on every later call, so repeated searches do not grow the table.
HWND RemoteWindow(const std::string& address, const Deliverer& deliver);

// A copy of the window's deliverer; empty for an unknown handle.
Deliverer DelivererOf(HWND hwnd);

} // namespace plat::detail
