#include "foundation/XML.h"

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
    // Copied before anything goes, in case the source's tree is part of ours.
    XMLElement copy(other.m_Root);
    Clear();
    m_BasePath = other.m_BasePath;
    m_Schema = other.m_Schema;
    m_Root.ClearAttributes();
    m_Root.m_Attributes = copy.m_Attributes;
    copy.MoveChildrenTo(&m_Root);
    m_OpenElement = nullptr;
    m_HeldElement.reset();
    return *this;
}

XML::~XML() = default;

void XML::Clear() {
    XMLElement::DeleteAll(std::move(m_Root.m_Children));
    m_Root.m_Children.clear();
    m_Declaration = XMLElement();
    m_AddedElement = nullptr;
}

void XML::AddElement(XMLElement* element) { m_Root.AddChild(element); }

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

bool XML::IsAddedElementTopLevel() const {
    for (const std::unique_ptr<XMLElement>& child : m_Root.m_Children) {
        if (child.get() == m_AddedElement) {
            return m_AddedElement != nullptr;
        }
    }
    return false;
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
