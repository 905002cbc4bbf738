/*
 * Holds the window classes by name and hands out copies of their records. Registering checks a
 * WNDCLASSEXA, copies it into the registry and gives it the next atom; unregistering takes it out
 * again once no live window bears its name. Lookup searches the registry first and the fixed
 * system classes after it, while registering and unregistering see the registry alone.
 */
#include "window_class.h"

#include "controls/control_support.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/system.h"
#include "system/diagnostics.h"
#include "window_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {
namespace {

struct ClassRegistry {
    std::vector<detail::ClassRecord> classes;
    ATOM nextAtom = 0xC000;
};

// Never destroyed: classes may be unregistered by exit-time destructors.
ClassRegistry& Registry() {
    // Built on the first call, so a global's constructor may register a class whatever the order
    // of initialisation.
    static auto* registry = new ClassRegistry;
    return *registry;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A class background may be a system colour index plus one in place of a brush handle; the one
// added keeps index 0 apart from a null brush. COLOR_MENU, 4, becomes 5.
HBRUSH SystemBrush(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1));
}

// The classes every program has; never unregistered, and found after the
// program's own.
const std::vector<detail::ClassRecord>& SystemClasses() {
    // Runs at the first lookup the registry cannot answer, so registering a class loads no cursor.
    static const auto* classes = [] {
        const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
        return new std::vector<detail::ClassRecord>{
            {kButtonClass, 0, detail::ButtonProc, nullptr, arrow, 0xC017, nullptr, 0, {}},
            {kStaticClass, 0, detail::StaticProc, nullptr, arrow, 0xC019, nullptr, 0, {}},
            {kEditClass, CS_DBLCLKS, detail::EditProc, nullptr, arrow, 0xC018, nullptr, 0, {}},
            {kListBoxClass,
             CS_DBLCLKS,
             detail::ListBoxProc,
             nullptr,
             arrow,
             0xC01A,
             nullptr,
             0,
             {}},
            {kDialogClass,
             CS_DBLCLKS,
             detail::DialogClassProc,
             SystemBrush(COLOR_BTNFACE),
             arrow,
             0x8002,
             nullptr,
             0,
             {}},
            {kPopupMenuClass,
             0,
             detail::PopupMenuProc,
             SystemBrush(COLOR_MENU),
             arrow,
             0x8000,
             nullptr,
             0,
             {}},
        };
    }();
    return *classes;
}

// Gives end() when the program has no such class. The iterator is good only until the vector next
// grows or loses an element.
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

// `b` must not be null. "EDIT" equals "Edit"; bytes outside A to Z must match exactly.
bool SameClassName(const std::string& a, const char* b) {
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

// Returns a copy, so the caller's record outlasts changes to the registry.
std::optional<ClassRecord> FindClass(const char* name) {
    if (name == nullptr) {
        return std::nullopt;
    }
    const auto found = Find(name);
    if (found != Registry().classes.end()) {
        return *found;
    }
    for (const ClassRecord& system : SystemClasses()) {
        if (SameClassName(system.name, name)) {
            return system;
        }
    }
    return std::nullopt;
}

// Asks nothing about live windows, and nextAtom goes on from where it was.
void UnregisterAllClasses() { Registry().classes.clear(); }

HMENU LoadClassMenu(const ClassRecord& cls) {
    if (cls.menuId != 0) {
        return LoadMenuA(cls.instance, MAKEINTRESOURCEA(cls.menuId));
    }
    return cls.menuName.empty() ? nullptr : LoadMenuA(cls.instance, cls.menuName.c_str());
}

} // namespace detail

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpszClassName == nullptr ||
        wc->lpszClassName[0] == '\0' || wc->lpfnWndProc == nullptr) {
        detail::DiagnoseOnce("class-incomplete", "RegisterClassExA: incomplete class");
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A system class's name passes here, and the class registered then hides the system one from
    // FindClass.
    if (Find(wc->lpszClassName) != Registry().classes.end()) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ClassRegistry& registry = Registry();
    const ATOM atom = registry.nextAtom++;
    detail::ClassRecord made{wc->lpszClassName, wc->style,   wc->lpfnWndProc,
                             wc->hbrBackground, wc->hCursor, atom,
                             wc->hInstance,     0,           {},
                             wc->hIcon,         wc->hIconSm};
    // The field holds either a resource number or a pointer to a name, and values below 0x10000
    // are numbers: MAKEINTRESOURCEA(101) sets menuId to 101. A name is copied, so the caller's
    // string need not last.
    const auto menu = reinterpret_cast<uintptr_t>(wc->lpszMenuName);
    if (menu != 0 && menu < 0x10000) {
        made.menuId = static_cast<WORD>(menu);
    } else if (menu != 0) {
        made.menuName = wc->lpszMenuName;
    }
    registry.classes.push_back(std::move(made));
    SetLastError(ERROR_SUCCESS);
    return atom;
}

// The instance is ignored: classes are told apart by name alone.
BOOL UnregisterClassA(const char* className, HINSTANCE) {
    const auto found = className != nullptr ? Find(className) : Registry().classes.end();
    if (found == Registry().classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (HasWindows(found->name)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Registry().classes.erase(found);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace plat
