#include "ProgramFolder.h"

#include "assetgen/Assets.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quarnel::test::FileExists;
using quarnel::test::ProgramFile;
using quarnel::test::ReadFileBytes;

const std::vector<std::string> kAssets{
    "images/tiles.igf", "images/font.tga",       "images/gamefont.tga", "data/player.t3d",
    "data/box.t3d",     "data/stachelfalle.md3", "data/diamant.md3",
};

const assetgen::FontFiles kFonts{QUARNEL_GUI_FONT, QUARNEL_GAME_FONT};

// No seed or time stamp of its own: a second run gives the build's bytes.
TEST(Assets, ASecondGenerationIsByteIdentical) {
    const quarnel::test::TempDir folder;
    EXPECT_TRUE(assetgen::WriteAssets(folder.Path(), kFonts).empty());
    for (const std::string& asset : kAssets) {
        SCOPED_TRACE(asset);
        const std::string built = ReadFileBytes(ProgramFile(asset));
        ASSERT_FALSE(built.empty());
        EXPECT_TRUE(ReadFileBytes(folder.File(asset)) == built);
    }
}

TEST(Assets, ReportsEveryFileItCouldNotWrite) {
    const quarnel::test::TempDir folder;
    const std::vector<std::string> fontsFailed =
        assetgen::WriteAssets(folder.Path(), {"/nonexistent/a.ttf", "/nonexistent/b.ttf"});
    EXPECT_EQ(fontsFailed, (std::vector<std::string>{folder.File("images/font.tga"),
                                                     folder.File("images/gamefont.tga")}));
    EXPECT_FALSE(FileExists(folder.File("images/font.tga")));
    EXPECT_TRUE(FileExists(folder.File("data/box.t3d")));

    // A file where the program folder should be: nothing can be written.
    ASSERT_TRUE(quarnel::test::WriteFileBytes(folder.File("plain"), "x"));
    EXPECT_EQ(assetgen::WriteAssets(folder.File("plain"), kFonts).size(), kAssets.size());
}

} // namespace
