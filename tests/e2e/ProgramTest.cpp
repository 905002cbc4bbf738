// The program as its users start it: the window, the plug-ins and the
// game data from its folder, the menu, and the ways it ends.

#include "ProgramRun.h"
#include "WholeGame.h"

#include "doubles/TestPluginControl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <vector>

namespace quarnel::test {
namespace {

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
        if (recording) {
            EXPECT_TRUE(Contains(result.rendererCalls, "Init(640, 480, 16, window, 0, env)"));
            EXPECT_TRUE(Contains(result.rendererCalls, "images\\tiles.igf"));
            EXPECT_TRUE(Contains(result.rendererCalls, "Shutdown"));
        }
    }
}

// A program that could not start says so to the shell that started it: a
// display that does not open (with no driver asked for, where SDL would
// otherwise run the game unseen), no renderer, a renderer library that
// offers no interface, or no input, without which the game can be neither
// played nor left, each end the run at once with 1 and the line that says
// why.
TEST(ProgramTest, AStartThatFailsEndsWithOneAndTheLineThatSaysWhy) {
    const struct {
        const char* name;
        const char* display;
        std::function<void(ProgramRun&)> prepare;
        std::vector<const char*> lines;
    } cases[] = {
        {"a display that does not open",
         ":32000", // no such server
         [](ProgramRun&) {},
         {"CBFrameApp::Create could not create the main window"}},
        {"no renderer",
         nullptr,
         [](ProgramRun& run) { run.RemoveRenderer(); },
         {"CQuarnel::InitInstance no renderer"}},
        {"a renderer library without an interface",
         nullptr,
         [](ProgramRun& run) { run.UseAsRenderer(kNullInterfaceFile); },
         {"offers no interface", "CQuarnel::InitInstance no renderer"}},
        {"no input",
         nullptr,
         [](ProgramRun& run) { run.RemoveInput(); },
         {"CQuarnel::InitInstance no input"}},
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
        if (c.display != nullptr) {
            display.emplace("DISPLAY", c.display);
            driver.emplace("SDL_VIDEODRIVER", nullptr);
            wayland.emplace("WAYLAND_DISPLAY", nullptr);
            // What SDL's try of the display leaves in the system's libraries.
            leaks.emplace("LSAN_OPTIONS", "suppressions=" QUARNEL_SYSTEM_LEAKS);
        }
        const ProgramResult result = run.Run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.rendererCalls.empty());
        for (const char* line : c.lines) {
            EXPECT_TRUE(Contains(result.logLines, line)) << testing::PrintToString(result.logLines);
        }
    }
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
