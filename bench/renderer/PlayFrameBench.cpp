// Whole passes of the game's own loop in play: the real OpenGL renderer
// plug-in on llvmpipe with two threads, the scripted input with no keys,
// the game's assets, 640 x 480. A pass is timed from the end of the last
// one's glFinish to the end of its own (frame), and to just before that
// glFinish (CPU side: our code, the plug-in and the GL front end). Beside
// the play scenes, a clear-only pass and a pass of one full-screen quad;
// draw calls and texture changes per pass come from one untimed pass
// through the recording renderer.

#include "doubles/TestPluginControl.h"
#include "foundation/AppPath.h"
#include "foundation/ByteBuffer.h"
#include "foundation/Environment.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "frame/BRenderer.h"
#include "game/CGSGame.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CQuarnel.h"
#include "game/CUnit.h"
#include "platform/file.h"
#include "platform/gl.h"
#include "platform/windowtest.h"
#include "support/FileBytes.h"
#include "support/PluginModule.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using GameState = VQ::Gamebase::IGameState<Brakko::BRenderer>;

// Before the first SDL call, so that llvmpipe starts two threads when the
// first context is made; the other rows of this program share them.
const quarnel::test::ScopedEnv kVideo("SDL_VIDEODRIVER", "offscreen");
const quarnel::test::ScopedEnv kSoftware("LIBGL_ALWAYS_SOFTWARE", "1");
const quarnel::test::ScopedEnv kGallium("GALLIUM_DRIVER", "llvmpipe");
const quarnel::test::ScopedEnv kThreads("LP_NUM_THREADS", "2");

constexpr plat::DWORD kWindowStyle = 0x100C0000;
constexpr int kGeneratedNumber = 9732;
constexpr int kGeneratedSide = 20;
constexpr int kGeneratedLayers = 4;
constexpr int kUnitKinds = 13;
constexpr int kPlayerKind = 1;
constexpr uint32_t kGlRenderer = 0x1F01;
constexpr uint32_t kGlVersion = 0x1F02;

enum class Scene { ClearOnly, FullScreenQuad, Level1, LargestStarter, Generated };

bool Smoke() { return std::getenv("QUARNEL_BENCH_SMOKE") != nullptr; }
int WarmUpPasses() { return Smoke() ? 2 : 20; }
int TimedPasses() { return Smoke() ? 5 : 200; }

[[noreturn]] void Fail(const char* item, const char* what) {
    std::fprintf(stderr, "bench: %s: %s\n", item, what);
    std::exit(1);
}

// The baselines' top state: nothing (the application clears), or one quad
// of the tile texture over the whole screen.
class BaselineState : public GameState {
public:
    explicit BaselineState(bool quad) : m_Quad(quad) {}
    VQ::ICloneAble* Clone() const override { return new BaselineState(*this); }
    void Render(Brakko::BRenderer* renderer) override {
        if (!m_Quad) {
            return;
        }
        renderer->SetRenderMode(3);
        renderer->SetTexture(0, CGameData::Instance().m_pTileTexture);
        renderer->DrawTexturedRect(0, 0, 640, 480, 0, 0, 1, 0, 0, 1, 1, 1, 0xFFFFFFFF, 0, 0, 0,
                                   0.0f);
    }

private:
    bool m_Quad;
};

std::string LevelPath(int number) { return VQ::AppPathString("data/level%d.dat", number); }

// The starter level with the most cells.
int LargestStarterLevel() {
    int best = 1;
    int64_t bestCells = 0;
    for (int number = 1; quarnel::test::FileExists(LevelPath(number)); ++number) {
        VQ::IO::FileStream stream(LevelPath(number).c_str(), 1);
        CLevel level;
        if (level.Load(stream) &&
            int64_t{level.Width()} * level.Height() * level.Depth() > bestCells) {
            bestCells = int64_t{level.Width()} * level.Height() * level.Depth();
            best = number;
        }
    }
    return best;
}

// Every cell floored, a wall on every third face, four units of each kind
// spread apart, the players last as the play state keeps them.
void WriteGeneratedLevel() {
    CLevel level;
    level.Create(kGeneratedSide, kGeneratedSide, kGeneratedLayers, "bench");
    int face = 0;
    const auto wall = [&face](int section) { return ++face % 3 == 0 ? section : -1; };
    for (int z = 0; z < kGeneratedLayers; ++z) {
        for (int y = 0; y < kGeneratedSide; ++y) {
            for (int x = 0; x < kGeneratedSide; ++x) {
                const int floor = (x + y + z) % 2;
                level.SetTile(x, y, z, tLevelTile(floor, wall(4), wall(7), wall(4), wall(7)));
            }
        }
    }
    std::vector<CUnit*> players;
    for (int i = 0; i < 4 * kUnitKinds; ++i) {
        const int kind = 1 + i % kUnitKinds;
        CUnit* unit = CreateUnit(kind);
        unit->SetTile(vector3i(1 + i * 3 % (kGeneratedSide - 2), 1 + i * 7 % (kGeneratedSide - 2),
                               1 + i % (kGeneratedLayers - 1)));
        if (kind == kPlayerKind) {
            players.push_back(unit);
        } else {
            level.m_Units.push_back(unit);
        }
    }
    level.m_Units.insert(level.m_Units.end(), players.begin(), players.end());
    VQ::IO::MemoryStream stream;
    stream.Open(2);
    level.Save(stream);
    const VQ::ByteBuffer bytes = stream.ToByteBuffer();
    if (!quarnel::test::WriteFileBytes(
            LevelPath(kGeneratedNumber),
            std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()))) {
        Fail("generated level", "could not be written");
    }
}

struct PassTimes {
    std::vector<double> frame;
    std::vector<double> cpu;
    // GL draw calls the renderer plug-in made in each pass.
    std::vector<double> glDraws;
};

// The game itself, with the scripted input in place of the real one and
// the scene's top state; `recordingRenderer` swaps the GL renderer for the
// recording one once the game has started.
class BenchGame : public CQuarnel {
public:
    BenchGame(Scene scene, bool recordingRenderer)
        : m_Scene(scene), m_Recording(recordingRenderer) {}

    bool InitInstance() override {
        if (!CQuarnel::InitInstance()) {
            return false;
        }
        LoadInput(VQ::AppPath(quarnel::test::kScriptedInputFile));
        if (m_Recording) {
            SetRenderer(VQ::AppPath(quarnel::test::kRecordingRendererFile));
            if (GetRenderer() == nullptr ||
                !GetRenderer()->Init(640, 480, 16, GetWindow(), 0, VQ::GetEnvironment())) {
                return false;
            }
            CGameData::Instance().LoadAssets(GetRenderer());
        }
        return EnterScene();
    }

    // True while the scene's state is still on top.
    bool InScene() const { return GetTopState() == m_SceneState && m_SceneState != nullptr; }

private:
    bool EnterScene() {
        if (m_Scene == Scene::ClearOnly || m_Scene == Scene::FullScreenQuad) {
            m_SceneState = new BaselineState(m_Scene == Scene::FullScreenQuad);
            ChangeState(m_SceneState);
            return true;
        }
        auto* game = new CGSGame;
        ChangeState(game);
        if (GetTopState() != game) {
            return false;
        }
        m_SceneState = game;
        if (m_Scene == Scene::LargestStarter) {
            return game->LoadLevel(LargestStarterLevel());
        }
        if (m_Scene == Scene::Generated) {
            WriteGeneratedLevel();
            const bool loaded = game->LoadLevel(kGeneratedNumber);
            plat::DeleteFileA(LevelPath(kGeneratedNumber).c_str());
            return loaded;
        }
        return true;
    }

    Scene m_Scene;
    bool m_Recording;
    GameState* m_SceneState = nullptr;
};

using GlFinish = void (*)();
using GlGetString = const unsigned char* (*)(uint32_t);

std::string GlText(uint32_t name) {
    const auto getString = reinterpret_cast<GlGetString>(plat::GLGetProc("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(name) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// One run of the game: warm-up passes, then the timed ones, measured at
// each input update, the first thing of a pass that reaches this program.
PassTimes RunTimed(Scene scene, const char* item, std::string& glStrings) {
    quarnel::test::PluginModule<Brakko::BInput> input(quarnel::test::kScriptedInputFile);
    auto control =
        input.Entry<quarnel::test::InputControlFunction>(quarnel::test::kInputControlExport);
    if (control == nullptr) {
        Fail(item, "no scripted input");
    }
    control()->Reset();
    // The library the game loads; asked here for its count of GL draw calls.
    quarnel::test::PluginModule<Brakko::BRenderer> renderer("dx8renderer.dll");
    using DrawCallCount = uint64_t (*)();
    const auto drawCalls = renderer.Entry<DrawCallCount>("DrawCallCount");
    if (drawCalls == nullptr) {
        Fail(item, "the renderer plug-in counts no draw calls");
    }
    PassTimes times;
    {
        BenchGame game(scene, false);
        if (!game.Create(kWindowStyle, 640, 480, "Quarnel", 0, 106, 0)) {
            Fail(item, "no window");
        }
        GlFinish finish = nullptr;
        Clock::time_point last;
        uint64_t lastDraws = 0;
        const int total = WarmUpPasses() + TimedPasses();
        control()->onUpdate = [&](int update) {
            if (finish == nullptr) {
                finish = reinterpret_cast<GlFinish>(plat::GLGetProc("glFinish"));
                glStrings = GlText(kGlRenderer) + " | " + GlText(kGlVersion);
            }
            if (!game.InScene()) {
                Fail(item, "the scene left the play state");
            }
            const Clock::time_point before = Clock::now();
            finish();
            const Clock::time_point after = Clock::now();
            const uint64_t draws = drawCalls();
            if (update > WarmUpPasses()) {
                times.frame.push_back(Seconds(after - last));
                times.cpu.push_back(Seconds(before - last));
                times.glDraws.push_back(static_cast<double>(draws - lastDraws));
            }
            last = after;
            lastDraws = draws;
            if (update == total) {
                game.ShutDown(0);
            }
        };
        game.Run();
        control()->onUpdate = nullptr;
        if (times.frame.size() != static_cast<size_t>(TimedPasses())) {
            Fail(item, "the game did not run its passes");
        }
    }
    plat::test::Reset();
    return times;
}

// The draw calls and texture changes of one pass through the recording
// renderer: its lines from the last BeginScene to the Present.
void CountCalls(Scene scene, const char* item, benchmark::State& state) {
    quarnel::test::PluginModule<Brakko::BRenderer> recorder(quarnel::test::kRecordingRendererFile);
    quarnel::test::PluginModule<Brakko::BInput> input(quarnel::test::kScriptedInputFile);
    auto rendererControl = recorder.Entry<quarnel::test::RendererControlFunction>(
        quarnel::test::kRendererControlExport);
    auto inputControl =
        input.Entry<quarnel::test::InputControlFunction>(quarnel::test::kInputControlExport);
    if (rendererControl == nullptr || inputControl == nullptr) {
        Fail(item, "no test doubles");
    }
    rendererControl()->Reset();
    inputControl()->Reset();
    {
        BenchGame game(scene, true);
        if (!game.Create(kWindowStyle, 640, 480, "Quarnel", 0, 106, 0)) {
            Fail(item, "no window");
        }
        inputControl()->onUpdate = [&](int update) {
            if (update == 3) {
                game.ShutDown(0);
            }
        };
        game.Run();
        inputControl()->onUpdate = nullptr;
    }
    plat::test::Reset();
    const std::vector<std::string>& calls = rendererControl()->calls;
    const auto present = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
        return call.rfind("Present(", 0) == 0;
    });
    const auto begin = std::find_if(present, calls.rend(), [](const std::string& call) {
        return call.rfind("BeginScene", 0) == 0;
    });
    if (present == calls.rend() || begin == calls.rend()) {
        Fail(item, "the recording renderer saw no frame");
    }
    const std::regex texture(R"(\b(tex\d+|font|builtin)\b)");
    int draws = 0;
    int binds = 0;
    std::string bound;
    for (auto call = begin.base(); call != present.base(); ++call) {
        if (call->rfind("Draw", 0) == 0) {
            ++draws;
        }
        std::smatch used;
        if ((call->rfind("Draw", 0) == 0 || call->rfind("SetTexture(", 0) == 0) &&
            std::regex_search(*call, used, texture) && used.str() != bound) {
            bound = used.str();
            ++binds;
        }
    }
    state.counters["draw_calls"] = draws;
    state.counters["texture_binds"] = binds;
    rendererControl()->Reset();
}

void PlayFrame(benchmark::State& state, Scene scene, const char* item) {
    std::string glStrings;
    for (auto _ : state) {
        const PassTimes times = RunTimed(scene, item, glStrings);
        const double median = Percentile(times.frame, 0.5);
        state.SetIterationTime(median);
        state.counters["frame_median_ms"] = median * 1e3;
        state.counters["frame_p95_ms"] = Percentile(times.frame, 0.95) * 1e3;
        state.counters["cpu_median_ms"] = Percentile(times.cpu, 0.5) * 1e3;
        state.counters["cpu_p95_ms"] = Percentile(times.cpu, 0.95) * 1e3;
        state.counters["gl_draw_calls"] = Percentile(times.glDraws, 0.5);
    }
    CountCalls(scene, item, state);
    state.SetLabel(glStrings);
}

const int kRegistered = [] {
    const struct {
        const char* name;
        Scene scene;
    } scenes[] = {{"clear_only", Scene::ClearOnly},
                  {"fullscreen_quad", Scene::FullScreenQuad},
                  {"level_1", Scene::Level1},
                  {"largest_starter", Scene::LargestStarter},
                  {"generated_20x20x4", Scene::Generated}};
    for (const auto& scene : scenes) {
        benchmark::RegisterBenchmark((std::string("PlayFrame/") + scene.name).c_str(), PlayFrame,
                                     scene.scene, scene.name)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    return 0;
}();

} // namespace
