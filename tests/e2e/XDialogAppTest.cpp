// A small program on the window layer's application class, driven through
// a private X server as a user would: File > Settings... chosen with the
// mouse, the dialog filled with mouse and keys, OK pressed, and the values
// the program read from it said back. Each wait is for a line the program
// says or a window it shows; the guards only end a test that hangs.

#include "XSession.h"
#include "XWindowPicture.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

constexpr auto kProgramGuard = std::chrono::seconds(100);

// Whether the output holds the line as a whole line.
bool Said(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

// The program, run in the background with its output in a file.
class Program {
public:
    explicit Program(const std::string& path) {
        Succeeds(path + " >" + m_Files.File("out") + " 2>" + m_Files.File("err") + " & echo $! >" +
                 m_Files.File("pid"));
    }
    ~Program() {
        if (Running()) {
            Succeeds("kill " + Pid());
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::string Output() const { return ReadFileBytes(m_Files.File("out")); }
    std::string Errors() const { return ReadFileBytes(m_Files.File("err")); }
    bool Running() const { return !Pid().empty() && Succeeds("kill -0 " + Pid() + " 2>/dev/null"); }

    // Until the program has said the line, or has ended; true when it said it.
    bool WaitFor(const std::string& line) const {
        PollUntil(kProgramGuard, [&] { return Said(Output(), line) || !Running(); });
        return Said(Output(), line);
    }
    bool WaitForEnd() const {
        return PollUntil(kProgramGuard, [&] { return !Running(); });
    }

private:
    std::string Pid() const {
        const std::string pid = ReadFileBytes(m_Files.File("pid"));
        return pid.substr(0, pid.find('\n'));
    }

    TempDir m_Files;
};

// The shown window of that title; empty when none came within the guard.
std::string ShownWindow(const std::string& title) {
    const auto guard = std::chrono::steady_clock::now() + kProgramGuard;
    while (std::chrono::steady_clock::now() < guard) {
        const std::string found = OutputOf(
            "timeout 10 xdotool search --sync --onlyvisible --name '^" + title + "$' | tail -n 1");
        const std::string window = found.substr(0, found.find('\n'));
        if (!window.empty() && Succeeds("timeout 10 xdotool windowfocus --sync " + window)) {
            return window;
        }
    }
    return {};
}

// The dialog's face, 0x00RRGGBB: what its client area shows where no item is.
constexpr uint32_t kDialogFace = 0xD4D0C8;

// The window's picture once the server gives the same twice in a row and it
// is the program's, not what the server held before the first present (the
// dialog's face in its top left corner): the program has drawn what it had
// to draw.
Picture SettledPicture(const std::string& window) {
    Picture last = WindowOnServer(window);
    PollUntil(kStateGuard, [&] {
        Picture now = WindowOnServer(window);
        const bool same =
            !now.pixels.empty() && now.pixels == last.pixels && now.At(0, 0) == kDialogFace;
        last = std::move(now);
        return same;
    });
    return last;
}

struct Place {
    int left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

int ChangesWithin(const Picture& before, const Picture& after, const Place& place) {
    int changes = 0;
    for (int y = place.top; y < std::min(place.bottom, after.height); ++y) {
        for (int x = place.left; x < std::min(place.right, after.width); ++x) {
            changes += before.At(x, y) != after.At(x, y);
        }
    }
    return changes;
}

int ChangesOutside(const Picture& before, const Picture& after, const std::vector<Place>& places) {
    int changes = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const bool allowed = std::any_of(places.begin(), places.end(),
                                             [&](const Place& place) { return place.Holds(x, y); });
            changes += !allowed && before.At(x, y) != after.At(x, y);
        }
    }
    return changes;
}

bool ClickAt(const std::string& window, int x, int y) {
    return Succeeds("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " +
                    std::to_string(y) + " click 1");
}

TEST(XDialogAppTest, TheMenuOpensADialogThatIsFilledInAndAnswered) {
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();

    const Program program(std::string(QUARNEL_PROGRAM_DIR) + "/dialog_app");
    ASSERT_TRUE(program.WaitFor("ready")) << program.Output() << program.Errors();
    const std::string main = ShownWindow("Dialog App");
    ASSERT_FALSE(main.empty());
    // The bar is the top 20 pixels of the window's picture; File's popup
    // opens below it, its first row 3 pixels down and 17 high.
    ASSERT_TRUE(ClickAt(main, 20, 10));
    ASSERT_TRUE(program.WaitFor("popup")) << program.Output();
    ASSERT_TRUE(ClickAt(main, 60, 20 + 3 + 8));
    ASSERT_TRUE(program.WaitFor("dialog")) << program.Output();

    // Dialog units are 2 pixels across and 13 / 8 down: the edit has the
    // focus; Music at (7, 36, 60, 10), Hard at (80, 36, 60, 10), the list
    // at (7, 50) with rows of 13 pixels inside its 2-pixel edge, OK at
    // (36, 98, 50, 14).
    const std::string dialog = ShownWindow("Settings");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(Succeeds("xdotool type --delay 20 Bob"));
    // The click ticks Music and takes the focus from the edit: the server's
    // picture shows it there, and nowhere else.
    const Picture before = SettledPicture(dialog);
    ASSERT_FALSE(before.pixels.empty());
    const Place music{12, 56, 136, 77};
    const Place edit{78, 9, 282, 33}; // its caret, and "Bob" if it comes late
    ASSERT_TRUE(ClickAt(dialog, 14 + 60, 58 + 8));
    Picture after;
    EXPECT_TRUE(PollUntil(kStateGuard, [&] {
        after = WindowOnServer(dialog);
        return after.width == before.width && after.height == before.height &&
               ChangesWithin(before, after, music) > 0;
    })) << "the server's picture of the dialog did not change where Music is";
    if (after.width == before.width && after.height == before.height) {
        EXPECT_EQ(ChangesOutside(before, after, {music, edit}), 0);
    }
    ASSERT_TRUE(ClickAt(dialog, 160 + 60, 58 + 8));
    ASSERT_TRUE(ClickAt(dialog, 14 + 30, 81 + 2 + 2 * 13 + 6));
    ASSERT_TRUE(ClickAt(dialog, 72 + 50, 159 + 11));
    ASSERT_TRUE(program.WaitFor("result=1")) << program.Output();
    EXPECT_TRUE(program.WaitForEnd());
    const std::string said = program.Output();
    for (const char* line : {"name=Bob", "sound=0", "music=1", "hard=1", "level=2"}) {
        EXPECT_TRUE(Said(said, line)) << line << " in:\n" << said;
    }
}

} // namespace
} // namespace quarnel::test
