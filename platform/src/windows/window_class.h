#pragma once

// The registered window classes. Plain data without SDL, so classes can be
// registered while globals are still being built.

#include "platform/window.h"

#include <optional>
#include <string>

namespace plat::detail {

struct ClassRecord {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    ATOM atom = 0;
    HINSTANCE instance = nullptr;
    // The class's menu resource: a number, or a name when that is empty.
    WORD menuId = 0;
    std::string menuName;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
};

// The class's menu, loaded for a new window; null when it has none.
HMENU LoadClassMenu(const ClassRecord& cls);

// Names compare ignoring ASCII case.
std::optional<ClassRecord> FindClass(const char* name);
bool SameClassName(const std::string& a, const char* b);
void UnregisterAllClasses();

} // namespace plat::detail
