/*
 * Holds the key tree behind the registry calls and turns it into bytes and back. FindPath and
 * MakePath walk from a key along the parts that Components cuts from a path, and NameLess makes
 * the maps ignore the case of ASCII letters. SerializeRegistry writes the roots depth first
 * through PutKey, and ParseRegistry reads them in the same order through Reader and ReadKey, so a
 * change to one side needs the same change on the other. Nothing here locks; the caller must guard
 * the tree.
 */
#include "registry_tree.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::detail {
namespace {

// Independent of the locale, so the order of the maps cannot change while the program runs.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Empty parts are dropped, so leading, trailing and doubled separators do not matter: "\A\\B\"
// gives "A" and "B".
std::vector<std::string> Components(const char* path) {
    std::vector<std::string> parts;
    if (path == nullptr) {
        return parts;
    }
    std::string part;
    for (const char* at = path;; ++at) {
        if (*at == '\\' || *at == '\0') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
            if (*at == '\0') {
                return parts;
            }
        } else {
            part += *at;
        }
    }
}

constexpr char kMagic[4] = {'Q', 'R', 'E', 'G'};
// ParseRegistry accepts this number alone, so raise it when the layout changes.
constexpr uint32_t kVersion = 1;
// Deeper nesting than any program makes; keeps a hostile store off the stack.
constexpr int kMaxDepth = 256;

// Lowest byte first on any machine: 0x0102 is written as 02 01 00 00.
void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The length goes ahead of the text, so value bytes may contain zeros.
void PutText(std::string& out, const std::string& text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Seeded values are skipped but their keys are not: a key that holds nothing else is written with
// a value count of 0.
void PutKey(std::string& out, const RegKey& key) {
    const auto stored = static_cast<uint32_t>(
        std::count_if(key.values.begin(), key.values.end(),
                      [](const auto& entry) { return !entry.second.seeded; }));
    // ReadKey trusts this count to find where the values end, so it must use the same filter as
    // the loop below.
    PutU32(out, stored);
    for (const auto& [name, value] : key.values) {
        if (!value.seeded) {
            PutText(out, name);
            PutU32(out, value.type);
            PutText(out, value.bytes);
        }
    }
    PutU32(out, static_cast<uint32_t>(key.subKeys.size()));
    for (const auto& [name, sub] : key.subKeys) {
        PutText(out, name);
        PutKey(out, *sub);
    }
}

// Reads within [at, end); every length is checked against what is left.
class Reader {
public:
    // Keeps pointers into the caller's buffer, which must outlive the reader.
    Reader(const char* data, size_t size) : m_At(data), m_End(data + size) {}

    bool U32(uint32_t& value) {
        if (Left() < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            // Without the cast to unsigned char, a byte such as 0xFF could be sign-extended and
            // set all the higher bits.
            value |= static_cast<uint32_t>(static_cast<unsigned char>(m_At[i])) << (8 * i);
        }
        m_At += 4;
        return true;
    }
    bool Text(std::string& text) {
        uint32_t length = 0;
        // Compares the length with what is left instead of adding it to the pointer, so a huge
        // length cannot overflow. After a failure the position may already be past the length, so
        // reading must stop.
        if (!U32(length) || Left() < length) {
            return false;
        }
        text.assign(m_At, length);
        m_At += length;
        return true;
    }
    bool Bytes(const char* expected, size_t count) {
        if (Left() < count || std::memcmp(m_At, expected, count) != 0) {
            return false;
        }
        m_At += count;
        return true;
    }
    bool AtEnd() const { return m_At == m_End; }

private:
    size_t Left() const { return static_cast<size_t>(m_End - m_At); }
    const char* m_At;
    const char* m_End;
};

// Fills `key` as it reads and leaves it half filled on failure; the caller must then drop the
// whole tree. Roots have depth 0, and a key at depth 257 is refused.
bool ReadKey(Reader& in, const RegKeyPtr& key, int depth) {
    uint32_t values = 0;
    if (depth > kMaxDepth || !in.U32(values)) {
        return false;
    }
    // Nothing is reserved from the count, so a false, huge one fails at the first entry that is
    // not there.
    for (uint32_t i = 0; i < values; ++i) {
        std::string name;
        RegValue value;
        // emplace refuses a name that is already present, so "Path" beside "PATH" makes the store
        // invalid.
        if (!in.Text(name) || !in.U32(value.type) || !in.Text(value.bytes) ||
            !key->values.emplace(name, std::move(value)).second) {
            return false;
        }
    }
    uint32_t subKeys = 0;
    if (!in.U32(subKeys)) {
        return false;
    }
    for (uint32_t i = 0; i < subKeys; ++i) {
        auto sub = std::make_shared<RegKey>();
        sub->parent = key;
        // An empty name or one with a separator could never be reached, because Components does
        // not produce such parts.
        if (!in.Text(sub->name) || sub->name.empty() || sub->name.find('\\') != std::string::npos ||
            !key->subKeys.emplace(sub->name, sub).second || !ReadKey(in, sub, depth + 1)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Two names are equal when neither sorts before the other, as with "Path" and "PATH".
bool NameLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

RegKeyPtr FindPath(const RegKeyPtr& base, const char* path) {
    RegKeyPtr key = base;
    if (key == nullptr || key->deleted) {
        return nullptr;
    }
    for (const std::string& part : Components(path)) {
        const auto found = key->subKeys.find(part);
        if (found == key->subKeys.end()) {
            return nullptr;
        }
        key = found->second;
    }
    return key;
}

// `base` must not be null. A new key keeps the spelling of the call that made it.
RegKeyPtr MakePath(const RegKeyPtr& base, const char* path, bool* created) {
    RegKeyPtr key = base;
    bool made = false;
    for (const std::string& part : Components(path)) {
        // The subscript inserts a null pointer for a missing name, which is how a new key is
        // recognized.
        RegKeyPtr& slot = key->subKeys[part];
        // Overwritten at each step: below a new key everything is new, so the answer for the last
        // part also tells whether anything was made.
        made = slot == nullptr;
        if (made) {
            slot = std::make_shared<RegKey>();
            // The link upwards is weak; a shared one would form a cycle with `subKeys`, and the
            // keys would never be freed.
            slot->parent = key;
            slot->name = part;
        }
        key = slot;
    }
    if (created != nullptr) {
        *created = made;
    }
    return key;
}

void Unlink(const RegKeyPtr& key) {
    if (const RegKeyPtr parent = key->parent.lock()) {
        // This drops the tree's own reference, so the caller must pass a pointer of its own and
        // not the one inside the map. A root has no parent and is just marked.
        parent->subKeys.erase(key->name);
    }
    key->deleted = true;
}

std::string SerializeRegistry(const RegKeyPtr* roots, size_t count) {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kVersion);
    for (size_t i = 0; i < count; ++i) {
        PutKey(out, *roots[i]);
    }
    return out;
}

// On failure `roots` may be partly filled, so pass an array that can be thrown away.
bool ParseRegistry(const char* data, size_t size, RegKeyPtr* roots, size_t count) {
    Reader in(data, size);
    uint32_t version = 0;
    if (!in.Bytes(kMagic, sizeof kMagic) || !in.U32(version) || version != kVersion) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        roots[i] = std::make_shared<RegKey>();
        if (!ReadKey(in, roots[i], 0)) {
            return false;
        }
    }
    // Bytes left over after the last root make the store invalid.
    return in.AtEnd();
}

} // namespace plat::detail
