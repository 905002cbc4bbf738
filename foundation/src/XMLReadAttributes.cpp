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

uint64_t Slot(size_t index, uint32_t hash) { return static_cast<uint64_t>(index + 1) << 32 | hash; }
size_t SlotIndex(uint64_t slot) { return static_cast<size_t>(slot >> 32) - 1; }
uint32_t SlotHash(uint64_t slot) { return static_cast<uint32_t>(slot); }

bool SameName(const XMLReadAttribute& known, const XMLReadAttribute& read) {
    // Most names differ in their size or first byte.
    return known.name.size() == read.name.size() &&
           (read.name.empty() || known.name[0] == read.name[0]) && known.name == read.name;
}

void TakeValue(XMLReadAttribute& known, const XMLReadAttribute& read) {
    known.raw = read.raw;
    known.stored = read.stored;
}

// Asks for the slot's memory ahead of its use.
void Fetch(const uint64_t* slot) { __builtin_prefetch(slot, 1); }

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
// names before it, or gives its value to the first of its name.
void XMLReadAttributes::RemoveRepeatedNames() {
    const size_t count = m_Attributes.size();
    size_t slots = 4 * kComparedOneByOne;
    while (slots < 2 * count) {
        slots *= 2;
    }
    m_Slots.assign(slots, 0);
    const size_t mask = slots - 1;
    std::array<uint32_t, kBatch> hashes;
    size_t kept = 0;
    for (size_t first = 0; first < count; first += kBatch) {
        const size_t batch = std::min(kBatch, count - first);
        for (size_t i = 0; i < batch; ++i) {
            hashes[i] = NameHash(m_Attributes[first + i].name);
            Fetch(&m_Slots[hashes[i] & mask]);
        }
        for (size_t i = 0; i < batch; ++i) {
            const XMLReadAttribute& read = m_Attributes[first + i];
            for (size_t at = hashes[i] & mask;; at = (at + 1) & mask) {
                const uint64_t slot = m_Slots[at];
                if (slot == 0) {
                    m_Slots[at] = Slot(kept, hashes[i]);
                    // Until the first repeated name every attribute stays.
                    if (kept != first + i) {
                        m_Attributes[kept] = read;
                    }
                    ++kept;
                    break;
                }
                XMLReadAttribute& known = m_Attributes[SlotIndex(slot)];
                if (SlotHash(slot) == hashes[i] && SameName(known, read)) {
                    TakeValue(known, read);
                    break;
                }
            }
        }
    }
    m_Attributes.resize(kept);
    m_Checked = kept;
}

} // namespace VQ::Strings
