/*
 * Checks where a frame and the GUI meet. One test destroys a frame while the manager still holds
 * components, then deletes them and counts the events raised. The other writes a project file and
 * a text database to a temporary folder, has a frame load both, and builds a menu through the
 * frame's own loader. The folder, the module name and the application path must be in place before
 * the frame is told of its project.
 */
#include "GuiFixture.h"
#include "QuietFrame.h"
#include "foundation/Database.h"
#include "foundation/FileStream.h"
#include "foundation/SimpleTable.h"
#include "foundation/test/Seams.h"
#include "frame/BAssetLoader.h"
#include "frame/CBFrameApp.h"
#include "gui/GUILoader.h"
#include "platform/test.h"
#include "support/TempDir.h"

#include <fstream>
#include <memory>

#include <gtest/gtest.h>

namespace quarnel::test {
namespace {

class FrameLeavesGuiTest : public GuiTest {};

// The manager outlives the frame: components deleted afterwards raise to
// no listener the frame left behind.
TEST_F(FrameLeavesGuiTest, AManagerHoldingComponentsOutlivesTheFrame) {
    {
        QuietFrame frame;
        Manager().OutputEvents().AddListener(&frame);
        Add(0, 0, 100, 100, 1);
        Add(0, 0, 100, 100, 2);
        CGUIComponent& background = *Add<CGUIComponent>(0, 0, 10, 10, 3);
        (void)background;
    }
    // The frame's scope has ended, so the manager must no longer point to it before the deletions
    // below raise events.
    EXPECT_EQ(Manager().GetFramework(), nullptr);
    Manager().DeleteChildren(false);
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED).size(), 3u);
}

// A program folder with an asset project whose theme names the text table
// "GUI" and holds one document.
class FrameDocumentsTest : public GuiTest {
protected:
    FrameDocumentsTest() {
        std::ofstream(m_Program.File("project.xml")) << R"(<Game><AssetProject>
  <AssetGroup Type="Textbase"><Text Name="texts" File="gui.db"/></AssetGroup>
  <AssetGroup Type="GUIComponent" TextTable="GUI">
    <Menu Name="menu" Class="GUI.Component" Width="100" Height="50">
      <Item Class="GUI.Component" ID="1" Flags="4096"/>
      <Item Class="GUI.Component" ID="2" Flags="4096"/>
    </Menu>
  </AssetGroup>
</AssetProject></Game>
)";
        auto table = std::make_unique<VQ::Database::SimpleTable>();
        table->AddKey(0, 0);
        for (const char* text : {"zero", "Start", "Quit"}) {
            // Each text goes in at the current entry count, so "zero" takes index 0 and the items
            // with ID 1 and 2 show "Start" and "Quit".
            table->SetEntry(table->EntryCount(), text);
        }
        VQ::Database::Database textbase;
        textbase.SetTable("GUI", std::move(table));
        VQ::IO::FileStream file(m_Program.File("gui.db").c_str(), 2);
        textbase.Save(file);
    }
    // Runs before the members below are destroyed, so the assets are released while the program
    // folder still exists.
    ~FrameDocumentsTest() override { Brakko::Asset::BAssetLoader::Instance()->ReleaseAll(); }

    TempDir m_Program;
    // Initialised from m_Program, so it must stay declared after it.
    plat::test::ModuleFileName m_ModuleName{m_Program.File("quarnel")};
    VQ::test::AppPathReset m_AppPath;
};

TEST_F(FrameDocumentsTest, TheFramesLoaderBuildsTheThemesDocumentsWithTheirTexts) {
    QuietFrame frame;
    ASSERT_TRUE(frame.SetAssetProject("project.xml", ""));
    ASSERT_TRUE(frame.LoadAssets());
    frame.InitAssetTables();
    auto* loader = dynamic_cast<GUI::Loader*>(frame.GetGUILoader());
    ASSERT_NE(loader, nullptr);
    std::unique_ptr<CComponent> menu(loader->CreateByCaption("menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetWidth(), 100);
    ASSERT_EQ(menu->GetChildren().size(), 2u);
    EXPECT_EQ(menu->GetChildren()[0]->GetCaption(), "Start");
    EXPECT_EQ(menu->GetChildren()[1]->GetCaption(), "Quit");
    // Key 0 is the table's one key, so translating again must give the same text.
    frame.SetString("GUI.Language", "0");
    EXPECT_EQ(menu->GetChildren()[1]->GetCaption(), "Quit");
}

} // namespace
} // namespace quarnel::test
