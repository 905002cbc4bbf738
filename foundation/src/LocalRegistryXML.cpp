#include "foundation/DebugLog.h"
#include "foundation/LocalRegistry.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"
#include "foundation/XMLText.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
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
        }
        m_Open.push_back({&element, parentLength + point + name.size()});
        return true;
    }

    // Of the element entered last.
    const std::string& Key() const { return m_Key; }
    size_t KeyLength() const { return m_Open.back().keyLength; }
    // Of the element entered last: 1 below the registry element.
    size_t Depth() const { return m_Open.size() - 1; }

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

// What a std::map of texts takes for an entry and a text beside their
// bytes: the node with its links, and a block of the heap for a text too
// long to live inside its string; each block with the heap's own words.
constexpr size_t kHeapBlockOverhead = 16;
constexpr size_t kEntryBytes =
    sizeof(std::map<std::string, std::string>::value_type) + 4 * sizeof(void*) + kHeapBlockOverhead;
size_t TextHeapBytes(size_t length) {
    static const size_t inside = std::string().capacity();
    return length <= inside ? 0 : length + 1 + 2 * kHeapBlockOverhead;
}

// What a save writes at most for an element of a key, part by part of its
// name, each part a level deeper: its indentation twice (opening and
// closing lines), its name twice, the tags' brackets and two line ends;
// the content once, after the last part.
size_t SavedBytesAtMost(size_t parentLevels, std::string_view name, std::string_view content) {
    size_t bytes = Strings::XMLEncodedContentSize(content);
    size_t level = parentLevels;
    EachPart(name, [&](std::string_view part) {
        if (!part.empty()) {
            ++level;
            bytes += 2 * 2 * level + 2 * part.size() + 11;
        }
        return true;
    });
    return bytes;
}

enum class LoadFit { kFits, kTooManyKeyBytes, kTooMuchMemory, kSaveTooLarge };

// Whether a load of the registry element, read into the document, keeps
// within its bounds: counted from the keys' lengths before any is built,
// and only up to the first bound passed. Its keys' and values' bytes, the
// memory their entries take beside what the document holds, and the most
// its save would write. The entries have a bound of their own, as much as
// the document's: the elements of settings of short values already take
// most of the document's.
LoadFit FitOfLoad(const Strings::XML& document, XMLElement& registry) {
    const size_t room =
        Strings::XML::kMaxReadFactor * document.ReadBytes() + Strings::XML::kReadAllowance;
    size_t held = 0;
    size_t memory = 0;
    size_t saved = Strings::XML::HeaderLine().size() + 32;
    std::vector<size_t> levels{0};
    LoadFit fit = LoadFit::kFits;
    EachKeyElement(registry, false, [&](const KeyWalk& walk, const XMLElement& element) {
        const std::string name = element.Name();
        const std::string content = element.Content(false);
        levels.resize(walk.Depth());
        levels.push_back(levels.back() + LevelsOf(name));
        held += walk.KeyLength() + content.size();
        memory += kEntryBytes + TextHeapBytes(walk.KeyLength()) + TextHeapBytes(content.size());
        saved += SavedBytesAtMost(levels[levels.size() - 2], name, content);
        if (held > LocalRegistry::kMaxXMLBytes) {
            fit = LoadFit::kTooManyKeyBytes;
        } else if (memory > room) {
            fit = LoadFit::kTooMuchMemory;
        } else if (saved > Strings::XML::kMaxDocumentBytes) {
            fit = LoadFit::kSaveTooLarge;
        }
        return fit == LoadFit::kFits;
    });
    return fit;
}

// One line for a load that would not keep within its bounds; whether it does.
bool LogFitOfLoad(LoadFit fit, const char* operation, const char* fileName) {
    switch (fit) {
    case LoadFit::kFits:
        return true;
    case LoadFit::kTooManyKeyBytes:
        LogToViewer("LocalRegistry::%s refused %s: it %s more than %zu bytes of keys and values",
                    operation, fileName,
                    std::string_view(operation) == "LoadXML" ? "holds" : "would load as",
                    LocalRegistry::kMaxXMLBytes);
        return false;
    case LoadFit::kTooMuchMemory:
        LogToViewer("LocalRegistry::%s refused %s: its keys and values would take more than %zu "
                    "times the file in memory",
                    operation, fileName, Strings::XML::kMaxReadFactor);
        return false;
    case LoadFit::kSaveTooLarge:
        LogToViewer("LocalRegistry::%s refused %s: its settings would save as more than %u bytes, "
                    "the most a load reads",
                    operation, fileName, Strings::XML::kMaxDocumentBytes);
        return false;
    }
    return false;
}

// Reads the text the save is about to write as a load would, so that the
// save never writes a file its load refuses.
bool WouldLoad(const Strings::XML& document, const char* fileName) {
    const std::string text = document.ToString(2);
    if (text.size() > Strings::XML::kMaxDocumentBytes) {
        // The document's save says why.
        return true;
    }
    Strings::XML probe(false);
    if (!probe.ParseText(text.data(), static_cast<uint32_t>(text.size()))) {
        LogToViewer("LocalRegistry::SaveXML refused %s: a load of it would be refused", fileName);
        return false;
    }
    XMLElement* registry = probe.FindElement("Registry");
    return registry == nullptr || LogFitOfLoad(FitOfLoad(probe, *registry), "SaveXML", fileName);
}

} // namespace

bool LocalRegistry::SaveXML(const char* fileName) const {
    Strings::XML document(false);
    auto* registry = new XMLElement("Registry");
    document.AddElement(registry);
    KeyTree tree(registry, m_Store.size());
    for (const auto& [key, text] : m_Store) {
        // The form has no element for an empty part: the key would not
        // come back as it is.
        if (!IsKeyWithoutEmptyParts(key)) {
            LogToViewer("LocalRegistry::SaveXML refused key (%s): a part between its points is "
                        "empty",
                        key.c_str());
            return false;
        }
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
    if (!WouldLoad(document, fileName)) {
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
    if (!LogFitOfLoad(FitOfLoad(document, *registry), "LoadXML", fileName)) {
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
