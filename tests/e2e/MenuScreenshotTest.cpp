// The menu drawn by the OpenGL renderer, off screen: the dialog with its
// caption bar and the turning diamond in the viewer, taken twice with F3.

#include "WholeGame.h"

#include "game/GameKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quarnel::test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kCaptionBlue = 0x0A246A;

struct Area {
    int left;
    int top;
    int right;
    int bottom;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The viewer's client area and the dialog's window on the screen.
constexpr Area kViewer{42, 62, 241, 261};
constexpr Area kDialog{20, 20, 319, 319};

bool NearColour(uint32_t actual, uint32_t expected) {
    for (const int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) -
                     static_cast<int>((expected >> shift) & 0xFF)) > 2) {
            return false;
        }
    }
    return true;
}

// How many pure white pixels lie inside and outside the area.
std::pair<int, int> WhiteInAndOut(const Picture& shot, const Area& area) {
    std::pair<int, int> counts;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.At(x, y) == kWhite) {
                ++(area.Holds(x, y) ? counts.first : counts.second);
            }
        }
    }
    return counts;
}

TEST(MenuScreenshotTest, TheDiamondTurnsInTheViewerOfTheCaptionedDialog) {
    KeyScript keys;
    keys.Wait(20);
    keys.Tap(kScreenshotKey);
    keys.Wait(30);
    keys.Tap(kScreenshotKey);
    keys.Tap(GameKeys::kEscape);
    ProgramRun run;
    run.UseScriptedInput();
    run.SetScript(keys.Lines());
    const ProgramResult result = run.Run();
    ASSERT_EQ(result.exitCode, 0);
    const Picture first = LoadPicture(run.Folder() + "/shot1.tga");
    const Picture second = LoadPicture(run.Folder() + "/shot2.tga");
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(second.width, 640);

    EXPECT_GT(WhiteInAndOut(first, kViewer).first, 0);
    EXPECT_EQ(WhiteInAndOut(first, kDialog).second, 0);
    EXPECT_TRUE(NearColour(first.At(23, 23), kCaptionBlue)) << std::hex << first.At(23, 23);
    int changed = 0;
    for (int y = kViewer.top; y <= kViewer.bottom; ++y) {
        for (int x = kViewer.left; x <= kViewer.right; ++x) {
            changed += first.At(x, y) != second.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 0);
}

} // namespace
} // namespace quarnel::test
