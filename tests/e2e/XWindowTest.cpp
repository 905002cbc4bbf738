// Level 1 played in a real X window on a private X server, with the real
// plug-ins: the keys come through the X server as a player's would, in
// real time, so waits here are for the game's own pace, never checked.

#include "Golden.h"
#include "WholeGame.h"
#include "XServer.h"

#include "support/FileBytes.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace quarnel::test {
namespace {

// Guards only: each wait ends as soon as its state is there.
constexpr auto kStateGuard = std::chrono::seconds(60);
// The program's start on a machine busy with other builds.
constexpr auto kWindowGuard = std::chrono::seconds(100);
// A press that nobody asked for expires in the input plug-in, so a shot
// that is slow to come is asked for again.
constexpr auto kShotRetry = std::chrono::seconds(3);

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The keys of a player and the program's F3 shots, through the X server.
// Without a window manager XTEST keys reach only the focused window, so the
// window is found and focused first, and keys go to no window by name.
class Player {
public:
    explicit Player(std::string folder) : m_Folder(std::move(folder)) {}

    // The window is made hidden and shown later; a loaded machine widens the
    // moment in which it is found unmapped, and an unmapped window takes no
    // focus. So only a shown window is taken, and found again until one
    // takes the focus, within the guard.
    bool FocusWindow() {
        const auto guard = std::chrono::steady_clock::now() + kWindowGuard;
        while (std::chrono::steady_clock::now() < guard) {
            const std::string found = OutputOf(
                "timeout 10 xdotool search --sync --onlyvisible --name '^Quarnel$' | tail -n 1");
            m_Window = found.substr(0, found.find('\n'));
            if (!m_Window.empty() &&
                Succeeds("timeout 10 xdotool windowfocus --sync " + m_Window)) {
                return true;
            }
        }
        return false;
    }
    bool Down(const char* key) { return Succeeds(std::string("xdotool keydown ") + key); }
    bool Up(const char* key) { return Succeeds(std::string("xdotool keyup ") + key); }
    bool Tap(const char* key) { return Succeeds(std::string("xdotool key ") + key); }

    // The size of the window as the X server has it.
    WindowSize SizeOnServer() const {
        const std::string shell = OutputOf("xdotool getwindowgeometry --shell " + m_Window);
        const auto value = [&](const std::string& name) {
            const size_t at = shell.find(name + "=");
            return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + name.size() + 1);
        };
        return {value("WIDTH"), value("HEIGHT")};
    }

    // F3 shots, each the newest that came, until one shows what is wanted;
    // that shot, or the last one when the guard passed first (empty if none
    // came).
    template <typename Wanted> Picture ShotShowing(Wanted wanted) {
        const auto guard = std::chrono::steady_clock::now() + kStateGuard;
        Picture shot;
        while (std::chrono::steady_clock::now() < guard) {
            if (NextShot(guard, shot) && wanted(shot)) {
                return shot;
            }
        }
        ADD_FAILURE() << "no shot showed the state within the guard";
        return shot;
    }

private:
    std::string ShotPath(int number) const {
        return m_Folder + "/shot" + std::to_string(number) + ".tga";
    }

    // Asks for a shot and takes the newest that came; false at the guard.
    bool NextShot(std::chrono::steady_clock::time_point guard, Picture& shot) {
        auto retry = std::chrono::steady_clock::time_point{};
        while (!FileExists(ShotPath(m_Shots + 1))) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= guard) {
                return false;
            }
            if (now >= retry) {
                Tap("F3");
                retry = now + kShotRetry;
            }
            std::this_thread::sleep_for(kPoll);
        }
        while (FileExists(ShotPath(m_Shots + 1))) {
            ++m_Shots;
        }
        shot = LoadPicture(ShotPath(m_Shots));
        return shot.width > 0;
    }

    std::string m_Folder;
    std::string m_Window;
    int m_Shots = 0;
};

bool OneColour(const Picture& picture, int fromRow) {
    std::set<uint32_t> colours;
    for (int y = fromRow; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            colours.insert(picture.At(x, y));
        }
    }
    return colours.size() <= 1;
}

// The corner of a bigger picture that a 640 x 480 one would be, where the
// play state's texts are.
Picture TopLeft(const Picture& picture, int width, int height) {
    Picture part;
    part.width = std::min(width, picture.width);
    part.height = std::min(height, picture.height);
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            part.pixels.push_back(picture.At(x, y));
        }
    }
    return part;
}

struct Play {
    Picture levelTwo;   // windowed, as level 2 begins
    Picture fullScreen; // after Alt+Enter
    WindowSize onServer;
};

// Level 1 is a corridor that holding Right wins; level 2's player stands
// against a wall, so Right may be released late. Each step waits for the
// state the last one led to, as a player watching the screen would.
Play PlayLevelOne(Player& player) {
    Play play;
    if (!player.FocusWindow()) {
        ADD_FAILURE() << "the window did not come up";
        return play;
    }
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
    const XSession session(server);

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
    ASSERT_EQ(play.levelTwo.width, 640);
    ASSERT_EQ(play.levelTwo.height, 480);
    EXPECT_TRUE(MatchesGolden(kLevelTwoHudGolden, HeadUpStrip(play.levelTwo)));
    EXPECT_FALSE(OneColour(play.levelTwo, HeadUpStrip(play.levelTwo).height));

    // After Alt+Enter the picture is the window the screen shows.
    EXPECT_EQ(play.fullScreen.width, play.onServer.width);
    EXPECT_EQ(play.fullScreen.height, play.onServer.height);
    EXPECT_TRUE(
        LooksLikeGolden(kLevelTwoHudGolden, TopLeft(HeadUpStrip(play.fullScreen), 640, 480)));
}

} // namespace
} // namespace quarnel::test
