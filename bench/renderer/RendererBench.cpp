// Whole frames of the GL renderer at the game's 640 x 480, and a frame of
// scattered quads on targets of one pixel and of 640 x 480 with the search
// for hidden draws and without; run with SDL_VIDEODRIVER=offscreen for the
// software rasteriser without a display.

#include "math3d/BCamera.h"
#include "platform/gl.h"
#include "renderer/CGLRenderer.h"
#include "renderer/RendererCounts.h"
#include "support/TestWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

template <typename Draw> bool DrawFrame(Brakko::CGLRenderer& renderer, Draw draw) {
    if (!renderer.BeginScene()) {
        return false;
    }
    renderer.Clear(1, 1);
    draw(renderer);
    renderer.EndScene();
    renderer.Present(nullptr, nullptr);
    return true;
}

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
        if (!DrawFrame(renderer, draw)) {
            state.SkipWithError("no scene");
            break;
        }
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

constexpr int kScatteredQuads = 100000;

struct Scattered {
    vector3 corner;
    float side;
    uint32_t colour;
};

// Opaque squares facing the camera, anywhere in its view up to 45 units out.
const std::vector<Scattered>& ScatteredQuads() {
    static const std::vector<Scattered> quads = [] {
        std::mt19937 random(20261217);
        const auto anywhere = [&random](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        std::vector<Scattered> made;
        for (int i = 0; i < kScatteredQuads; ++i) {
            const float z = anywhere(1.0f, 45.0f);
            const float reach = z + 5.0f;
            const float x = anywhere(-reach, reach);
            const float y = anywhere(-reach, reach);
            made.push_back({vector3(x, y, z), anywhere(0.1f, 1.0f),
                            0xFF000000u | static_cast<uint32_t>(random())});
        }
        return made;
    }();
    return quads;
}

void DrawScattered(Brakko::CGLRenderer& renderer) {
    matrix4 world;
    matrix4 view;
    matrix4 projection;
    renderer.SetTransform(0, world.setIdentity());
    renderer.SetTransform(
        1, projection.setPerspectiveFov(
               90.0f, static_cast<float>(renderer.Width()) / renderer.Height(), 1.0f, 60.0f));
    renderer.SetTransform(2, view.setLookAt(vector3(0, 0, -5), vector3(), vector3(0, 1, 0)));
    renderer.SetRenderMode(2);
    const TextureSection none;
    for (const Scattered& q : ScatteredQuads()) {
        const vector3& c = q.corner;
        renderer.DrawQuad(vector3(c.x, c.y + q.side, c.z), vector3(c.x + q.side, c.y + q.side, c.z),
                          c, vector3(c.x + q.side, c.y, c.z), none, q.colour, 0, 0, 0, -1);
    }
}

// 100,000 scattered quads on a target of `target` pixels across (1, or
// 640 x 480) with the search given, each frame until GL has finished it;
// the search's own time, and of the search's frames what was sent.
void BM_ScatteredQuads(benchmark::State& state) {
    const bool onePixel = state.range(0) == 1;
    const int width = onePixel ? 1 : kWidth;
    const int height = onePixel ? 1 : kHeight;
    const auto search = static_cast<Brakko::HiddenSearch>(state.range(1));
    quarnel::test::TestWindow window(width, height);
    Brakko::CGLRenderer renderer;
    using Finish = void (*)();
    const auto finish = reinterpret_cast<Finish>(plat::GLGetProc("glFinish"));
    if (window.Handle() == nullptr ||
        !renderer.Init(width, height, 16, window.Handle(), 0, nullptr) || finish == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    renderer.SetHiddenSearch(search);
    const uint64_t searchedBefore = renderer.SearchNanoseconds();
    for (auto _ : state) {
        if (!DrawFrame(renderer, DrawScattered)) {
            state.SkipWithError("no scene");
            break;
        }
        finish();
    }
    state.counters["search_ms"] =
        static_cast<double>(renderer.SearchNanoseconds() - searchedBefore) * 1e-6 /
        static_cast<double>(state.iterations());
    // The census draws every draw sent once more: of the search only, and
    // not in a smoke run.
    Brakko::DrawCensus census;
    if (search == Brakko::HiddenSearch::PerPixel && std::getenv("QUARNEL_BENCH_SMOKE") == nullptr) {
        renderer.SetDrawCensus(true);
        DrawFrame(renderer, DrawScattered);
        renderer.SetDrawCensus(false);
        renderer.LastDrawCensus(census);
        state.counters["draws_sent"] = static_cast<double>(census.sent);
        state.counters["draws_shown"] = static_cast<double>(census.shown);
    }
    renderer.Release();
    state.SetItemsProcessed(state.iterations() * kScatteredQuads);
}
BENCHMARK(BM_ScatteredQuads)
    ->ArgNames({"target", "search"})
    ->Args({1, static_cast<int>(Brakko::HiddenSearch::PerPixel)})
    ->Args({1, static_cast<int>(Brakko::HiddenSearch::None)})
    ->Args({640, static_cast<int>(Brakko::HiddenSearch::PerPixel)})
    ->Args({640, static_cast<int>(Brakko::HiddenSearch::None)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
