/*
 * Offers the desktop's clipboard, as SDL gives it, for text only. Two plain functions exchange
 * Latin-1 strings with SDL's UTF-8, and the handle-based calls are built on them. Those calls
 * share one record that says whether the clipboard is open and which memory blocks it owns. A
 * program opens it, sets or gets data and closes it; closing frees the blocks, while the text
 * itself stays with SDL.
 */
#include "platform/clipboard.h"

#include "platform/window.h"
#include "system/diagnostics.h"
#include "system/outcome.h"
#include "system/text_codec.h"
#include "video.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

namespace plat {

bool SetClipboardTextLatin1(const char* text) {
    if (text == nullptr || !detail::EnsureVideo()) {
        return false;
    }
    if (SDL_SetClipboardText(detail::Utf8FromLatin1(text).c_str()) != 0) {
        detail::DiagnoseOnce("clipboard-set", "cannot set the clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Empty text counts as no text: the result is false and `out` is empty, just as when reading
// fails.
bool GetClipboardTextLatin1(std::string& out) {
    out.clear();
    if (!detail::EnsureVideo()) {
        return false;
    }
    char* utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr) {
        return false;
    }
    out = detail::Latin1FromUtf8(utf8, '?');
    // SDL hands over an allocated string, which must go back through SDL's own free.
    SDL_free(utf8);
    return !out.empty();
}

namespace {

struct Clipboard {
    bool open = false;
    HWND opener = nullptr;
    // Blocks the clipboard owns: what was set, and what it handed out.
    std::vector<HGLOBAL> blocks;
};

Clipboard& TheClipboard() {
    static auto* clipboard = new Clipboard;
    return *clipboard;
}

// Handles a program still holds from SetClipboardData or GetClipboardData are dead after this.
void FreeBlocks(Clipboard& clipboard) {
    for (const HGLOBAL block : clipboard.blocks) {
        GlobalFree(block);
    }
    clipboard.blocks.clear();
}

// Open by this process, and the format offered.
bool Usable(UINT format) {
    if (!TheClipboard().open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (format != CF_TEXT) {
        detail::DiagnoseOnce("clipboard-format", "clipboard: only CF_TEXT is offered");
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The text of a block, up to its terminator or its end.
std::string TextOf(HGLOBAL block) {
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    const SIZE_T size = GlobalSize(block);
    // The length is bounded by the block's size, since a program may set a block without a
    // terminator: four bytes "abcd" give four characters and no read beyond them.
    std::string text = bytes != nullptr ? std::string(bytes, strnlen(bytes, size)) : std::string();
    GlobalUnlock(block);
    return text;
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    Clipboard& clipboard = TheClipboard();
    // Opening does not nest: a second open fails until CloseClipboard, even for the same owner.
    if (clipboard.open) {
        return detail::FailWith(ERROR_ACCESS_DENIED, FALSE);
    }
    if (owner != nullptr && !IsWindow(owner)) {
        return detail::FailWith(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    clipboard.open = true;
    clipboard.opener = owner;
    return detail::Succeed(TRUE);
}

BOOL CloseClipboard() {
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open) {
        return detail::FailWith(ERROR_ACCESS_DENIED, FALSE);
    }
    clipboard.open = false;
    clipboard.opener = nullptr;
    FreeBlocks(clipboard);
    return detail::Succeed(TRUE);
}

BOOL EmptyClipboard() {
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open) {
        return detail::FailWith(ERROR_ACCESS_DENIED, FALSE);
    }
    // Frees the blocks before the text is replaced, so they are gone even if SDL then refuses the
    // empty text.
    FreeBlocks(clipboard);
    return SetClipboardTextLatin1("") ? detail::Succeed(TRUE) : FALSE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    // The text goes to SDL before the block is taken over. If a test fails here, the block is not
    // recorded and still belongs to the caller. A size of 0 covers a null handle.
    if (!Usable(format) || GlobalSize(data) == 0 || !SetClipboardTextLatin1(TextOf(data).c_str())) {
        return nullptr;
    }
    TheClipboard().blocks.push_back(data);
    return detail::Succeed(data);
}

HANDLE GetClipboardData(UINT format) {
    std::string text;
    if (!Usable(format) || !GetClipboardTextLatin1(text)) {
        return nullptr;
    }
    // Room for the terminator too: "hi" needs three bytes. Each call makes a new block, and it
    // lives until the clipboard is emptied or closed.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    TheClipboard().blocks.push_back(block);
    return detail::Succeed(block);
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::string text;
    // Works without opening the clipboard, and reads the whole text to find out whether there is
    // any.
    return format == CF_TEXT && GetClipboardTextLatin1(text) ? TRUE : FALSE;
}

} // namespace plat
