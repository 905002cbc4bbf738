#include "SharedEdges.h"

#include <algorithm>
#include <bit>

namespace Brakko {
namespace {

// The least room, a power of two: a level's frame paints hundreds of quads,
// and the table is kept at most half full, so it starts where few frames
// need it to grow.
constexpr size_t kFewestSlots = 1024;

// A corner's words, and a hash of them whose high bits mix all of them.
struct CornerWords {
    uint32_t words[3];
    uint64_t hash;
};

CornerWords WordsOf(const Vertex& v) {
    CornerWords corner{
        {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)},
        0};
    corner.hash = (uint64_t{corner.words[0]} << 32 | corner.words[1]) * 0x9E3779B97F4A7C15ull +
                  corner.words[2] * 0xC2B2AE3D27D4EB4Full;
    return corner;
}

bool Before(const CornerWords& a, const CornerWords& b) {
    const uint64_t first = uint64_t{a.words[0]} << 32 | a.words[1];
    const uint64_t second = uint64_t{b.words[0]} << 32 | b.words[1];
    return first < second || (first == second && a.words[2] < b.words[2]);
}

// Either way round the same key.
SharedEdges::Key KeyOf(size_t scene, const CornerWords& a, const CornerWords& b) {
    const bool swap = Before(b, a);
    const CornerWords& low = swap ? b : a;
    const CornerWords& high = swap ? a : b;
    SharedEdges::Key key{{static_cast<uint32_t>(scene), low.words[0], low.words[1], low.words[2],
                          high.words[0], high.words[1], high.words[2]},
                         0};
    uint64_t hash = low.hash + high.hash * 0x165667B19E3779F9ull + scene * 0x27D4EB2F165667C5ull;
    hash ^= hash >> 32;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 29;
    key.hash = static_cast<uint32_t>(hash);
    return key;
}

} // namespace

void SharedEdges::KeysAround(size_t scene, const std::array<const Vertex*, 4>& around,
                             Key (&keys)[4]) {
    CornerWords corners[4];
    for (int k = 0; k < 4; ++k) {
        corners[k] = WordsOf(*around[k]);
    }
    for (int edge = 0; edge < 4; ++edge) {
        keys[edge] = KeyOf(scene, corners[edge], corners[(edge + 1) % 4]);
    }
}

void SharedEdges::Clear(size_t expected) {
    const size_t wanted = std::bit_ceil(std::max(expected * 2, kFewestSlots));
    if (m_Slots.size() < wanted) {
        m_Slots.assign(wanted, Slot());
        m_Stamp = 0;
    }
    if (++m_Stamp == 0) {
        std::fill(m_Slots.begin(), m_Slots.end(), Slot());
        m_Stamp = 1;
    }
    m_Used = 0;
}

void SharedEdges::Add(const Key& key, uint32_t quad, uint8_t edge) {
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
