/*
 * Works out the colour of a lit surface from ambient light, a material colour and the enabled
 * directional lights. Shade compares two change counts and, when they differ, has Know unpack the
 * colours and normalise the directions; later calls reuse that until the next change. Anything
 * that alters the lights or colours must therefore move the count.
 */
#include "renderer/CLighting.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

float Channel(uint32_t argb, int shift) {
    return static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
}

uint32_t Byte(float value) {
    // Clamped before scaling so the result fits its eight bits; 0.5 becomes 127.5 and rounds to
    // 128.
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

CLighting::Rgb CLighting::ColourOf(uint32_t argb) {
    return {Channel(argb, 16), Channel(argb, 8), Channel(argb, 0)};
}

bool CLighting::SetLight(int index, const tLight& light) {
    if (index < 0 || light.type != kDirectionalLight) {
        return false;
    }
    m_Lights[index] = light;
    Changed();
    return true;
}

void CLighting::Know() const {
    m_Lit.clear();
    for (const int index : m_Enabled) {
        const auto found = m_Lights.find(index);
        // An index may be enabled before its light is set; it adds nothing until then.
        if (found != m_Lights.end()) {
            const tLight& light = found->second;
            m_Lit.push_back(
                {ColourOf(light.ambient), ColourOf(light.diffuse), light.direction.normalized()});
        }
    }
    m_AmbientRgb = ColourOf(m_Ambient);
    m_MaterialRgb = ColourOf(m_Material);
    m_KnownAt = m_Changes;
}

uint32_t CLighting::Shade(uint32_t base, const vector3& normal) const {
    if (m_KnownAt != m_Changes) {
        Know();
    }
    Rgb sum = m_AmbientRgb;
    for (const Lit& light : m_Lit) {
        // The direction runs from the light to the surface, hence the minus: light (0, -1, 0) on
        // normal (0, 1, 0) gives 1. Surfaces turned away get 0, not negative light.
        const float facing = std::max(0.0f, -normal.dot(light.direction));
        sum.r += light.ambient.r + light.diffuse.r * facing;
        sum.g += light.ambient.g + light.diffuse.g * facing;
        sum.b += light.ambient.b + light.diffuse.b * facing;
    }
    const Rgb colour = ColourOf(base);
    const Rgb& material = m_MaterialRgb;
    // Alpha comes from the base unchanged. The light sum is capped at 1 before multiplying, so
    // several lights cannot brighten a surface beyond base times material.
    return (base & 0xFF000000) | Byte(colour.r * std::min(sum.r, 1.0f) * material.r) << 16 |
           Byte(colour.g * std::min(sum.g, 1.0f) * material.g) << 8 |
           Byte(colour.b * std::min(sum.b, 1.0f) * material.b);
}

vector3 WorldNormal(const matrix4& world, const vector3& n) {
    // Only the rotation and scale part is used; a direction must not pick up the translation in
    // m[12] to m[14].
    const float* m = world.m;
    return vector3(n.x * m[0] + n.y * m[4] + n.z * m[8], n.x * m[1] + n.y * m[5] + n.z * m[9],
                   n.x * m[2] + n.y * m[6] + n.z * m[10])
        .normalized();
}

} // namespace Brakko
