// One mouse move in the editor: the cell under the pointer of the editor's
// start camera, found by walking the ray, over the same cells at 20 x 20 x 2
// and at 1000 x 1000 x 2. Before timing, rays through pixels all over the
// screen are checked against testing every cell's space (a few on the big
// level, where each such test takes a good part of a second).

#include "common/TwoLayerLevel.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CellPicking.h"
#include "math3d/BCamera.h"
#include "math3d/matrix4.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct Ray {
    vector3 start;
    vector3 end;
};

// Through the centres of a grid of pixels, as the renderer makes the pick
// ray under the editor's start camera and projection.
std::vector<Ray> ScreenRays(int columns, int rows) {
    BCamera camera;
    camera.Set(vector3(10.0f, 10.0f, 6.0f), vector3(10.0f, 10.0f, 0.0f),
               vector3(0.0f, -1.0f, 0.0f));
    matrix4 projection;
    projection.setPerspectiveFov(90.0f, static_cast<float>(kScreenWidth) / kScreenHeight, 1.0f,
                                 50.0f);
    matrix4 inverse;
    (camera.GetViewMatrix() * projection).getInverse(inverse);
    std::vector<Ray> rays;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = (column + 0.5f) / columns * 2.0f - 1.0f;
            const float y = 1.0f - (row + 0.5f) / rows * 2.0f;
            Ray& ray = rays.emplace_back();
            inverse.transformCoord(vector3(x, y, 0.0f), ray.start);
            inverse.transformCoord(vector3(x, y, 1.0f), ray.end);
        }
    }
    return rays;
}

void EditorPick(benchmark::State& state, int side) {
    CLevel& level = CGameData::Instance().m_Level;
    bench::MakeTwoLayers(level, side);
    for (const Ray& ray : side > 100 ? ScreenRays(3, 2) : ScreenRays(8, 6)) {
        if (PickCell(level, ray.start, ray.end) !=
            PickCellTestingEveryCell(level, ray.start, ray.end)) {
            std::fprintf(stderr, "bench: EditorPick/%d: another cell than every cell's test\n",
                         side);
            std::exit(1);
        }
    }
    const std::vector<Ray> rays = ScreenRays(32, 24);
    size_t next = 0;
    for (auto _ : state) {
        const Ray& ray = rays[next];
        next = (next + 1) % rays.size();
        benchmark::DoNotOptimize(PickCell(level, ray.start, ray.end));
    }
    level.Clear();
}

const int kRegistered = [] {
    for (const int side : {20, 1000}) {
        const std::string name =
            "EditorPick/" + std::to_string(side) + "x" + std::to_string(side) + "x2";
        benchmark::RegisterBenchmark(name.c_str(), EditorPick, side);
    }
    return 0;
}();

} // namespace
