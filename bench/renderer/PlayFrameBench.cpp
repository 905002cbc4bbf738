// Whole passes of the game's own loop in play and in the editor: the real
// OpenGL renderer plug-in on llvmpipe with two threads, the scripted input
// with no keys, the game's assets, 640 x 480. A pass is timed from one input
// update to the next (frame), with no wait for GL between, and its CPU time
// counted for the main thread and for the driver's threads (the
// rasteriser's). Beside the scenes, a clear-only pass and a pass of one
// full-screen quad. Each pass also counts the plug-in's GL draw calls, the
// time of its search for hidden draws and the main thread's page faults;
// the game's draw calls and texture changes per pass come from one untimed
// pass through the recording renderer. The full level is also played with
// the camera circling above it, a step every pass, once with the renderer's
// search and once with the coarser one it did before; after the timed
// passes of the first, with the clock held, frames of both searches at a
// few places of the camera must be the same pixels, and the renderer counts
// what its draws sent to GL showed; then the draws of the last place that
// showed are drawn alone, pass after pass, for the least that frame costs
// GL: each to its glFinish, one after another only flushed, and one after
// another each shown in the window as a frame is. The full level also
// circles at 1280 x 720 and 1920 x 1080 (the window resized as a player
// would), and the two levels where little is hidden are also played with
// the coarser search and with none.

#include "Golden.h"
#include "PlayedGame.h"
#include "common/TwoLayerLevel.h"
#include "doubles/TestPluginControl.h"
#include "frame/BRenderer.h"
#include "game/CGSEdit.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CUnit.h"
#include "gui/CGUIComponentDisplayer.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "platform/test.h"
#include "platform/windowtest.h"
#include "renderer/RendererCounts.h"
#include "support/PluginModule.h"
#include "support/ProcessProbes.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using GameState = VQ::Gamebase::IGameState<Brakko::BRenderer>;

// SDL's video driver: offscreen, or the one QUARNEL_BENCH_VIDEO names (x11
// under Xvfb gives the game a real window).
const char* VideoDriver() {
    const char* asked = std::getenv("QUARNEL_BENCH_VIDEO");
    return asked != nullptr ? asked : "offscreen";
}

// Before the first SDL call, so that llvmpipe starts two threads when the
// first context is made; the other rows of this program share them.
const quarnel::test::ScopedEnv kVideo("SDL_VIDEODRIVER", VideoDriver());
const quarnel::test::ScopedEnv kSoftware("LIBGL_ALWAYS_SOFTWARE", "1");
const quarnel::test::ScopedEnv kGallium("GALLIUM_DRIVER", "llvmpipe");
const quarnel::test::ScopedEnv kThreads("LP_NUM_THREADS", "2");

constexpr plat::DWORD kWindowStyle = 0x100C0000;
constexpr int kGeneratedSide = 20;
constexpr int kGeneratedLayers = 4;
constexpr int kUnitKinds = 13;
constexpr int kPlayerKind = 1;
constexpr uint32_t kGlRenderer = 0x1F01;
constexpr uint32_t kGlVersion = 0x1F02;
constexpr uint32_t kGlFramebuffer = 0x8D40;
constexpr uint32_t kGlReadFramebuffer = 0x8CA8;
constexpr uint32_t kGlDrawFramebuffer = 0x8CA9;
constexpr uint32_t kGlDrawFramebufferBinding = 0x8CA6;
constexpr uint32_t kGlScissorTest = 0x0C11;
constexpr uint32_t kGlColourBufferBit = 0x4000;
constexpr uint32_t kGlLinear = 0x2601;
// The editor's panel is out (or in) when it has not moved for this many
// passes.
constexpr int kPanelStillPasses = 5;
// The camera's circle above the level, cells across and steps around.
constexpr float kTourRadius = 4.0f;
constexpr int kTourSteps = 240;

enum class Kind { Baseline, Play, Editor };

// How a scene's level comes to be: a starter level, or one made here.
using LevelMaker = void (*)(CLevel& level);

struct Scene {
    const char* name;
    Kind kind;
    // Baselines: one full-screen quad instead of nothing.
    bool quad = false;
    // Play of a starter level: its number, 0 for the one with the most cells.
    int starter = 0;
    LevelMaker make = nullptr;
    // Editor: where the mouse rests, over the panel's strip or the level.
    Point mouse = Point(0, 0);
    // Play: the camera circles above the level.
    bool tour = false;
    Brakko::HiddenSearch search = Brakko::HiddenSearch::WherePays;
    // The window's client area, resized to after it opens.
    int width = 640;
    int height = 480;
};

bool Smoke() { return std::getenv("QUARNEL_BENCH_SMOKE") != nullptr; }
// QUARNEL_BENCH_SEARCH=per_pixel: the rows that search where it pays search
// every frame instead, so that they measure the search itself.
Brakko::HiddenSearch SearchOf(const Scene& scene) {
    const char* asked = std::getenv("QUARNEL_BENCH_SEARCH");
    return scene.search == Brakko::HiddenSearch::WherePays && asked != nullptr &&
                   std::string_view(asked) == "per_pixel"
               ? Brakko::HiddenSearch::PerPixel
               : scene.search;
}
// Page faults count only after the first 30 passes.
int WarmUpPasses() { return Smoke() ? 2 : 30; }
int TimedPasses() { return Smoke() ? 5 : 200; }
// Places of the camera whose frames the two searches must draw alike.
int CheckedPlaces() { return Smoke() ? 1 : 8; }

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

// Every cell floored, a wall on every third face, four units of each kind
// spread apart, the players last as the play state keeps them.
void MakeGenerated(CLevel& level) {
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
}

void MakeSmall(CLevel& level) { bench::MakeTwoLayers(level, 20); }
void MakeBig(CLevel& level) { bench::MakeTwoLayers(level, 1000); }

struct PassTimes {
    std::vector<double> frame;
    // GL draw calls the renderer plug-in made in each pass.
    std::vector<double> glDraws;
    // The main thread's page faults in each pass.
    std::vector<double> pageFaults;
    // The CPU time of all threads (the game's and the rasteriser's), of the
    // main thread, and of the others (the driver's), in each pass.
    std::vector<double> processCpu;
    std::vector<double> mainCpu;
    std::vector<double> driverCpu;
    // The renderer's search for hidden draws in each pass.
    std::vector<double> search;
    // Of the checked frames, those of the renderer's search and those of
    // the coarser one.
    Brakko::DrawCensus counted;
    Brakko::DrawCensus coarse;
    // The last checked frame's draws that showed, drawn alone again and
    // again: each from the clear to the glFinish.
    std::vector<double> replay;
    // The same replays one after another, each only flushed, so that the
    // sending of one meets the drawing of the one before: the time of one
    // in that flow, and the CPU time the driver's threads took for it.
    double replayFlow = 0.0;
    double replayFlowDriverCpu = 0.0;
    // The same flow with each replay shown in the window as the renderer
    // shows a frame: the least a frame that reaches the window costs.
    double replayFlowShown = 0.0;
};

// Puts the scene's state on top of the game; `tour` gets the play state
// of a tour.
bool EnterScene(const Scene& scene, quarnel::test::PlayedGame& game,
                quarnel::test::CameraTour*& tour) {
    switch (scene.kind) {
    case Kind::Baseline:
        return game.Enter(new BaselineState(scene.quad));
    case Kind::Play: {
        CGSGame* play = scene.tour ? (tour = new quarnel::test::CameraTour(kTourRadius, kTourSteps))
                                   : new CGSGame;
        if (scene.make != nullptr) {
            return game.EnterPlay(play, scene.make);
        }
        return game.EnterPlay(play, scene.starter > 0 ? scene.starter
                                                      : quarnel::test::LargestStarterLevel());
    }
    case Kind::Editor:
        // The editor starts on level 1 and is then given the scene's level.
        if (!game.Enter(new CGSEdit)) {
            return false;
        }
        scene.make(CGameData::Instance().m_Level);
        return true;
    }
    return false;
}

quarnel::test::PlayedGame::Scene SceneOf(const Scene& scene, quarnel::test::CameraTour*& tour) {
    return
        [&scene, &tour](quarnel::test::PlayedGame& game) { return EnterScene(scene, game, tour); };
}

// Where the editor's panel stands; 0 outside the editor.
int PanelPlace() {
    const CComponent* panel =
        CGUIComponentDisplayer::Instance().FindComponentByID(CGSEdit::kPanelId);
    return panel != nullptr ? panel->GetPosition().x : 0;
}

// Warms up for its passes, until the target has the scene's size and, in
// the editor, until the panel has stopped.
class WarmUp {
public:
    bool Done(int update, bool sized) {
        const int place = PanelPlace();
        m_Still = place == m_Place && sized ? m_Still + 1 : 0;
        m_Place = place;
        m_Passes = update;
        return update > WarmUpPasses() && m_Still >= kPanelStillPasses;
    }
    int Passes() const { return m_Passes; }

private:
    int m_Place = 0;
    int m_Still = 0;
    int m_Passes = 0;
};

using GlFinish = void (*)();
using GlGetString = const unsigned char* (*)(uint32_t);
using GlGetIntegers = void (*)(uint32_t, int*);
using GlBindFramebuffer = void (*)(uint32_t, uint32_t);
using GlBlitFramebuffer = void (*)(int, int, int, int, int, int, int, int, uint32_t, uint32_t);
using GlCapability = void (*)(uint32_t);

template <class Function> Function GlEntry(const char* name) {
    const auto entry = reinterpret_cast<Function>(plat::GLGetProc(name));
    if (entry == nullptr) {
        Fail(name, "no such GL entry point");
    }
    return entry;
}

// What the renderer draws into, blitted whole to the window as it shows a
// frame; the target stays bound and the scissor test on, as the renderer
// keeps them.
class WindowShow {
public:
    WindowShow(int width, int height) : m_Width(width), m_Height(height) {}
    void operator()() const {
        int target = 0;
        m_GetIntegers(kGlDrawFramebufferBinding, &target);
        m_Disable(kGlScissorTest);
        m_Bind(kGlReadFramebuffer, static_cast<uint32_t>(target));
        m_Bind(kGlDrawFramebuffer, 0);
        m_Blit(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, kGlColourBufferBit, kGlLinear);
        m_Bind(kGlFramebuffer, static_cast<uint32_t>(target));
        m_Enable(kGlScissorTest);
    }

private:
    int m_Width;
    int m_Height;
    GlGetIntegers m_GetIntegers = GlEntry<GlGetIntegers>("glGetIntegerv");
    GlBindFramebuffer m_Bind = GlEntry<GlBindFramebuffer>("glBindFramebuffer");
    GlBlitFramebuffer m_Blit = GlEntry<GlBlitFramebuffer>("glBlitFramebuffer");
    GlCapability m_Disable = GlEntry<GlCapability>("glDisable");
    GlCapability m_Enable = GlEntry<GlCapability>("glEnable");
};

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

// The scene's mouse from the first update on.
void PlaceMouse(quarnel::test::InputControl& control, const Scene& scene) {
    if (scene.kind == Kind::Editor) {
        control.script[1].mouse = scene.mouse;
    }
}

// What the bench asks of the renderer plug-in beyond its draw calls.
struct RendererEntries {
    Brakko::UseHiddenSearchFunction useSearch = nullptr;
    Brakko::SearchNanosecondsFunction searchNanoseconds = nullptr;
    Brakko::CountDrawsShownFunction countShown = nullptr;
    Brakko::LastDrawCensusFunction lastCensus = nullptr;
    Brakko::ReplayShownDrawsFunction replayShown = nullptr;
};

void Add(Brakko::DrawCensus& sum, const Brakko::DrawCensus& census) {
    sum.made += census.made;
    sum.sent += census.sent;
    sum.shown += census.shown;
    sum.fragments += census.fragments;
    sum.pixels += census.pixels;
}

// After a tour's timed passes, with the clock held so that nothing moves:
// at each place, a frame found by the coarser search and one by the
// renderer's own, the same pixels, both counted.
class TourCheck {
public:
    TourCheck(const char* item, const RendererEntries& entries)
        : m_Item(item), m_Entries(entries) {}

    // Called at every input update after the timed passes; false when the
    // last place has been checked.
    bool Update(quarnel::test::PlayedGame& game, quarnel::test::CameraTour& tour,
                PassTimes& times) {
        if (!m_Clock) {
            plat::LARGE_INTEGER now{};
            plat::QueryPerformanceCounter(&now);
            m_Clock.emplace(static_cast<uint64_t>(now.QuadPart));
            plat::test::SetSleepAdvancesFakeClock(false);
            m_Entries.countShown(true);
        }
        Brakko::DrawCensus census;
        const bool counted = m_Step > 0 && m_Entries.lastCensus(&census);
        if (m_Step % 2 == 1) {
            Add(times.coarse, census);
            m_Coarse = Shot(game, "coarse.tga");
            m_Entries.useSearch(Brakko::HiddenSearch::PerPixel);
        } else {
            if (m_Step > 0 && (!counted || Shot(game, "fine.tga").pixels != m_Coarse.pixels)) {
                Fail(m_Item, "the two searches drew a frame apart");
            }
            Add(times.counted, census);
            if (m_Step == 2 * CheckedPlaces()) {
                m_Entries.countShown(false);
                Replay(times,
                       WindowShow(game.GetRenderer()->Width(), game.GetRenderer()->Height()));
                return false;
            }
            tour.Step();
            m_Entries.useSearch(Brakko::HiddenSearch::PerTile);
        }
        ++m_Step;
        return true;
    }

private:
    void Replay(PassTimes& times, const WindowShow& show) const {
        const auto finish = reinterpret_cast<GlFinish>(plat::GLGetProc("glFinish"));
        for (int pass = 0; pass < WarmUpPasses() + TimedPasses(); ++pass) {
            const Clock::time_point before = Clock::now();
            m_Entries.replayShown();
            finish();
            if (pass >= WarmUpPasses()) {
                times.replay.push_back(Seconds(Clock::now() - before));
            }
        }
        const auto flush = reinterpret_cast<GlFinish>(plat::GLGetProc("glFlush"));
        const double driverBefore = DriverCpuSeconds();
        times.replayFlow = Flow([&] { flush(); }, finish);
        times.replayFlowDriverCpu = (DriverCpuSeconds() - driverBefore) / TimedPasses();
        times.replayFlowShown = Flow(
            [&] {
                show();
                flush();
            },
            finish);
    }

    // The time of one replay among TimedPasses() of them one after another,
    // each ended by `end`, the last one finished.
    template <class End> double Flow(const End& end, GlFinish finish) const {
        const Clock::time_point start = Clock::now();
        for (int pass = 0; pass < TimedPasses(); ++pass) {
            m_Entries.replayShown();
            end();
        }
        finish();
        return Seconds(Clock::now() - start) / TimedPasses();
    }

    static double DriverCpuSeconds() {
        return quarnel::test::ProcessCpuSeconds() - quarnel::test::ThreadCpuSeconds();
    }

    quarnel::test::Picture Shot(quarnel::test::PlayedGame& game, const char* name) {
        const std::string path = m_Shots.File(name);
        if (!game.GetRenderer()->SaveScreenshot(path.c_str())) {
            Fail(m_Item, "no screenshot");
        }
        return quarnel::test::LoadPicture(path);
    }

    const char* m_Item;
    RendererEntries m_Entries;
    std::optional<plat::test::FakeClock> m_Clock;
    quarnel::test::TempDir m_Shots;
    quarnel::test::Picture m_Coarse;
    int m_Step = 0;
};

// One run of the game: warm-up passes, then the timed ones, measured at
// each input update, the first thing of a pass that reaches this program.
PassTimes RunTimed(const Scene& scene, std::string& glStrings) {
    const char* item = scene.name;
    quarnel::test::PluginModule<Brakko::BInput> input(quarnel::test::kScriptedInputFile);
    auto control =
        input.Entry<quarnel::test::InputControlFunction>(quarnel::test::kInputControlExport);
    if (control == nullptr) {
        Fail(item, "no scripted input");
    }
    control()->Reset();
    PlaceMouse(*control(), scene);
    // The library the game loads; asked here for its count of GL draw calls.
    quarnel::test::PluginModule<Brakko::BRenderer> renderer("dx8renderer.dll");
    const auto drawCalls =
        renderer.Entry<Brakko::DrawCallCountFunction>(Brakko::kDrawCallCountExport);
    RendererEntries entries;
    entries.useSearch =
        renderer.Entry<Brakko::UseHiddenSearchFunction>(Brakko::kUseHiddenSearchExport);
    entries.searchNanoseconds =
        renderer.Entry<Brakko::SearchNanosecondsFunction>(Brakko::kSearchNanosecondsExport);
    entries.countShown =
        renderer.Entry<Brakko::CountDrawsShownFunction>(Brakko::kCountDrawsShownExport);
    entries.lastCensus =
        renderer.Entry<Brakko::LastDrawCensusFunction>(Brakko::kLastDrawCensusExport);
    entries.replayShown =
        renderer.Entry<Brakko::ReplayShownDrawsFunction>(Brakko::kReplayShownDrawsExport);
    if (drawCalls == nullptr || entries.useSearch == nullptr ||
        entries.searchNanoseconds == nullptr || entries.countShown == nullptr ||
        entries.lastCensus == nullptr || entries.replayShown == nullptr) {
        Fail(item, "the renderer plug-in counts no draw calls or searches");
    }
    entries.useSearch(SearchOf(scene));
    PassTimes times;
    {
        quarnel::test::CameraTour* tour = nullptr;
        TourCheck check(item, entries);
        bool checking = false;
        quarnel::test::PlayedGame game(SceneOf(scene, tour), false);
        if (!game.Create(kWindowStyle, 640, 480, "Quarnel", 0, 106, 0)) {
            Fail(item, "no window");
        }
        bool sized = false;
        Clock::time_point last;
        uint64_t lastDraws = 0;
        long lastFaults = 0;
        double lastCpu = 0.0;
        double lastMainCpu = 0.0;
        uint64_t lastSearch = 0;
        WarmUp warmUp;
        int warm = 0;
        control()->onUpdate = [&](int update) {
            if (!sized) {
                if (!game.ResizeClient(scene.width, scene.height)) {
                    Fail(item, "the window kept its size");
                }
                sized = true;
                glStrings = GlText(kGlRenderer) + " | " + GlText(kGlVersion);
            }
            if (!game.InScene()) {
                Fail(item, "the scene left its state");
            }
            if (checking) {
                if (!check.Update(game, *tour, times)) {
                    game.ShutDown(0);
                }
                return;
            }
            // No wait for GL here: in the steady state the time between two
            // updates is the frame's, wherever its work waits.
            const Clock::time_point now = Clock::now();
            const uint64_t draws = drawCalls();
            const long faults = quarnel::test::ThreadPageFaults();
            const double cpu = quarnel::test::ProcessCpuSeconds();
            const double mainCpu = quarnel::test::ThreadCpuSeconds();
            const uint64_t search = entries.searchNanoseconds();
            if (warm != 0) {
                times.frame.push_back(Seconds(now - last));
                times.glDraws.push_back(static_cast<double>(draws - lastDraws));
                times.pageFaults.push_back(static_cast<double>(faults - lastFaults));
                times.processCpu.push_back(cpu - lastCpu);
                times.mainCpu.push_back(mainCpu - lastMainCpu);
                times.driverCpu.push_back(cpu - lastCpu - (mainCpu - lastMainCpu));
                times.search.push_back(static_cast<double>(search - lastSearch) * 1e-9);
            } else if (warmUp.Done(update, game.GetRenderer()->Width() == scene.width &&
                                               game.GetRenderer()->Height() == scene.height)) {
                warm = update;
            }
            last = now;
            lastDraws = draws;
            lastFaults = faults;
            lastCpu = cpu;
            lastMainCpu = mainCpu;
            lastSearch = search;
            if (tour != nullptr) {
                tour->Step();
            }
            if (warm != 0 && update == warm + TimedPasses()) {
                checking = tour != nullptr && scene.search == Brakko::HiddenSearch::WherePays;
                if (!checking) {
                    game.ShutDown(0);
                }
            }
        };
        game.Run();
        control()->onUpdate = nullptr;
        if (times.frame.size() != static_cast<size_t>(TimedPasses())) {
            Fail(item, "the game did not run its passes");
        }
    }
    entries.useSearch(Brakko::HiddenSearch::WherePays);
    plat::test::Reset();
    return times;
}

// The draw calls and texture changes of one pass through the recording
// renderer: its lines from the last BeginScene to the Present.
void CountCalls(const Scene& scene, benchmark::State& state) {
    const char* item = scene.name;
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
    PlaceMouse(*inputControl(), scene);
    {
        quarnel::test::CameraTour* tour = nullptr;
        quarnel::test::PlayedGame game(SceneOf(scene, tour), true);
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

double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

void PlayFrame(benchmark::State& state, const Scene& scene) {
    std::string glStrings;
    for (auto _ : state) {
        const PassTimes times = RunTimed(scene, glStrings);
        const double median = Percentile(times.frame, 0.5);
        state.SetIterationTime(median);
        state.counters["frame_median_ms"] = median * 1e3;
        state.counters["frame_p95_ms"] = Percentile(times.frame, 0.95) * 1e3;
        state.counters["process_cpu_ms"] = Percentile(times.processCpu, 0.5) * 1e3;
        state.counters["main_cpu_ms"] = Percentile(times.mainCpu, 0.5) * 1e3;
        state.counters["driver_cpu_ms"] = Percentile(times.driverCpu, 0.5) * 1e3;
        state.counters["gl_draw_calls"] = Percentile(times.glDraws, 0.5);
        state.counters["page_faults"] = Mean(times.pageFaults);
        state.counters["page_faults_max"] =
            *std::max_element(times.pageFaults.begin(), times.pageFaults.end());
        state.counters["search_ms"] = Percentile(times.search, 0.5) * 1e3;
        if (!times.replay.empty()) {
            state.counters["replay_shown_ms"] = Percentile(times.replay, 0.5) * 1e3;
            state.counters["replay_flow_ms"] = times.replayFlow * 1e3;
            state.counters["replay_flow_driver_cpu_ms"] = times.replayFlowDriverCpu * 1e3;
            state.counters["replay_flow_window_ms"] = times.replayFlowShown * 1e3;
        }
        if (times.counted.pixels > 0) {
            for (const auto& [prefix, census] :
                 {std::pair{"", times.counted}, std::pair{"coarse_", times.coarse}}) {
                const std::string name(prefix);
                state.counters[name + "draws_sent"] = static_cast<double>(census.sent);
                state.counters[name + "draws_shown"] = static_cast<double>(census.shown);
                state.counters[name + "fragments_per_pixel"] =
                    static_cast<double>(census.fragments) / static_cast<double>(census.pixels);
            }
        }
    }
    CountCalls(scene, state);
    state.SetLabel(glStrings);
}

// Over the panel's strip at the left edge, and over the level beside it.
constexpr Point kOverThePanel(10, 150);
constexpr Point kOverTheLevel(500, 400);

const Scene kScenes[] = {
    {.name = "PlayFrame/clear_only", .kind = Kind::Baseline},
    {.name = "PlayFrame/fullscreen_quad", .kind = Kind::Baseline, .quad = true},
    {.name = "PlayFrame/level_1", .kind = Kind::Play, .starter = 1},
    {.name = "PlayFrame/largest_starter", .kind = Kind::Play},
    {.name = "PlayFrame/generated_20x20x4", .kind = Kind::Play, .make = MakeGenerated},
    {.name = "PlayFrame/full_20x20x4", .kind = Kind::Play, .make = quarnel::test::MakeFullLevel},
    {.name = "PlayFrame/full_20x20x4_moving",
     .kind = Kind::Play,
     .make = quarnel::test::MakeFullLevel,
     .tour = true},
    {.name = "PlayFrame/full_20x20x4_moving_coarse",
     .kind = Kind::Play,
     .make = quarnel::test::MakeFullLevel,
     .tour = true,
     .search = Brakko::HiddenSearch::PerTile},
    {.name = "PlayFrame/full_20x20x4_moving_1280x720",
     .kind = Kind::Play,
     .make = quarnel::test::MakeFullLevel,
     .tour = true,
     .width = 1280,
     .height = 720},
    {.name = "PlayFrame/full_20x20x4_moving_1920x1080",
     .kind = Kind::Play,
     .make = quarnel::test::MakeFullLevel,
     .tour = true,
     .width = 1920,
     .height = 1080},
    {.name = "PlayFrame/small_20x20x2", .kind = Kind::Play, .make = MakeSmall},
    {.name = "PlayFrame/small_20x20x2_coarse",
     .kind = Kind::Play,
     .make = MakeSmall,
     .search = Brakko::HiddenSearch::PerTile},
    {.name = "PlayFrame/small_20x20x2_none",
     .kind = Kind::Play,
     .make = MakeSmall,
     .search = Brakko::HiddenSearch::None},
    {.name = "PlayFrame/big_1000x1000x2", .kind = Kind::Play, .make = MakeBig},
    {.name = "PlayFrame/big_1000x1000x2_coarse",
     .kind = Kind::Play,
     .make = MakeBig,
     .search = Brakko::HiddenSearch::PerTile},
    {.name = "PlayFrame/big_1000x1000x2_none",
     .kind = Kind::Play,
     .make = MakeBig,
     .search = Brakko::HiddenSearch::None},
    {.name = "EditorFrame/small_20x20x2",
     .kind = Kind::Editor,
     .make = MakeSmall,
     .mouse = kOverTheLevel},
    {.name = "EditorFrame/small_20x20x2_panel_out",
     .kind = Kind::Editor,
     .make = MakeSmall,
     .mouse = kOverThePanel},
    {.name = "EditorFrame/big_1000x1000x2",
     .kind = Kind::Editor,
     .make = MakeBig,
     .mouse = kOverTheLevel},
};

const int kRegistered = [] {
    for (const Scene& scene : kScenes) {
        benchmark::RegisterBenchmark(scene.name, PlayFrame, scene)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
    return 0;
}();

} // namespace
