/*
 * Keeps the icons set on each window and puts one of them, or its class's, on the SDL window.
 * Setting an icon stores it by handle first and then chooses again, so an icon given before the
 * SDL window exists is kept for a later ShowWindowIcon. Entries come into being on first use and
 * last until they are forgotten or all are reset.
 */
#include "window_icon.h"

#include "gdi/icon_pixels.h"
#include "platform/window.h"
#include "platform/windowtest.h"
#include "window_class.h"

#include <SDL2/SDL.h>

#include <map>

namespace plat {
namespace {

// The icons WM_SETICON gave a window, and the picture its display window
// shows; by handle, which is never reused.
struct WindowIcons {
    HICON big = nullptr;
    HICON small = nullptr;
    detail::IconPicture shown;
};

std::map<HWND, WindowIcons>& TheIcons() {
    static auto* icons = new std::map<HWND, WindowIcons>;
    return *icons;
}

// Makes an empty entry for a handle it has not met, even when the caller only reads.
WindowIcons& IconsOf(HWND hwnd) { return TheIcons()[hwnd]; }

// The display takes one picture: the big icon, the window's before its
// class's, else a small one.
HICON IconToShow(const detail::WindowRecord& window, const WindowIcons& icons) {
    // Looked up afresh each time; when no class is found, only the window's own icons count.
    const std::optional<detail::ClassRecord> cls = detail::FindClass(window.className.c_str());
    for (const HICON icon :
         {icons.big, cls ? cls->icon : nullptr, icons.small, cls ? cls->smallIcon : nullptr}) {
        if (icon != nullptr) {
            return icon;
        }
    }
    return nullptr;
}

} // namespace

namespace detail {

void ShowWindowIcon(WindowRecord& window) {
    if (window.sdl == nullptr) {
        return;
    }
    WindowIcons& icons = IconsOf(window.handle);
    IconPicture picture;
    // Without a picture the display keeps the one it had.
    if (!IconPictureOf(IconToShow(window, icons), picture)) {
        return;
    }
    // The surface borrows the pixels, so `picture` may be moved only after it is freed. The pitch
    // is in bytes: 32 pixels across give 128.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                           picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return;
    }
    SDL_SetWindowIcon(window.sdl, surface);
    SDL_FreeSurface(surface);
    icons.shown = std::move(picture);
}

LRESULT SetIconMessage(WindowRecord& window, WPARAM kind, HICON icon) {
    // ICON_SMALL2 is only for asking, so it sets nothing.
    if (kind != ICON_SMALL && kind != ICON_BIG) {
        return 0;
    }
    WindowIcons& icons = IconsOf(window.handle);
    HICON& slot = kind == ICON_BIG ? icons.big : icons.small;
    const HICON old = slot;
    slot = icon;
    ShowWindowIcon(window);
    return reinterpret_cast<LRESULT>(old);
}

LRESULT GetIconMessage(const WindowRecord& window, WPARAM kind) {
    const WindowIcons& icons = IconsOf(window.handle);
    switch (kind) {
    case ICON_BIG:
        return reinterpret_cast<LRESULT>(icons.big);
    case ICON_SMALL:
        return reinterpret_cast<LRESULT>(icons.small);
    // Falls back to the big icon; the class's icons are not consulted.
    case ICON_SMALL2:
        return reinterpret_cast<LRESULT>(icons.small != nullptr ? icons.small : icons.big);
    default:
        return 0;
    }
}

void ForgetWindowIcons(HWND hwnd) { TheIcons().erase(hwnd); }

void ResetWindowIcons() { TheIcons().clear(); }

} // namespace detail

namespace test {

SurfacePixels WindowIcon(HWND hwnd) {
    // Tested first, since IconsOf would make an entry for a window that is gone.
    if (detail::FindWindowRecord(hwnd) == nullptr) {
        return {};
    }
    const detail::IconPicture& shown = IconsOf(hwnd).shown;
    return {shown.width, shown.height, shown.pixels};
}

} // namespace test

} // namespace plat
