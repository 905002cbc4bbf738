#pragma once

// The attributes of the tag the reader is in, as it finds them. A second
// attribute of a name replaces the first one's value and keeps its place.
// A few names are compared one by one as they come; past them the names
// are checked once the tag is read, through a table made at the size they
// need (open addressing over each name's hash and index, 4 bytes a slot).
// The table asks for a name's slot a batch of names before it looks the
// name up, so that a tag of many attributes finds its slots fetched
// instead of waiting for memory once a name. Until then a tag's repeated
// names take room as other names of the same length would.

#include "foundation/XMLStore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VQ::Strings {

class XMLReadAttributes {
public:
    // Names compared one by one before the table is made.
    static constexpr size_t kComparedOneByOne = 8;
    // How many names ahead of the one looked up the table's slots are
    // asked for.
    static constexpr size_t kBatch = 32;

    // For the next tag; the memory stays for it.
    void Clear() {
        m_Attributes.clear();
        m_Slots.clear();
        m_Checked = 0;
    }
    void Add(const XMLReadAttribute& read) {
        if (m_Attributes.size() < kComparedOneByOne) {
            AddComparing(read);
        } else {
            m_Attributes.push_back(read);
        }
    }
    // The tag's attributes in the order of their first names, each name
    // once, with the last value given for it.
    const std::vector<XMLReadAttribute>& Finish() {
        if (m_Checked != m_Attributes.size()) {
            RemoveRepeatedNames();
        }
        return m_Attributes;
    }

    // The memory the list and the table hold.
    size_t HeldBytes() const {
        return m_Attributes.capacity() * sizeof(XMLReadAttribute) +
               m_Slots.capacity() * sizeof(uint32_t);
    }

private:
    void AddComparing(const XMLReadAttribute& read);
    void RemoveRepeatedNames();

    std::vector<XMLReadAttribute> m_Attributes;
    // Per slot the attribute's index + 1 (0 for an empty slot) and the
    // part of the name's hash its place does not give, so that most other
    // names are told apart without reading them.
    std::vector<uint32_t> m_Slots;
    // The attributes before this index have names of their own.
    size_t m_Checked = 0;
};

} // namespace VQ::Strings
