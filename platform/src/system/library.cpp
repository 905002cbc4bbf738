/*
 * Loads, queries and unloads shared modules through dlopen, limited to files placed directly in
 * the program folder. A name is first turned into a full path or refused; a handle that loads is
 * counted in a process-wide table. Lookups and unloads consult that table before they pass the
 * handle to the loader, so an unknown handle yields an error code instead of reaching dlsym or
 * dlclose.
 */
#include "diagnostics.h"
#include "file_names.h"
#include "outcome.h"
#include "platform/module.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace plat {
namespace {

#ifdef QUARNEL_SANITIZERS
// Leak reports name the symbols of modules that are gone otherwise.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
#else
// RTLD_NOW binds functions while loading, so an unresolved one fails LoadLibraryA and not some
// later call. RTLD_LOCAL keeps a module's symbols out of the lookups of modules loaded after it.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#endif

// dlopen hands out one handle per loaded object and counts its loads; the
// table knows which handles are real and how often each was loaded.
class ModuleTable {
public:
    void Add(void* module) {
        const std::lock_guard lock(m_Mutex);
        // A new key starts at 0, so a first load gives 1 and loading the same object again gives
        // 2.
        ++m_Loads[module];
    }

    // Runs `use` on a known module under the lock, so it cannot be freed
    // meanwhile; false for an unknown one.
    template <class Use> bool With(void* module, Use use) {
        const std::lock_guard lock(m_Mutex);
        if (m_Loads.count(module) == 0) {
            return false;
        }
        use();
        return true;
    }

    // Gives back one load. After two loads the first release leaves the handle known; the second
    // erases it, and a third returns false.
    bool Release(void* module) {
        const std::lock_guard lock(m_Mutex);
        const auto it = m_Loads.find(module);
        if (it == m_Loads.end()) {
            return false;
        }
        if (--it->second == 0) {
            m_Loads.erase(it);
        }
        return true;
    }

private:
    std::mutex m_Mutex;
    std::map<void*, int> m_Loads;
};

ModuleTable& Modules() {
    static auto* table = new ModuleTable;
    return *table;
}

// Gives "" when the folder cannot be resolved, so callers must test for that before comparing two
// results.
std::string CanonicalFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Compares whole parts: "a/../b" is caught, "a..b" is not.
bool HasDotPart(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "." || part == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The full name to load, or "" when the name is not a file of the program
// folder: never a search path, never a relative folder.
std::string NameInProgramFolder(const std::string& name) {
    if (name.empty() || name.back() == '/' || HasDotPart(name)) {
        return {};
    }
    if (name.find('/') == std::string::npos) {
        // Joined without a separator, so ProgramFolder() has to end in '/'. The full path also
        // matters to dlopen, which would look for a bare name along its search path.
        return ProgramFolder().empty() ? std::string() : ProgramFolder() + name;
    }
    if (name.front() != '/') {
        return {};
    }
    // Resolved once, at the first absolute name, and kept for the life of the process.
    static const auto* programFolder = new std::string(CanonicalFolder(ProgramFolder()));
    const std::string folder = CanonicalFolder(detail::ParentFolder(name));
    // Comparing resolved folders accepts another spelling of the same folder, such as one through
    // a link. The empty test is needed because two folders that both fail to resolve would compare
    // equal.
    return !folder.empty() && folder == *programFolder ? name : std::string();
}

} // namespace

HMODULE LoadLibraryA(const char* name) {
    if (name == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, HMODULE{nullptr});
    }
    // Slashes are converted before the check, so "..\m.so" is seen as "../m.so" and refused for
    // its dot part.
    const std::string path = NameInProgramFolder(detail::WithSlashes(name));
    if (path.empty()) {
        detail::DiagnoseOnce((std::string("refused module ") + name).c_str(),
                             "refused to load %s: not a file of the program folder", name);
        return detail::FailWith(ERROR_ACCESS_DENIED, HMODULE{nullptr});
    }
    void* module = ::dlopen(path.c_str(), kOpenFlags);
    if (module == nullptr) {
        const std::string why = ::dlerror();
        detail::DiagnoseOnce(why.c_str(), "cannot load a module: %s", why.c_str());
        return detail::FailWith(ERROR_MOD_NOT_FOUND, HMODULE{nullptr});
    }
    Modules().Add(module);
    return detail::Succeed(static_cast<HMODULE>(module));
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (name == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FARPROC{nullptr});
    }
    void* symbol = nullptr;
    std::string why;
    // The lookup runs under the table's lock, so FreeLibrary cannot get past Release and unload
    // the module meanwhile. The first dlerror() clears an older message, and the new text is
    // copied because a later loader call may overwrite it.
    const bool known = Modules().With(module, [&] {
        ::dlerror();
        symbol = ::dlsym(module, name);
        if (symbol == nullptr) {
            const char* error = ::dlerror();
            why = error != nullptr ? error : "the symbol is null";
        }
    });
    if (!known) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FARPROC{nullptr});
    }
    if (symbol == nullptr) {
        detail::DiagnoseOnce(why.c_str(), "no such entry: %s", why.c_str());
        return detail::FailWith(ERROR_PROC_NOT_FOUND, FARPROC{nullptr});
    }
    return detail::Succeed(reinterpret_cast<FARPROC>(symbol));
}

BOOL FreeLibrary(HMODULE module) {
    // The count drops before dlclose, so once the last load is given back GetProcAddress already
    // refuses the handle while the module is being unloaded.
    if (!Modules().Release(module)) {
        return detail::FailWith(ERROR_INVALID_HANDLE, FALSE);
    }
    if (::dlclose(module) != 0) {
        const std::string why = ::dlerror();
        detail::DiagnoseOnce(why.c_str(), "cannot unload a module: %s", why.c_str());
        return detail::FailWith(ERROR_GEN_FAILURE, FALSE);
    }
    return detail::Succeed(TRUE);
}

} // namespace plat
