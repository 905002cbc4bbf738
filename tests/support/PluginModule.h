#pragma once

// A plug-in library loaded from the program folder as the program loads
// it, with its "GetInterface" export; freed when the object goes.

#include "platform/module.h"

#include <string>

namespace quarnel::test {

template <typename Interface> class PluginModule {
public:
    explicit PluginModule(const std::string& file) : m_Module(plat::LoadLibraryA(file.c_str())) {}
    ~PluginModule() {
        if (m_Module != nullptr) {
            plat::FreeLibrary(m_Module);
        }
    }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // A symbol of the library as a function of type Function, or null.
    template <typename Function> Function Entry(const char* name) const {
        if (m_Module == nullptr) {
            return nullptr;
        }
        // Through void (*)(): a function pointer of one type to another.
        return reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(plat::GetProcAddress(m_Module, name)));
    }
    // What "GetInterface" returns; null without the library or the export.
    Interface* Get() const {
        using GetInterface = Interface* (*)();
        const GetInterface entry = Entry<GetInterface>("GetInterface");
        return entry != nullptr ? entry() : nullptr;
    }

private:
    plat::HMODULE m_Module;
};

} // namespace quarnel::test
