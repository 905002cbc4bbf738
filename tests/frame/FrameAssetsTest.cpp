/*
 * Checks how the frame loads a project, answers asset lookups by name and releases everything
 * again. The loader is one shared instance, published as the "AssetLoader" service while assets
 * are loaded, so lookups depend on LoadAssets and ReleaseAssets as well as on the project. Tests
 * write a sample project beside the program, build a TestApp, load, query and compare the logged
 * lines. A second fixture puts in a GUI provider that records what the frame passes to its
 * document loader.
 */
#include "AssetTestSupport.h"
#include "FrameTestSupport.h"
#include "foundation/Database.h"
#include "foundation/FileStream.h"
#include "foundation/LocalRegistry.h"
#include "foundation/SimpleTable.h"
#include "foundation/StringConversions.h"
#include "foundation/XMLElement.h"
#include "frame/AssetKinds.h"
#include "frame/Framework.h"
#include "frame/IFrameGUI.h"
#include "platform/registry.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using namespace Brakko::Asset;
using Lines = std::vector<std::string>;

// An image section of a program's own: it answers "Section".
class SectionAsset : public BAsset {
public:
    // The x position serves as a mark: a test recognises by it which section a tile was resolved
    // to.
    explicit SectionAsset(int x) : m_Section(nullptr, x, 0, 4, 4) {}
    bool Reset() override { return false; }
    // Hands out the address of a member as an integer, so the asset must outlive any use of the
    // answer. Other keys give 0.
    intptr_t Get(const char* key) override {
        return std::string(key) == "Section" ? reinterpret_cast<intptr_t>(&m_Section) : 0;
    }

private:
    TextureSection m_Section;
};

class FrameAssetsTest : public FrameTest {
protected:
    // The loader outlives the test, so whatever a test left in it is dropped here before the next
    // one starts.
    ~FrameAssetsTest() override { BAssetLoader::Instance()->ReleaseAll(); }

    // The sample project beside the program, with its text base of three
    // languages.
    void WriteSampleProject() {
        WriteText(ProgramFile("project.xml"), kSampleProject);
        auto table = std::make_unique<VQ::Database::SimpleTable>();
        // The order matters: stepping through languages follows the order in which these keys are
        // added, not their numeric order.
        for (const uint32_t language : {0x0Cu, 0x07u, 0x09u}) {
            table->AddKey(language, 0);
        }
        VQ::Database::Database textbase;
        textbase.SetTable("Texts", std::move(table));
        VQ::IO::FileStream file(ProgramFile("text.db").c_str(), 2);
        textbase.Save(file);
    }

    // Returns only what this call logged, since earlier lines are cleared first. Anything the test
    // still needs from the viewer must be read before.
    Lines LinesOf(const std::function<void()>& call) {
        m_Viewer.Clear();
        call();
        return m_Viewer.Lines();
    }
};

TEST_F(FrameAssetsTest, WithoutAProjectTheSetUpOnlyRegistersTheLoader) {
    TestApp app(m_Log);
    EXPECT_TRUE(app.LoadAssets());
    EXPECT_EQ(VQ::GetEnvironment()->GetService("AssetLoader"), BAssetLoader::Instance());
    app.InitAssetTables();
    app.AdvanceAnimations(0.5f);
    EXPECT_EQ(app.GetLanguageProvider(), nullptr);
    EXPECT_EQ(app.GetAnimations().Size(), 0u);
    // The loader is registered here, so the complaint is about the tile. Once the service is gone,
    // the same lookup reports the missing loader instead.
    EXPECT_EQ(LinesOf([&] { app.Tile("nope", 7); }),
              (Lines{"[Error]CBFrameApp::Tile Tile 7 not found\n"}));
    app.ReleaseAssets();
    EXPECT_EQ(VQ::GetEnvironment()->GetService("AssetLoader"), nullptr);
}

TEST_F(FrameAssetsTest, WithoutTheLoaderEveryLookupButSectionSaysSo) {
    // Each row pairs a lookup with the exact line it logs. Apart from MeshBounds, the lambdas also
    // check that the result is an empty default, so callers get a usable value without a loader.
    struct Case {
        const char* name;
        std::function<void(TestApp&)> lookup;
        const char* line;
    };
    const Case cases[] = {
        {"Texture", [](TestApp& a) { EXPECT_EQ(a.Texture("x"), nullptr); },
         "BFrameApp::Texture No AssetLoader found\n"},
        {"Font", [](TestApp& a) { EXPECT_EQ(a.Font("x"), nullptr); },
         "BFrameApp::Font No AssetLoader found\n"},
        {"Sound", [](TestApp& a) { EXPECT_EQ(a.Sound("x"), nullptr); },
         "BFrameApp::Sound No AssetLoader found\n"},
        {"VertexBuffer", [](TestApp& a) { EXPECT_EQ(a.VertexBuffer("x"), nullptr); },
         "BFrameApp::VertexBuffer No AssetLoader found\n"},
        {"Mesh", [](TestApp& a) { EXPECT_EQ(a.Mesh("x"), nullptr); },
         "BFrameApp::Mesh No AssetLoader found\n"},
        {"MeshBounds", [](TestApp& a) { a.MeshBounds("x"); },
         "BFrameApp::MeshBounds No AssetLoader found\n"},
        {"Spline", [](TestApp& a) { EXPECT_TRUE(a.Spline("x").Points().empty()); },
         "BFrameApp::Spline No AssetLoader found\n"},
        {"Tile", [](TestApp& a) { EXPECT_EQ(a.Tile("t", 5).width, 0); },
         "[Error]CBFrameApp::Tile Missing AssetLoader Service\n"},
        {"TileFlags", [](TestApp& a) { EXPECT_EQ(a.TileFlags("t", 5), 0); },
         "[Error]CBFrameApp::TileFlags Missing AssetLoader Service\n"},
        {"Animation", [](TestApp& a) { EXPECT_TRUE(a.Animation("x").frames.empty()); },
         "[Error]CBFrameApp::Animation Missing AssetLoader Service\n"},
        {"AnimationPos", [](TestApp& a) { EXPECT_EQ(a.AnimationPos("x").id, 0u); },
         "[Error]CBFrameApp2d::AnimationPos Missing AssetLoader Service\n"},
        {"ParameterList", [](TestApp& a) { EXPECT_EQ(a.ParameterList("t", "k"), ""); },
         "[Error]Framework::ParameterList Missing AssetLoader Service\n"},
        {"ValueList", [](TestApp& a) { EXPECT_EQ(a.ValueListUInt("t", 0), 0u); },
         "[Error]Framework::ValueList Missing AssetLoader Service\n"},
        {"ValueTableCount", [](TestApp& a) { EXPECT_EQ(a.ValueTableCount("t"), 0u); },
         "[Error]Framework::ValueTableCount Missing AssetLoader Service\n"},
    };
    TestApp app(m_Log);
    app.LoadAssets();
    // Loading and then releasing leaves an app whose service has been withdrawn, the state these
    // lookups are meant to meet.
    app.ReleaseAssets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf([&] { c.lookup(app); }), (Lines{c.line}));
    }
    // Section is kept out of the table because it stays silent and just returns an empty section.
    TextureSection section;
    EXPECT_TRUE(LinesOf([&] { section = app.Section("x"); }).empty());
    EXPECT_EQ(section.texture, nullptr);
    EXPECT_EQ(section.width, 0);
    EXPECT_EQ(section.height, 0);
}

TEST_F(FrameAssetsTest, AWholeProjectIsLoadedBuiltAnsweredAndReleased) {
    WriteSampleProject();
    TestApp app(m_Log);
    ASSERT_TRUE(app.SetAssetProject("project.xml", ""));
    ASSERT_TRUE(CreateWindow(app));
    EXPECT_NE(app.GetTextbase().GetTable("Texts"), nullptr);
    EXPECT_EQ(app.GetLanguageProvider(), app.GetTextbase().GetTable("Texts"));
    EXPECT_TRUE(app.SetLanguage(0x09));
    EXPECT_FALSE(app.SetLanguage(0x10));
    // The languages form a ring in stored order, 0x0C, 0x07, 0x09. After 0x09 comes 0x0C again,
    // and an unknown language such as 0x10 is returned unchanged.
    EXPECT_EQ(app.NextLanguage(0x09), 0x0Cu);
    EXPECT_EQ(app.NextLanguage(0x0C), 0x07u);
    EXPECT_EQ(app.PreviousLanguage(0x07), 0x0Cu);
    EXPECT_EQ(app.NextLanguage(0x10), 0x10u);

    // The program supplies the image sections the frame does not build.
    IAssetLoader& loader = *BAssetLoader::Instance();
    // The x values 2, 1 and 3 identify the sections at indices 0, 1 and 2. Tile 0 resolves to the
    // wall with x 3, while tile 1 is animated and starts on the "on" section with x 1.
    SectionAsset off(2);
    SectionAsset on(1);
    SectionAsset wall(3);
    loader.SetHandle(kImageSection, 0, &off);
    loader.SetHandle(kImageSection, 1, &on);
    loader.SetHandle(kImageSection, 2, &wall);
    EXPECT_EQ(app.Tile("tiles", 0).x, 3);
    EXPECT_EQ(app.TileFlags("tiles", 1), 5);
    EXPECT_EQ(app.Tile("tiles", 1).x, 1);
    // This step is long enough to leave the first frame, so the same tile now yields x 2, the
    // "off" section.
    app.AdvanceAnimations(0.12f);
    EXPECT_EQ(app.Tile("tiles", 1).x, 2);
    EXPECT_EQ(LinesOf([&] { app.Tile("tiles", 2); }),
              (Lines{"[Error]CBFrameApp::Tile Tile 2 not found\n"}));

    EXPECT_EQ(app.ParameterList("player", "Lives"), "3");
    // A missing key in a known list gives an empty string.
    EXPECT_EQ(app.ParameterList("player", "Name"), "");
    EXPECT_EQ(app.ValueList("names", 0), "zero");
    EXPECT_EQ(app.ValueListUInt("names", 1), 17u);
    EXPECT_EQ(app.ValueTableCount("names"), 2u);
    EXPECT_EQ(LinesOf([&] { app.ValueList("other", 0); }),
              (Lines{"[Error]Framework::ValueList ValueList other not found\n"}));
    EXPECT_EQ(app.Animation("blink").frames.size(), 2u);
    ASSERT_EQ(app.Spline("path").Points().size(), 1u);
    EXPECT_EQ(app.Spline("path").Points()[0].control2.x, 2.0f);

    // The sections are locals of this test. Their handles are cleared before the release, so the
    // loader keeps no pointer to objects about to be destroyed.
    for (uint32_t index = 0; index < 3; ++index) {
        loader.SetHandle(kImageSection, index, nullptr);
    }
    EXPECT_TRUE(LinesOf([&] { app.ReleaseAssets(); }).empty());
    EXPECT_EQ(loader.Count(kTileset), 0u);
    // Releasing empties the loader's tilesets, but the app's own animation set keeps its entry.
    EXPECT_EQ(app.GetAnimations().Size(), 1u);
}

TEST_F(FrameAssetsTest, TheThemeFollowsOnlyTheGUIsAssetsLoadedNotification) {
    WriteSampleProject();
    TestApp app(m_Log);
    ASSERT_TRUE(app.SetAssetProject("project.xml", ""));
    app.LoadAssets();
    struct Case {
        int kind;
        const char* name;
        const char* text;
        Lines lines;
    };
    // The first case matches in kind, name and text; each of the others changes one of them and
    // must log nothing. The two complaints prove that the theme was applied, because it asks for a
    // font and a section that cannot be found here.
    const Case cases[] = {
        {3,
         "GUI",
         "AssetsLoaded",
         {"BFrameApp::Font Font gui not found\n", "BFrameApp::Section Section (edge) not found\n"}},
        {3, "Other", "AssetsLoaded", {}},
        {3, "GUI", "Other", {}},
        {1, "GUI", "AssetsLoaded", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        EXPECT_EQ(
            LinesOf([&] { VQ::GetEnvironment()->Broadcast(c.kind, c.name, c.text, nullptr); }),
            c.lines);
    }
    app.ReleaseAssets();
}

TEST_F(FrameAssetsTest, AProjectWithADataSubFolderMakesTheUserDataFolderFirst) {
    WriteSampleProject();
    const TempDir data;
    // The data home is redirected and the registry reset before the app exists, so the folder
    // comes from this test's directory and not from earlier state.
    const ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
    plat::test::ResetRegistry();
    TestApp app(m_Log);
    ASSERT_TRUE(app.SetAssetProject("project.xml", "Quarnel"));
    EXPECT_TRUE(std::filesystem::is_directory(data.File("Quarnel")));
    // The narrow and wide overloads must agree on the same folder.
    EXPECT_EQ(VQ::Gamebase::Framework::UserDataPath(std::string("save.dat")),
              data.File("Quarnel/save.dat"));
    EXPECT_EQ(VQ::Gamebase::Framework::UserDataPath(std::wstring(L"save.dat")),
              VQ::ToWString(data.File("Quarnel/save.dat")));
    EXPECT_GT(BAssetLoader::Instance()->Count(kTileset), 0u);
    app.ReleaseAssets();
}

TEST_F(FrameAssetsTest, AProjectWhoseDataFolderCannotBeMadeIsNotLoaded) {
    WriteSampleProject();
    const TempDir data;
    WriteFileBytes(data.File("file"), "x");
    // The data home is a plain file, and no directory can be created beneath a file.
    // SetAssetProject must then fail before loading anything, which the tileset count of 0
    // confirms.
    const ScopedEnv dataHome("XDG_DATA_HOME", data.File("file").c_str());
    plat::test::ResetRegistry();
    TestApp app(m_Log);
    EXPECT_FALSE(app.SetAssetProject("project.xml", "Quarnel"));
    EXPECT_EQ(BAssetLoader::Instance()->Count(kTileset), 0u);
}

// What the frame hands the GUI's document loader.
struct LoaderCalls {
    int made = 0;
    int destroyed = 0;
    std::vector<std::string> textTables;
    std::vector<VQ::Database::Table*> tables;
    std::vector<VQ::LocalRegistry*> registries;
};

class RecordingDocumentLoader : public Brakko::IGUIDocumentLoader {
public:
    // Keeps a reference to the counters, which must therefore outlive the loader. Construction and
    // destruction are counted so that a test can follow its lifetime.
    explicit RecordingDocumentLoader(LoaderCalls& calls) : m_Calls(calls) { ++m_Calls.made; }
    ~RecordingDocumentLoader() override { ++m_Calls.destroyed; }
    bool Load(const VQ::Strings::XMLElement* theme, VQ::Database::Table* texts,
              VQ::LocalRegistry* registry) override {
        m_Calls.textTables.push_back(theme->GetAttribute("TextTable"));
        m_Calls.tables.push_back(texts);
        m_Calls.registries.push_back(registry);
        return true;
    }

private:
    LoaderCalls& m_Calls;
};

// A GUI that only makes document loaders.
class LoaderOnlyGUI : public Brakko::IFrameGUI {
public:
    void SetFramework(VQ::IEventProducer<VQ::Gamebase::tBFrameEvent>* /*framework*/) override {}
    void ReleaseBackground() override {}
    void DeleteAllComponents() override {}
    VQ::IEventProducer<COutputEvent>& OutputEvents() override { return m_Output; }
    void SetDefaultFont(Brakko::BFont* /*font*/) override {}
    void SetSection(uint32_t /*index*/, const TextureSection& /*section*/) override {}
    std::unique_ptr<Brakko::IGUIDocumentLoader> CreateDocumentLoader() override {
        return std::make_unique<RecordingDocumentLoader>(s_Calls);
    }

    // The provider is a plain function without a context argument, so the GUI is a function-local
    // static and the records are static too, where tests can reach them.
    static IFrameGUI& Provide() {
        static LoaderOnlyGUI gui;
        return gui;
    }
    static inline LoaderCalls s_Calls;

private:
    VQ::EventProducer<COutputEvent> m_Output;
};

class FrameDocumentLoaderTest : public FrameAssetsTest {
protected:
    // The records survive from test to test and are cleared here. The provider has to be set
    // before a test builds its TestApp, because the app's constructor already asks for a document
    // loader.
    FrameDocumentLoaderTest() {
        LoaderOnlyGUI::s_Calls = LoaderCalls();
        Brakko::SetFrameGUIProvider(&LoaderOnlyGUI::Provide);
    }
    // Runs before the base destructor, so later tests do not get this GUI.
    ~FrameDocumentLoaderTest() override { Brakko::SetFrameGUIProvider(nullptr); }
};

TEST_F(FrameDocumentLoaderTest, TheLoaderReadsTheThemeWithItsTableAndTheFramesSettings) {
    WriteSampleProject();
    const LoaderCalls& calls = LoaderOnlyGUI::s_Calls;
    {
        TestApp app(m_Log);
        EXPECT_EQ(calls.made, 1);
        ASSERT_TRUE(app.SetAssetProject("project.xml", ""));
        ASSERT_TRUE(CreateWindow(app));
        // One entry means the theme was read once over both calls, setting the project and
        // creating the window.
        EXPECT_EQ(calls.textTables, std::vector<std::string>{"Texts"});
        ASSERT_EQ(calls.tables.size(), 1u);
        EXPECT_EQ(calls.tables[0], app.GetTextbase().GetTable("Texts"));
        // The app itself is the settings registry the loader receives.
        EXPECT_EQ(calls.registries[0], static_cast<VQ::LocalRegistry*>(&app));
        EXPECT_EQ(calls.destroyed, 0);
    }
    EXPECT_EQ(calls.destroyed, 1);
}

TEST_F(FrameDocumentLoaderTest, AProjectWithoutAThemeGivesTheLoaderNothing) {
    TestApp app(m_Log);
    ASSERT_TRUE(CreateWindow(app));
    // Creating the window without a project still succeeds, but Load is not called, so no table
    // was recorded.
    EXPECT_TRUE(LoaderOnlyGUI::s_Calls.tables.empty());
}

} // namespace
} // namespace quarnel::test
