/*
 * Builds small blocks of packed 32-bit colours row by row, and sets a renderer's transforms: slot
 * 0 takes the world, 1 the projection and 2 the view. Both camera functions use an identity world
 * and the same projection, so only their views differ. The pictures and the light are returned by
 * value and need no renderer.
 */
#include "Scenes.h"

#include "RendererFixture.h"
#include "math3d/BCamera.h"

namespace quarnel::test {
namespace {

matrix4 Projection() {
    matrix4 projection;
    // The cast keeps the fraction of the aspect ratio, which integer division would drop.
    projection.setPerspectiveFov(90.0f, static_cast<float>(kTargetWidth) / kTargetHeight, 1.0f,
                                 50.0f);
    return projection;
}

} // namespace

std::vector<uint32_t> Halves() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels.push_back(x < 4 ? kRed : kGreen);
        }
    }
    return pixels;
}

std::vector<uint32_t> SolidAndFaint() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels.push_back(x < 4 ? kWhite : 0x40FFFFFF);
        }
    }
    return pixels;
}

std::vector<uint32_t> KeyedCross() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Two columns and two rows of 8 overlap in 4 pixels, so 28 of the 64 are magenta.
            const bool cross = x == 3 || x == 4 || y == 3 || y == 4;
            pixels.push_back(cross ? kMagenta : kWhite);
        }
    }
    return pixels;
}

tLight PlayLight(const vector3& direction) {
    tLight light;
    light.type = 3;
    light.diffuse = 0xFFCCCCCC;
    light.ambient = 0xFF333333;
    light.direction = direction;
    light.parameters[0] = 1.0f;
    return light;
}

void LookAtOrigin(Brakko::CGLRenderer& renderer) {
    matrix4 world;
    matrix4 view;
    renderer.SetTransform(0, world.setIdentity());
    renderer.SetTransform(1, Projection());
    renderer.SetTransform(2, view.setLookAt(vector3(0, 0, -5), vector3(), vector3(0, 1, 0)));
}

void PlayCamera(Brakko::CGLRenderer& renderer) {
    BCamera camera;
    // Up is -y here, the reverse of LookAtOrigin.
    camera.Set(vector3(10, 10, 6), vector3(10, 7, 0), vector3(0, -1, 0));
    matrix4 world;
    renderer.SetTransform(0, world.setIdentity());
    renderer.SetTransform(1, Projection());
    renderer.SetTransform(2, camera.GetViewMatrix());
}

} // namespace quarnel::test
