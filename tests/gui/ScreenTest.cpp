/*
 * Checks when a screen loads its picture, draws it, tries again or stays silent. The screen's
 * image name leads to an image asset of the AssetLoader service, and the asset's "Texture" to the
 * file; a fake loader and files in a temporary directory provide both. Loading happens on drawing,
 * so the tests run frames and then read the renderer's call log and the lines in m_Viewer. A
 * screen that is its parent's first child draws no picture, so AddFirst has to come before
 * AddScreen.
 */
#include "GuiFixture.h"
#include "ImageFiles.h"

#include "foundation/XMLElement.h"
#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"
#include "gui/CGUIScreen.h"
#include "support/FileBytes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>

namespace quarnel::test {
namespace {

using Brakko::Asset::BAsset;
using Brakko::Asset::IAssetLoader;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using VQ::Graphic::ImageData;

// An image asset as a program would build it: "Texture" is the file name.
class PictureAsset : public BAsset {
public:
    explicit PictureAsset(std::string file) : m_File(std::move(file)) {}
    bool Reset() override { return false; }
    // Hands out the address of the string held here, so the result is valid as long as the asset
    // lives. Any other key gives 0.
    intptr_t Get(const char* key) override {
        return std::string(key) == "Texture" ? reinterpret_cast<intptr_t>(m_File.c_str()) : 0;
    }

private:
    std::string m_File;
};

// Knows the image assets it is given, and nothing else.
class FakeAssetLoader : public VQ::Service::ServiceImpl<IAssetLoader> {
public:
    bool LoadAssetProject(const char* /*path*/) override { return false; }
    void ReleaseAll() override {}
    BAsset* HandleByIndex(int32_t /*kind*/, uint32_t /*index*/) const override { return nullptr; }
    // Gives null for another kind or an unknown name, which the screen takes for a missing image.
    // The asset stays owned by the map. The name itself must not be null, as it becomes a
    // std::string for the search.
    BAsset* HandleByName(int32_t kind, const char* name) const override {
        const auto found = images.find(name);
        return kind == Brakko::Asset::kImage && found != images.end() ? found->second.get()
                                                                      : nullptr;
    }
    uint32_t Count(int32_t /*kind*/) const override { return 0; }
    VQ::Strings::XMLElement* Object(int32_t /*kind*/, uint32_t /*index*/) const override {
        return nullptr;
    }
    void SetHandle(int32_t /*kind*/, uint32_t /*index*/, BAsset* /*handle*/) override {}
    const char* Attribute(int32_t /*kind*/, uint32_t /*index*/, const char* /*name*/) override {
        return "";
    }

    std::map<std::string, std::unique_ptr<BAsset>> images;
};

// A screen as the second top-level child, behind a first one that holds the
// place of the manager's background picture.
class ScreenTest : public GuiTest {
protected:
    ScreenTest() {
        VQ::GetEnvironment()->SetService("AssetLoader", &m_Loader);
        AddFirst();
    }
    // The environment was given a pointer to m_Loader, so the service is taken out before that
    // member is destroyed.
    ~ScreenTest() override { VQ::GetEnvironment()->RemoveService("AssetLoader"); }

    // Draws nothing itself.
    void AddFirst() { Add(0, 0, 10, 10, 99)->ModifyEdge(CComponent::kNoBackground, 0); }
    CGUIScreen* AddScreen(int32_t x, int32_t y, const std::string& image) {
        auto* screen = Add<CGUIScreen>(x, y, 640, 480, 1);
        screen->SetImageName(image);
        return screen;
    }
    void Name(const std::string& image, const std::string& file) {
        m_Loader.images[image] = std::make_unique<PictureAsset>(file);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Manager().Display();
        }
    }
    // Every call that puts pixels on the screen.
    CallLog DrawCalls() const {
        CallLog draws;
        for (const std::string& line : m_Control.calls) {
            // rfind from position 0 is a test for a prefix, so calls such as CreateTexture or
            // SetTexture are left out.
            if (line.rfind("Draw", 0) == 0 || line.rfind("Fill", 0) == 0) {
                draws.push_back(line);
            }
        }
        return draws;
    }

    TempDir m_Dir;
    FakeAssetLoader m_Loader;
};

TEST_F(ScreenTest, WithoutAnImageNothingIsDrawnNotEvenABackground) {
    // Without a loader the screen is silent too, so the test first makes sure that the silence
    // comes from the empty name.
    ASSERT_EQ(VQ::GetEnvironment()->GetService("AssetLoader"), &m_Loader);
    CGUIScreen* screen = AddScreen(0, 0, "");
    EXPECT_EQ(screen->GetName(), "Screen");
    EXPECT_EQ(screen->GetEdge(), CComponent::kNoBackground);
    Rect client;
    screen->GetClientRect(client);
    // With no frame the client area is the full size of the screen.
    EXPECT_EQ(client.Width(), 640);
    EXPECT_EQ(client.Height(), 480);

    Frames(2);

    EXPECT_THAT(DrawCalls(), IsEmpty());
    EXPECT_THAT(m_Viewer.Lines(), IsEmpty());
}

TEST_F(ScreenTest, AMissingImageIsLoggedOnEveryDrawAndItsNameIsNoFormat) {
    // As a printf format the second name would read and write through arguments that were never
    // passed; it has to appear in the log as it stands.
    for (const std::string name : {"pic", "%s%n"}) {
        SCOPED_TRACE(name);
        // Clears out the children of the round before, so that the new screen is again the second
        // child and the log has lines from one screen.
        Manager().DeleteChildren(false);
        AddFirst();
        AddScreen(0, 0, name);
        m_Viewer.Clear();

        Frames(3);

        EXPECT_THAT(m_Viewer.Lines(),
                    ElementsAre("CGUIScreen::DisplayOnPage Image (" + name + ") not found\n",
                                "CGUIScreen::DisplayOnPage Image (" + name + ") not found\n",
                                "CGUIScreen::DisplayOnPage Image (" + name + ") not found\n"));
        EXPECT_THAT(DrawCalls(), IsEmpty());
        m_Control.calls.clear();
    }
}

TEST_F(ScreenTest, AnAssetWithoutAFileNameCountsAsMissing) {
    // The empty value list has no "Texture", so the asset is found but yields no file name. The
    // log line is the same as for an unknown image.
    m_Loader.images["pic"] = std::make_unique<Brakko::Asset::BAssetValueList>();
    AddScreen(0, 0, "pic");
    Frames(1);
    EXPECT_THAT(m_Viewer.Lines(), ElementsAre("CGUIScreen::DisplayOnPage Image (pic) not found\n"));
}

TEST_F(ScreenTest, WithoutAnAssetLoaderNothingIsDrawnSilently) {
    VQ::GetEnvironment()->RemoveService("AssetLoader");
    AddScreen(0, 0, "pic");
    Frames(2);
    EXPECT_THAT(DrawCalls(), IsEmpty());
    EXPECT_THAT(m_Viewer.Lines(), IsEmpty());
    // Put back for the fixture's destructor, which removes it again.
    VQ::GetEnvironment()->SetService("AssetLoader", &m_Loader);
}

TEST_F(ScreenTest, ThePictureIsDrawnInTilesAtTheClientOriginAndLoadedOnce) {
    Name("pic", WriteImageFile(m_Dir, "pic.tga", 600, 300, ImageData::IF_A8R8G8B8));
    const CGUIScreen* screen = AddScreen(30, 40, "pic");

    Frames(10);

    // A picture of 600 by 300 is cut into tiles of at most 256: columns of 256, 256 and 88, rows
    // of 256 and 44, so six textures. Ten frames draw them 60 times without creating more.
    EXPECT_THAT(Calls("CreateTexture"), SizeIs(6));
    const CallLog draws = Calls("DrawSection");
    ASSERT_THAT(draws, SizeIs(60));
    // The tiles of one column come before those of the next. The second row is at 40 + 256 = 296,
    // the second and third columns are at 30 + 256 = 286 and 30 + 512 = 542.
    const char* corners[] = {"DrawSection(30, 40, ",  "DrawSection(30, 296, ",
                             "DrawSection(286, 40, ", "DrawSection(286, 296, ",
                             "DrawSection(542, 40, ", "DrawSection(542, 296, "};
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].rfind(corners[i % 6], 0), 0u) << draws[i];
        EXPECT_NE(draws[i].find(", ffffffff, -1, -1, -1, 0)"), std::string::npos) << draws[i];
    }
    EXPECT_EQ(screen->GetPicture().Renderer(), &m_Renderer);
    EXPECT_THAT(m_Viewer.Lines(), IsEmpty());
}

TEST_F(ScreenTest, TheFirstChildOfItsParentDrawsNoPicture) {
    Name("pic", WriteImageFile(m_Dir, "pic.tga", 16, 16, ImageData::IF_A8R8G8B8));
    // Without the component from AddFirst the screen becomes the manager's first child. The inner
    // screen is the first child of a parent that is itself second, so what counts is the place
    // among its own siblings.
    Manager().DeleteChildren(false);
    AddScreen(0, 0, "pic");
    auto* parent = Add<ProbeComponent>(0, 0, 100, 100, 2);
    parent->ModifyEdge(CComponent::kNoBackground, 0);
    auto* inner = new CGUIScreen(0, 0, 50, 50, 3);
    inner->SetImageName("pic");
    parent->AddChild(inner);

    Frames(2);

    EXPECT_THAT(DrawCalls(), IsEmpty());
    // The picture is not even loaded, although the file exists and is valid.
    EXPECT_THAT(Calls("CreateTexture"), IsEmpty());
}

TEST_F(ScreenTest, ALoadedPictureStaysWhenTheNameChanges) {
    Name("pic", WriteImageFile(m_Dir, "pic.tga", 16, 16, ImageData::IF_A8R8G8B8));
    Name("other", WriteImageFile(m_Dir, "other.tga", 300, 16, ImageData::IF_A8R8G8B8));
    CGUIScreen* screen = AddScreen(0, 0, "pic");
    Frames(1);
    screen->SetImageName("other");
    Frames(1);
    // The other picture is 300 wide and would need two tiles. One texture, and one section in each
    // of the two frames, show that the first picture is still the one drawn.
    EXPECT_THAT(Calls("CreateTexture"), SizeIs(1));
    EXPECT_THAT(Calls("DrawSection"), SizeIs(2));
}

// Each bad file: nothing drawn, the image reader's lines, and the same try
// again on the next frame.
TEST_F(ScreenTest, ABadImageFileDrawsNothingAndIsTriedAgainEachFrame) {
    const std::string good =
        ReadFileBytes(WriteImageFile(m_Dir, "good.tga", 600, 300, ImageData::IF_A8R8G8B8));
    std::string huge =
        ReadFileBytes(WriteImageFile(m_Dir, "small.bmp", 4, 4, ImageData::IF_PALETTED_8));
    // The header's width and height, little-endian at 18 and 22.
    huge.replace(18, 8, HexBytes("a0 86 01 00 a0 86 01 00"));
    // The truncated file keeps the 18 bytes of its TGA header but has hardly any pixels left. The
    // bitmap claims a new size while still holding the pixels of a 4 by 4 image.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated.tga", good.substr(0, 40)},
        {"corrupt.tga", std::string(64, '\xFF')},
        {"empty.tga", ""},
        {"huge.bmp", huge},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(WriteFileBytes(m_Dir.File(test.name), test.bytes));
        Name(test.name, m_Dir.File(test.name));
        Manager().DeleteChildren(false);
        AddFirst();
        AddScreen(0, 0, test.name);
        m_Control.calls.clear();
        m_Viewer.Clear();

        Frames(1);
        // Taken before the second frame, as the pattern that frame has to repeat.
        const std::vector<std::string> once = m_Viewer.Lines();
        Frames(1);

        EXPECT_THAT(once, Contains(HasSubstr("::Load ")));
        std::vector<std::string> twice = once;
        // A failed load is not remembered, so the second frame must log the same lines again in
        // the same order.
        twice.insert(twice.end(), once.begin(), once.end());
        EXPECT_EQ(m_Viewer.Lines(), twice);
        EXPECT_THAT(DrawCalls(), IsEmpty());
        EXPECT_THAT(Calls("CreateTexture"), IsEmpty());
    }
}

TEST_F(ScreenTest, ATextureTheRendererRefusedIsAskedForAgainOnTheNextFrame) {
    Name("pic", WriteImageFile(m_Dir, "pic.tga", 300, 16, ImageData::IF_A8R8G8B8));
    AddScreen(0, 0, "pic");
    // Refuses the second texture. The picture needs two, 256 and 44 wide, so the first one already
    // exists by then and is released again: the picture is drawn whole or not at all.
    m_Control.refuseTexture = 2;
    Frames(1);
    EXPECT_THAT(Calls("DrawSection"), IsEmpty());
    EXPECT_THAT(Calls("ReleaseTexture"), SizeIs(1));
    Frames(1);
    // Both textures are granted this time, which gives one section for each tile.
    EXPECT_THAT(Calls("DrawSection"), SizeIs(2));
}

TEST_F(ScreenTest, ImageIsReadFromTheElement) {
    VQ::Strings::XMLElement element("Screen");
    element.SetAttribute("Image", "pic");
    CGUIScreen screen(0, 0, 10, 10, 1);
    screen.ParseXML(&element);
    EXPECT_EQ(screen.GetImageName(), "pic");
    screen.ParseXML(&element);
    VQ::Strings::XMLElement bare("Screen");
    screen.ParseXML(&bare);
    // An element without the attribute clears the name instead of keeping the one read before.
    EXPECT_EQ(screen.GetImageName(), "");
}

TEST_F(ScreenTest, ACloneKeepsTheNameAndLoadsItsOwnTiles) {
    Name("pic", WriteImageFile(m_Dir, "pic.tga", 300, 16, ImageData::IF_A8R8G8B8));
    CGUIScreen* screen = AddScreen(0, 0, "pic");
    Frames(1);
    {
        // The copy gets a block of its own so that it is destroyed before the releases are
        // counted. It has loaded no tiles, so it has no texture to give back, and the source's
        // textures must survive it.
        std::unique_ptr<CGUIScreen> copy(dynamic_cast<CGUIScreen*>(screen->Clone()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetName(), "Screen");
        EXPECT_EQ(copy->GetImageName(), "pic");
        EXPECT_THAT(copy->GetPicture().Tiles(), IsEmpty());
    }
    EXPECT_THAT(Calls("ReleaseTexture"), IsEmpty());
    Manager().DeleteChildren(false);
    // Once the deleted children are flushed, the source is gone and has released the two textures
    // of its 300 wide picture.
    Manager().FlushDeleted();
    EXPECT_THAT(Calls("ReleaseTexture"), SizeIs(2));
}

} // namespace
} // namespace quarnel::test
