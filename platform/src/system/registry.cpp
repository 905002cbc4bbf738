/*
 * Keeps a Windows-style registry in memory and, once a path is chosen, mirrors it to one file. A
 * Reg call that reads or changes a key locks the shared Registry, turns its HKEY into a tree node
 * through Usable or UsableBase, works on that node and, after a change, has SaveIfStored write the
 * whole tree. Seed adds the desktop's folders from the environment at first use, after a load and
 * after a reset. RegistryUseStore belongs before the opening of handles, because reading a store
 * replaces the roots and drops the open handles.
 */
#include "platform/registry.h"

#include "diagnostics.h"
#include "registry_tree.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

using detail::RegKey;
using detail::RegKeyPtr;

// The predefined root handles are the numbers 0x80000000 to 0x80000002; KeyOf subtracts this base
// to get the index into `roots`.
constexpr uintptr_t kFirstRoot = 0x80000000;
// The store does not record how many roots it holds, so changing this number makes ParseRegistry
// refuse stores written before.
constexpr size_t kRootCount = 3;
constexpr uintptr_t kFirstHandle = 0x1000;

// The helpers below take this by reference and do not lock; whoever calls them must already hold
// `mutex`.
struct Registry {
    std::recursive_mutex mutex;
    RegKeyPtr roots[kRootCount];
    // Each entry shares ownership of its key, so a key deleted from the tree lives on until its
    // last handle is closed and can still be reported as deleted.
    std::map<uintptr_t, RegKeyPtr> open;
    // Counts up only and is not set back when `open` is cleared, so a handle from before a load or
    // reset is refused instead of reaching a newer key.
    uintptr_t nextHandle = kFirstHandle;
    std::string store; // empty: in memory only
};

void Seed(Registry& registry);

Registry& TheRegistry() {
    // Never destroyed: exit-time destructors above may still read it.
    static auto* registry = [] {
        // Runs once, under the language's own guard for static locals, so threads that arrive
        // together get the same registry.
        auto* made = new Registry;
        for (RegKeyPtr& root : made->roots) {
            root = std::make_shared<RegKey>();
        }
        // Seed gets the object as an argument because a call to TheRegistry from here would
        // re-enter the unfinished initialization.
        Seed(*made);
        return made;
    }();
    return *registry;
}

// Root handles are resolved by arithmetic and need no entry in `open`: 0x80000001 gives roots[1].
// Other values must be in the map; null and closed handles are not, and give a null key.
RegKeyPtr KeyOf(Registry& registry, HKEY key) {
    const auto value = reinterpret_cast<uintptr_t>(key);
    if (value >= kFirstRoot && value < kFirstRoot + kRootCount) {
        return registry.roots[value - kFirstRoot];
    }
    const auto found = registry.open.find(value);
    return found != registry.open.end() ? found->second : nullptr;
}

// The key behind a handle, or why it cannot be used.
LONG Usable(Registry& registry, HKEY handle, RegKeyPtr& key) {
    key = KeyOf(registry, handle);
    if (key == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    // ERROR_SUCCESS is zero, which lets callers write `if (const LONG refused = ...)` and enter
    // the branch for errors alone.
    return key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// The same for a call that hands out a new handle, which starts null.
LONG UsableBase(Registry& registry, HKEY handle, HKEY* result, RegKeyPtr& key) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    return Usable(registry, handle, key);
}

// Each call makes a separate handle, also for a key that is already open, and each needs its own
// RegCloseKey.
HKEY NewHandle(Registry& registry, const RegKeyPtr& key) {
    const uintptr_t value = registry.nextHandle++;
    registry.open[value] = key;
    return reinterpret_cast<HKEY>(value);
}

void SaveIfStored(Registry& registry);

// --- Seeding ---

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the callers.
    return value != nullptr ? value : "";
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// An XDG folder variable when absolute, else the folder below $HOME.
std::string XdgFolder(const char* variable, const char* belowHome) {
    const std::string folder = Env(variable);
    // A relative value counts as unset, so the result does not depend on the working directory.
    if (IsAbsolute(folder)) {
        return folder;
    }
    const std::string home = Env("HOME");
    // Empty means that no folder is known. Callers must test for it before they append a name, or
    // they would build a path directly under "/".
    return home.empty() ? "" : home + belowHome;
}

std::string ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string DataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string FirstDataDir() {
    const std::string dirs = Env("XDG_DATA_DIRS");
    size_t at = 0;
    // The `<=` lets an empty list pass once as one empty entry, which is skipped. With
    // "share::/opt/share" the relative and the empty entry are passed over and "/opt/share" is
    // returned.
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        end = end == std::string::npos ? dirs.size() : end;
        const std::string entry = dirs.substr(at, end - at);
        if (IsAbsolute(entry)) {
            return entry;
        }
        at = end + 1;
    }
    return "/usr/local/share";
}

// XDG_DESKTOP_DIR of user-dirs.dirs: "$HOME/..." or an absolute path, in
// double quotes.
std::string DesktopDir() {
    const std::string home = Env("HOME");
    const std::string config = ConfigHome();
    std::string text;
    if (!config.empty()) {
        const int fd = ::open((config + "/user-dirs.dirs").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char buffer[4096];
            // One read of at most 4096 bytes is searched. A missing file or a failed read leaves
            // `text` empty, and the fallback at the end applies.
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            text.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
            ::close(fd);
        }
    }
    const std::string tag = "XDG_DESKTOP_DIR=\"";
    size_t line = 0;
    while (line < text.size()) {
        size_t end = text.find('\n', line);
        end = end == std::string::npos ? text.size() : end;
        const std::string entry = text.substr(line, end - line);
        const size_t close = entry.rfind('"');
        // The tag ends with the opening quote and is 17 characters long, so a closing quote must
        // stand at 17 or later. A line with just the opening quote finds it at 16 and is skipped.
        if (entry.rfind(tag, 0) == 0 && close >= tag.size()) {
            std::string value = entry.substr(tag.size(), close - tag.size());
            if (value.rfind("$HOME", 0) == 0 && !home.empty()) {
                // Drops the five characters of "$HOME": with HOME=/home/u, "$HOME/Desk" becomes
                // "/home/u/Desk". Without HOME the text stays as it is, fails the test for an
                // absolute path, and the search goes on.
                value = home + value.substr(5);
            }
            if (IsAbsolute(value)) {
                return value;
            }
        }
        line = end + 1;
    }
    return home.empty() ? "" : home + "/Desktop";
}

constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// An empty path makes no value at all, so a query answers ERROR_FILE_NOT_FOUND instead of handing
// out an empty folder.
void SeedValue(const RegKeyPtr& key, const std::string& name, const std::string& path) {
    if (!path.empty()) {
        detail::RegValue& value = key->values[name];
        value.type = REG_SZ;
        // The terminating zero is part of the stored bytes: "/usr" takes five.
        value.bytes.assign(path.c_str(), path.size() + 1);
        value.seeded = true;
    }
}

// MakePath reuses keys that exist, so this can run on a new tree as well as on a loaded one. It
// does not save: the seeded mark keeps these values out of the store, and they are worked out
// again from the environment each time.
void Seed(Registry& registry) {
    const RegKeyPtr user = detail::MakePath(registry.roots[1], kShellFolders, nullptr);
    const std::string data = DataHome();
    SeedValue(user, "AppData", data);
    // Without the test for empty, an unknown data folder would be seeded as "/applications".
    SeedValue(user, "Programs", data.empty() ? "" : data + "/applications");
    SeedValue(user, "Desktop", DesktopDir());
    const RegKeyPtr machine = detail::MakePath(registry.roots[2], kShellFolders, nullptr);
    const std::string common = FirstDataDir();
    SeedValue(machine, "Common AppData", common);
    SeedValue(machine, "Common Programs", common + "/applications");
}

// --- The store on disk ---

constexpr size_t kMaxStoreBytes = size_t{16} << 20;

// A write may take fewer bytes than offered, so the loop goes on from `done`. An interrupted call
// is repeated; a result of zero counts as failure, since repeating it could loop for ever.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Makes the folder chain of the store, the last folder private.
bool MakeStoreFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    const std::string folder = path.substr(0, slash);
    // Makes the parents from the top down and ignores their errors, as the mkdir and stat after
    // the loop decide. For "/a/b/c/registry" the loop makes "/a" and "/a/b", and the next step
    // makes "/a/b/c".
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        ::mkdir(folder.substr(0, at).c_str(), 0700);
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // EEXIST is also reported when a plain file has that name, so the type is checked here.
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes a complete new file beside the store and renames it over the old one, so a crash or a
// full disk midway leaves the former store whole. Failure is only diagnosed: the change stays in
// memory and the calling function still reports success.
void SaveIfStored(Registry& registry) {
    if (registry.store.empty()) {
        return;
    }
    const std::string bytes = detail::SerializeRegistry(registry.roots, kRootCount);
    const std::string temporary = registry.store + ".tmp";
    bool saved = false;
    if (MakeStoreFolder(registry.store)) {
        ::unlink(temporary.c_str());
        // O_EXCL demands a file that does not exist yet, which is why a leftover from an
        // interrupted save is unlinked first.
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The umask can take bits away from the mode given to open; fchmod sets exactly 0600.
            // The fsync must come before the rename, or the new name could reach the disk ahead of
            // its contents.
            saved = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
            // close stands first in the expression so that it runs even when an earlier step
            // failed; the other way round the descriptor would leak.
            saved = ::close(fd) == 0 && saved;
            saved = saved && ::rename(temporary.c_str(), registry.store.c_str()) == 0;
            if (!saved) {
                ::unlink(temporary.c_str());
            }
        }
    }
    if (!saved) {
        detail::DiagnoseOnce("registry-save", "registry: cannot save %s (errno %d)",
                             registry.store.c_str(), errno);
    }
}

// Missing is a normal first start, while Unsafe makes RegistryUseStore give up. Read says that
// bytes were fetched, not that they form a valid store.
enum class StoreFile { Missing, Unsafe, Read };

StoreFile ReadStoreFile(const std::string& path, std::string& bytes) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO, and O_NOFOLLOW
    // makes a symbolic link fail, which counts as Unsafe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? StoreFile::Missing : StoreFile::Unsafe;
    }
    struct stat st {};
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read. Mode 0600 passes; 0640 leaves 040 after the mask and is refused.
    const bool safe = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                      (st.st_mode & 077) == 0;
    if (!safe) {
        ::close(fd);
        return StoreFile::Unsafe;
    }
    // One byte beyond the cap shows that the file is too large.
    bytes.resize(std::min<size_t>(static_cast<size_t>(st.st_size), kMaxStoreBytes) + 1);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    // A file of 100 bytes gets a buffer of 101, and the read that returns zero ends the loop with
    // `done` at 100. A read error ends it too, and ParseRegistry then refuses a store that was cut
    // short.
    bytes.resize(done);
    ::close(fd);
    return StoreFile::Read;
}

// Replaces the whole tree or, on bad input, changes nothing.
bool LoadBytes(Registry& registry, const void* data, size_t size) {
    if (size > kMaxStoreBytes) {
        detail::Diagnose("registry: the store is larger than 16 MiB; ignored");
        return false;
    }
    // Parsing goes into a separate array because ParseRegistry can fail with some roots already
    // filled.
    RegKeyPtr loaded[kRootCount];
    if (!detail::ParseRegistry(static_cast<const char*>(data), size, loaded, kRootCount)) {
        detail::Diagnose("registry: the store is damaged; ignored");
        return false;
    }
    for (size_t i = 0; i < kRootCount; ++i) {
        registry.roots[i] = loaded[i];
    }
    // The open handles still point into the replaced tree; changes made through them would never
    // reach the store.
    registry.open.clear();
    Seed(registry);
    return true;
}

} // namespace

// --- Keys and values ---

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM /*access*/,
                   HKEY* result) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    RegKeyPtr base;
    if (const LONG refused = UsableBase(registry, key, result, base)) {
        return refused;
    }
    // A null or empty subKey finds the base itself, which gives a second, independent handle to
    // the same key.
    const RegKeyPtr found = detail::FindPath(base, subKey);
    if (found == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(registry, found);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD /*reserved*/, char* /*keyClass*/,
                     DWORD /*options*/, REGSAM /*access*/, SECURITY_ATTRIBUTES* /*security*/,
                     HKEY* result, DWORD* disposition) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    RegKeyPtr base;
    if (const LONG refused = UsableBase(registry, key, result, base)) {
        return refused;
    }
    bool created = false;
    const RegKeyPtr made = detail::MakePath(base, subKey, &created);
    *result = NewHandle(registry, made);
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    // Opening an existing key changes nothing, so the file is not rewritten for it.
    if (created) {
        SaveIfStored(registry);
    }
    return ERROR_SUCCESS;
}

// Does not go through Usable, so the handle of a deleted key can still be closed. Closing a root
// succeeds without effect, and the root stays usable.
LONG RegCloseKey(HKEY key) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    const auto value = reinterpret_cast<uintptr_t>(key);
    if (value >= kFirstRoot && value < kFirstRoot + kRootCount) {
        return ERROR_SUCCESS;
    }
    return registry.open.erase(value) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                    DWORD size) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    RegKeyPtr target;
    if (const LONG refused = Usable(registry, key, target)) {
        return refused;
    }
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    // A null name means the value with the empty name. The subscript makes a missing value and
    // otherwise finds the present one, whatever the case of its letters.
    detail::RegValue& value = target->values[name != nullptr ? name : ""];
    value.type = type;
    value.bytes.assign(reinterpret_cast<const char*>(data), size);
    // Clears the mark of a value that Seed made, so that PutKey writes the caller's data to the
    // store.
    value.seeded = false;
    SaveIfStored(registry);
    return ERROR_SUCCESS;
}

// `size` is the room on entry and the stored length on return. With a value of 5 bytes and room
// for 3, `*size` becomes 5, nothing is copied and the result is ERROR_MORE_DATA, so the caller can
// retry with enough room.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                      DWORD* size) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    RegKeyPtr target;
    if (const LONG refused = Usable(registry, key, target)) {
        return refused;
    }
    if (data != nullptr && size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const auto found = target->values.find(name != nullptr ? name : "");
    if (found == target->values.end()) {
        return ERROR_FILE_NOT_FOUND;
    }
    const detail::RegValue& value = found->second;
    if (type != nullptr) {
        *type = value.type;
    }
    const auto stored = static_cast<DWORD>(value.bytes.size());
    if (size == nullptr) {
        return ERROR_SUCCESS;
    }
    // Saved before `*size` is overwritten, as the comparison below needs the caller's number.
    const DWORD room = *size;
    *size = stored;
    if (data == nullptr) {
        return ERROR_SUCCESS;
    }
    if (room < stored) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.bytes.data(), stored);
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    RegKeyPtr base;
    if (const LONG refused = Usable(registry, key, base)) {
        return refused;
    }
    if (subKey == nullptr || *subKey == '\0') {
        return ERROR_ACCESS_DENIED; // the key itself, or a root, is never deleted here
    }
    const RegKeyPtr found = detail::FindPath(base, subKey);
    if (found == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Only a key without sub-keys can go, so a tree has to be deleted from its leaves upwards.
    // Values do not stand in the way.
    if (!found->subKeys.empty()) {
        return ERROR_ACCESS_DENIED;
    }
    // Handles that are open on the key stay in `open`, and Usable answers ERROR_KEY_DELETED for
    // them.
    detail::Unlink(found);
    SaveIfStored(registry);
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, const char* name) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    RegKeyPtr target;
    if (const LONG refused = Usable(registry, key, target)) {
        return refused;
    }
    if (target->values.erase(name != nullptr ? name : "") == 0) {
        return ERROR_FILE_NOT_FOUND;
    }
    SaveIfStored(registry);
    return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classLength, DWORD* /*reserved*/,
                      DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                      DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                      void* /*lastWriteTime*/) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    RegKeyPtr target;
    if (const LONG refused = Usable(registry, key, target)) {
        return refused;
    }
    // Has to precede the loop, which sets `*classLength` to zero and would make this test fail.
    if (keyClass != nullptr && classLength != nullptr && *classLength > 0) {
        keyClass[0] = '\0';
    }
    // Every output is optional, so each pointer is tested before it is written.
    for (DWORD* zero : {classLength, maxSubKeyLength, maxClassLength, maxValueNameLength,
                        maxValueLength, securityDescriptor}) {
        if (zero != nullptr) {
            *zero = 0;
        }
    }
    if (subKeys != nullptr) {
        *subKeys = static_cast<DWORD>(target->subKeys.size());
    }
    if (values != nullptr) {
        *values = static_cast<DWORD>(target->values.size());
    }
    return ERROR_SUCCESS;
}

// --- Persistence ---

std::string DefaultRegistryStore() {
    const std::string config = ConfigHome();
    // Empty when there is neither an absolute XDG_CONFIG_HOME nor a HOME; RegistryUseStore then
    // refuses.
    return config.empty() ? "" : config + "/quarnel/registry";
}

// Call it before keys are opened: a store that loads replaces the tree and drops all open handles.
// With a missing file the present keys stay and are written at the next change.
bool RegistryUseStore(const char* path) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    const std::string store = path != nullptr ? path : DefaultRegistryStore();
    if (store.empty()) {
        detail::Diagnose("registry: no folder for the store");
        return false;
    }
    std::string bytes;
    switch (ReadStoreFile(store, bytes)) {
    case StoreFile::Unsafe:
        detail::Diagnose("registry: %s is not the user's own private file; not used",
                         store.c_str());
        return false;
    case StoreFile::Read:
        LoadBytes(registry, bytes.data(), bytes.size());
        break;
    case StoreFile::Missing:
        break;
    }
    // Set last, so a file refused as Unsafe is not written to later and a store chosen earlier
    // stays in use.
    registry.store = store;
    return true;
}

namespace test {

void ResetRegistry() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    // Forgetting the path first detaches the file: it stays on disk as it was, and later changes
    // are not saved to it.
    registry.store.clear();
    registry.open.clear();
    for (RegKeyPtr& root : registry.roots) {
        root = std::make_shared<RegKey>();
    }
    Seed(registry);
}

// Gives the same bytes that SaveIfStored would write, without needing a store.
std::string RegistryStoreBytes() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    return detail::SerializeRegistry(registry.roots, kRootCount);
}

// Takes the same path as a store read from disk, with its size limit, parsing and seeding.
bool RegistryLoadBytes(const void* data, size_t size) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    return LoadBytes(registry, data, size);
}

} // namespace test
} // namespace plat
