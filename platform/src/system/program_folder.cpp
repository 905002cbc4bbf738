/*
 * Tells the program where its executable is, under which module name it runs, and in which folder
 * it lies. The path is read from /proc once and cached; the folder is cut from it and cached as
 * well. A test can override the module name behind a mutex, which changes what GetModuleFileNameA
 * and GetModuleFileNameW return but not ProgramFolder.
 */
#include "program_folder.h"

#include "diagnostics.h"
#include "object_handles.h"
#include "outcome.h"
#include "platform/module.h"
#include "platform/test.h"

#include <climits>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace plat {
namespace {

std::string ReadExecutableLink() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts a long path silently, so a completely filled buffer may
    // hold only part of the path and is treated as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
        detail::DiagnoseOnce("exe", "cannot read /proc/self/exe; the program folder is unknown");
        return {};
    }
    return std::string(path, static_cast<size_t>(length));
}

struct NameOverride {
    std::mutex mutex;
    std::optional<std::string> name;
};

NameOverride& Override() {
    static auto* state = new NameOverride;
    return *state;
}

std::string ModuleName() {
    NameOverride& state = Override();
    const std::lock_guard lock(state.mutex);
    return state.name.value_or(detail::ExecutablePath());
}

template <class Unit> DWORD CopyModuleName(HMODULE module, Unit* buffer, DWORD size) {
    if (module != nullptr) {
        return detail::FailWith(ERROR_MOD_NOT_FOUND, DWORD{0});
    }
    if (buffer == nullptr && size != 0) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, DWORD{0});
    }
    const std::string name = ModuleName();
    if (name.empty()) {
        return detail::FailWith(ERROR_GEN_FAILURE, DWORD{0});
    }
    if (size == 0) {
        return detail::FailWith(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
    }
    // One unit is reserved for the terminator. The subtraction relies on size 0 having been
    // refused above, as it would wrap.
    const size_t stored = std::min<size_t>(name.size(), size - 1);
    for (size_t i = 0; i < stored; ++i) {
        // Each byte becomes one unit, without decoding. The detour through unsigned char stops
        // sign extension: byte 0xE9 becomes 0x00E9 in a char16_t, not 0xFFE9.
        buffer[i] = static_cast<Unit>(static_cast<unsigned char>(name[i]));
    }
    buffer[stored] = 0;
    if (stored < name.size()) {
        // A cut name returns the full size, a complete one its length without the terminator. For
        // a 10-byte name and size 5, four units and a zero are stored and 5 is returned.
        return detail::FailWith(ERROR_INSUFFICIENT_BUFFER, size);
    }
    return detail::Succeed(static_cast<DWORD>(stored));
}

} // namespace

namespace detail {

const std::string& ExecutablePath() {
    // The first result is final, including the empty string after a failed read.
    static const auto* path = new std::string(ReadExecutableLink());
    return *path;
}

} // namespace detail

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
    return CopyModuleName(module, buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size) {
    return CopyModuleName(module, buffer, size);
}

HMODULE GetModuleHandleA(const char* moduleName) {
    static const HMODULE program = detail::NewObjectHandle<HMODULE>();
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return program;
}

const std::string& ProgramFolder() {
    static const auto* folder = [] {
        const std::string& path = detail::ExecutablePath();
        // Keeps the trailing slash, so a file name can be appended directly: /opt/app/tool gives
        // /opt/app/. Without a slash rfind gives npos, adding 1 wraps to 0, and the folder is
        // empty.
        return new std::string(path.substr(0, path.rfind('/') + 1));
    }();
    return *folder;
}

namespace test {

void SetModuleFileName(const char* name) {
    NameOverride& state = Override();
    const std::lock_guard lock(state.mutex);
    if (name == nullptr) {
        state.name.reset();
    } else {
        state.name = name;
    }
}

} // namespace test
} // namespace plat
