// The program as its users start it: the window, the plug-ins and the
// game data from its folder, the menu, and the ways it ends.

#include "ProgramRun.h"
#include "WholeGame.h"

#include <gtest/gtest.h>

#include <fstream>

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

TEST(ProgramTest, WithoutARendererTheProgramEndsWithZero) {
    ProgramRun run;
    run.RemoveRenderer();
    run.UseScriptedInput();
    const ProgramResult result = run.Run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.rendererCalls.empty());
    EXPECT_TRUE(Contains(result.logLines, "CQuarnel::InitInstance no renderer"))
        << testing::PrintToString(result.logLines);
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
