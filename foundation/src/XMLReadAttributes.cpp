#include "foundation/XMLReadAttributes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace VQ::Strings {
namespace {

// 64-bit FNV-1a: names are short, and the table keeps 32 bits of it.
uint32_t NameHash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// A slot holds the attribute's index + 1 in the bits the table's mask
// covers (the table has more slots than names) and the name's hash above
// them: the hash's low bits are the slot's place already.
uint32_t Slot(size_t index, uint32_t hash, uint32_t mask) {
    return (hash & ~mask) | static_cast<uint32_t>(index + 1);
}
size_t SlotIndex(uint32_t slot, uint32_t mask) { return (slot & mask) - 1; }
bool SameHash(uint32_t slot, uint32_t hash, uint32_t mask) { return ((slot ^ hash) & ~mask) == 0; }

bool SameName(const XMLReadAttribute& known, const XMLReadAttribute& read) {
    // Most names differ in their size or first byte.
    const std::string_view a = known.Name();
    const std::string_view b = read.Name();
    return a.size() == b.size() && (b.empty() || a[0] == b[0]) && a == b;
}

void TakeValue(XMLReadAttribute& known, const XMLReadAttribute& read) { known.TakeValue(read); }

// Asks for the slot's memory ahead of its use.
void Fetch(const uint32_t* slot) { __builtin_prefetch(slot, 1); }

} // namespace

void XMLReadAttributes::AddComparing(const XMLReadAttribute& read) {
    for (XMLReadAttribute& known : m_Attributes) {
        if (SameName(known, read)) {
            TakeValue(known, read);
            return;
        }
    }
    m_Attributes.push_back(read);
    m_Checked = m_Attributes.size();
}

// Each attribute either goes into the table, moved down over the repeated
// names before it, or gives its value to the first of its name. A name's
// hash is taken, and its slot asked for, a batch of names before the name
// is looked up, so the slot has come by then.
void XMLReadAttributes::RemoveRepeatedNames() {
    const size_t count = m_Attributes.size();
    size_t slots = 4 * kComparedOneByOne;
    while (slots < 2 * count) {
        slots *= 2;
    }
    m_Slots.assign(slots, 0);
    const auto mask = static_cast<uint32_t>(slots - 1);
    std::array<uint32_t, kBatch> hashes;
    const auto hashAhead = [&](size_t index) {
        const uint32_t hash = NameHash(m_Attributes[index].Name());
        hashes[index % kBatch] = hash;
        Fetch(&m_Slots[hash & mask]);
    };
    for (size_t index = 0; index < std::min(kBatch, count); ++index) {
        hashAhead(index);
    }
    size_t kept = 0;
    for (size_t index = 0; index < count; ++index) {
        const uint32_t hash = hashes[index % kBatch];
        if (index + kBatch < count) {
            hashAhead(index + kBatch);
        }
        const XMLReadAttribute& read = m_Attributes[index];
        for (uint32_t at = hash & mask;; at = (at + 1) & mask) {
            const uint32_t slot = m_Slots[at];
            if (slot == 0) {
                m_Slots[at] = Slot(kept, hash, mask);
                // Until the first repeated name every attribute stays.
                if (kept != index) {
                    m_Attributes[kept] = read;
                }
                ++kept;
                break;
            }
            XMLReadAttribute& known = m_Attributes[SlotIndex(slot, mask)];
            if (SameHash(slot, hash, mask) && SameName(known, read)) {
                TakeValue(known, read);
                break;
            }
        }
    }
    m_Attributes.resize(kept);
    m_Checked = kept;
}

} // namespace VQ::Strings
