/*
 * Keeps the registered window classes and looks them up by name without regard to ASCII case.
 * RegisterClassExA adds a record, FindClass hands out copies, and UnregisterClassA removes one
 * once no live window uses its name. All of them share one registry that has no lock of its own,
 * so calls from several threads need ordering from outside.
 */
#include "window_class.h"

#include "diagnostics.h"
#include "window_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {
namespace {

struct ClassRegistry {
    std::vector<detail::ClassRecord> classes;
    // Counts on after classes are removed, so a class registered again under the same name gets a
    // new atom.
    ATOM nextAtom = 0xC000;
};

// Never destroyed: classes may be unregistered by exit-time destructors.
ClassRegistry& Registry() {
    static auto* registry = new ClassRegistry;
    return *registry;
}

// Leaves bytes outside A to Z alone and ignores the locale, so accented Latin-1 letters match only
// in the same case.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The iterator points into the vector, so it must not be kept across a registration or removal.
std::vector<detail::ClassRecord>::iterator Find(const char* name) {
    auto& classes = Registry().classes;
    return std::find_if(classes.begin(), classes.end(), [name](const detail::ClassRecord& c) {
        return detail::SameClassName(c.name, name);
    });
}

bool HasWindows(const std::string& className) {
    for (const detail::WindowPtr& window : detail::LiveWindows()) {
        if (detail::SameClassName(window->className, className.c_str())) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace detail {

bool SameClassName(const std::string& a, const char* b) {
    // `b` must not be null; FindClass, RegisterClassExA and UnregisterClassA test for that before
    // they search.
    const size_t length = std::strlen(b);
    if (a.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<ClassRecord> FindClass(const char* name) {
    if (name == nullptr) {
        return std::nullopt;
    }
    const auto found = Find(name);
    if (found == Registry().classes.end()) {
        return std::nullopt;
    }
    // Returned as a copy, which stays valid when the registry later grows or shrinks.
    return *found;
}

// Unlike UnregisterClassA, this does not look for live windows, and the atom counter keeps its
// value.
void UnregisterAllClasses() { Registry().classes.clear(); }

} // namespace detail

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    // The order matters: the pointers are tested before they are read through.
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpszClassName == nullptr ||
        wc->lpszClassName[0] == '\0' || wc->lpfnWndProc == nullptr) {
        detail::DiagnoseOnce("class-incomplete", "RegisterClassExA: incomplete class");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With "Main" registered, "MAIN" is refused as well.
    if (Find(wc->lpszClassName) != Registry().classes.end()) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ClassRegistry& registry = Registry();
    const ATOM atom = registry.nextAtom++;
    registry.classes.push_back({wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hbrBackground,
                                wc->hCursor, atom, wc->hIcon, wc->hIconSm});
    SetLastError(ERROR_SUCCESS);
    return atom;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    // A null name takes the same path as an unknown one and ends in the same error.
    const auto found = className != nullptr ? Find(className) : Registry().classes.end();
    if (found == Registry().classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows are tied to a class by name, so this check must pass before the record goes.
    if (HasWindows(found->name)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Registry().classes.erase(found);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace plat
