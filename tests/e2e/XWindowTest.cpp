// Level 1 played in a real X window on a private X server, with the real
// plug-ins: the keys come through the X server as a player's would, in
// real time, so waits here are for the game's own pace, never checked.

#include "WholeGame.h"
#include "XSession.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace quarnel::test {
namespace {

bool OneColour(const Picture& picture, int fromRow) {
    std::set<uint32_t> colours;
    for (int y = fromRow; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            colours.insert(picture.At(x, y));
        }
    }
    return colours.size() <= 1;
}

struct Play {
    std::string icon;
    Picture levelTwo;   // windowed, as level 2 begins
    Picture fullScreen; // after Alt+Enter
    WindowSize onServer;
};

// xprop draws the picture, or (older ones) lists its numbers.
bool ShowsA32PixelIcon(const std::string& property) {
    return property.find("Icon (32 x 32)") != std::string::npos ||
           property.find("= 32, 32, ") != std::string::npos;
}

// Level 1 is a corridor that holding Right wins; level 2's player stands
// against a wall, so Right may be released late. Each step waits for the
// state the last one led to, as a player watching the screen would.
Play PlayLevelOne(Player& player) {
    Play play;
    if (!player.FocusWindow()) {
        ADD_FAILURE() << "the window did not come up";
        return play;
    }
    play.icon = player.IconOnServer();
    // The first shot shows that the menu reads keys.
    player.ShotShowing([](const Picture&) { return true; });
    player.Tap("p");
    player.Down("Right");
    play.levelTwo = player.ShotShowing(
        [](const Picture& shot) { return LooksLikeGolden(kLevelTwoHudGolden, HeadUpStrip(shot)); });
    player.Up("Right");
    player.Tap("alt+Return");
    play.fullScreen = player.ShotShowing([&](const Picture& shot) {
        return shot.width != play.levelTwo.width || shot.height != play.levelTwo.height;
    });
    play.onServer = player.SizeOnServer();
    player.Tap("Escape");
    const Picture playing = HeadUpStrip(play.fullScreen);
    player.ShotShowing(
        [&](const Picture& shot) { return !LooksAlike(HeadUpStrip(shot), playing); });
    return play;
}

TEST(XWindowTest, LevelOneIsWonByHoldingRightInARealWindow) {
    if (UpdateGoldens()) {
        GTEST_SKIP() << "the head-up golden comes from the off-screen run";
    }
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();

    ProgramRun run;
    Player player(run.Folder());
    Play play;
    std::thread playing([&] {
        play = PlayLevelOne(player);
        // Leaves the menu, and ends the program even after a failed step.
        player.Tap("Escape");
    });
    const ProgramResult result = run.Run();
    playing.join();

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(ShowsA32PixelIcon(play.icon)) << play.icon;
    ASSERT_EQ(play.levelTwo.width, 640);
    ASSERT_EQ(play.levelTwo.height, 480);
    EXPECT_TRUE(MatchesGolden(kLevelTwoHudGolden, HeadUpStrip(play.levelTwo)));
    EXPECT_FALSE(OneColour(play.levelTwo, HeadUpStrip(play.levelTwo).height));

    // After Alt+Enter the picture is the window the screen shows.
    EXPECT_EQ(play.fullScreen.width, play.onServer.width);
    EXPECT_EQ(play.fullScreen.height, play.onServer.height);
    EXPECT_TRUE(
        LooksLikeGolden(kLevelTwoHudGolden, Crop(HeadUpStrip(play.fullScreen), 0, 0, 640, 480)));
}

// The window layer's own checks of what only a display shows (icons,
// shapes, message boxes, mode switches, the captured pointer), on a server
// of their own; a run that hangs in a box is ended by SIGKILL, which an
// unanswered box outlives SIGTERM without.
TEST(XWindowTest, TheWindowLayersServicesHoldOnARealDisplay) {
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();
    const TempDir files;
    // The sanitizer build's shards are chosen by GoogleTest's variables; the
    // display checks run whole in either shard.
    const std::string command =
        std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX timeout -s KILL 240 ") +
        QUARNEL_DISPLAY_TESTS + " >" + files.File("out") + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = ReadFileBytes(files.File("out"));
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

} // namespace
} // namespace quarnel::test
