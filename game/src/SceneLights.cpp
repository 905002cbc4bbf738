/*
 * Sets two directional lights, a brighter one in slot 0 and a dimmer one in slot 1. Their
 * directions are opposed in x and y and share the same downward z, so they light a unit from
 * opposite sides.
 */
#include "game/SceneLights.h"

#include "frame/BRenderer.h"

namespace {

constexpr int32_t kDirectionalLight = 3;

tLight DirectionalLight(uint32_t diffuse, uint32_t ambient, const vector3& direction) {
    tLight light;
    light.type = kDirectionalLight;
    light.diffuse = diffuse;
    light.ambient = ambient;
    light.direction = direction;
    light.parameters[0] = 1.0f;
    return light;
}

} // namespace

void SetSceneLights(Brakko::BRenderer& renderer) {
    renderer.SetLight(0, DirectionalLight(0xFFCCCCCC, 0xFF333333, vector3(0.5f, -0.5f, -0.5f)));
    renderer.SetState(25, 0, 0);
    renderer.SetLight(1, DirectionalLight(0xFF808080, 0xFF212121, vector3(-0.5f, 0.5f, -0.5f)));
    renderer.SetState(25, 0, 1);
}
