#pragma once

// The lit colours of the last few quads by their colour and the cross
// product of their edges. The quads of a level face a few ways in a few
// colours, so most are lit from here; a colour kept is exactly the one
// worked out, as long as neither the lights nor the world transform have
// changed since.

#include "math3d/vector3.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Brakko {

class KeptShades {
public:
    // After the world transform changed.
    void Forget() {
        m_Used = 0;
        m_Next = 0;
    }

    // The lit colour of a quad under the lights of `lights` (a count of
    // their changes), worked out by `shade` when not kept.
    template <class Shade>
    uint32_t Lit(uint32_t colour, const vector3& face, uint64_t lights, const Shade& shade) {
        if (lights != m_Lights) {
            m_Lights = lights;
            Forget();
        }
        const Key key{colour, std::bit_cast<uint32_t>(face.x), std::bit_cast<uint32_t>(face.y),
                      std::bit_cast<uint32_t>(face.z)};
        for (size_t i = 0; i < m_Used; ++i) {
            if (m_Kept[i].key == key) {
                return m_Kept[i].lit;
            }
        }
        const uint32_t lit = shade();
        m_Kept[m_Next] = {key, lit};
        m_Next = (m_Next + 1) % m_Kept.size();
        m_Used = m_Used < m_Kept.size() ? m_Used + 1 : m_Used;
        return lit;
    }

private:
    // The face's coordinates by their bits, so that every quad lit from a
    // kept colour has the very normal it was worked out with.
    struct Key {
        uint32_t colour = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t z = 0;
        bool operator==(const Key&) const = default;
    };
    struct Kept {
        Key key;
        uint32_t lit = 0;
    };

    std::array<Kept, 8> m_Kept{};
    size_t m_Used = 0;
    size_t m_Next = 0;
    uint64_t m_Lights = 0;
};

} // namespace Brakko
