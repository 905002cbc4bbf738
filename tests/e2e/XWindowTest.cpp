// Level 1 played in a real X window on a private X server, with the real
// plug-ins: the keys come through the X server as a player's would, in
// real time, so waits here are for the game's own pace, never checked.

#include "Golden.h"
#include "WholeGame.h"

#include "support/FileBytes.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace quarnel::test {
namespace {

// Guards only: a server that never answers, a shot that never comes.
constexpr int kServerStartTries = 200;
constexpr auto kPoll = std::chrono::milliseconds(50);

// An X server of its own on the first free display, stopped by its process
// id when the test is over.
class XServer {
public:
    XServer() {
        const std::string command = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" +
                                    m_Files.File("display") + " 2>" + m_Files.File("log") +
                                    " & echo $! >" + m_Files.File("pid");
        if (std::system(command.c_str()) != 0) {
            return;
        }
        for (int i = 0; i < kServerStartTries && m_Display.empty(); ++i) {
            std::this_thread::sleep_for(kPoll);
            // The server writes the number and a line end once it listens.
            const std::string number = ReadFileBytes(m_Files.File("display"));
            if (!number.empty() && number.back() == '\n') {
                m_Display.assign(1, ':').append(number, 0, number.size() - 1);
            }
        }
    }
    ~XServer() {
        const std::string pid = ReadFileBytes(m_Files.File("pid"));
        if (!pid.empty()) {
            (void)std::system(("kill " + pid).c_str());
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& Display() const { return m_Display; }
    std::string Log() const { return ReadFileBytes(m_Files.File("log")); }

private:
    TempDir m_Files;
    std::string m_Display;
};

// Without a window manager XTEST keys reach only the focused window, so
// the window is found and focused first, and keys go to no window by name.
// Level 1 is a corridor that holding Right wins; level 2's player stands
// against a wall, so holding Right on into level 2 changes nothing there.
std::string PlayerScript(const std::string& folder) {
    return R"(set -e
window=$(timeout 60 xdotool search --sync --name '^Quarnel$' | head -n 1)
xdotool windowfocus --sync "$window"
press() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.5; }
press p 0.2
press Right 3
press F3 0.2
for i in $(seq 100); do [ -f ')" +
           folder +
           R"(/shot1.tga' ] && break; sleep 0.1; done
press Escape 0.2
press Escape 0.2
)";
}

bool OneColour(const Picture& picture, int fromRow) {
    std::set<uint32_t> colours;
    for (int y = fromRow; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            colours.insert(picture.At(x, y));
        }
    }
    return colours.size() <= 1;
}

TEST(XWindowTest, LevelOneIsWonByHoldingRightInARealWindow) {
    if (UpdateGoldens()) {
        GTEST_SKIP() << "the head-up golden comes from the off-screen run";
    }
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();
    const ScopedEnv display("DISPLAY", server.Display().c_str());
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    const ScopedEnv leaks("LSAN_OPTIONS", "suppressions=" QUARNEL_SYSTEM_LEAKS);

    ProgramRun run;
    const TempDir scriptFolder;
    const std::string script = scriptFolder.File("player.sh");
    ASSERT_TRUE(WriteFileBytes(script, PlayerScript(run.Folder())));
    int playerExit = -1;
    std::thread player([&] { playerExit = std::system(("sh " + script).c_str()); });
    const ProgramResult result = run.Run();
    player.join();

    EXPECT_EQ(playerExit, 0);
    EXPECT_EQ(result.exitCode, 0);
    const Picture shot = LoadPicture(run.Folder() + "/shot1.tga");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_TRUE(MatchesGolden(kLevelTwoHudGolden, HeadUpStrip(shot)));
    EXPECT_FALSE(OneColour(shot, HeadUpStrip(shot).height));
}

} // namespace
} // namespace quarnel::test
