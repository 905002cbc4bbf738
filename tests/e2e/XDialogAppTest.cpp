// A small program on the window layer's application class, driven through
// a private X server as a user would: File > Settings... chosen with the
// mouse, the dialog filled with mouse and keys, OK pressed, and the values
// the program read from it said back. Each wait is for a line the program
// says or a window it shows; the guards only end a test that hangs.

#include "XPerson.h"
#include "XSentEvents.h"
#include "XSession.h"
#include "XWindowPicture.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quarnel::test {
namespace {

constexpr auto kProgramGuard = std::chrono::seconds(100);
// Lines are looked for often: a person's next key waits for them.
constexpr auto kLinePoll = std::chrono::milliseconds(5);

// Whether the output holds the line as a whole line.
bool Said(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

// How often the text holds the part.
int TimesWithin(const std::string& text, const std::string& part) {
    int times = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++times;
    }
    return times;
}

// How often the output holds the line as a whole line.
int TimesSaid(const std::string& output, const std::string& line) {
    return TimesWithin("\n" + output, "\n" + line + "\n");
}

// The program, run in the background with its output in a file, on the
// display given or the process's own, with the variables given ("NAME=value
// ..."). Its windows' endpoints lie in a folder of its own, so that other
// tests' FindWindowA never meets them, nor the sockets a killed program
// leaves behind.
class Program {
public:
    explicit Program(const std::string& path, const std::string& display = "",
                     const std::string& variables = "") {
        const std::string on = (display.empty() ? "" : "DISPLAY=" + display + " ") +
                               (variables.empty() ? "" : variables + " ");
        Succeeds(on + "XDG_RUNTIME_DIR=" + m_Files.Path() + " " + path + " >" +
                 m_Files.File("out") + " 2>" + m_Files.File("err") + " & echo $! >" +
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
    // The process is there and no zombie: its state follows its name in
    // parentheses.
    bool Running() const {
        const std::string stat = Pid().empty() ? "" : ReadFileBytes("/proc/" + Pid() + "/stat");
        const size_t name = stat.rfind(')');
        return name != std::string::npos && stat.compare(name, 3, ") Z") != 0;
    }

    // Until the program has said the line, or has ended; true when it said it.
    bool WaitFor(const std::string& line) const { return WaitForAnyOf({line}) == line; }
    // Until the program has said one of the lines, or has ended; the line
    // said first, or "" when it ended.
    std::string WaitForAnyOf(const std::vector<std::string>& lines) const {
        std::string first;
        PollUntil(
            kProgramGuard,
            [&] {
                const std::string output = Output();
                size_t earliest = std::string::npos;
                for (const std::string& line : lines) {
                    const size_t at = ("\n" + output).find("\n" + line + "\n");
                    if (at < earliest) {
                        earliest = at;
                        first = line;
                    }
                }
                return earliest != std::string::npos || !Running();
            },
            kLinePoll);
        return first;
    }
    // Until the program has said the line that many times, or has ended.
    bool WaitForTimes(const std::string& line, int times) const {
        PollUntil(
            kProgramGuard, [&] { return TimesSaid(Output(), line) >= times || !Running(); },
            kLinePoll);
        return TimesSaid(Output(), line) >= times;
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

// A server that asks for a cookie the program does not have refuses it:
// the start ends at once, with the server's reason once (Xlib writes it at
// the layer's own opening, and SDL does not try after that) and the
// layer's line once. Only a busy server is tried again.
TEST(XDialogAppTest, AStartWithoutTheServersCookieFailsAtOnce) {
    const XServer server(false, XServer::Access::Cookie);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();
    const TempDir files;
    ASSERT_TRUE(WriteFileBytes(files.File("no-cookies"), ""));
    const Program program(std::string(QUARNEL_PROGRAM_DIR) + "/dialog_app", server.Display(),
                          "SDL_VIDEODRIVER=x11 XAUTHORITY=" + files.File("no-cookies"));
    ASSERT_TRUE(program.WaitForEnd());
    EXPECT_TRUE(Said(program.Output(), "no window")) << program.Output();
    const std::string errors = program.Errors();
    EXPECT_EQ(TimesWithin(errors, "Authorization required"), 1) << errors;
    EXPECT_EQ(TimesWithin(errors, "platform: cannot start SDL video: "), 1) << errors;
}

// A person's timing of the keys that open a menu (input only: every result
// is waited for).
constexpr auto kBeforeLetter = std::chrono::milliseconds(40);
constexpr auto kLetterHeld = std::chrono::milliseconds(80);
constexpr auto kThenLetGo = std::chrono::milliseconds(60);
constexpr auto kBetweenKeys = std::chrono::milliseconds(80);
// A person looks at a menu a moment before choosing from it.
constexpr auto kLook = std::chrono::milliseconds(150);

// The dialog program on the test's server (or the one of that display),
// its window focused for a person's keys; Main() is 0 when it did not come.
class DialogAppOnScreen {
public:
    explicit DialogAppOnScreen(const std::string& display = "")
        : m_Program(std::string(QUARNEL_PROGRAM_DIR) + "/dialog_app", display), m_Person(display) {
        if (m_Program.WaitFor("ready")) {
            m_Main = m_Person.FocusWindow("Dialog App");
        }
    }

    const Program& program() const { return m_Program; }
    XPerson& person() { return m_Person; }
    unsigned long Main() const { return m_Main; }
    std::string Said() const { return m_Program.Output() + m_Program.Errors(); }

private:
    Program m_Program;
    XPerson m_Person;
    unsigned long m_Main = 0;
};

// Alt held, the letter pressed, both let go as a person does, in either
// order: the menu is open, so S chooses Settings.
TEST(XDialogAppTest, AltAndALetterOpenTheirMenuHoweverThePersonLetsGo) {
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();
    struct Case {
        const char* name;
        const char* firstUp;
        const char* secondUp;
    };
    const Case cases[] = {{"the letter let go first", "f", "Alt_L"},
                          {"Alt let go first", "Alt_L", "f"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAppOnScreen app;
        ASSERT_NE(app.Main(), 0U) << app.Said();
        app.person().Down("Alt_L");
        Pause(kBeforeLetter);
        app.person().Down("f");
        Pause(kLetterHeld);
        app.person().Up(c.firstUp);
        Pause(kThenLetGo);
        app.person().Up(c.secondUp);
        ASSERT_TRUE(app.program().WaitFor("popup")) << app.Said();
        Pause(kLook);
        app.person().Tap("s");
        EXPECT_TRUE(app.program().WaitFor("dialog")) << app.Said();
    }
}

// F10 selects the bar and a second F10 leaves it, so the letters typed
// after it reach the window; after one F10 they choose File, Settings.
TEST(XDialogAppTest, F10SelectsTheBarAndASecondF10LeavesIt) {
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        const char* outcome;
    };
    const Case cases[] = {
        {"F10 twice, then F and S", {"F10", "F10", "f", "s"}, "char=s"},
        {"F10, then F and S", {"F10", "f", "s"}, "dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAppOnScreen app;
        ASSERT_NE(app.Main(), 0U) << app.Said();
        for (const char* key : c.keys) {
            app.person().Tap(key);
            Pause(kBetweenKeys);
        }
        EXPECT_EQ(app.program().WaitForAnyOf({"char=s", "dialog"}), c.outcome) << app.Said();
    }
}

// The ways a person opens the File menu.
enum class OpenedBy { Click, AltF, F10Down };

void OpenFile(XPerson& person, unsigned long main, OpenedBy way) {
    switch (way) {
    case OpenedBy::Click:
        person.Click(main, 20, 10); // File, on the bar
        break;
    case OpenedBy::AltF:
        person.Down("Alt_L");
        Pause(kBeforeLetter);
        person.Down("f");
        Pause(kLetterHeld);
        person.Up("f");
        Pause(kThenLetGo);
        person.Up("Alt_L");
        break;
    case OpenedBy::F10Down:
        person.Tap("F10");
        Pause(kBetweenKeys);
        person.Tap("Down");
        break;
    }
}

// The File menu opened the way a round asks and closed with Escape twice.
void OpenAndCloseFile(DialogAppOnScreen& app, int round) {
    XPerson& person = app.person();
    constexpr OpenedBy kWays[] = {OpenedBy::Click, OpenedBy::AltF, OpenedBy::F10Down};
    OpenFile(person, app.Main(), kWays[round % 3]);
    ASSERT_TRUE(app.program().WaitForTimes("popup", round + 1)) << app.Said();
    person.Tap("Escape"); // the popup closes, the bar stays selected
    Pause(kBetweenKeys);
    person.Tap("Escape");
    ASSERT_TRUE(app.program().WaitForTimes("menus closed", round + 1)) << app.Said();
}

// The lines the program said from the first `from` on.
std::vector<std::string> LinesFrom(const std::string& output, const std::string& from) {
    std::vector<std::string> lines;
    std::istringstream text(output);
    bool started = false;
    for (std::string line; std::getline(text, line);) {
        started = started || line == from;
        if (started) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The key that closes the menus does nothing else: the window gets no
// character of it, while the keys after it, an Escape among them, reach the
// window as they always do. A letter after the last Escape shows that
// everything typed before it has been read.
TEST(XDialogAppTest, TheEscapeThatClosesTheMenusTypesNothing) {
    const XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start: " << server.Log();
    const std::string escape = "char=\x1b";
    struct Case {
        const char* name;
        // The bar selected (no popup), or File's popup opened that way.
        std::optional<OpenedBy> file;
        const char* barKey;
        int escapes;
    };
    const Case cases[] = {
        {"F10, Escape", std::nullopt, "F10", 1},
        {"Alt, Escape", std::nullopt, "Alt_L", 1},
        {"Alt+F, Escape, Escape", OpenedBy::AltF, nullptr, 2},
        {"a click on File, Escape, Escape", OpenedBy::Click, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAppOnScreen app;
        ASSERT_NE(app.Main(), 0U) << app.Said();
        XPerson& person = app.person();
        if (c.file) {
            OpenFile(person, app.Main(), *c.file);
            ASSERT_TRUE(app.program().WaitFor("popup")) << app.Said();
        } else {
            person.Tap(c.barKey);
        }
        for (int i = 0; i < c.escapes; ++i) {
            Pause(kBetweenKeys);
            person.Tap("Escape");
        }
        ASSERT_TRUE(app.program().WaitFor("menus closed")) << app.Said();
        for (const char* key : {"a", "Escape", "b"}) {
            Pause(kBetweenKeys);
            person.Tap(key);
        }
        ASSERT_TRUE(app.program().WaitFor("char=b")) << app.Said();
        EXPECT_EQ(LinesFrom(app.program().Output(), "menus closed"),
                  (std::vector<std::string>{"menus closed", "char=a", escape, "char=b"}));
    }
}

std::string Hex(const std::vector<unsigned long>& windows) {
    std::ostringstream listed;
    for (const unsigned long window : windows) {
        listed << " 0x" << std::hex << window;
    }
    return listed.str();
}

// Fresh programs, one after another on a server of their own, each with
// its menus opened and closed a number of rounds: the program is there at
// the end of every run, and no event was sent to its windows.
void RunFreshPrograms(const std::string& display, const XSentEvents& sent, int runs, int rounds) {
    for (int run = 1; run <= runs && !::testing::Test::HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " on " + display);
        DialogAppOnScreen app(display);
        ASSERT_NE(app.Main(), 0U) << app.Said();
        for (int round = 0; round < rounds && !::testing::Test::HasFatalFailure(); ++round) {
            OpenAndCloseFile(app, round);
        }
        EXPECT_TRUE(app.program().Running()) << app.Said();
        EXPECT_TRUE(sent.SawMade(app.Main()));
        const std::vector<unsigned long> windows = sent.SentToWindowsMadeWith(app.Main());
        EXPECT_TRUE(windows.empty()) << "events were sent to the program's windows" << Hex(windows);
    }
}

// Menus opened and closed again and again, each way in turn, in fresh
// programs, since the fault came after a few rounds of a new one as often
// as after many. The servers record every SendEvent meanwhile: a request
// that names the program's own window, sent on a second connection to a
// popup that the key just read destroys, can reach the server after the
// destruction, and the error ends the program. Four servers serve five
// programs each side by side, since a person's pauses take most of a run.
// The sanitizer build's program takes about seven times the processor time
// for a round, so there each server serves one: the recorded events show
// the fault in every run.
TEST(XDialogAppTest, TheFileMenuOpenedAndClosedOftenLeavesTheProgramRunning) {
    constexpr int kServers = 4;
#ifdef QUARNEL_SANITIZERS
    constexpr int kRunsEach = 1;
#else
    constexpr int kRunsEach = 5;
#endif
    constexpr int kRounds = 30;
    const XServer own;
    std::vector<std::unique_ptr<XServer>> others;
    std::vector<const XServer*> servers{&own};
    for (int i = 1; i < kServers; ++i) {
        others.push_back(std::make_unique<XServer>(false));
        servers.push_back(others.back().get());
    }
    // The recorders start here, one after another: RECORD's first use in a
    // process is not safe from two threads at once.
    std::vector<std::unique_ptr<XSentEvents>> recorders;
    for (const XServer* server : servers) {
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start: " << server->Log();
        recorders.push_back(std::make_unique<XSentEvents>(server->Display()));
        ASSERT_TRUE(recorders.back()->Recording());
    }
    std::vector<std::thread> lanes;
    for (size_t i = 0; i < servers.size(); ++i) {
        lanes.emplace_back(
            [&, i] { RunFreshPrograms(servers[i]->Display(), *recorders[i], kRunsEach, kRounds); });
    }
    for (std::thread& lane : lanes) {
        lane.join();
    }
}

} // namespace
} // namespace quarnel::test
