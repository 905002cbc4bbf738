/*
 * Lights vertices on the CPU: lights are stored by index, and Shade adds the ambient colour and
 * what the enabled lights give, then multiplies base, sum and material channel by channel. Shade
 * uses the normal as given, so it must already have unit length, as WorldNormal returns it.
 * Colours are floats from 0 to 1 until Byte packs them.
 */
#include "renderer/CLighting.h"

#include <algorithm>
#include <cmath>

namespace Brakko {
namespace {

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

float Channel(uint32_t argb, int shift) {
    return static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
}

Rgb ColourOf(uint32_t argb) { return {Channel(argb, 16), Channel(argb, 8), Channel(argb, 0)}; }

// The clamp keeps the result within one byte, so channels cannot spill into each other when
// packed; 0.5 gives 127.5 and rounds to 128.
uint32_t Byte(float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

bool CLighting::SetLight(int index, const tLight& light) {
    if (index < 0 || light.type != kDirectionalLight) {
        return false;
    }
    m_Lights[index] = light;
    return true;
}

uint32_t CLighting::Shade(uint32_t base, const vector3& normal) const {
    Rgb sum = ColourOf(m_Ambient);
    for (const int index : m_Enabled) {
        const auto found = m_Lights.find(index);
        // An index may be enabled before its light is set; until then it adds nothing.
        if (found == m_Lights.end()) {
            continue;
        }
        const tLight& light = found->second;
        const float facing = std::max(0.0f, -normal.dot(light.direction.normalized()));
        const Rgb ambient = ColourOf(light.ambient);
        const Rgb diffuse = ColourOf(light.diffuse);
        sum.r += ambient.r + diffuse.r * facing;
        sum.g += ambient.g + diffuse.g * facing;
        sum.b += ambient.b + diffuse.b * facing;
    }
    const Rgb colour = ColourOf(base);
    const Rgb material = ColourOf(m_Material);
    return (base & 0xFF000000) | Byte(colour.r * std::min(sum.r, 1.0f) * material.r) << 16 |
           Byte(colour.g * std::min(sum.g, 1.0f) * material.g) << 8 |
           Byte(colour.b * std::min(sum.b, 1.0f) * material.b);
}

vector3 WorldNormal(const matrix4& world, const vector3& n) {
    const float* m = world.m;
    return vector3(n.x * m[0] + n.y * m[4] + n.z * m[8], n.x * m[1] + n.y * m[5] + n.z * m[9],
                   n.x * m[2] + n.y * m[6] + n.z * m[10])
        .normalized();
}

} // namespace Brakko
