// The GUI documents the fuzz target starts from, written by SaveXML from
// trees built here, and read back through the loader.

#include "DocumentFixture.h"
#include "foundation/MemoryStream.h"
#include "gui/test/Seams.h"
#include "support/FileBytes.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quarnel::test {
namespace {

using XMLElement = VQ::Strings::XMLElement;

// The component's element with its children's below it.
XMLElement* Saved(CComponent* component, const char* className) {
    auto* element = new XMLElement("Component");
    element->SetAttribute("Class", className);
    component->SaveXML(element);
    for (CComponent* child : component->GetChildren()) {
        element->AddChild(Saved(child, className));
    }
    return element;
}

class DocumentSeedsTest : public DocumentTest {
protected:
    // The committed seed's documents, read through the loader.
    bool LoadSeed(GUI::Loader& loader, const std::string& name) {
        const std::string bytes =
            ReadFileBytes(std::string(QUARNEL_GUI_DOCUMENT_CORPUS) + "/" + name);
        loader.Load(nullptr, &m_Texts, &m_Registry);
        VQ::IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
        return loader.LoadXML(stream);
    }
};

TEST_F(DocumentSeedsTest, SavedTreesReadBackThroughTheLoader) {
    CGUIComponent menu(10, 20, 200, 100, "menu", 5);
    menu.ModifyEdge(CComponent::kRaised, 0);
    auto* start = new CGUIComponent(4, 4, 50, 20, "Start [A]", 1);
    start->SetHottipID(2);
    menu.AddChild(start);
    auto* quit = new CGUIComponent(4, 30, 50, 20, "", 2);
    quit->ModifyFlags(CComponent::kCaptionIsTextId, 0);
    menu.AddChild(quit);

    VQ::Strings::XML collection;
    auto* group = new XMLElement("GUIDocument");
    group->AddChild(Saved(start, "Nope"));
    group->AddChild(Saved(&menu, "GUI.Component"));
    collection.AddElement(group);
    // A file holds one top-level element, which is then the one document.
    VQ::Strings::XML named;
    XMLElement* top = Saved(&menu, "GUI.Component");
    top->SetAttribute("Name", "menu");
    named.AddElement(top);

    m_Registry.SetString("A", "now");
    for (const auto& [name, document] : {std::pair{"collection", &collection}, {"named", &named}}) {
        SCOPED_TRACE(name);
        const std::string bytes = document->ToString(2);
        WriteFuzzSeed("gui_document", name, bytes);
        GUI::Loader loader;
        loader.Load(nullptr, &m_Texts, &m_Registry);
        VQ::IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
        ASSERT_TRUE(loader.LoadXML(stream));
        std::unique_ptr<CComponent> byCaption(loader.CreateByCaption("menu"));
        std::unique_ptr<CComponent> byID(loader.CreateByID(5));
        ASSERT_NE(byCaption, nullptr);
        ASSERT_NE(byID, nullptr);
        EXPECT_EQ(byID->GetEdge(), static_cast<uint32_t>(CComponent::kRaised));
        ASSERT_EQ(byCaption->GetChildren().size(), 2u);
        EXPECT_EQ(byCaption->GetChildren()[0]->GetCaption(), "Start now");
        EXPECT_EQ(byCaption->GetChildren()[0]->GetHottipID(), 2);
        EXPECT_EQ(byCaption->GetChildren()[1]->GetCaption(), "t02");
    }
}

// The wide seed guards the build of a component of many children: the
// loader must find it as a document, or the fuzzer builds nothing of it.
TEST_F(DocumentSeedsTest, TheWideSeedIsADocumentWhoseComponentIsBuiltWhole) {
    GUI::Loader loader;
    ASSERT_TRUE(LoadSeed(loader, "regress-a-component-of-25000-children"));
    std::unique_ptr<CComponent> byCaption(loader.CreateByCaption("wide"));
    std::unique_ptr<CComponent> byID(loader.CreateByID(1));
    ASSERT_NE(byCaption, nullptr);
    ASSERT_NE(byID, nullptr);
    EXPECT_EQ(byCaption->GetChildren().size(), 25000u);
    EXPECT_EQ(byID->GetChildren().size(), 25000u);
}

// The seeds of many keys guard what the loader holds of a document's
// captions: each child of the first follows a key of its own, and each
// caption of the second holds more keys than a caption expands. Built
// whole, they are forgotten whole.
TEST_F(DocumentSeedsTest, TheSeedsOfManyKeysAreFollowedAndForgottenWhole) {
    struct Seed {
        const char* name;
        size_t children;
        size_t keys;
    };
    const Seed seeds[] = {
        {"regress-20000-children-of-distinct-placeholders", 20000, 20000},
        {"regress-34-captions-of-1100-placeholders", 34, GUI::Loader::kMaxSubstitutions + 1},
    };
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        GUI::Loader loader;
        ASSERT_TRUE(LoadSeed(loader, seed.name));
        std::unique_ptr<CComponent> wide(loader.CreateByCaption("wide"));
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->GetChildren().size(), seed.children);
        EXPECT_EQ(GUI::test::Holdings(loader).captionKeys, seed.keys);
        wide.reset();
        EXPECT_EQ(GUI::test::Holdings(loader).captionKeys, 0u);
        EXPECT_EQ(GUI::test::Holdings(loader).watched, 0u);
    }
}

} // namespace
} // namespace quarnel::test
