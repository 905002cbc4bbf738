/*
 * Implements the element tree: names, contents, attributes and owned children, with the copying,
 * deleting, searching and walking of whole subtrees. An element lives either on the heap or in an
 * XMLStore, whose elements can point at the text that was read instead of copying it; deleting has
 * to tell the two apart. Attribute values are kept in encoded form and decoded when asked for,
 * while content is kept plain and encoded on output. Subtrees are handled with lists of pending
 * elements instead of recursion, so deep trees do not use up the call stack. Each child's m_Parent
 * and m_Index must match its place, as the sibling walk relies on them.
 */
#include "foundation/XMLElement.h"

#include "XMLKnownTypes.h"
#include "foundation/XMLText.h"

#include <algorithm>
#include <iterator>

namespace VQ::Strings {
namespace {

// The plain form of a stored value.
std::string Decoded(std::string_view stored) {
    std::string text(stored);
    // Without an ampersand there is no reference to replace, so the decoder is skipped.
    return stored.find('&') == std::string_view::npos ? text : XMLDecode(text);
}

} // namespace

XMLElement::XMLElement(const std::string& name, const std::string& content)
    : m_Name(name), m_Content(content) {}

XMLElement::XMLElement(const XMLElement& other)
    : m_Name(other.m_Name), m_Line(other.Line()), m_CDATA(other.m_CDATA),
      m_Content(other.m_Content), m_Attributes(other.m_Attributes) {
    CopyChildrenFrom(other);
}

// Both lists take their memory from the store as well. The element is counted with the store here
// and counted out again by operator delete.
XMLElement::XMLElement(XMLStore* store)
    : m_Store(store), m_Attributes(XMLStoreAllocator<Attribute>(store)),
      m_Children(XMLStoreAllocator<std::unique_ptr<XMLElement>>(store)) {
    store->ElementMade();
}

// A destroying delete gets the element while it is still alive, so a tree that makes up its whole
// store can be dropped at once, without a destructor call for each element. Otherwise the
// destructor has to be called here by hand, and m_Store is read beforehand because the member is
// gone afterwards. An element in a store is only reported as gone; its memory is not handed to the
// global operator delete.
void XMLElement::operator delete(XMLElement* element, std::destroying_delete_t) {
    XMLStore* const store = element->m_Store;
    if (store != nullptr && store->IsWholeTreeOf(element)) {
        FreeWholeStore(store);
        return;
    }
    if (store != nullptr && element->m_Content.OwnsBytes()) {
        // The store may list it among the owners of joined texts.
        store->Changed();
    }
    element->~XMLElement();
    if (store != nullptr) {
        store->ElementGone();
    } else {
        ::operator delete(element);
    }
}

// Only the reader's joined contents own memory of their own; the rest
// lies in the store's blocks.
void XMLElement::FreeWholeStore(XMLStore* store) {
    // The owners lie in the store's blocks themselves, so their texts must be emptied before the
    // blocks are released.
    for (XMLElement* owner : store->HeapTexts()) {
        owner->m_Content = XMLStoredText();
    }
    store->ReleaseElements();
}

// Replaces fields and children but leaves parent and index alone, so the element keeps its place
// among its siblings.
XMLElement& XMLElement::operator=(const XMLElement& other) {
    if (&other == this) {
        return *this;
    }
    Touch();
    // Copied before the old children go: the source may be one of them.
    XMLElement copy(other);
    DeleteChildren();
    CopyFields(copy);
    copy.MoveChildrenTo(this);
    return *this;
}

XMLElement::~XMLElement() {
    if (m_KnownTypeDefinition) {
        ForgetKnownTypeDefinition(this);
    }
    if (!m_Children.empty()) {
        DeleteAll(m_Children);
    }
}

void XMLElement::DeleteChildren() { DeleteAll(m_Children); }

// Deletes whole subtrees without recursion: an element's children join the pending list before it
// dies, so its destructor finds none left. For a chain a, b, c the list holds a, then b, then c,
// one at a time.
void XMLElement::DeleteAll(Children& children) {
    if (children.empty()) {
        return;
    }
    // A list of the heap's own, so that deleting never fills a store.
    std::vector<std::unique_ptr<XMLElement>> pending(std::make_move_iterator(children.begin()),
                                                     std::make_move_iterator(children.end()));
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<XMLElement> element = std::move(pending.back());
        pending.pop_back();
        // A whole read tree goes with its store.
        if (element->m_Store != nullptr && element->m_Store->IsWholeTreeOf(element.get())) {
            continue;
        }
        for (std::unique_ptr<XMLElement>& child : element->m_Children) {
            pending.push_back(std::move(child));
        }
        // The moves left null pointers behind; with the list empty, the destructor does not start
        // another DeleteAll.
        element->m_Children.clear();
    }
}

void XMLElement::CopyFields(const XMLElement& other) {
    m_Name = other.m_Name;
    m_Content = other.m_Content;
    m_CDATA = other.m_CDATA;
    m_Line = other.Line();
    // A read offset belongs to the source's text, so the copy takes the finished line number and
    // has its offset cleared.
    m_ReadAt = 0;
    m_Attributes = other.m_Attributes;
}

// Each pair is a source element and the copy whose children are still to be made. Siblings are
// appended in order within one step, so the order in which pairs are taken does not affect the
// result.
void XMLElement::CopyChildrenFrom(const XMLElement& source) {
    std::vector<std::pair<const XMLElement*, XMLElement*>> pending{{&source, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        for (const std::unique_ptr<XMLElement>& child : from->m_Children) {
            XMLElement* copy = child->Clone(false);
            to->AddChild(copy);
            pending.emplace_back(child.get(), copy);
        }
    }
}

std::string XMLElement::Content(bool markup) const {
    std::string content(m_Content.View());
    if (!markup) {
        return content;
    }
    // The CDATA form comes without the outer angle brackets: content "x" gives "![CDATA[x]]".
    return m_CDATA ? "![CDATA[" + content + "]]" : XMLEncodeContent(content);
}

// Replaces references in a single pass and does not look again at what it produced, so "&amp;lt;"
// becomes "&lt;". Unknown references stay as they are. An ampersand with no ';' anywhere after it
// ends the result: "a&b" gives "a".
std::string XMLElement::DecodeReferences(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t done = 0;
    for (size_t start = text.find('&'); start != std::string_view::npos;
         start = text.find('&', done)) {
        result.append(text.substr(done, start - done));
        const size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            return result;
        }
        const std::string_view reference = text.substr(start, end + 1 - start);
        // The piece holds one ';', at its end, so an entity inside it can
        // only start at its last ampersand ("&a&lt;" reads "&a<").
        const size_t last = reference.rfind('&');
        if (const std::optional<char> plain = XMLDecodeReference(reference)) {
            result += *plain;
        } else if (const std::optional<char> inner = XMLDecodeEntity(reference.substr(last))) {
            result.append(reference.substr(0, last));
            result += *inner;
        } else {
            result.append(reference);
        }
        done = end + 1;
    }
    result.append(text.substr(done));
    return result;
}

void XMLElement::SetContent(const std::string& text, bool decode) {
    Touch();
    m_CDATA = false;
    m_Content.Assign(decode ? DecodeReferences(text) : text);
}

// An element in a store points at the bytes it is given, so text made on the fly must first be
// kept by the store or it would dangle.
void XMLElement::HoldCopy(XMLStoredText& field, std::string_view text) {
    Hold(field, m_Store != nullptr ? m_Store->Keep(text) : text);
}

// The first plain piece is held where it lies, without a copy, so for an element in a store the
// bytes must last as long as the store. Further pieces, or one with references, build up a text
// through Append.
void XMLElement::AppendDecodedContent(std::string_view text) {
    m_CDATA = false;
    const bool plain = text.find('&') == std::string_view::npos;
    if (m_Content.Empty() && plain) {
        Hold(m_Content, text);
        return;
    }
    const bool owned = m_Content.OwnsBytes();
    const size_t held = m_Content.HeldBytes();
    if (plain) {
        m_Content.Append(text);
    } else {
        m_Content.Append(DecodeReferences(text));
    }
    if (m_Store == nullptr) {
        return;
    }
    // A grown text is charged whole: its old block is gone, the charge
    // stays, so the charge is never below what the text holds.
    if (m_Content.HeldBytes() != held) {
        m_Store->Charge(m_Content.HeldBytes());
    }
    // Entered once, when the text first owns memory, so that FreeWholeStore can find and release
    // it; the list entry is charged too.
    if (!owned && m_Content.OwnsBytes()) {
        m_Store->OwnsHeapText(this);
        m_Store->Charge(2 * sizeof(XMLElement*));
    }
}

// Adds without looking for repeated names, so the list must already be free of them.
void XMLElement::SetReadAttributes(const std::vector<XMLReadAttribute>& attributes) {
    m_Attributes.reserve(attributes.size());
    for (const XMLReadAttribute& read : attributes) {
        Attribute& attribute = m_Attributes.emplace_back();
        Hold(attribute.name, read.Name());
        if (read.Stored()) {
            Hold(attribute.value, read.Raw());
        } else {
            // Brings the value into the form the encoder writes: it's, read from between double
            // quotes, is kept as it&apos;s.
            HoldCopy(attribute.value, XMLEncode(XMLDecode(std::string(read.Raw()))));
        }
    }
}

void XMLElement::SetCDATA(const std::string& text) {
    Touch();
    m_Content.Assign(text);
    m_CDATA = true;
}

std::string XMLElement::EncodedContent() const {
    return XMLEncodeContent(std::string(m_Content.View()));
}

// Gives the value still encoded. Null means the attribute is missing, which tells it from one with
// an empty value; GetAttribute returns an empty string for both.
const XMLStoredText* XMLElement::FindStored(std::string_view name) const {
    for (const Attribute& attribute : m_Attributes) {
        if (attribute.name.View() == name) {
            return &attribute.value;
        }
    }
    return nullptr;
}

bool XMLElement::HasAttribute(const std::string& name) const { return FindStored(name) != nullptr; }

// A known name keeps its position and gets the new value; a new name goes to the end. The value is
// passed in plain form and encoded here.
void XMLElement::SetAttribute(const std::string& name, const std::string& value) {
    Touch();
    for (Attribute& attribute : m_Attributes) {
        if (attribute.name.View() == name) {
            attribute.value.Assign(XMLEncode(value));
            return;
        }
    }
    Attribute& added = m_Attributes.emplace_back();
    added.name.Assign(name);
    added.value.Assign(XMLEncode(value));
}

std::string XMLElement::GetAttribute(const std::string& name) const {
    const XMLStoredText* stored = FindStored(name);
    return stored != nullptr ? Decoded(stored->View()) : std::string();
}

std::string XMLElement::AttributeName(size_t index) const {
    return index < m_Attributes.size() ? std::string(m_Attributes[index].name.View())
                                       : std::string();
}

std::string XMLElement::AttributeValue(size_t index) const {
    return index < m_Attributes.size() ? Decoded(m_Attributes[index].value.View()) : std::string();
}

XMLElement* XMLElement::FirstChild() {
    return m_Children.empty() ? nullptr : m_Children.front().get();
}

const XMLElement* XMLElement::FirstChild() const {
    return m_Children.empty() ? nullptr : m_Children.front().get();
}

size_t XMLElement::Depth() const {
    size_t depth = 0;
    for (const XMLElement* up = m_Parent; up != nullptr; up = up->m_Parent) {
        ++depth;
    }
    return depth;
}

// Does nothing if the element is not a direct child. The child is held in a local until the
// return, so it dies after the list and the indexes agree again.
void XMLElement::DeleteChild(XMLElement* child) {
    const auto found = std::find_if(
        m_Children.begin(), m_Children.end(),
        [child](const std::unique_ptr<XMLElement>& own) { return own.get() == child; });
    if (found == m_Children.end()) {
        return;
    }
    std::unique_ptr<XMLElement> dropped = std::move(*found);
    // Later siblings move down by one: with the child at index 1 of four gone, indexes 2 and 3
    // become 1 and 2.
    for (auto later = m_Children.erase(found); later != m_Children.end(); ++later) {
        --(*later)->m_Index;
    }
}

// An element counts as part of its own subtree.
bool XMLElement::IsInSubtreeOf(const XMLElement* top) const {
    for (const XMLElement* up = this; up != nullptr; up = up->m_Parent) {
        if (up == top) {
            return true;
        }
    }
    return false;
}

// Refuses a target that is this element or lies below it, since the tree would then contain
// itself. The children keep their order and follow any the target already has.
void XMLElement::MoveChildrenTo(XMLElement* target) {
    if (target == nullptr || target->IsInSubtreeOf(this)) {
        return;
    }
    Touch();
    Children moving = std::move(m_Children);
    m_Children.clear();
    for (std::unique_ptr<XMLElement>& child : moving) {
        child->m_Parent = nullptr;
        target->AddChild(child.release());
    }
}

// Name, content and the CDATA flag stay.
void XMLElement::Clear() {
    DeleteChildren();
    m_Attributes.clear();
}

// The clone is made on the heap, has no parent and belongs to the caller, even when the source
// lies in a store.
XMLElement* XMLElement::Clone(bool deep) const {
    auto* clone = new XMLElement();
    clone->CopyFields(*this);
    if (deep) {
        clone->CopyChildrenFrom(*this);
    }
    return clone;
}

// Finds the first match in document order, the top element included. Children are pushed last to
// first so that the first is taken next: for a with children b and c, and d inside b, the order is
// a, b, d, c.
template <class Element> Element* XMLElement::FindIn(Element* top, const std::string& name) {
    std::vector<Element*> pending{top};
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        if (element->m_Name.View() == name) {
            return element;
        }
        for (auto child = element->m_Children.rbegin(); child != element->m_Children.rend();
             ++child) {
            pending.push_back(child->get());
        }
    }
    return nullptr;
}

XMLElement* XMLElement::FindElement(const std::string& name) { return FindIn(this, name); }

const XMLElement* XMLElement::FindElement(const std::string& name) const {
    return FindIn(this, name);
}

XMLElementIterator XMLElementIterator::NextSibling() const {
    if (m_Element == nullptr) {
        return XMLElementIterator();
    }
    return XMLElementIterator(FollowingSibling(m_Element));
}

// Steps in document order: first child, else next sibling, else the next sibling of the nearest
// ancestor that has one. The climb does not stop where the walk began, so a walk started inside a
// tree runs on past that element's subtree.
XMLElementIterator& XMLElementIterator::operator++() {
    if (m_Element == nullptr) {
        return *this;
    }
    if (XMLElement* child = m_Element->FirstChild()) {
        m_Element = child;
        return *this;
    }
    XMLElement* next = nullptr;
    for (XMLElement* up = m_Element; up != nullptr && next == nullptr; up = up->Parent()) {
        next = FollowingSibling(up);
    }
    m_Element = next;
    return *this;
}

// Finds the neighbour through m_Index instead of searching the parent's list, so a stale index
// would skip or repeat siblings. An element without a parent has none.
XMLElement* XMLElementIterator::FollowingSibling(const XMLElement* element) {
    const XMLElement* parent = element->m_Parent;
    if (parent == nullptr) {
        return nullptr;
    }
    const XMLElement::Children& siblings = parent->m_Children;
    const size_t next = element->m_Index + 1;
    // A walk reads each sibling's place to find the next one; asking for a
    // later sibling's place now lets its memory come while the walk goes on,
    // so a long list costs a step about what a short one does.
    constexpr size_t kAhead = 16;
    if (next + kAhead < siblings.size()) {
        __builtin_prefetch(siblings[next + kAhead].get());
    }
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

} // namespace VQ::Strings
