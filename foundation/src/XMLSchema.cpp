// Schema mode: the process-wide table of known type names and making
// elements from the definitions it refers to.

#include "XMLKnownTypes.h"
#include "foundation/DebugLog.h"
#include "foundation/XML.h"

#include <map>
#include <unordered_map>

namespace VQ::Strings {
namespace {

constexpr const char* kBuiltInTypes[] = {
    "xml",
    "xs:schema",
    "xs:include",
    "xs:element",
    "xs:attribute",
    "xs:attributeGroup",
    "xs:anyAttribute",
    "xs:annotation",
    "xs:documentation",
    "xs:restriction",
    "xs:extension",
    "xs:pattern",
    "xs:complexContent",
    "xs:simpleContent",
    "xs:complexType",
    "xs:simpleType",
    "xs:any",
    "xs:sequence",
    "xs:length",
    "xs:enumeration",
    "xs:totalDigits",
    "xs:fractionDigits",
    "xs:minInclusive",
    "xs:maxInclusive",
    "xs:minLength",
    "xs:maxLength",
};

// Entries are never removed; a definition that goes leaves its name with
// no element. Made once and never destroyed, since elements of static
// documents still report to it at exit.
struct KnownTypes {
    std::map<std::string, const XMLElement*> definitions;
    // The names each live definition was registered under.
    std::unordered_multimap<const XMLElement*, std::string> names;
};

KnownTypes& Table() {
    static auto* const table = new KnownTypes;
    return *table;
}

bool IsDefinitionTag(const std::string& name) {
    return name == "xs:element" || name == "xs:simpleType";
}

// The first "xs:enumeration" in the subtree of the attribute's type gives
// the default; a sibling of the type does not count.
std::string DefaultOf(const XMLElement& attribute) {
    const XMLElement* type = XML::FindKnownType(attribute.GetAttribute("type"));
    if (type == nullptr) {
        return std::string();
    }
    const XMLElement* enumeration = type->FindElement("xs:enumeration");
    return enumeration != nullptr ? enumeration->GetAttribute("value") : std::string();
}

} // namespace

void ForgetKnownTypeDefinition(const XMLElement* definition) {
    KnownTypes& table = Table();
    const auto [first, last] = table.names.equal_range(definition);
    for (auto entry = first; entry != last; ++entry) {
        const auto found = table.definitions.find(entry->second);
        if (found != table.definitions.end() && found->second == definition) {
            found->second = nullptr;
        }
    }
    table.names.erase(definition);
}

void ForgetKnownTypes() {
    KnownTypes& table = Table();
    table.definitions.clear();
    table.names.clear();
}

void XML::RegisterBuiltInTypes() {
    for (const char* name : kBuiltInTypes) {
        Table().definitions[name] = nullptr;
    }
}

bool XML::IsKnownType(const XMLElement* element) const {
    if (!m_Schema) {
        return true;
    }
    return element != nullptr && Table().definitions.count(element->Name()) != 0;
}

void XML::AddKnownType(XMLElement* element) {
    if (!m_Schema || element == nullptr || !IsDefinitionTag(element->Name())) {
        return;
    }
    const std::string typeName = element->GetAttribute("name");
    if (typeName.empty()) {
        return;
    }
    LogToViewer("AddKnownType %s", typeName.c_str());
    KnownTypes& table = Table();
    table.definitions[typeName] = element;
    table.names.emplace(element, typeName);
    element->m_KnownTypeDefinition = true;
    // The table must hear of its going, so the store frees element by
    // element.
    element->Touch();
}

const XMLElement* XML::FindKnownType(const std::string& typeName) {
    const KnownTypes& table = Table();
    const auto found = table.definitions.find(typeName);
    return found != table.definitions.end() ? found->second : nullptr;
}

XMLElement* XML::CreateElement(const std::string& typeName) {
    const XMLElement* definition = FindKnownType(typeName);
    if (definition == nullptr) {
        return nullptr;
    }
    auto* element = new XMLElement(typeName);
    FillFromType(element, definition);
    return element;
}

void XML::FillFromType(XMLElement* element, const XMLElement* definition) {
    if (element == nullptr || definition == nullptr) {
        return;
    }
    struct Step {
        XMLElement* target;
        const XMLElement* source;
        size_t next;
    };
    std::vector<Step> steps{{element, definition, 0}};
    while (!steps.empty()) {
        Step& step = steps.back();
        if (step.next >= step.source->m_Children.size()) {
            steps.pop_back();
            continue;
        }
        const XMLElement& child = *step.source->m_Children[step.next++];
        XMLElement* const target = step.target;
        if (child.m_Name.View() == "xs:element") {
            auto* made = new XMLElement(child.GetAttribute("name"));
            target->AddChild(made);
            steps.push_back({made, &child, 0});
        } else if (child.m_Name.View() == "xs:attribute") {
            target->SetAttribute(child.GetAttribute("name"), DefaultOf(child));
        } else {
            steps.push_back({target, &child, 0});
        }
    }
}

} // namespace VQ::Strings
