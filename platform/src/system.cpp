/*
 * Answers questions about colours, screen size, command line and user language from a fixed table,
 * SDL, stored text and the environment. The screen size comes from an override when one is set,
 * else from SDL's desktop mode. SetCommandLine must run before GetCommandLineA has anything to
 * return. Loading an icon or a menu fails with a fixed error code.
 */
#include "platform/system.h"

#include "object_handles.h"
#include "platform/window.h"
#include "system_state.h"
#include "video.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace plat {
namespace {

// The classic scheme; index 25 has no name but a value.
constexpr DWORD kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xD8E9EC,
};

struct Screen {
    int width = 0;
    int height = 0;
};

Screen& ScreenOverride() {
    static Screen screen;
    return screen;
}

Screen DesktopSize() {
    const Screen& forced = ScreenOverride();
    // Both sides must be positive to count, so setting 0 by 0 turns the override off again.
    if (forced.width > 0 && forced.height > 0) {
        return forced;
    }
    SDL_DisplayMode mode{};
    // Without video or a display mode the size is 0 by 0, and GetSystemMetrics then returns 0.
    if (!detail::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return {};
    }
    return {mode.w, mode.h};
}

std::string& CommandLine() {
    static auto* line = new std::string;
    return *line;
}

// An empty argument needs quotes because it would otherwise vanish between the separators.
bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find(' ') != std::string::npos;
}

} // namespace

namespace detail {

void SetScreenOverride(int width, int height) { ScreenOverride() = {width, height}; }

} // namespace detail

DWORD GetSysColor(int index) {
    constexpr int count = static_cast<int>(std::size(kSystemColors));
    return index >= 0 && index < count ? kSystemColors[index] : 0;
}

int GetSystemMetrics(int index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) {
        return 0;
    }
    const Screen screen = DesktopSize();
    return index == SM_CXSCREEN ? screen.width : screen.height;
}

UINT GetDoubleClickTime() { return 500; }

// Replaces the stored line: the arguments app, a b and an empty one become app "a b" "". A null
// argv leaves the line empty, and a null entry counts as an empty argument.
void SetCommandLine(int argc, const char* const* argv) {
    std::string& line = CommandLine();
    line.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        if (i > 0) {
            line += ' ';
        }
        line += NeedsQuotes(argument) ? '"' + argument + '"' : argument;
    }
}

// The pointer leads into the shared string, so it holds only until the next SetCommandLine.
const char* GetCommandLineA() { return CommandLine().c_str(); }

HINSTANCE GetModuleHandleA(const char* moduleName) {
    // Made on the first call and kept, so calls without a module name all return the same handle.
    static const HINSTANCE program = detail::NewObjectHandle<HINSTANCE>();
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return program;
}

HICON LoadIconA(HINSTANCE, const char*) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HMENU LoadMenuA(HINSTANCE, const char*) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

BOOL DestroyMenu(HMENU) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
}

WORD GetUserDefaultLangID() {
    // In order of precedence: the first non-empty variable decides, so LC_ALL=C hides a German
    // LANG.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    struct Language {
        const char* code;
        WORD id;
    };
    constexpr Language kLanguages[] = {
        {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x0C0A}, {"it", 0x0410}, {"nl", 0x0413}};
    for (const Language& language : kLanguages) {
        // Searching back from position 0 tests the start of the text alone: "de_AT.UTF-8" begins
        // with "de" and gives 0x0407. "C" or an unset locale matches nothing and falls through to
        // 0x0409.
        if (locale.rfind(language.code, 0) == 0) {
            return language.id;
        }
    }
    return 0x0409;
}

} // namespace plat
