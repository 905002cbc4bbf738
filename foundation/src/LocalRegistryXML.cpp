#include "foundation/DebugLog.h"
#include "foundation/LocalRegistry.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"
#include "foundation/test/Seams.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VQ {
namespace {

using Strings::XMLElement;
using Strings::XMLElementIterator;

bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsNameByte(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

bool IsElementName(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i == 0 ? !IsNameStart(c) : !IsNameByte(c)) {
            return false;
        }
    }
    return true;
}

// Calls visit (part) for each part of the key between its points, empty
// ones included, until one returns false; whether none did.
template <typename Visit> bool EachPart(std::string_view key, Visit visit) {
    size_t start = 0;
    while (start <= key.size()) {
        const size_t dot = std::min(key.find('.', start), key.size());
        if (!visit(key.substr(start, dot - start))) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

// Every component between the points must become an element name; empty
// ones are skipped when writing.
bool IsWritableKey(std::string_view key) { return EachPart(key, IsElementName); }

// How deep below the registry element a key's value nests: one level for
// each part that is not empty.
size_t LevelsOf(std::string_view key) {
    size_t levels = 0;
    EachPart(key, [&levels](std::string_view part) {
        levels += part.empty() ? 0 : 1;
        return true;
    });
    return levels;
}

// Builds the registry element key by key, each part of a key in the first
// child of its name, made when there is none. A parent of a few children
// is looked through; one of more has its children indexed by name, so
// however many groups share a parent, a key finds its own without walking
// their siblings.
class KeyTree {
public:
    // Room for an index entry per key, so the index never grows on the way.
    KeyTree(XMLElement* registry, size_t keys) : m_Registry(registry) {
        m_FirstChildren.reserve(keys);
    }

    // Empty components between the points are skipped.
    void Add(std::string_view key, const std::string& text) {
        XMLElement* current = m_Registry;
        size_t start = 0;
        for (size_t dot = key.find('.'); dot != std::string_view::npos;
             dot = key.find('.', start)) {
            if (dot > start) {
                current = Group(current, std::string(key.substr(start, dot - start)));
            }
            start = dot + 1;
        }
        if (start < key.size()) {
            Adopt(current, new XMLElement(std::string(key.substr(start)), text));
        }
    }

private:
    // Children beyond this many are found through the index.
    static constexpr size_t kLookedThrough = 8;

    struct ChildName {
        const XMLElement* parent;
        std::string name;
        bool operator==(const ChildName& other) const = default;
    };
    struct ChildNameHash {
        size_t operator()(const ChildName& child) const {
            return std::hash<std::string>()(child.name) * 31 +
                   std::hash<const XMLElement*>()(child.parent);
        }
    };

    XMLElement* Group(XMLElement* parent, std::string name) {
        if (XMLElement* found = FirstChild(parent, name)) {
            return found;
        }
        auto* made = new XMLElement(std::move(name));
        Adopt(parent, made);
        return made;
    }

    XMLElement* FirstChild(XMLElement* parent, std::string name) {
        if (parent->ChildCount() <= kLookedThrough) {
            for (size_t i = 0; i < parent->ChildCount(); ++i) {
                if (parent->Child(i)->Name() == name) {
                    return parent->Child(i);
                }
            }
            return nullptr;
        }
        const auto found = m_FirstChildren.find({parent, std::move(name)});
        return found != m_FirstChildren.end() ? found->second : nullptr;
    }

    void Adopt(XMLElement* parent, XMLElement* child) {
        parent->AddChild(child);
        const size_t count = parent->ChildCount();
        if (count <= kLookedThrough) {
            return;
        }
        // Once the parent has too many to look through, all of them go into
        // the index, the first of each name.
        for (size_t i = count == kLookedThrough + 1 ? 0 : count - 1; i < count; ++i) {
            m_FirstChildren.try_emplace({parent, parent->Child(i)->Name()}, parent->Child(i));
        }
    }

    XMLElement* m_Registry;
    std::unordered_map<ChildName, XMLElement*, ChildNameHash> m_FirstChildren;
};

// The bytes the key walks have written to build keys, for the tests.
uint64_t g_KeyBytesBuilt = 0;

// Each element's key is its parent's key, a point and its own name. The
// keys of the open elements are the leading parts of one text, so a key
// costs its own bytes, not a copy for every element above it; a walk that
// only measures keeps their lengths alone.
class KeyWalk {
public:
    KeyWalk(const XMLElement* registry, bool buildKeys)
        : m_Open{{registry, 0}}, m_BuildKeys(buildKeys) {}

    // Takes the element the depth-first walk reached; false once the walk
    // has left the registry element.
    bool Enter(const XMLElement& element) {
        while (!m_Open.empty() && m_Open.back().element != element.Parent()) {
            m_Open.pop_back();
        }
        if (m_Open.empty()) {
            return false;
        }
        const std::string name = element.Name();
        const size_t parentLength = m_Open.back().keyLength;
        const size_t point = m_Open.size() > 1 ? 1 : 0;
        if (m_BuildKeys) {
            m_Key.resize(parentLength);
            m_Key.append(point, '.');
            m_Key += name;
            g_KeyBytesBuilt += point + name.size();
        }
        m_Open.push_back({&element, parentLength + point + name.size()});
        return true;
    }

    // Of the element entered last.
    const std::string& Key() const { return m_Key; }
    size_t KeyLength() const { return m_Open.back().keyLength; }

private:
    struct Open {
        const XMLElement* element;
        size_t keyLength;
    };
    std::vector<Open> m_Open;
    bool m_BuildKeys;
    std::string m_Key;
};

// Calls visit (walk, element) for every element a load of the registry
// element sets as a key, in the order it sets them: the elements after the
// registry element are no settings.
template <typename Visit> void EachKeyElement(XMLElement& registry, bool buildKeys, Visit visit) {
    KeyWalk walk(&registry, buildKeys);
    for (XMLElementIterator element(registry.FirstChild());
         element != XMLElementIterator() && walk.Enter(*element); ++element) {
        if (!visit(walk, *element)) {
            return;
        }
    }
}

// Whether a load of the registry element holds more key and value bytes
// than it may: counted from the keys' lengths before any is built, and
// only up to the first byte past the bound.
bool HoldsTooMuch(XMLElement& registry) {
    size_t held = 0;
    EachKeyElement(registry, false, [&held](const KeyWalk& walk, const XMLElement& element) {
        held += walk.KeyLength() + element.Content(false).size();
        return held <= LocalRegistry::kMaxXMLBytes;
    });
    return held > LocalRegistry::kMaxXMLBytes;
}

} // namespace

bool LocalRegistry::SaveXML(const char* fileName) const {
    Strings::XML document(false);
    auto* registry = new XMLElement("Registry");
    document.AddElement(registry);
    KeyTree tree(registry, m_Store.size());
    for (const auto& [key, text] : m_Store) {
        // One bad name would make the whole file unreadable.
        if (!IsWritableKey(key)) {
            LogToViewer("LocalRegistry::SaveXML skipped key (%s)", key.c_str());
            continue;
        }
        // Below the registry element a key may nest only as deep as the
        // reader goes; a file that loads without it would lose it silently.
        if (LevelsOf(key) >= Strings::XML::kMaxNesting) {
            LogToViewer("LocalRegistry::SaveXML key nested deeper than the reader reads (%s)",
                        key.c_str());
            return false;
        }
        tree.Add(key, text);
    }
    if (fileName == nullptr) {
        LogToViewer("LocalRegistry::SaveXML without a file name");
        return false;
    }
    // Every element of the file comes back as a key of all its ancestors'
    // names, so deep or long-named groups may load as far more than the file.
    if (HoldsTooMuch(*registry)) {
        LogToViewer("LocalRegistry::SaveXML refused %s: it would load as more than %zu bytes of "
                    "keys and values",
                    fileName, LocalRegistry::kMaxXMLBytes);
        return false;
    }
    // The document says itself why it could not be saved.
    return document.Save(fileName);
}

bool LocalRegistry::LoadXML(const char* fileName) {
    Strings::XML document(false);
    Clear();
    if (fileName == nullptr || !document.Load(fileName)) {
        LogToViewer("LocalRegistry::LoadXML cannot load %s", fileName ? fileName : "(null)");
        return false;
    }
    XMLElement* registry = document.FindElement("Registry");
    if (registry == nullptr) {
        LogToViewer("LocalRegistry::LoadXML no Registry element in %s", fileName);
        return false;
    }
    // Refused before any key is built or told, so a file costs at most its
    // own reading and the bound.
    if (HoldsTooMuch(*registry)) {
        LogToViewer("LocalRegistry::LoadXML refused %s: it holds more than %zu bytes of keys and "
                    "values",
                    fileName, LocalRegistry::kMaxXMLBytes);
        return false;
    }
    EachKeyElement(*registry, true, [this](const KeyWalk& walk, const XMLElement& element) {
        SetString(walk.Key(), element.Content(false));
        return true;
    });
    return true;
}

static_assert(LocalRegistry::kMaxXMLBytes == Strings::XML::kMaxDocumentBytes);

} // namespace VQ

namespace VQ::test {

uint64_t RegistryKeyBytesBuilt() { return g_KeyBytesBuilt; }

} // namespace VQ::test
