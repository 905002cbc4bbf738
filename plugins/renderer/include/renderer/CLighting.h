#pragma once

// The renderer's lighting, worked out per vertex on the CPU so that a lit
// colour is exactly
//   base x clamp(ambient + sum of (light ambient + light diffuse x
//                max(0, N . -normalize(direction)))) x material
// in red, green and blue, with the base's alpha; base is the primitive or
// vertex colour. Only directional lights (type 3) exist.

#include "math3d/PluginRecords.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Brakko {

inline constexpr int32_t kDirectionalLight = 3;

class CLighting {
public:
    // No lights, ambient opaque black, material white.
    void Reset() {
        const uint64_t changes = m_Changes;
        *this = CLighting();
        m_Changes = changes;
        Changed();
    }
    // False, keeping the light that was there, for a type other than 3 or
    // a negative index.
    bool SetLight(int index, const tLight& light);
    // Once enabled, a light stays on.
    void Enable(int index) {
        m_Enabled.insert(index);
        Changed();
    }
    void SetAmbient(uint32_t argb) {
        m_Ambient = argb;
        Changed();
    }
    // Word 1 is the colour lit pixels are multiplied with.
    void SetMaterial(const tMaterial& material) {
        m_Material = material.words[1];
        Changed();
    }
    // Counts the changes that may alter a colour lit, Reset too: while it
    // stays, every colour shaded stays what it was.
    uint64_t Changes() const { return m_Changes; }

    // The lit ARGB colour of a vertex with the world-space unit normal.
    uint32_t Shade(uint32_t base, const vector3& normal) const;

private:
    struct Rgb {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
    };
    // Of an enabled light that is set: its colours and its unit direction.
    struct Lit {
        Rgb ambient;
        Rgb diffuse;
        vector3 direction;
    };
    // Every vertex of a frame is lit alike, so what the lights give is
    // worked out once they change, not per vertex.
    void Know() const;
    void Changed() { ++m_Changes; }
    static Rgb ColourOf(uint32_t argb);

    std::map<int, tLight> m_Lights;
    std::set<int> m_Enabled;
    uint32_t m_Ambient = 0xFF000000;
    uint32_t m_Material = 0xFFFFFFFF;
    uint64_t m_Changes = 0;
    // The count of changes what follows was worked out at.
    mutable uint64_t m_KnownAt = ~uint64_t{0};
    mutable std::vector<Lit> m_Lit;
    mutable Rgb m_AmbientRgb;
    mutable Rgb m_MaterialRgb;
};

// The unit normal of a local normal under the world matrix (its rotation
// and scale part).
vector3 WorldNormal(const matrix4& world, const vector3& normal);

} // namespace Brakko
