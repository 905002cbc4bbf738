// The game's own frames through the GL plug-in, as the play state draws
// them: the full 20 x 20 x 4 level of the benchmarks and every starter
// level, at the start and with the camera circling above them. Of the 3D
// draws the renderer sends to GL, nearly all must leave a pixel, what is
// sent must rasterise little more than the screen, and the picture must be
// the one of the coarser search, which the batching tests hold to the draws
// sent one by one in order.

#include "Golden.h"
#include "PlayedGame.h"

#include "doubles/TestPluginControl.h"
#include "frame/BInput.h"
#include "frame/BRenderer.h"
#include "platform/test.h"
#include "platform/windowtest.h"
#include "renderer/RendererCounts.h"
#include "support/PluginModule.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using Brakko::DrawCensus;
using Brakko::HiddenSearch;

constexpr plat::DWORD kWindowStyle = 0x100C0000;
// The play state's camera follows the player from its first update on.
constexpr int kSettledUpdate = 5;
// At most this many draws sent for each that leaves a pixel, and
// fragments rasterised for each pixel of the full level's frame.
constexpr double kMostSentPerShown = 1.5;
constexpr double kMostFragmentsPerPixel = 2.0;
// The circle the camera takes, cells across, and its places looked at.
constexpr float kTourRadius = 4.0f;
constexpr int kTourPlaces = 6;

struct Frames {
    DrawCensus census;
    bool counted = false;
    // The same frame found by the coarser search and by the renderer's own.
    Picture perTile;
    Picture perPixel;
};

// Puts the play state given on top, on its level.
using Play = std::function<bool(PlayedGame& game, CGSGame* state)>;

// Runs the game with the clock standing still, so that a frame drawn again
// is the same: at each place of the camera (the play state's own, or each
// of a tour's), one frame found by each search, the second counted.
std::vector<Frames> TakeFrames(const Play& play, int places, bool tour) {
    PluginModule<Brakko::BInput> input(kScriptedInputFile);
    PluginModule<Brakko::BRenderer> renderer("dx8renderer.dll");
    const auto control = input.Entry<InputControlFunction>(kInputControlExport);
    const auto useSearch =
        renderer.Entry<Brakko::UseHiddenSearchFunction>(Brakko::kUseHiddenSearchExport);
    const auto countShown =
        renderer.Entry<Brakko::CountDrawsShownFunction>(Brakko::kCountDrawsShownExport);
    const auto lastCensus =
        renderer.Entry<Brakko::LastDrawCensusFunction>(Brakko::kLastDrawCensusExport);
    std::vector<Frames> taken;
    if (control == nullptr || useSearch == nullptr || countShown == nullptr ||
        lastCensus == nullptr) {
        ADD_FAILURE() << "no scripted input, or a renderer plug-in that counts nothing";
        return taken;
    }
    control()->Reset();
    TempDir shots;
    plat::test::FakeClock clock(1'000'000'000);
    plat::test::SetSleepAdvancesFakeClock(false);
    {
        CameraTour* circling = tour ? new CameraTour(kTourRadius, places) : nullptr;
        CGSGame* state = tour ? circling : new CGSGame;
        PlayedGame game([&](PlayedGame& g) { return play(g, state); }, false);
        EXPECT_TRUE(game.Create(kWindowStyle, 640, 480, "Quarnel", 0, 106, 0));
        const auto shot = [&](const char* name) {
            EXPECT_TRUE(game.GetRenderer()->SaveScreenshot(shots.File(name).c_str()));
            return LoadPicture(shots.File(name));
        };
        // From the settled update on, two updates a place: the frame of the
        // first found by the coarser search, that of the second counted.
        control()->onUpdate = [&](int update) {
            EXPECT_TRUE(game.InScene()) << "at update " << update;
            const int step = update - kSettledUpdate;
            if (step < 0) {
                return;
            }
            if (step % 2 == 1) {
                taken.back().perTile = shot("tile.tga");
                useSearch(HiddenSearch::PerPixel);
                countShown(true);
                return;
            }
            if (step > 0) {
                taken.back().perPixel = shot("pixel.tga");
                taken.back().counted = lastCensus(&taken.back().census);
                countShown(false);
            }
            if (static_cast<int>(taken.size()) == places) {
                game.ShutDown(0);
                return;
            }
            taken.emplace_back();
            if (circling != nullptr) {
                circling->Step();
            }
            useSearch(HiddenSearch::PerTile);
        };
        game.Run();
        control()->onUpdate = nullptr;
    }
    useSearch(HiddenSearch::WherePays);
    plat::test::Reset();
    return taken;
}

void ExpectTheSamePicture(const Frames& frames) {
    ASSERT_FALSE(frames.perPixel.pixels.empty());
    ASSERT_EQ(frames.perPixel.pixels.size(), frames.perTile.pixels.size());
    EXPECT_TRUE(frames.perPixel.pixels == frames.perTile.pixels)
        << Differences(frames.perPixel, frames.perTile);
}

void ExpectFewHiddenDraws(const Frames& frames) {
    ASSERT_TRUE(frames.counted);
    const DrawCensus& c = frames.census;
    ASSERT_GT(c.shown, 0u);
    EXPECT_LE(static_cast<double>(c.sent), kMostSentPerShown * static_cast<double>(c.shown))
        << c.made << " made, " << c.sent << " sent, " << c.shown << " shown";
    ExpectTheSamePicture(frames);
}

bool PlayFull(PlayedGame& game, CGSGame* state) { return game.EnterPlay(state, MakeFullLevel); }

Play PlayStarter(int number) {
    return [number](PlayedGame& game, CGSGame* state) { return game.EnterPlay(state, number); };
}

TEST(LevelFramesTest, TheFullLevelSendsLittleMoreThanShows) {
    const std::vector<Frames> frames = TakeFrames(PlayFull, 1, false);
    ASSERT_EQ(frames.size(), 1u);
    ExpectFewHiddenDraws(frames[0]);
    const DrawCensus& c = frames[0].census;
    EXPECT_LE(static_cast<double>(c.fragments),
              kMostFragmentsPerPixel * static_cast<double>(c.pixels))
        << c.fragments << " fragments for " << c.pixels << " pixels";
}

TEST(LevelFramesTest, EveryStarterLevelSendsLittleMoreThanShowsAtItsStart) {
    ASSERT_GT(StarterLevels(), 0);
    for (int number = 1; number <= StarterLevels(); ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        const std::vector<Frames> frames = TakeFrames(PlayStarter(number), 1, false);
        ASSERT_EQ(frames.size(), 1u);
        ExpectFewHiddenDraws(frames[0]);
    }
}

TEST(LevelFramesTest, EveryLevelLooksTheSameAlongACircleAboveIt) {
    std::vector<std::pair<std::string, Play>> levels = {{"the full level", PlayFull}};
    for (int number = 1; number <= StarterLevels(); ++number) {
        levels.emplace_back("level " + std::to_string(number), PlayStarter(number));
    }
    for (const auto& [name, play] : levels) {
        const std::vector<Frames> frames = TakeFrames(play, kTourPlaces, true);
        ASSERT_EQ(frames.size(), static_cast<size_t>(kTourPlaces)) << name;
        for (size_t place = 0; place < frames.size(); ++place) {
            SCOPED_TRACE(name + ", place " + std::to_string(place + 1));
            ExpectTheSamePicture(frames[place]);
        }
    }
}

} // namespace
} // namespace quarnel::test
