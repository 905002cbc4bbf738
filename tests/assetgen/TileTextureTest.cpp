#include "ProgramFolder.h"

#include "assetgen/TileTexture.h"
#include "game/TileSections.h"
#include "grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarnel::test::ProgramFile;
using TileSections::kKeyRgb;
using TileSections::Rect;
using VQ::Graphic::ImageData;
using VQ::Graphic::ImageFormatManager;

// Read the way the game reads it, through the image format manager.
std::unique_ptr<ImageData> LoadTiles() {
    return std::unique_ptr<ImageData>(
        ImageFormatManager::Instance()->LoadImage(ProgramFile("images/tiles.igf").c_str()));
}

// Sections drawn on the key: the three item icons and the diamond.
bool IsIcon(size_t section) { return section >= 9 && section <= 12; }

int KeyPixels(const ImageData& image, const Rect& rect) {
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            count += image.GetPixel(x, y) == kKeyRgb ? 1 : 0;
        }
    }
    return count;
}

class TileTexture : public ::testing::Test {
protected:
    void SetUp() override {
        m_Tiles = LoadTiles();
        ASSERT_NE(m_Tiles, nullptr);
    }

    std::unique_ptr<ImageData> m_Tiles;
};

TEST_F(TileTexture, LoadsAsTheGeneratorDrewItRowsTopFirst) {
    EXPECT_EQ(
        ImageFormatManager::Instance()->GetDescription(ProgramFile("images/tiles.igf").c_str()),
        "IGF Image");
    ASSERT_EQ(m_Tiles->Width(), 256);
    ASSERT_EQ(m_Tiles->Height(), 256);
    EXPECT_EQ(m_Tiles->ImageFormat(), ImageData::IF_R8G8B8);
    const assetgen::Picture drawn = assetgen::DrawTileTexture();
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(m_Tiles->GetPixel(x, y), drawn.Get(x, y)) << x << ", " << y;
        }
    }
}

// Floors and faces cover their whole rectangle; icons and the flame show
// something on a key background that reaches their corners.
TEST_F(TileTexture, OpaqueSectionsHoldNoKeyAndIconsLieOnIt) {
    for (size_t index = 0; index < TileSections::kSections.size(); ++index) {
        SCOPED_TRACE(index);
        const Rect& rect = TileSections::kSections[index];
        const int keys = KeyPixels(*m_Tiles, rect);
        if (!IsIcon(index)) {
            EXPECT_EQ(keys, 0);
            continue;
        }
        EXPECT_GT(keys, 0);
        EXPECT_LT(keys, rect.width * rect.height * 3 / 4);
        EXPECT_EQ(m_Tiles->GetPixel(rect.x, rect.y), kKeyRgb);
    }
    const Rect& fire = TileSections::kFire;
    EXPECT_EQ(m_Tiles->GetPixel(fire.x, fire.y), kKeyRgb);
    EXPECT_LT(KeyPixels(*m_Tiles, fire), fire.width * fire.height * 3 / 4);
}

// A pixel close to the key but not equal to it would show as a pink fringe.
TEST_F(TileTexture, EveryPixelIsTheExactKeyOrFarFromIt) {
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint32_t rgb = m_Tiles->GetPixel(x, y);
            const int red = static_cast<int>(rgb >> 16 & 0xFF);
            const int green = static_cast<int>(rgb >> 8 & 0xFF);
            const int blue = static_cast<int>(rgb & 0xFF);
            const bool nearKey = red > 160 && blue > 160 && green < 96;
            ASSERT_TRUE(rgb == kKeyRgb || !nearKey)
                << std::hex << rgb << " at " << std::dec << x << ", " << y;
        }
    }
}

// Filtering at a tile's border reads the ring around it, which repeats the
// tile's own edge rather than a neighbour's pixels.
TEST_F(TileTexture, TheRingAroundEverySectionRepeatsItsEdge) {
    auto rects = std::vector<Rect>(TileSections::kSections.begin(), TileSections::kSections.end());
    rects.push_back(TileSections::kFire);
    for (const Rect& rect : rects) {
        SCOPED_TRACE(testing::Message() << rect.x << ", " << rect.y);
        const int right = rect.x + rect.width - 1;
        const int bottom = rect.y + rect.height - 1;
        for (int x = rect.x; x <= right; ++x) {
            EXPECT_EQ(m_Tiles->GetPixel(x, rect.y - 1), m_Tiles->GetPixel(x, rect.y));
            EXPECT_EQ(m_Tiles->GetPixel(x, bottom + 1), m_Tiles->GetPixel(x, bottom));
        }
        for (int y = rect.y; y <= bottom; ++y) {
            EXPECT_EQ(m_Tiles->GetPixel(rect.x - 1, y), m_Tiles->GetPixel(rect.x, y));
            EXPECT_EQ(m_Tiles->GetPixel(right + 1, y), m_Tiles->GetPixel(right, y));
        }
    }
}

// Every section has a look of its own: no two tiles share their pixels.
TEST_F(TileTexture, NoTwoSectionsLookAlike) {
    const auto& sections = TileSections::kSections;
    for (size_t a = 0; a < sections.size(); ++a) {
        for (size_t b = a + 1; b < sections.size(); ++b) {
            SCOPED_TRACE(testing::Message() << a << " and " << b);
            const int width = std::min(sections[a].width, sections[b].width);
            const int height = std::min(sections[a].height, sections[b].height);
            int differing = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    differing += m_Tiles->GetPixel(sections[a].x + x, sections[a].y + y) !=
                                         m_Tiles->GetPixel(sections[b].x + x, sections[b].y + y)
                                     ? 1
                                     : 0;
                }
            }
            EXPECT_GT(differing, width * height / 4);
        }
    }
}

double MeanBrightness(const ImageData& image, const Rect& rect) {
    double sum = 0.0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const uint32_t rgb = image.GetPixel(x, y);
            sum += (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF);
        }
    }
    return sum / (rect.width * rect.height);
}

// The pressed plate is the raised one sunk and darker; the force field's
// pattern is grey, so the field's colour alone tints it.
TEST_F(TileTexture, PressedPlateIsDarkerAndTheFieldPatternGrey) {
    EXPECT_LT(MeanBrightness(*m_Tiles, TileSections::kSections[6]),
              0.8 * MeanBrightness(*m_Tiles, TileSections::kSections[5]));
    const Rect& field = TileSections::kSections[14];
    for (int y = field.y; y < field.y + field.height; ++y) {
        for (int x = field.x; x < field.x + field.width; ++x) {
            const uint32_t rgb = m_Tiles->GetPixel(x, y);
            ASSERT_EQ(rgb >> 16 & 0xFF, rgb & 0xFF) << x << ", " << y;
            ASSERT_EQ(rgb >> 8 & 0xFF, rgb & 0xFF) << x << ", " << y;
        }
    }
}

} // namespace
