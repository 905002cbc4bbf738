#pragma once

// The emulated registry's keys and the store's byte format.

#include "platform/types.h"

#include <map>
#include <memory>
#include <string>

namespace plat::detail {

// ASCII letters compare ignoring case, as registry names do.
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct RegValue {
    DWORD type = 0;
    std::string bytes;
    bool seeded = false; // made at start from the environment, never stored
};

struct RegKey;
using RegKeyPtr = std::shared_ptr<RegKey>;

struct RegKey {
    std::weak_ptr<RegKey> parent;
    std::string name;
    std::map<std::string, RegValue, NameLess> values;
    std::map<std::string, RegKeyPtr, NameLess> subKeys;
    bool deleted = false; // open handles may outlive the key
};

// The key at the "\"-separated path below `base`; null when one is missing
// or `base` is gone. An empty or null path is `base` itself.
RegKeyPtr FindPath(const RegKeyPtr& base, const char* path);
// The same, making missing keys; `created` tells whether the last was new.
RegKeyPtr MakePath(const RegKeyPtr& base, const char* path, bool* created);
// Takes the key out of its parent; handles to it fail from now on.
void Unlink(const RegKeyPtr& key);

// "QREG", a version, then each root: its values (name, type, bytes) and its
// sub-keys, every count and length a little-endian u32. Seeded values are
// left out.
std::string SerializeRegistry(const RegKeyPtr* roots, size_t count);
// False for anything but one whole, well-formed store of `count` roots.
bool ParseRegistry(const char* data, size_t size, RegKeyPtr* roots, size_t count);

} // namespace plat::detail
