#include "foundation/DebugLog.h"
#include "foundation/LocalRegistry.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"

#include <algorithm>
#include <string>
#include <unordered_map>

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

bool IsElementName(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i == 0 ? !IsNameStart(c) : !IsNameByte(c)) {
            return false;
        }
    }
    return true;
}

// Every component between the points must become an element name; empty
// ones are skipped when writing.
bool IsWritableKey(const std::string& key) {
    size_t start = 0;
    while (start <= key.size()) {
        const size_t dot = std::min(key.find('.', start), key.size());
        if (!IsElementName(key.substr(start, dot - start))) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

// Builds the registry element key by key. Each element's first child of
// each name is kept in an index, so a key finds its groups without walking
// their siblings, however many groups share a parent.
class KeyTree {
public:
    explicit KeyTree(XMLElement* registry) : m_Registry(registry) {}

    // Empty components between the points are skipped.
    void Add(const std::string& key, const std::string& text) {
        XMLElement* current = m_Registry;
        size_t start = 0;
        for (size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', start)) {
            if (dot > start) {
                current = Group(current, key.substr(start, dot - start));
            }
            start = dot + 1;
        }
        if (start < key.size()) {
            Adopt(current, new XMLElement(key.substr(start), text));
        }
    }

private:
    // The first child of that name, made when there is none.
    XMLElement* Group(XMLElement* parent, const std::string& name) {
        const auto& children = m_FirstChildren[parent];
        if (const auto found = children.find(name); found != children.end()) {
            return found->second;
        }
        auto* made = new XMLElement(name);
        Adopt(parent, made);
        return made;
    }

    void Adopt(XMLElement* parent, XMLElement* child) {
        parent->AddChild(child);
        m_FirstChildren[parent].try_emplace(child->Name(), child);
    }

    XMLElement* m_Registry;
    std::unordered_map<const XMLElement*, std::unordered_map<std::string, XMLElement*>>
        m_FirstChildren;
};

// The names from below the registry element down to the element, joined
// by points; false once the walk has left the registry element.
bool KeyOf(const XMLElement* element, const XMLElement* registry, std::string& key) {
    key = element->Name();
    for (const XMLElement* up = element->Parent(); up != registry; up = up->Parent()) {
        if (up == nullptr) {
            return false;
        }
        key = up->Name() + "." + key;
    }
    return true;
}

} // namespace

bool LocalRegistry::SaveXML(const char* fileName) const {
    Strings::XML document(false);
    auto* registry = new XMLElement("Registry");
    document.AddElement(registry);
    KeyTree tree(registry);
    for (const auto& [key, text] : m_Store) {
        // One bad name would make the whole file unreadable.
        if (!IsWritableKey(key)) {
            LogToViewer("LocalRegistry::SaveXML skipped key (%s)", key.c_str());
            continue;
        }
        tree.Add(key, text);
    }
    if (fileName == nullptr) {
        LogToViewer("LocalRegistry::SaveXML without a file name");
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
    // Elements after the registry element are not settings.
    std::string key;
    for (XMLElementIterator element(registry->FirstChild());
         element != XMLElementIterator() && KeyOf(&*element, registry, key); ++element) {
        SetString(key, element->Content(false));
    }
    return true;
}

} // namespace VQ
