// The program as its users start it: the window, the plug-ins and the
// game data from its folder, the menu, and the ways it ends.

#include "ProgramRun.h"
#include "WholeGame.h"
#include "XSession.h"

#include "doubles/TestPluginControl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kEscape = 1;

TEST(ProgramTest, StartThenEscapeEndsWithZero) {
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "recording renderer" : "OpenGL renderer");
        ProgramRun run;
        if (recording) {
            run.UseRecordingRenderer();
        }
        run.UseScriptedInput();
        run.SetScript({"10 key " + std::to_string(kEscape) + " down",
                       "11 key " + std::to_string(kEscape) + " up"});
        const ProgramResult result = run.Run();
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_FALSE(Contains(result.logLines, "[Error]"))
            << testing::PrintToString(result.logLines);
        EXPECT_EQ(result.standardError, "");
        if (recording) {
            EXPECT_TRUE(Contains(result.rendererCalls, "Init(640, 480, 16, window, 0, env)"));
            EXPECT_TRUE(Contains(result.rendererCalls, "images\\tiles.igf"));
            EXPECT_TRUE(Contains(result.rendererCalls, "Shutdown"));
        }
    }
}

// Where the program looks for its display: where the tests put it, or
// with no driver asked for and DISPLAY as given (null: unset).
struct Desktop {
    bool driverAsked = true;
    const char* display = nullptr;
};

// A program that could not start says so to the shell that started it: no
// display named, or one that does not open (with no driver asked for, where
// SDL would otherwise run the game unseen), no renderer, a renderer library
// that offers no interface, no input, without which the game can be
// neither played nor left, no tile texture or no fonts, each end the run at
// once with 1 and the lines that say why, in the viewer and, once, on
// standard error; the first line of each case is the one that ended it.
TEST(ProgramTest, AStartThatFailsEndsWithOneAndTheLineThatSaysWhy) {
    const struct {
        const char* name;
        Desktop desktop;
        std::function<void(ProgramRun&)> prepare;
        std::vector<const char*> logged;
        std::vector<const char*> told;
    } cases[] = {
        {"no display named",
         {false, nullptr},
         [](ProgramRun&) {},
         {"CBFrameApp::Create could not create the main window"},
         {"platform: cannot start SDL video: no display is named (DISPLAY and WAYLAND_DISPLAY "
          "are unset)",
          "CBFrameApp::Create could not create the main window"}},
        {"a display that does not open",
         {false, ":32000"}, // no such server
         [](ProgramRun&) {},
         {"CBFrameApp::Create could not create the main window"},
         {"platform: cannot start SDL video: the X display :32000 refuses the connection",
          "CBFrameApp::Create could not create the main window"}},
        {"no renderer",
         {},
         [](ProgramRun& run) { run.RemoveRenderer(); },
         {"CQuarnel::InitInstance no renderer"},
         {"CQuarnel::InitInstance no renderer in", "dx8renderer.dll"}},
        {"a renderer library without an interface",
         {},
         [](ProgramRun& run) { run.UseAsRenderer(kNullInterfaceFile); },
         {"offers no interface", "CQuarnel::InitInstance no renderer"},
         {"CQuarnel::InitInstance no renderer in"}},
        {"no input",
         {},
         [](ProgramRun& run) { run.RemoveInput(); },
         {"CQuarnel::InitInstance no input"},
         {"CQuarnel::InitInstance no input in", "dxinput.dll"}},
        {"no tile texture",
         {},
         [](ProgramRun& run) { run.Remove("images/tiles.igf"); },
         {"CGameData::LoadAssets could not load"},
         {"CGameData::LoadAssets could not load", "/images\\tiles.igf"}},
        {"no fonts",
         {},
         [](ProgramRun& run) {
             run.Remove("images/font.tga");
             run.Remove("images/gamefont.tga");
         },
         {"CGameData::LoadAssets could not load"},
         {"/images\\font.tga", "/images\\gamefont.tga"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        // A start that has not failed within this is stuck.
        run.SetHangGuard(60);
        run.UseScriptedInput();
        c.prepare(run);
        std::optional<ScopedEnv> display;
        std::optional<ScopedEnv> driver;
        std::optional<ScopedEnv> wayland;
        std::optional<ScopedEnv> leaks;
        if (!c.desktop.driverAsked) {
            display.emplace("DISPLAY", c.desktop.display);
            driver.emplace("SDL_VIDEODRIVER", nullptr);
            wayland.emplace("WAYLAND_DISPLAY", nullptr);
            // What SDL's try of the display leaves in the system's libraries.
            leaks.emplace("LSAN_OPTIONS", "suppressions=" QUARNEL_SYSTEM_LEAKS);
        }
        const ProgramResult result = run.Run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.rendererCalls.empty());
        for (const char* line : c.logged) {
            EXPECT_TRUE(Contains(result.logLines, line)) << testing::PrintToString(result.logLines);
        }
        for (const char* part : c.told) {
            EXPECT_NE(result.standardError.find(part), std::string::npos) << result.standardError;
        }
        const std::string first = c.told.front();
        EXPECT_EQ(result.standardError.find(first), result.standardError.rfind(first))
            << "told more than once: " << result.standardError;
    }
}

// The files of the program folder that the game's target (what ./run
// builds) makes, as the build's graph of it names them.
std::set<std::string> MadeByTheGamesTarget() {
    const std::string graph =
        OutputOf(std::string(QUARNEL_NINJA) + " -C " QUARNEL_BUILD_DIR " -t graph quarnel_game");
    const std::string folder =
        fs::path(QUARNEL_PROGRAM_DIR).lexically_relative(QUARNEL_BUILD_DIR).generic_string() + "/";
    const std::string label = "label=\"" + folder;
    std::set<std::string> made;
    for (size_t at = graph.find(label); at != std::string::npos; at = graph.find(label, at + 1)) {
        const size_t start = at + label.size();
        made.insert(graph.substr(start, graph.find('"', start) - start));
    }
    return made;
}

// The game's target builds all the game needs and ./run no more: a copy of
// the program folder with only what it makes (and the scripted input in
// place of the input plug-in) starts with the OpenGL renderer, shows the
// menu and ends without a line; it makes the input plug-in, the log
// viewer and every starter level as well.
TEST(ProgramTest, TheGamesTargetMakesAllThatTheGameNeeds) {
    if (!fs::path(QUARNEL_NINJA).filename().string().starts_with("ninja")) {
        GTEST_SKIP() << "the build's graph is read from ninja";
    }
    const std::set<std::string> made = MadeByTheGamesTarget();
    for (const char* piece : {"dxinput.dll", "loghaven"}) {
        EXPECT_EQ(made.count(piece), 1u) << piece;
    }
    int levels = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(QUARNEL_LEVELS_DIR)) {
        levels += entry.path().extension() == ".txt";
    }
    for (int number = 1; number <= levels; ++number) {
        const std::string level = "data/level" + std::to_string(number) + ".dat";
        EXPECT_EQ(made.count(level), 1u) << level;
    }
    ProgramRun run;
    run.UseScriptedInput();
    run.KeepOnly(made);
    run.SetScript({"10 key " + std::to_string(kEscape) + " down",
                   "11 key " + std::to_string(kEscape) + " up"});
    const ProgramResult result = run.Run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.logLines.empty()) << testing::PrintToString(result.logLines);
    EXPECT_EQ(result.standardError, "");
}

// The game reads no configuration: a brakko.cfg naming another renderer
// leaves it on its own.
TEST(ProgramTest, ABrakkoCfgNamingAMissingRendererChangesNothing) {
    ProgramRun run;
    run.UseRecordingRenderer();
    run.UseScriptedInput();
    std::ofstream(run.Folder() + "/brakko.cfg")
        << "<BrakkoConfig><Renderer Windowed=\"Yes\">missing.so</Renderer></BrakkoConfig>";
    run.SetScript({"10 key " + std::to_string(kEscape) + " down",
                   "11 key " + std::to_string(kEscape) + " up"});
    const ProgramResult result = run.Run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Contains(result.rendererCalls, "Init(640, 480, 16, window, 0, env)"));
    EXPECT_FALSE(Contains(result.logLines, "missing.dll"))
        << testing::PrintToString(result.logLines);
}

} // namespace
} // namespace quarnel::test
