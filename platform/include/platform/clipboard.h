#pragma once

// Plain text on the clipboard, in the program's Latin-1. SDL keeps the text
// in-process when the display has no clipboard.

#include "platform/memory.h"
#include "platform/windowtypes.h"

#include <string>

namespace plat {

inline constexpr unsigned CF_TEXT = 1;

bool SetClipboardTextLatin1(const char* text);
// Characters beyond Latin-1 come back as '?'. False (and `out` empty) when
// the clipboard holds no text.
bool GetClipboardTextLatin1(std::string& out);

// The clipboard calls of the original platform over the same text. One
// window (or none) has it open at a time; only CF_TEXT is offered. A block
// handed to SetClipboardData is the clipboard's from then on; the block
// GetClipboardData gives stays the clipboard's and lives until the
// clipboard is closed.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

} // namespace plat
