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

namespace Brakko {

inline constexpr int32_t kDirectionalLight = 3;

class CLighting {
public:
    // No lights, ambient opaque black, material white.
    void Reset() { *this = CLighting(); }
    // False, keeping the light that was there, for a type other than 3 or
    // a negative index.
    bool SetLight(int index, const tLight& light);
    // Once enabled, a light stays on.
    void Enable(int index) { m_Enabled.insert(index); }
    void SetAmbient(uint32_t argb) { m_Ambient = argb; }
    // Word 1 is the colour lit pixels are multiplied with.
    void SetMaterial(const tMaterial& material) { m_Material = material.words[1]; }

    // The lit ARGB colour of a vertex with the world-space unit normal.
    uint32_t Shade(uint32_t base, const vector3& normal) const;

private:
    std::map<int, tLight> m_Lights;
    std::set<int> m_Enabled;
    uint32_t m_Ambient = 0xFF000000;
    uint32_t m_Material = 0xFFFFFFFF;
};

// The unit normal of a local normal under the world matrix (its rotation
// and scale part).
vector3 WorldNormal(const matrix4& world, const vector3& normal);

} // namespace Brakko
