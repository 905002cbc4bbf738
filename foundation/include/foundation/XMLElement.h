#pragma once

// The node of the XML document model: a named element with text content,
// ordered attributes and ordered owned children. Attribute values are kept
// entity-encoded and decoded on every read. Names compare byte for byte.
//
// No operation recurses per tree level (deleting, copying, searching,
// writing, dumping all keep their own stack), so a tree of any depth the
// heap can hold is safe to handle.

#include "foundation/XMLStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VQ::Strings {

class XML;

class XMLElement {
public:
    // Name and content are stored as given; the content is not decoded.
    explicit XMLElement(const std::string& name = std::string(),
                        const std::string& content = std::string());
    // Name, content, CDATA mark, attributes and deep copies of the children;
    // no parent.
    XMLElement(const XMLElement& other);
    // Replaces everything but the parent with the source's, children by deep
    // copies. The source may lie inside or above the target.
    XMLElement& operator=(const XMLElement& other);
    virtual ~XMLElement();
    // Elements a document read live in its store, all others on the heap;
    // `delete` gives each back where it came from.
    void operator delete(XMLElement* element, std::destroying_delete_t);

    std::string Name() const { return std::string(m_Name.View()); }
    void SetName(const std::string& name) {
        Touch();
        m_Name.Assign(name);
    }

    // With `markup` the form it has inside a tag: "![CDATA[...]]" for CDATA
    // content, else EncodedContent.
    std::string Content(bool markup = false) const;
    // Clears the CDATA mark; with `decode` entity references and the blanks'
    // character references of EncodedContent are resolved once (unknown
    // ones stay, an unterminated one is dropped).
    void SetContent(const std::string& text, bool decode = false);
    bool IsCDATA() const { return m_CDATA; }
    // Stores the text unchanged and sets the CDATA mark.
    void SetCDATA(const std::string& text);
    // What the writer puts between the tags: the content encoded, a blank
    // at its ends that the reader would trim as a character reference
    // (XMLEncodeContent), which SetContent with `decode` and the reader
    // turn back.
    std::string EncodedContent() const;

    bool HasAttribute(const std::string& name) const;
    // Encodes the value; a new name is appended, a known one keeps its place.
    void SetAttribute(const std::string& name, const std::string& value);
    // "" for a missing attribute (HasAttribute tells it from an empty one).
    std::string GetAttribute(const std::string& name) const;
    size_t AttributeCount() const { return m_Attributes.size(); }
    // "" when the index is not below the count.
    std::string AttributeName(size_t index) const;
    std::string AttributeValue(size_t index) const;
    void ClearAttributes() { m_Attributes.clear(); }

    XMLElement* Parent() { return m_Parent; }
    const XMLElement* Parent() const { return m_Parent; }
    XMLElement* FirstChild();
    const XMLElement* FirstChild() const;
    size_t ChildCount() const { return m_Children.size(); }
    // Null when the index is not below the count.
    XMLElement* Child(size_t index) {
        return index < m_Children.size() ? m_Children[index].get() : nullptr;
    }
    const XMLElement* Child(size_t index) const {
        return index < m_Children.size() ? m_Children[index].get() : nullptr;
    }
    // The number of ancestors: 1 for a document's top-level element.
    size_t Depth() const;
    // The line of the element's start tag in the document it was read
    // from, counted from 1; copies keep it, and an element that was not
    // read has 0.
    uint32_t Line() const { return m_ReadAt != 0 ? m_Store->LineAt(m_ReadAt - 1) : m_Line; }

    // Takes ownership and sets the child's parent. Null, this element and an
    // element that is in a list already are refused: two owners would
    // delete it twice.
    void AddChild(XMLElement* child) {
        if (child == nullptr || child == this || child->m_Parent != nullptr) {
            return;
        }
        Touch();
        AppendChild(child);
    }
    // Deletes the child when it is in this element's list; else nothing.
    void DeleteChild(XMLElement* child);
    // Hands every child, in order, to the target; nothing for a null target
    // or one inside this element's subtree.
    void MoveChildrenTo(XMLElement* target);
    // Deletes the children and removes the attributes.
    void Clear();
    // A new element without parent; with `deep` the whole subtree copied.
    XMLElement* Clone(bool deep) const;
    // This element, else the first match depth-first in document order.
    XMLElement* FindElement(const std::string& name);
    const XMLElement* FindElement(const std::string& name) const;

    // The element's XML text with its subtree, indented by `indentWidth`
    // per level below the top level, every line ended by the line-end text.
    std::string ToString(size_t indentWidth) const;
    // The header line followed by ToString.
    std::string ToDocumentString(size_t indentWidth) const;
    // The subtree to the viewer log, one item per line.
    void Dump(const std::string& prefix) const;

private:
    friend class XML;
    friend class XMLElementIterator;

public:
    // What one attribute of an element takes besides its texts.
    static constexpr size_t kAttributeBytes = 2 * sizeof(XMLStoredText);

private:
    using Children =
        std::vector<std::unique_ptr<XMLElement>, XMLStoreAllocator<std::unique_ptr<XMLElement>>>;
    struct Attribute {
        XMLStoredText name;
        // The encoded form.
        XMLStoredText value;
    };
    using Attributes = std::vector<Attribute, XMLStoreAllocator<Attribute>>;

    // What AddChild does once the child is known to be free.
    void AppendChild(XMLElement* child) {
        child->m_Parent = this;
        child->m_Index = static_cast<uint32_t>(m_Children.size());
        m_Children.emplace_back(child);
    }
    // An element the reader builds inside the store, holding it.
    explicit XMLElement(XMLStore* store);
    static XMLElement* NewIn(XMLStore* store) {
        return new (store->Allocate(sizeof(XMLElement))) XMLElement(store);
    }

    // Resolves each reference once; bytes of an unterminated one are dropped.
    static std::string DecodeReferences(std::string_view text);
    // What the reader does with text before a tag: decoded, appended, and
    // the CDATA mark cleared. The text lies in the element's store when it
    // has one.
    void AppendDecodedContent(std::string_view text);
    // What SetAttribute (name, XMLDecode (raw)) does for each, in order,
    // on an element without attributes, without decoding and encoding
    // again a value that is stored as it stands. Names are unique. Names
    // and values lie in the element's store when it has one.
    void SetReadAttributes(const std::vector<XMLReadAttribute>& attributes);
    // Points at text of the element's store, or keeps a copy without one.
    void Hold(XMLStoredText& field, std::string_view text) {
        if (m_Store != nullptr) {
            field.Refer(text);
        } else {
            field.Assign(text);
        }
    }
    void HoldCopy(XMLStoredText& field, std::string_view text);
    // Any change but a deletion: the store's elements go one by one from
    // then on.
    void Touch() {
        if (m_Store != nullptr) {
            m_Store->Changed();
        }
    }
    // Gives back a store whose elements all lie, untouched, in one tree.
    static void FreeWholeStore(XMLStore* store);
    void CopyFields(const XMLElement& other);
    void CopyChildrenFrom(const XMLElement& source);
    bool IsInSubtreeOf(const XMLElement* top) const;
    bool AppendOpening(std::string& out, size_t depth, size_t width) const;
    void AppendClosing(std::string& out, size_t depth, size_t width) const;
    void DumpOpening(const std::string& prefix) const;
    void DumpClosing(const std::string& prefix) const;
    template <class Element> static Element* FindIn(Element* top, const std::string& name);
    const XMLStoredText* FindStored(std::string_view name) const;
    void DeleteChildren();
    // Deletes whole subtrees one element at a time and leaves the list
    // empty.
    static void DeleteAll(Children& children);

    // What a walk reads of every element comes first, so that it finds all
    // of it in one cache line.
    XMLStoredText m_Name;
    XMLElement* m_Parent = nullptr;
    // The element's place in its parent's list, so that a sibling step
    // costs the same however long the list is.
    uint32_t m_Index = 0;
    // For an element read into a store: its tag's byte in the store's text,
    // plus 1, which gives its line; 0 for every other.
    uint32_t m_ReadAt = 0;
    uint32_t m_Line = 0;
    bool m_CDATA = false;
    // Set once the known-type table refers to this element, which then
    // tells the table when it goes.
    bool m_KnownTypeDefinition = false;
    // The store this element lives in, or null for one on the heap.
    XMLStore* m_Store = nullptr;
    XMLStoredText m_Content;
    Attributes m_Attributes;
    Children m_Children;
};

// A cursor on one element; the null iterator ends every walk.
class XMLElementIterator {
public:
    XMLElementIterator(XMLElement* element = nullptr) : m_Element(element) {}

    XMLElement& operator*() const { return *m_Element; }
    XMLElement* operator->() const { return m_Element; }
    bool operator==(const XMLElementIterator& other) const { return m_Element == other.m_Element; }
    bool operator!=(const XMLElementIterator& other) const { return m_Element != other.m_Element; }

    // The next element in the parent's list.
    XMLElementIterator NextSibling() const;
    // The next element of the whole tree in depth-first pre-order; the walk
    // is not held inside the subtree it started in.
    XMLElementIterator& operator++();

private:
    // The element after `element` in its parent's list, or null.
    static XMLElement* FollowingSibling(const XMLElement* element);

    XMLElement* m_Element;
};

} // namespace VQ::Strings
