/*
 * Serves resources, version blocks and system facts from tables that the program fills at run
 * time. RegisterResource adds an entry, Find turns type, name and language into a handle, and
 * LoadResource and SizeofResource turn the handle back into the entry's own bytes. The version
 * calls copy a registered block into the caller's buffer, where VerQueryValueA walks its nodes
 * with ReadNode and FindChild. The shared tables sit behind one mutex that is not recursive, so a
 * function that holds it must not call another that locks.
 */
#include "platform/resources.h"

#include "outcome.h"
#include "platform/error.h"
#include "template_bytes.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace plat {
namespace {

// A resource type or name: a number below 0x10000 or a text.
struct Name {
    bool isId = false;
    WORD id = 0;
    std::string text;
};

// ASCII only and independent of the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// Windows passes small numbers in place of a text pointer, so a value below 0x10000 must not be
// dereferenced. Null therefore becomes the number 0. A text is copied, and the caller's buffer may
// go away afterwards.
Name NameOf(const char* value) {
    const auto raw = reinterpret_cast<uintptr_t>(value);
    if (raw < 0x10000) {
        return {true, static_cast<WORD>(raw), {}};
    }
    return {false, 0, value};
}

// A number and a text never match, not even 5 and "5".
bool SameName(const Name& a, const Name& b) {
    return a.isId == b.isId && (a.isId ? a.id == b.id : SameText(a.text, b.text));
}

struct Entry {
    HMODULE module;
    Name type;
    Name name;
    WORD language;
    std::string bytes;
    // Set instead of erasing the entry, since erasing would shift the index behind every later
    // handle.
    bool cleared = false; // its handle stays an index, but no search finds it
};

struct VersionSettings {
    DWORD platformId = 3;
    DWORD major = 0;
    DWORD minor = 0;
    std::string systemFolder = "/usr/lib";
};

struct Resources {
    std::mutex mutex;
    // Never shrinks while the program runs: a handle is an index + 1. A
    // deque, because a locked resource's bytes must stay where they are
    // when others are registered, also the few a string keeps inside it.
    std::deque<Entry> entries;
    // Looked up by the exact file name, case included, unlike the names of resources.
    std::map<std::string, std::string> versionBlocks;
    VersionSettings settings;
};

Resources& TheResources() {
    // Never destroyed, so pointers handed out by LoadResource still hold while the program exits.
    static auto* resources = new Resources;
    return *resources;
}

// Locks the mutex itself, so callers must not hold it. The entry registered first wins, and a null
// `language` accepts any.
HRSRC Find(HMODULE module, const char* type, const char* name, const WORD* language) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    const Name wantedType = NameOf(type);
    const Name wantedName = NameOf(name);
    for (size_t i = 0; i < all.entries.size(); ++i) {
        const Entry& entry = all.entries[i];
        if (!entry.cleared && entry.module == module && SameName(entry.type, wantedType) &&
            SameName(entry.name, wantedName) &&
            (language == nullptr || entry.language == *language)) {
            // Handles start at 1 because index 0 would look like the null that means failure.
            return detail::Succeed(reinterpret_cast<HRSRC>(i + 1));
        }
    }
    return detail::FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, HRSRC{nullptr});
}

// The caller must hold the lock. A handle from before ClearResources still resolves here and gives
// an entry with no bytes.
const Entry* EntryOf(Resources& all, HRSRC resource) {
    const auto index = reinterpret_cast<uintptr_t>(resource);
    return index >= 1 && index <= all.entries.size() ? &all.entries[index - 1] : nullptr;
}

// --- Version blocks ---

// One node of the VS_VERSIONINFO tree: {length, value length, type, key,
// padding, value, padding, children}, every part within `end`.
struct Node {
    // The positions are offsets from the start of the whole block, not of the node, because the
    // padding is counted from there.
    size_t start = 0;
    size_t end = 0;
    std::string key;
    size_t value = 0;
    // Counted in bytes, for texts too.
    size_t valueBytes = 0;
    bool text = false;
    // Where the first child would begin; equal to `end` when there is none.
    size_t children = 0;
};

// Rounds up to a multiple of four: 10 gives 12, and 12 stays 12.
size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Reads two bytes, lowest first, without needing an aligned address. The caller makes sure that
// both lie in the block.
WORD Word(const BYTE* block, size_t offset) {
    return static_cast<WORD>(block[offset] | block[offset + 1] << 8);
}

// Checks each part against the node's own end and the end against `limit`, so a wrong length
// cannot lead outside. For a node at 0 with the key "A", the key is at 6, its terminator at 8 and
// the value at Align4(10) = 12.
bool ReadNode(const BYTE* block, size_t start, size_t limit, Node& node) {
    if (start + 6 > limit) {
        return false;
    }
    const size_t length = Word(block, start);
    // The header takes 6 bytes. Refusing a smaller length also guarantees that FindChild moves
    // forward.
    if (length < 6 || start + length > limit) {
        return false;
    }
    node.start = start;
    node.end = start + length;
    node.key.clear();
    size_t at = start + 6;
    for (;; at += 2) {
        if (at + 2 > node.end) {
            return false;
        }
        const WORD unit = Word(block, at);
        if (unit == 0) {
            break;
        }
        node.key += static_cast<char>(unit > 0xFF ? '?' : unit);
    }
    node.text = Word(block, start + 4) == 1;
    // The length field counts two-byte units for a text and bytes for other data: 3 means 6 bytes
    // for a text.
    node.valueBytes = size_t{Word(block, start + 2)} * (node.text ? 2 : 1);
    // The last node may end without its padding, and rounding up would then point past the end.
    node.value = std::min(Align4(at + 2), node.end);
    if (node.value + node.valueBytes > node.end) {
        return false;
    }
    node.children = std::min(Align4(node.value + node.valueBytes), node.end);
    return true;
}

// `child` doubles as the working node, so it holds the last node read even when nothing matches.
bool FindChild(const BYTE* block, const Node& parent, const std::string& key, Node& child) {
    for (size_t at = parent.children; at < parent.end;) {
        if (!ReadNode(block, at, parent.end, child)) {
            return false;
        }
        if (SameText(child.key, key)) {
            return true;
        }
        // Padding between siblings is not part of a node's length, so the next one is looked for
        // at the rounded offset.
        at = Align4(child.end);
    }
    return false;
}

int Latin1Of(const char16_t* wide, int count, char* out, int size) {
    // Size 0 asks for the needed length: it skips this test and the loop, and just returns
    // `count`.
    if (size != 0 && size < count) {
        return detail::FailWith(ERROR_INSUFFICIENT_BUFFER, 0);
    }
    for (int i = 0; size != 0 && i < count; ++i) {
        out[i] = wide[i] > 0xFF ? '?' : static_cast<char>(wide[i]);
    }
    return detail::Succeed(count);
}

} // namespace

void RegisterResource(HMODULE module, const char* type, const char* name, WORD language,
                      std::string bytes) {
    // The lookup locks the mutex itself, so it has to be finished before the lock is taken here.
    if (const HRSRC known = FindResourceExA(module, type, name, language)) {
        Resources& all = TheResources();
        const std::lock_guard lock(all.mutex);
        // Known resources keep their handle and get new bytes. Pointers taken from the old bytes
        // must not be used afterwards.
        all.entries[reinterpret_cast<uintptr_t>(known) - 1].bytes = std::move(bytes);
        return;
    }
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    all.entries.push_back({module, NameOf(type), NameOf(name), language, std::move(bytes), false});
}

HRSRC FindResourceA(HMODULE module, const char* name, const char* type) {
    // This call takes the name before the type, the reverse of Find and FindResourceExA.
    return Find(module, type, name, nullptr);
}

HRSRC FindResourceExA(HMODULE module, const char* type, const char* name, WORD language) {
    // The language must match exactly; no other language is tried in its place.
    return Find(module, type, name, &language);
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    const Entry* entry = EntryOf(all, resource);
    if (entry == nullptr) {
        return detail::FailWith(ERROR_INVALID_HANDLE, HGLOBAL{nullptr});
    }
    // Hands out the entry's own bytes, not a copy. The cast is needed because HGLOBAL is not
    // const; the bytes are still owned by the table, and the caller must not free them.
    return detail::Succeed(static_cast<HGLOBAL>(const_cast<char*>(entry->bytes.data())));
}

// LoadResource already returns the address of the bytes, so there is nothing to lock or release.
void* LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    const Entry* entry = EntryOf(all, resource);
    return entry != nullptr ? detail::Succeed(static_cast<DWORD>(entry->bytes.size()))
                            : detail::FailWith(ERROR_INVALID_HANDLE, DWORD{0});
}

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
    if (handle != nullptr) {
        *handle = 0;
    }
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    const auto found =
        fileName != nullptr ? all.versionBlocks.find(fileName) : all.versionBlocks.end();
    // A null name is mapped to end() above and fails like an unknown one.
    if (found == all.versionBlocks.end()) {
        return detail::FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, DWORD{0});
    }
    // Room for the texts VerQueryValueA converts behind the block.
    return detail::Succeed(static_cast<DWORD>(found->second.size() * 2));
}

BOOL GetFileVersionInfoA(const char* fileName, DWORD /*handle*/, DWORD size, void* data) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    const auto found =
        fileName != nullptr ? all.versionBlocks.find(fileName) : all.versionBlocks.end();
    if (found == all.versionBlocks.end() || data == nullptr) {
        return detail::FailWith(ERROR_RESOURCE_NAME_NOT_FOUND, FALSE);
    }
    // Clears the whole buffer first, so that the part behind the block starts as zeros.
    std::memset(data, 0, size);
    // A smaller buffer gets only the beginning of the block.
    std::memcpy(data, found->second.data(), std::min<size_t>(size, found->second.size()));
    return detail::Succeed(TRUE);
}

// The block's buffer holds twice the root's length, as the size query and
// the program's copies make it; converted texts go into the second half.
BOOL VerQueryValueA(const void* block, const char* subBlock, void** value, UINT* length) {
    if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr) {
        return FALSE;
    }
    const auto* bytes = static_cast<const BYTE*>(block);
    Node node;
    // The root's own length serves as its limit, as the call is not told the size of the buffer.
    if (!ReadNode(bytes, 0, Word(bytes, 0), node)) {
        return FALSE;
    }
    // Kept now because `node` is overwritten on the way down, while converted texts are placed
    // relative to the root's end.
    const size_t rawSize = node.end;
    std::string part;
    for (const char* at = subBlock;; ++at) {
        if (*at == '\\' || *at == '\0') {
            // The parent is passed as a copy, since FindChild writes into `node` while it still
            // needs the parent's end. A path of "\" alone has no parts and stays at the root.
            if (!part.empty() && !FindChild(bytes, Node(node), part, node)) {
                return FALSE;
            }
            part.clear();
            if (*at == '\0') {
                break;
            }
        } else {
            part += *at;
        }
    }
    if (!node.text) {
        *value = const_cast<BYTE*>(bytes + node.value);
        *length = static_cast<UINT>(node.valueBytes);
        return node.valueBytes != 0 ? TRUE : FALSE;
    }
    const size_t units = node.valueBytes / 2;
    // Each two-byte unit needs one byte, so halving the offset gives every text its own place. A
    // text of 6 units at 40 to 51 lands at 20 to 25 behind the root, and earlier results are not
    // overwritten.
    auto* out = const_cast<char*>(reinterpret_cast<const char*>(bytes)) + rawSize + node.value / 2;
    for (size_t i = 0; i < units; ++i) {
        const WORD unit = Word(bytes, node.value + 2 * i);
        out[i] = unit > 0xFF ? '?' : static_cast<char>(unit);
    }
    if (units > 0) {
        // The last unit becomes the terminator, and the reported length includes it.
        out[units - 1] = '\0';
    }
    *value = out;
    *length = static_cast<UINT>(units);
    return units != 0 ? TRUE : FALSE;
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (info == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    }
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    info->dwMajorVersion = all.settings.major;
    info->dwMinorVersion = all.settings.minor;
    info->dwBuildNumber = 0;
    info->dwPlatformId = all.settings.platformId;
    info->szCSDVersion[0] = '\0';
    return detail::Succeed(TRUE);
}

// The two results count differently. For "/usr/lib", 8 characters long, a size of 8 returns the 9
// bytes needed, while a size of 9 copies the text and returns 8 without the terminator.
UINT GetSystemDirectoryA(char* buffer, UINT size) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    const std::string& folder = all.settings.systemFolder;
    if (buffer == nullptr || size <= folder.size()) {
        return static_cast<UINT>(folder.size() + 1);
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return detail::Succeed(static_cast<UINT>(folder.size()));
}

// The code page is ignored: units up to 0xFF become the same single byte, and higher ones become
// '?'.
int WideCharToMultiByte(UINT /*codePage*/, DWORD /*flags*/, const char16_t* wide, int count,
                        char* out, int size, const char* /*defaultChar*/, BOOL* usedDefault) {
    if (wide == nullptr || size < 0 || (size > 0 && out == nullptr)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    // A negative count means zero-terminated text: "ab" gives 3. With an explicit count no
    // terminator is added.
    if (count < 0) {
        count = 0;
        while (wide[count] != 0) {
            ++count;
        }
        ++count; // the terminator too
    }
    if (usedDefault != nullptr) {
        *usedDefault = std::any_of(wide, wide + count, [](char16_t c) { return c > 0xFF; });
    }
    return Latin1Of(wide, count, out, size);
}

namespace detail {

// The locked pointer itself is matched first: an empty resource has no
// byte a pointer could lie in, and widening its range would take in the
// end of a neighbour.
std::optional<size_t> ResourceBytesFrom(const void* at) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    const auto address = reinterpret_cast<uintptr_t>(at);
    // Each pass goes over all entries, so an exact start wins over a range found earlier in the
    // list.
    for (const Entry& entry : all.entries) {
        const auto start = reinterpret_cast<uintptr_t>(entry.bytes.data());
        if (!entry.cleared && address == start) {
            return entry.bytes.size();
        }
    }
    for (const Entry& entry : all.entries) {
        const auto start = reinterpret_cast<uintptr_t>(entry.bytes.data());
        if (!entry.cleared && address > start && address < start + entry.bytes.size()) {
            // What remains from the pointer to the end: 30 bytes into an entry of 100 gives 70.
            return start + entry.bytes.size() - address;
        }
    }
    return std::nullopt;
}

} // namespace detail

namespace test {

// Marks entries instead of removing them, so old handles do not come to mean resources registered
// later.
void ClearResources() {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    for (Entry& entry : all.entries) {
        entry.cleared = true;
        entry.bytes.clear();
    }
    all.versionBlocks.clear();
    all.settings = VersionSettings{};
}

void RegisterVersionInfo(const std::string& fileName, std::string block) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    // Replaces an earlier block of the same name; buffers already filled from it are copies and do
    // not change.
    all.versionBlocks[fileName] = std::move(block);
}

// Stays in force until the next call or until ClearResources restores the defaults.
void SetVersionEx(DWORD platformId, DWORD major, DWORD minor) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    all.settings.platformId = platformId;
    all.settings.major = major;
    all.settings.minor = minor;
}

void SetSystemDirectory(const std::string& folder) {
    Resources& all = TheResources();
    const std::lock_guard lock(all.mutex);
    // The folder is stored as given; GetSystemDirectoryA measures it anew at each call.
    all.settings.systemFolder = folder;
}

} // namespace test
} // namespace plat
