/*
 * Displays the manager's background and counts the logged texture and draw calls. The picture is
 * taken from the first child, if that is a screen with an image name. Once loaded it is reused by
 * later displays, while a missing image is looked for and logged again each time.
 */
#include "DocumentFixture.h"
#include "gui/CGUIScreen.h"

#include <gmock/gmock.h>

namespace quarnel::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;
using Lines = std::vector<std::string>;

class BackgroundTest : public DocumentTest {
protected:
    // A derived destructor runs before its base's, so the background is released while the
    // fixture's manager still exists.
    ~BackgroundTest() override { Manager().ReleaseBackground(); }

    CGUIScreen* AddScreen(const std::string& image) {
        auto* screen = Add<CGUIScreen>(0, 0, 640, 480, 1);
        screen->SetImageName(image);
        return screen;
    }
};

// Loaded once in tiles of 256, then drawn at the origin each time.
TEST_F(BackgroundTest, TheFirstScreensPictureIsTheBackground) {
    AddScreen("backdrop");
    Manager().DisplayBackground();
    Manager().DisplayBackground();
    EXPECT_THAT(Calls("CreateTexture"), SizeIs(2));
    EXPECT_EQ(Manager().GetBackground().Columns(), 2);
    // Two tiles on each of two displays make four draws.
    EXPECT_THAT(Calls("DrawSection"), SizeIs(4));
    EXPECT_THAT(m_Viewer.Lines(), IsEmpty());
}

TEST_F(BackgroundTest, WithoutAScreenWithAPictureFirstNothingIsDrawn) {
    Add(0, 0, 10, 10, 2);
    AddScreen("backdrop");
    Manager().DisplayBackground();
    // The first child was a plain component; the next round puts a screen without an image name
    // there.
    Manager().DeleteChildren(false);
    AddScreen("");
    Manager().DisplayBackground();
    EXPECT_THAT(Calls("CreateTexture"), IsEmpty());
    EXPECT_THAT(Calls("DrawSection"), IsEmpty());
}

TEST_F(BackgroundTest, AMissingImageIsLoggedAtEveryDrawing) {
    AddScreen("nope");
    Manager().DisplayBackground();
    Manager().DisplayBackground();
    EXPECT_EQ(m_Viewer.Lines(),
              (Lines{"CGUIComponentDisplayer::DisplayBackground Image (nope) not found\n",
                     "CGUIComponentDisplayer::DisplayBackground Image (nope) not found\n"}));
    EXPECT_THAT(Calls("CreateTexture"), IsEmpty());
}

} // namespace
} // namespace quarnel::test
