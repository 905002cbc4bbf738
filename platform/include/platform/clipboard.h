#pragma once

// Plain text on the clipboard, in the program's Latin-1. SDL keeps the text
// in-process when the display has no clipboard.

#include <string>

namespace plat {

inline constexpr unsigned CF_TEXT = 1;

bool SetClipboardTextLatin1(const char* text);
// Characters beyond Latin-1 come back as '?'. False (and `out` empty) when
// the clipboard holds no text.
bool GetClipboardTextLatin1(std::string& out);

} // namespace plat
