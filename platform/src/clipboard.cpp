/*
 * Moves text between the Latin-1 strings of the callers and SDL's UTF-8 clipboard, starting video
 * first either way, since SDL's clipboard belongs to its video subsystem.
 */
#include "platform/clipboard.h"

#include "diagnostics.h"
#include "text_codec.h"
#include "video.h"

#include <SDL2/SDL.h>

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
    // SDL allocated the string, so it is freed here once converted.
    SDL_free(utf8);
    // An empty clipboard gives false, just like a failed read.
    return !out.empty();
}

} // namespace plat
