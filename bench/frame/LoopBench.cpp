// One idle pass of the main loop with the recording renderer and the
// scripted input: message drain, timing, input update, state updates,
// queue drains and a drawn frame of nothing. Items are passes.

#include "doubles/TestPluginControl.h"
#include "frame/CBFrameApp.h"
#include "platform/test.h"
#include "platform/windowtest.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPasses = 200;

class IdleApp : public Brakko::CBFrameApp {
public:
    bool InitInstance() override {
        LoadInput(quarnel::test::kScriptedInputFile);
        SetRenderer(quarnel::test::kRecordingRendererFile);
        return GetRenderer() != nullptr &&
               GetRenderer()->Init(640, 480, 16, GetWindow(), 0, nullptr) &&
               CBFrameApp::InitInstance();
    }
    void Render(Brakko::BRenderer* renderer) override { IGameStateManager::Render(renderer); }
    void Update(float seconds) override {
        IGameStateManager::Update(seconds);
        plat::test::AdvanceFakeClock(16'000'000);
        if (++m_Passes == kPasses) {
            ShutDown(0);
        }
    }

private:
    int m_Passes = 0;
};

void BM_IdleLoopPass(benchmark::State& state) {
    quarnel::test::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    plat::test::FakeClock clock(1'000'000'000);
    for (auto _ : state) {
        state.PauseTiming();
        {
            IdleApp app;
            if (!app.Create(0x100C0000, 640, 480, "Quarnel", 0, 0, 0)) {
                state.SkipWithError("no window");
                return;
            }
            state.ResumeTiming();
            benchmark::DoNotOptimize(app.Run());
            state.PauseTiming();
        }
        plat::test::Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_IdleLoopPass)->Unit(benchmark::kMillisecond);

} // namespace
