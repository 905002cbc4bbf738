// The menu of the real program with the recording renderer: the diamond in
// its viewer, and an empty viewer when the diamond's mesh is missing.

#include "ProgramRun.h"
#include "WholeGame.h"

#include "game/GameKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace quarnel::test {
namespace {

// Takes the run from the caller so that its folder can be changed first, as the test without the
// mesh does.
ProgramResult RunMenuThenEscape(ProgramRun& run) {
    run.UseRecordingRenderer();
    run.UseScriptedInput();
    KeyScript keys;
    keys.Wait(5);
    keys.Tap(GameKeys::kEscape);
    run.SetScript(keys.Lines());
    return run.Run();
}

TEST(MenuProgramTest, TheMenuDrawsTheDiamondInTheViewersArea) {
    ProgramRun run;
    const ProgramResult result = RunMenuThenEscape(run);
    EXPECT_EQ(result.exitCode, 0);
    const auto& calls = result.rendererCalls;
    const auto viewport = std::find(calls.begin(), calls.end(), "SetViewport([42 62 200 200 0 1])");
    ASSERT_NE(viewport, calls.end());
    // Searched from the viewport call on, so a draw recorded before the viewer's area was set does
    // not count.
    EXPECT_NE(std::find(viewport, calls.end(), "DrawVertexBuffer(buffer, 0, 0)"), calls.end());
    EXPECT_TRUE(result.logLines.empty()) << testing::PrintToString(result.logLines);
}

TEST(MenuProgramTest, WithoutTheDiamondMeshTheViewerIsEmptyAndOnlyTheReaderSpeaks) {
    ProgramRun run;
    // std::remove returns 0 only when it deleted the file, so a mesh that was not there to begin
    // with stops the test here.
    ASSERT_EQ(std::remove((run.Folder() + "/data/diamant.md3").c_str()), 0);
    const ProgramResult result = RunMenuThenEscape(run);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(Contains(result.rendererCalls, "DrawVertexBuffer"));
    // With exactly one line logged, both parts checked below have to be in that same line.
    ASSERT_EQ(result.logLines.size(), 1u) << testing::PrintToString(result.logLines);
    EXPECT_TRUE(Contains(result.logLines, "Unable to find the file: "));
    EXPECT_TRUE(Contains(result.logLines, "diamant.md3!"));
}

} // namespace
} // namespace quarnel::test
