/*
 * Hands out window handles and maps them to a title, a class and the function that delivers
 * messages. AddWindow and RemoteWindow create entries through Insert, FindTableWindow searches
 * them, and DelivererOf gives a sender the function to call. One mutex guards all of the table,
 * and it is held only for the lookup or change, not while a message is delivered.
 */
#include "window_table.h"

#include <map>
#include <mutex>
#include <utility>

namespace plat::detail {
namespace {

struct WindowEntry {
    WindowKind kind;
    std::string title;
    std::string className;
    Deliverer deliver;
};

struct WindowTable {
    std::mutex lock;
    // Keyed by handle value; values are never reused, so a destroyed
    // window's handle can never reach a newer window.
    std::map<uintptr_t, WindowEntry> windows;
    std::map<std::string, uintptr_t> remoteByAddress;
    // Starts above zero, so no handle equals the nullptr that FindTableWindow returns for no
    // match.
    uintptr_t nextId = 0x100;
};

// Never destroyed: exit-time destructors above the layer still send.
WindowTable& Table() {
    static auto* table = new WindowTable;
    return *table;
}

HWND ToHandle(uintptr_t id) { return reinterpret_cast<HWND>(id); }

bool Matches(const WindowEntry& entry, const char* className, const char* title) {
    // Titles and classes are compared exactly, including case.
    return (title == nullptr || entry.title == title) &&
           (className == nullptr || entry.className == className);
}

// The caller must already hold the table's lock, since the id and the map change together.
uintptr_t Insert(WindowTable& table, WindowEntry entry) {
    const uintptr_t id = table.nextId++;
    table.windows.emplace(id, std::move(entry));
    return id;
}

} // namespace

HWND AddWindow(WindowKind kind, std::string title, std::string className, Deliverer deliver) {
    WindowTable& table = Table();
    const std::lock_guard guard(table.lock);
    return ToHandle(
        Insert(table, {kind, std::move(title), std::move(className), std::move(deliver)}));
}

void RemoveWindow(HWND hwnd) {
    WindowTable& table = Table();
    const std::lock_guard guard(table.lock);
    table.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
}

void RetitleWindow(HWND hwnd, std::string title) {
    WindowTable& table = Table();
    const std::lock_guard guard(table.lock);
    const auto found = table.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    // An unknown or already removed handle is ignored.
    if (found != table.windows.end()) {
        found->second.title = std::move(title);
    }
}

HWND FindTableWindow(WindowKind kind, const char* className, const char* title) {
    WindowTable& table = Table();
    const std::lock_guard guard(table.lock);
    // Ids only grow and the map is sorted by them, so this walk meets the oldest window first.
    for (const auto& [id, entry] : table.windows) {
        if (entry.kind == kind && Matches(entry, className, title)) {
            return ToHandle(id);
        }
    }
    return nullptr;
}

HWND RemoteWindow(const std::string& address, const Deliverer& deliver) {
    WindowTable& table = Table();
    const std::lock_guard guard(table.lock);
    const auto known = table.remoteByAddress.find(address);
    // Lookup and insertion share one lock, so two threads asking for the same address get one
    // handle. For a known address the stored deliverer stays and `deliver` is ignored.
    if (known != table.remoteByAddress.end()) {
        return ToHandle(known->second);
    }
    const uintptr_t id = Insert(table, {WindowKind::Remote, {}, {}, deliver});
    table.remoteByAddress.emplace(address, id);
    return ToHandle(id);
}

Deliverer DelivererOf(HWND hwnd) {
    WindowTable& table = Table();
    const std::lock_guard guard(table.lock);
    const auto found = table.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    // The copy is called after the lock is released, so a deliverer may use the table itself
    // without deadlocking, and it stays usable if the window is removed meanwhile.
    return found == table.windows.end() ? Deliverer{} : found->second.deliver;
}

} // namespace plat::detail
