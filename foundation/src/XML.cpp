/*
 * Holds a document as the children of one root element, m_Root, and adds, finds, copies and clears
 * what lies there. While a load runs, an element added without a parent goes to m_HeldElement,
 * which a successful load hands to the root at its end. Outside a load, m_AddedElement remembers
 * which top-level element takes in later ones.
 */
#include "foundation/XML.h"

#include <algorithm>

namespace VQ::Strings {

XML::XML(bool schema) : m_Schema(schema) {
    if (schema) {
        RegisterBuiltInTypes();
    }
}

XML::XML(const XML& other) { *this = other; }

XML& XML::operator=(const XML& other) {
    if (&other == this) {
        return *this;
    }
    Clear();
    m_BasePath = other.m_BasePath;
    m_Schema = other.m_Schema;
    m_Root.m_Attributes = other.m_Root.m_Attributes;
    for (const std::unique_ptr<XMLElement>& element : other.m_Root.m_Children) {
        // Deep clones, so the two documents share no element and either can be changed or
        // destroyed alone.
        m_Root.AddChild(element->Clone(true));
    }
    m_OpenElement = nullptr;
    m_HeldElement.reset();
    return *this;
}

XML::~XML() = default;

void XML::Clear() {
    m_Root.DeleteChildren();
    m_Declaration = XMLElement();
    m_AddedElement = nullptr;
}

void XML::AddElement(XMLElement* element) { m_Root.AddChild(element); }

// A null element is ignored. Outside a load, adding a, b and c without a parent to an empty
// document gives a at the top, with b and c as its children.
void XML::AddElement(XMLElement* parent, XMLElement* element) {
    if (element == nullptr) {
        return;
    }
    AddKnownType(element);
    if (parent != nullptr) {
        parent->AddChild(element);
    } else if (m_LoadDepth > 0) {
        if (m_HeldElement != nullptr) {
            m_HeldElement->AddChild(element);
        } else {
            m_HeldElement.reset(element);
        }
    } else if (IsAddedElementTopLevel()) {
        m_AddedElement->AddChild(element);
    } else {
        m_AddedElement = element;
        m_Root.AddChild(element);
    }
}

// Looks for the address among the root's children without following it, since the element may have
// been deleted or moved away after it was added.
bool XML::IsAddedElementTopLevel() const {
    const auto& children = m_Root.m_Children;
    return m_AddedElement != nullptr &&
           std::any_of(children.begin(), children.end(),
                       [this](const auto& child) { return child.get() == m_AddedElement; });
}

XMLElement* XML::FirstElement() { return m_Root.FirstChild(); }

XMLElement* XML::FindElement(const std::string& name) {
    for (const std::unique_ptr<XMLElement>& child : m_Root.m_Children) {
        if (XMLElement* found = child->FindElement(name)) {
            return found;
        }
    }
    return nullptr;
}

std::string XML::Comment(size_t index) const {
    return index < m_Comments.size() ? m_Comments[index] : std::string();
}

void XML::RemoveComment(size_t index) {
    if (index < m_Comments.size()) {
        m_Comments.erase(m_Comments.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

} // namespace VQ::Strings
