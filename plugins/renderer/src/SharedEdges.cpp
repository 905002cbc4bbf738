/*
 * Keeps the edges of quads in an open-addressed hash table, under a key that is the same for equal
 * edges of one scene. Clear starts a new round by raising the stamp instead of wiping the slots: a
 * slot is taken only while it carries the current stamp. Add probes onward from the hash without
 * comparing keys, so equal edges stay separate entries.
 */
#include "SharedEdges.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Brakko {
namespace {

constexpr size_t kFewestSlots = 1024;

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t Hash(const uint32_t (&words)[7]) {
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (const uint32_t word : words) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 29;
    }
    return static_cast<uint32_t>(hash);
}

} // namespace

// Positions must match bit for bit: 0.0 and -0.0 give different keys.
SharedEdges::Key SharedEdges::KeyOf(size_t scene, const Vertex& a, const Vertex& b) {
    const uint32_t first[3] = {Bits(a.x), Bits(a.y), Bits(a.z)};
    const uint32_t second[3] = {Bits(b.x), Bits(b.y), Bits(b.z)};
    // Either way round the same key.
    const bool swap = std::lexicographical_compare(second, second + 3, first, first + 3);
    const uint32_t* low = swap ? second : first;
    const uint32_t* high = swap ? first : second;
    Key key{{static_cast<uint32_t>(scene), low[0], low[1], low[2], high[0], high[1], high[2]}, 0};
    key.hash = Hash(key.words);
    return key;
}

void SharedEdges::Clear(size_t expected) {
    // 600 expected edges ask for 1200 slots, rounded up to 2048: a power of two, so that a mask
    // can wrap the index.
    const size_t wanted = std::bit_ceil(std::max(expected * 2, kFewestSlots));
    if (m_Slots.size() < wanted) {
        m_Slots.assign(wanted, Slot());
        m_Stamp = 0;
    }
    // After the counter wraps to 0, slots left from its first rounds would pass as current, so all
    // are wiped.
    if (++m_Stamp == 0) {
        std::fill(m_Slots.begin(), m_Slots.end(), Slot());
        m_Stamp = 1;
    }
    m_Used = 0;
}

void SharedEdges::Add(const Key& key, uint32_t quad, uint8_t edge) {
    // The table stays at most half full, so the probe below meets a free slot.
    if ((m_Used + 1) * 2 > m_Slots.size()) {
        Grow();
    }
    const size_t mask = m_Slots.size() - 1;
    size_t slot = key.hash & mask;
    while (m_Slots[slot].stamp == m_Stamp) {
        slot = (slot + 1) & mask;
    }
    m_Slots[slot] = {key, quad, edge, m_Stamp};
    ++m_Used;
}

void SharedEdges::Grow() {
    std::vector<Slot> old;
    old.swap(m_Slots);
    const uint32_t stamp = m_Stamp;
    m_Slots.assign(std::max(old.size() * 2, kFewestSlots), Slot());
    m_Stamp = 1;
    m_Used = 0;
    for (const Slot& slot : old) {
        if (slot.stamp == stamp) {
            Add(slot.key, slot.quad, slot.edge);
        }
    }
}

} // namespace Brakko
