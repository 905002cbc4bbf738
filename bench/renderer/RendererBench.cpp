// Whole frames of the GL renderer at the game's 640 x 480; run with
// SDL_VIDEODRIVER=offscreen for the software rasteriser without a display.

#include "math3d/BCamera.h"
#include "renderer/CGLRenderer.h"
#include "support/TestWindow.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Draws `frame` once per iteration between BeginScene and Present.
template <typename Draw> void Frames(benchmark::State& state, Draw draw) {
    quarnel::test::TestWindow window(kWidth, kHeight);
    Brakko::CGLRenderer renderer;
    if (window.Handle() == nullptr ||
        !renderer.Init(kWidth, kHeight, 16, window.Handle(), 0, nullptr)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    for (auto _ : state) {
        if (!renderer.BeginScene()) {
            state.SkipWithError("no scene");
            break;
        }
        renderer.Clear(1, 1);
        draw(renderer);
        renderer.EndScene();
        renderer.Present(nullptr, nullptr);
    }
    renderer.Release();
}

void PlayStateSetup(Brakko::CGLRenderer& renderer) {
    BCamera camera;
    camera.Set(vector3(10, 10, 6), vector3(10, 7, 0), vector3(0, -1, 0));
    matrix4 world;
    matrix4 projection;
    renderer.SetTransform(0, world.setIdentity());
    renderer.SetTransform(1, projection.setPerspectiveFov(90.0f, 640.0f / 480.0f, 1.0f, 50.0f));
    renderer.SetTransform(2, camera.GetViewMatrix());
    tLight light;
    light.type = 3;
    light.diffuse = 0xFFCCCCCC;
    light.ambient = 0xFF333333;
    light.direction = vector3(0.5f, -0.5f, -0.5f);
    renderer.SetLight(0, light);
    renderer.SetState(25, 0, 0);
    renderer.SetState(0, 0, 0);
    renderer.SetState(16, 0xFF808080, 0);
}

// The corners (top-left, top-right, bottom-left, bottom-right) of a cell's
// floor and its four walls, as offsets from the cell's corner.
constexpr float kCellQuads[5][4][3] = {
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},   {{1, 0, 0}, {0, 0, 0}, {1, 0, -1}, {0, 0, -1}},
    {{1, 1, 0}, {1, 0, 0}, {1, 1, -1}, {1, 0, -1}}, {{0, 1, 0}, {1, 1, 0}, {0, 1, -1}, {1, 1, -1}},
    {{0, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, -1}},
};

// A 20 x 20 x 4 level as the game draws it: per cell a floor and four
// walls, lit, from one tile texture.
void BM_LevelOfQuads(benchmark::State& state) {
    BTexture* tiles = nullptr;
    Frames(state, [&](Brakko::CGLRenderer& renderer) {
        if (tiles == nullptr) {
            tiles = renderer.CreateTexture(128, 128, 7, 0);
        }
        PlayStateSetup(renderer);
        renderer.SetRenderMode(1);
        const TextureSection section(tiles, 0, 0, 20, 20, 0);
        for (int x = 0; x < 20; ++x) {
            for (int y = 0; y < 20; ++y) {
                for (int z = 0; z < 4; ++z) {
                    const vector3 cell(static_cast<float>(x), static_cast<float>(y),
                                       static_cast<float>(z));
                    for (const auto& quad : kCellQuads) {
                        const auto corner = [&](int k) {
                            return cell + vector3(quad[k][0], quad[k][1], quad[k][2]);
                        };
                        renderer.DrawQuad(corner(0), corner(1), corner(2), corner(3), section,
                                          0xFFFFFFFF, 0, 0, 0, -1);
                    }
                }
            }
        }
    });
    state.SetItemsProcessed(state.iterations() * 20 * 20 * 4 * 5);
}
BENCHMARK(BM_LevelOfQuads)->Unit(benchmark::kMillisecond);

// 100 lines of console text in the built-in font.
void BM_TextLines(benchmark::State& state) {
    const std::string line = "BFrameApp Brakko 1.0 InitInstance done 0123456789";
    Frames(state, [&](Brakko::CGLRenderer& renderer) {
        Brakko::BFont* font = renderer.CreateFont();
        renderer.SetRenderMode(3);
        for (int i = 0; i < 100; ++i) {
            renderer.DrawText(font, 4, 450 - 14 * (i % 34), line.c_str(), 0xFFFFFFFF, 0.0f);
        }
    });
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TextLines)->Unit(benchmark::kMillisecond);

} // namespace
