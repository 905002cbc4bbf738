#pragma once

#include "foundation/DebugLog.h"
#include "platform/module.h"

namespace Brakko {

// Loads the library and asks its "GetInterface" for the plug-in object. A
// library that does not load (or lies outside the program folder), has no
// such export or whose export gives null yields null, and no library is
// kept. `library` receives the handle on success.
template <typename Interface>
Interface* LoadPluginLibrary(const char* path, plat::HMODULE& library) {
    library = nullptr;
    const plat::HMODULE loaded = plat::LoadLibraryA(path);
    if (loaded == nullptr) {
        LogToViewer("Framework::LoadPlugin %s could not be loaded", path);
        return nullptr;
    }
    const plat::FARPROC symbol = plat::GetProcAddress(loaded, "GetInterface");
    // Through void (*)(), the type that stands for any function.
    using Function = typename Interface::GetInterfaceFunction;
    Interface* const plugin =
        symbol != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(symbol))()
                          : nullptr;
    if (plugin == nullptr) {
        LogToViewer("Framework::LoadPlugin %s offers no interface", path);
        plat::FreeLibrary(loaded);
        return nullptr;
    }
    library = loaded;
    return plugin;
}

} // namespace Brakko
