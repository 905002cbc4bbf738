#pragma once

// The edges of the quads a search has painted, found again by the two
// corners they run between. Quads made with the very same corners meet
// along that edge in GL too: it transforms and snaps both alike, so every
// pixel centre near the edge belongs to both or to neither of two quads on
// one side of it, and to exactly one of two quads on either side.

#include "draws/Vertex.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Brakko {

class SharedEdges {
public:
    // The corners of an edge, as made, and the space they were made in;
    // with the hash of those, worked out once for every look-up.
    struct Key {
        uint32_t words[7];
        uint32_t hash;
        bool operator==(const Key& other) const {
            return hash == other.hash && std::equal(words, words + 7, other.words);
        }
    };
    // Of the edges around a quad, corner k to corner k + 1: each corner is
    // read and hashed once for both its edges.
    static void KeysAround(size_t scene, const std::array<const Vertex*, 4>& around,
                           Key (&keys)[4]);

    // Forgets every edge; room for about `expected` of them.
    void Clear(size_t expected);
    void Add(const Key& key, uint32_t quad, uint8_t edge);
    // Calls `visit(quad, edge)` for each edge added under the key.
    template <class Visit> void ForEach(const Key& key, Visit visit) const {
        if (m_Slots.empty()) {
            return;
        }
        const size_t mask = m_Slots.size() - 1;
        for (size_t slot = key.hash & mask;; slot = (slot + 1) & mask) {
            const Slot& s = m_Slots[slot];
            if (s.stamp != m_Stamp) {
                return;
            }
            if (s.key == key) {
                visit(s.quad, s.edge);
            }
        }
    }

private:
    struct Slot {
        Key key{};
        uint32_t quad = 0;
        uint8_t edge = 0;
        uint32_t stamp = 0;
    };
    void Grow();

    // A slot holds an edge when its stamp is the current one.
    std::vector<Slot> m_Slots;
    uint32_t m_Stamp = 0;
    size_t m_Used = 0;
};

} // namespace Brakko
