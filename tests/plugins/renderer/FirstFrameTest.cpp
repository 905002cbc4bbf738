// A frame is the picture of what it draws, whatever the frames before it
// drew: after the camera jumps, the first frame at the new place is the
// second one there, with either search and with none.

#include "RandomScenes.h"
#include "SearchFrames.h"

#include "game/CLevel.h"
#include "game/CUnit.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel::test {
namespace {

// The diamond draws its mesh with texture stage 0 as it finds it. The box,
// drawn last in the first view, sets the tiles there; in the second view
// the player, drawn after the diamond, takes the texture away.
TEST(FirstFrameTest, AUnitDrawnWithTheStageItFindsLooksAsInTheSecond) {
    SearchFrames frames(640, 480);
    ASSERT_TRUE(frames.Ready());
    const int diamond = 7;
    const int player = 1;
    const int box = 2;
    CLevel& level = frames.Level();
    level.Clear();
    level.Create(30, 10, 1, "jump");
    level.Fill(tLevelTile(0, -1, -1, -1, -1));
    for (const auto& [kind, x] : {std::pair{diamond, 2}, {player, 4}, {box, 25}}) {
        CUnit* unit = CreateUnit(kind);
        // On the floor of layer 0.
        unit->SetTile(vector3i(x, 5, 1));
        level.m_Units.push_back(unit);
    }
    const SceneDraw overTheBox = frames.Play(PlayCameraOver(vector3(25.5f, 5.5f, 0.0f)));
    const SceneDraw overTheDiamond = frames.Play(PlayCameraOver(vector3(3.5f, 5.5f, 0.0f)));
    for (const HiddenSearch search :
         {HiddenSearch::PerPixel, HiddenSearch::PerTile, HiddenSearch::None,
          HiddenSearch::NoneReversed, HiddenSearch::WherePays}) {
        SCOPED_TRACE("search " + std::to_string(static_cast<int>(search)));
        frames.Frame(search, overTheBox);
        const Picture first = frames.Frame(search, overTheDiamond);
        const Picture second = frames.Frame(search, overTheDiamond);
        EXPECT_TRUE(first.pixels == second.pixels) << Differences(first, second);
    }
}

} // namespace
} // namespace quarnel::test
