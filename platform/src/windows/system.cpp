#include "platform/system.h"

#include "geometry.h"
#include "platform/test.h"
#include "platform/window.h"
#include "system/diagnostics.h"
#include "system/object_handles.h"
#include "system_state.h"
#include "video.h"

#include <SDL2/SDL.h>

#include <algorithm>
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
    if (forced.width > 0 && forced.height > 0) {
        return forced;
    }
    SDL_DisplayMode mode{};
    if (!detail::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return {};
    }
    return {mode.w, mode.h};
}

std::string& CommandLine() {
    static auto* line = new std::string;
    return *line;
}

bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find(' ') != std::string::npos;
}

// A quote would end the quoted part early when the line is split again.
std::string WithoutQuotes(const char* text) {
    std::string argument = text != nullptr ? text : "";
    const auto quotes = std::remove(argument.begin(), argument.end(), '"');
    if (quotes != argument.end()) {
        argument.erase(quotes, argument.end());
        detail::DiagnoseOnce("command-line-quote",
                             "a double quote in a program argument is dropped");
    }
    return argument;
}

constexpr WORD kDefaultLanguage = 0x0409;

struct Language {
    const char* letters;
    WORD primary;
};

constexpr Language kLanguages[] = {
    {"en", 0x09}, {"de", 0x07}, {"fr", 0x0C}, {"es", 0x0A}, {"it", 0x10},
    {"nl", 0x13}, {"pt", 0x16}, {"sv", 0x1D}, {"da", 0x06}, {"fi", 0x0B},
    {"pl", 0x15}, {"cs", 0x05}, {"ru", 0x19}, {"ja", 0x11}, {"zh", 0x04},
};

const char* LocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "";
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
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        const Screen screen = DesktopSize();
        return index == SM_CXSCREEN ? screen.width : screen.height;
    }
    return detail::FrameMetric(index);
}

UINT GetDoubleClickTime() { return 500; }

void SetCommandLine(int argc, const char* const* argv) {
    std::string& line = CommandLine();
    line.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        const std::string argument = WithoutQuotes(argv[i]);
        if (i > 0) {
            line += ' ';
        }
        line += NeedsQuotes(argument) ? '"' + argument + '"' : argument;
    }
}

const char* GetCommandLineA() { return CommandLine().c_str(); }

namespace test {

void SetCommandLine(const char* text) { CommandLine() = text != nullptr ? text : ""; }

} // namespace test

LANGID GetUserDefaultLangID() {
    const std::string locale = LocaleName();
    const std::string letters = locale.substr(0, locale.find_first_of("_.@"));
    for (const Language& language : kLanguages) {
        if (letters == language.letters) {
            return static_cast<WORD>(0x0400 | language.primary);
        }
    }
    return kDefaultLanguage;
}

HINSTANCE GetModuleHandleA(const char* moduleName) {
    static const HINSTANCE program = detail::NewObjectHandle<HINSTANCE>();
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return program;
}

} // namespace plat
