/*
 * Loads picture files into a texture that is cut into tiles, and checks the tiles, the drawing and
 * the return of the renderer's textures. Each test writes its image into a temporary directory,
 * loads it through a recording renderer, and then reads the tile list, the uploads or the log of
 * calls. The log keeps growing across steps, so a test that looks at one step clears it just
 * before. Frame events reach a texture through the producer it is given along with the renderer.
 */
#include "ImageFiles.h"
#include "doubles/RecordingRenderer.h"
#include "foundation/Environment.h"
#include "frame/BHugeTexture.h"
#include "grafik/ImageFormatManager.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quarnel::test {
namespace {

using Brakko::BHugeTexture;
using VQ::Gamebase::tBFrameEvent;
using VQ::Graphic::ImageData;

// Keeps the palette of every image it is given to upload.
class PaletteRenderer : public RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;
    // Stores at most four entries as one flat run of red, green and blue, then forwards to the
    // base so the call is still handled there. The palette pointer is used unchecked, so images of
    // 32 bits must have a palette object too, as WriteImageFile also expects.
    void UpdateTexture(BTexture* texture, const ImageData* image, int x, int y) override {
        const VQ::Graphic::Palette* palette = image->GetPalette();
        std::vector<uint8_t> colours;
        for (uint32_t i = 0; i < palette->Entries() && i < 4; ++i) {
            colours.insert(colours.end(), {palette->Red(i), palette->Green(i), palette->Blue(i)});
        }
        uploads.push_back(colours);
        RecordingRenderer::UpdateTexture(texture, image, x, y);
    }
    std::vector<std::vector<uint8_t>> uploads;
};

class HugeTextureTest : public ::testing::Test {
protected:
    HugeTextureTest() {
        m_Renderer.Init(640, 480, 16, nullptr, 0, VQ::GetEnvironment());
        // Drops what Init recorded, so counts start from zero.
        m_Control.calls.clear();
    }

    std::string WriteImage(const std::string& name, int32_t width, int32_t height,
                           uint32_t format) {
        return WriteImageFile(m_Dir, name, width, height, format);
    }

    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a plain prefix test.
    size_t Count(const std::string& prefix) const {
        return static_cast<size_t>(
            std::count_if(m_Control.calls.begin(), m_Control.calls.end(),
                          [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    TempDir m_Dir;
    ViewerLines m_Viewer;
    // The renderer is built from this control, so the control must be declared first; it is then
    // also destroyed after the renderer.
    RendererControl m_Control;
    PaletteRenderer m_Renderer{m_Control};
    VQ::EventProducer<tBFrameEvent> m_Frame;
};

// A remainder gets its own smaller tile: 600 is 256 + 256 + 88 and 300 is 256 + 44. Exact
// multiples such as 512 x 256 must not add an empty column or row. The last tile in the list is
// the bottom one of the last column.
TEST_F(HugeTextureTest, ImagesAreCutIntoTilesColumnByColumn) {
    const struct {
        int32_t width;
        int32_t height;
        int32_t columns;
        int32_t rows;
        int32_t lastWidth;
        int32_t lastHeight;
    } cases[] = {
        {600, 300, 3, 2, 88, 44},
        {512, 256, 2, 1, 256, 256},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.width);
        const std::string path =
            WriteImage("image.tga", test.width, test.height, ImageData::IF_A8R8G8B8);
        BHugeTexture texture(&m_Renderer, &m_Frame);
        ASSERT_TRUE(texture.Load(path.c_str(), 256, 256));
        EXPECT_EQ(texture.Columns(), test.columns);
        EXPECT_EQ(texture.Rows(), test.rows);
        ASSERT_EQ(texture.Tiles().size(), static_cast<size_t>(test.columns * test.rows));
        EXPECT_EQ(texture.Tiles().back().width, test.lastWidth);
        EXPECT_EQ(texture.Tiles().back().height, test.lastHeight);
        EXPECT_EQ(texture.ImageName(), path);
    }
}

TEST_F(HugeTextureTest, TilesAreDrawnSideBySideOnTheRendererGiven) {
    const std::string path = WriteImage("image.tga", 600, 300, ImageData::IF_A8R8G8B8);
    BHugeTexture texture(&m_Renderer, &m_Frame);
    ASSERT_TRUE(texture.Load(path.c_str(), 256, 256));
    // Load has made calls of its own; without this the count of six and the indexes below would be
    // off.
    m_Control.calls.clear();
    texture.Draw(&m_Renderer, 10, 20, 0xFFFFFFFF);
    ASSERT_EQ(m_Control.calls.size(), 6u);
    // Index 1 is the second row of the first column, at y 20 + 256 = 276. Index 2 opens the second
    // column, at x 10 + 256 = 266.
    EXPECT_EQ(m_Control.calls[1].rfind("DrawSection(10, 276, [tex2 ", 0), 0u);
    EXPECT_EQ(m_Control.calls[2].rfind("DrawSection(266, 20, [tex3 ", 0), 0u);
}

TEST_F(HugeTextureTest, TheShutDownEventGivesEveryTextureBackOnce) {
    const std::string path = WriteImage("image.tga", 600, 300, ImageData::IF_A8R8G8B8);
    {
        BHugeTexture texture(&m_Renderer, &m_Frame);
        ASSERT_TRUE(texture.Load(path.c_str(), 256, 256));

        // The false result shows that the texture does not consume the event, so other listeners
        // can still shut down. All 3 x 2 textures go back here, and the texture forgets its
        // renderer.
        EXPECT_FALSE(m_Frame.SendEvent(tBFrameEvent(tBFrameEvent::kShuttingDown)));
        EXPECT_EQ(Count("ReleaseTexture"), 6u);
        EXPECT_TRUE(texture.Tiles().empty());
        EXPECT_EQ(texture.Renderer(), nullptr);
        EXPECT_FALSE(m_Frame.SendEvent(tBFrameEvent(tBFrameEvent::kShuttingDown)));
        // Cleared inside the scope, so that only calls made by the destructor could appear in the
        // check after it.
        m_Control.calls.clear();
    }
    EXPECT_TRUE(m_Control.calls.empty());
}

TEST_F(HugeTextureTest, TheSizeEventIsConsumed) {
    BHugeTexture texture(&m_Renderer, &m_Frame);
    // Unlike the shutdown event this one returns true, even though no image has been loaded.
    EXPECT_TRUE(m_Frame.SendEvent(tBFrameEvent(tBFrameEvent::kSizeChanged)));
}

TEST_F(HugeTextureTest, WithoutARendererNothingIsLoaded) {
    const std::string path = WriteImage("image.tga", 64, 64, ImageData::IF_A8R8G8B8);
    // Only lines written by the loads below should count, not those from creating the image.
    m_Viewer.Clear();
    BHugeTexture texture(nullptr, nullptr);
    EXPECT_FALSE(texture.Load(m_Dir.File("missing.tga").c_str(), 256, 256));
    // A readable file fails as quietly as the missing one, and its name is not kept.
    EXPECT_FALSE(texture.Load(path.c_str(), 256, 256));
    EXPECT_TRUE(m_Viewer.Lines().empty());
    EXPECT_TRUE(texture.ImageName().empty());
}

TEST_F(HugeTextureTest, ALargerTextureIsFilledAtItsCorner) {
    m_Control.powerOfTwoTextures = true;
    const std::string path = WriteImage("image.tga", 600, 300, ImageData::IF_A8R8G8B8);
    BHugeTexture texture(&m_Renderer, &m_Frame);
    ASSERT_TRUE(texture.Load(path.c_str(), 256, 256));
    // Tiles are stored column by column, so the index is column 2 times 2 rows plus row 0. Its 88
    // pixels need a texture 128 wide, and the right edge is therefore 88 / 128 = 0.6875.
    const TextureSection& tile = texture.Tiles()[2 * 2 + 0];
    EXPECT_EQ(tile.texture->width, 128);
    EXPECT_EQ(tile.texture->height, 256);
    EXPECT_EQ(tile.width, 88);
    EXPECT_FLOAT_EQ(tile.uRight, 0.6875f);
}

TEST_F(HugeTextureTest, APaletteImageKeepsItsColoursInEveryTile) {
    const std::string path = WriteImage("image.bmp", 300, 20, ImageData::IF_PALETTED_8);
    BHugeTexture texture(&m_Renderer, &m_Frame);
    ASSERT_TRUE(texture.Load(path.c_str(), 256, 256));
    // A width of 300 gives tiles of 256 and 44 in a single row, hence two uploads, each of which
    // must carry the palette.
    ASSERT_EQ(m_Renderer.uploads.size(), 2u);
    for (const std::vector<uint8_t>& colours : m_Renderer.uploads) {
        EXPECT_THAT(colours,
                    ::testing::ElementsAre(10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33));
    }
}

TEST_F(HugeTextureTest, FailuresLeaveNoTexture) {
    const std::string good = WriteImage("image.tga", 600, 300, ImageData::IF_A8R8G8B8);
    const std::string bytes = ReadFileBytes(good);
    WriteFileBytes(m_Dir.File("truncated.tga"), bytes.substr(0, 40));
    WriteFileBytes(m_Dir.File("corrupt.tga"), std::string(64, '\xFF'));
    // A refuse value of 4 lets three textures be created before the load fails; 0 refuses none.
    const struct {
        const char* name;
        std::string path;
        int32_t tile;
        int refuse;
    } cases[] = {
        {"missing", m_Dir.File("missing.tga"), 256, 0},
        {"truncated", m_Dir.File("truncated.tga"), 256, 0},
        {"corrupt", m_Dir.File("corrupt.tga"), 256, 0},
        {"tile size 0", good, 0, 0},
        {"tile size -1", good, -1, 0},
        {"fourth texture refused", good, 256, 4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The reset comes before the refusal is set, so it cannot undo it.
        m_Control.Reset();
        m_Control.refuseTexture = test.refuse;
        BHugeTexture texture(&m_Renderer, &m_Frame);
        EXPECT_FALSE(texture.Load(test.path.c_str(), test.tile, test.tile));
        EXPECT_TRUE(texture.Tiles().empty());
        // Counted while the texture is still alive, so Load itself must return the three textures
        // it had created. The other cases fail before creating one.
        EXPECT_EQ(Count("ReleaseTexture"), test.refuse > 0 ? 3u : 0u);
    }
}

TEST_F(HugeTextureTest, ACopyHoldsNoTexturesAndLoadsOnItsOwn) {
    const std::string path = WriteImage("image.tga", 300, 20, ImageData::IF_A8R8G8B8);
    BHugeTexture texture(&m_Renderer, &m_Frame);
    ASSERT_TRUE(texture.Load(path.c_str(), 256, 256));
    {
        // Sharing the tiles would release the same textures twice, so a copy takes over the tile
        // size but neither tiles nor renderer. It must be attached before it can load.
        BHugeTexture copy(texture);
        EXPECT_TRUE(copy.Tiles().empty());
        EXPECT_EQ(copy.Renderer(), nullptr);
        EXPECT_EQ(copy.TileWidth(), 256);
        copy.Attach(&m_Renderer, &m_Frame);
        ASSERT_TRUE(copy.Load(path.c_str(), 256, 256));
    }
    // The copy's destructor returns its own two textures, while the original keeps both of its
    // tiles.
    EXPECT_EQ(Count("ReleaseTexture"), 2u);
    EXPECT_EQ(texture.Tiles().size(), 2u);
}

} // namespace
} // namespace quarnel::test
