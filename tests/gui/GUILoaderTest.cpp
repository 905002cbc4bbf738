/*
 * Drives GUI::Loader against a real manager, registry and text table. A test loads a theme or
 * file, builds component trees from its documents, attaches them to the manager, then changes
 * registry keys and reads the captions, colours and hottips that result. Much of it concerns
 * lifetime: components, hottips, registries or the loader itself go away in different orders, and
 * the loader's holdings are counted afterwards. Deletion through the manager is completed by its
 * Update, so tests call that before they count what is left.
 */
#include "DocumentFixture.h"
#include "foundation/MemoryStream.h"
#include "gui/test/Seams.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <numeric>

namespace quarnel::test {
namespace {

using ::testing::_;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Lines = std::vector<std::string>;
using XMLElement = VQ::Strings::XMLElement;

// A theme whose documents are read from the text.
XMLElement ThemeOf(const std::string& text) {
    // The document is local, so the element is returned by value. A text that does not parse is
    // recorded as a failure but does not stop the test, and a document with no element gives an
    // empty one.
    VQ::Strings::XML document;
    EXPECT_TRUE(document.ParseText(text.c_str(), static_cast<uint32_t>(text.size())));
    return document.FirstElement() != nullptr ? *document.FirstElement() : XMLElement();
}

// What the loader holds, by name, so that a failure says which.
std::map<std::string, size_t> Held(const GUI::Loader& loader) {
    // This is a snapshot, so it has to be taken again after each change. A misspelt name used with
    // operator[] on the result would read as 0, because std::map inserts what it does not find.
    const GUI::test::LoaderHoldings held = GUI::test::Holdings(loader);
    return {{"textIdKeys", held.textIdKeys},
            {"captionKeys", held.captionKeys},
            {"captionBytes", held.captionBytes},
            {"pendingLists", held.pendingLists},
            {"pendingEntries", held.pendingEntries},
            {"hottips", held.hottips},
            {"watched", held.watched}};
}

std::string Numbered(const char* prefix, size_t number) {
    return std::string(prefix).append(std::to_string(number));
}

// A component that runs its action, once, when its caption is next set.
class ActingComponent : public CGUIComponent {
public:
    using CGUIComponent::CGUIComponent;
    using CGUIComponent::SetCaption;
    // The base call comes first, so the action already sees the new caption.
    void SetCaption(const std::string& text) override {
        CGUIComponent::SetCaption(text);
        if (act) {
            // The action may destroy this component or set its caption again. It is therefore
            // moved to a local and the member cleared before the call, and no member is touched
            // after it.
            const std::function<void()> once = std::move(act);
            act = nullptr;
            once();
        }
    }

    // Left empty, the component behaves as a plain one. Tests set it after giving the first
    // caption, which would otherwise use it up.
    std::function<void()> act;
};

class GUILoaderTest : public DocumentTest {
protected:
    // Unless a test changes them, "[A]" therefore shows "1" and "[B]" shows "2".
    GUILoaderTest() { m_Registry.SetString("A", "1"), m_Registry.SetString("B", "2"); }

    // A top-level component whose caption went through the placeholders.
    ProbeComponent* Captioned(const std::string& text) {
        ProbeComponent* component = Add(0, 0, 10, 10, 1);
        m_Loader.SetComponentText(component, text, true);
        return component;
    }

    void LoadTheme(const std::string& text) {
        // The element dies when this function returns, so documents built later can come only from
        // what Load kept.
        const XMLElement theme = ThemeOf(text);
        m_Loader.Load(&theme, &m_Texts, &m_Registry);
    }

    // As a member of the derived fixture it is destroyed before the inherited registry and text
    // table it was loaded with.
    GUI::Loader m_Loader;
};

TEST_F(GUILoaderTest, PlaceholdersShowTheRegistryAndFollowIt) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    m_Registry.SetString("FX.Volume", "80");
    ProbeComponent* volume = Captioned("Vol [FX.Volume]%");
    EXPECT_EQ(volume->GetCaption(), "Vol 80%");
    m_Registry.SetString("FX.Volume", "60");
    EXPECT_EQ(volume->GetCaption(), "Vol 60%");

    // A key runs from a "[" to the first "]" after it. In "[[A]]" the key is thus "[A", which is
    // not set and expands to nothing, leaving the last "]". A bracket that is not closed stays as
    // text, as in "x[y".
    const std::pair<const char*, const char*> cases[] = {
        {"[A][B]", "12"}, {"x[y", "x[y"}, {"[A]x]", "1x]"}, {"[[A]]", "]"}, {"[Missing]!", "!"}};
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Captioned(text)->GetCaption(), shown);
    }
}

// Each key keeps the caption as it was given, so a change of either key
// shows the other's current value too.
TEST_F(GUILoaderTest, EveryKeyOfACaptionFollowsItsOwnChanges) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    ProbeComponent* both = Captioned("[A][B]");
    m_Registry.SetString("A", "5");
    EXPECT_EQ(both->GetCaption(), "52");
    m_Registry.SetString("B", "7");
    EXPECT_EQ(both->GetCaption(), "57");
}

// Each key's entry names the component, which keeps the caption once: a
// caption of many keys is held at its own size and every key still
// expands it afresh.
TEST_F(GUILoaderTest, ACaptionOfManyKeysIsKeptOnceAndFollowsEachOfThem) {
    // Every key takes one substitution, so this number has to stay within
    // GUI::Loader::kMaxSubstitutions or the expansion would stop early.
    constexpr size_t kKeys = 600;
    std::vector<std::string> values;
    std::string caption;
    for (size_t key = 0; key < kKeys; ++key) {
        values.push_back(Numbered("v", key));
        m_Registry.SetString(Numbered("p", key), values.back());
        caption.append("[").append(Numbered("p", key)).append("] ");
    }
    // Captures the values by reference, so each call gives the caption expected after the latest
    // change.
    const auto shown = [&values] {
        std::string text;
        for (const std::string& value : values) {
            text.append(value).append(" ");
        }
        return text;
    };
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    ProbeComponent* component = Captioned(caption);
    EXPECT_EQ(component->GetCaption(), shown());
    // The bytes held equal one copy of the caption, not one for each of the 600 keys.
    EXPECT_EQ(Held(m_Loader)["captionBytes"], caption.size());
    EXPECT_EQ(Held(m_Loader)["captionKeys"], kKeys);
    // The first, middle and last keys are 0, 300 and 599. Comparing the whole caption also shows
    // that the other values were expanded again unharmed.
    for (const size_t key : {size_t{0}, kKeys / 2, kKeys - 1}) {
        SCOPED_TRACE(key);
        values[key] = Numbered("new", key);
        m_Registry.SetString(Numbered("p", key), values[key]);
        EXPECT_EQ(component->GetCaption(), shown());
    }
}

// A caption given again with keys follows those alone; an expanded one, as
// a language change gives it, leaves what the component follows.
TEST_F(GUILoaderTest, ACaptionGivenAgainFollowsItsNewKeysAndALanguageChangeKeepsThem) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    ProbeComponent* retold = Captioned("[A]");
    m_Loader.SetComponentText(retold, "x[B]", true);
    ProbeComponent* volume = Captioned("Vol [A]");
    // Setting this key makes the loader translate the components again, which hands over captions
    // already expanded. "Vol [A]" must survive that as the kept form, or the change of A below
    // would not show.
    m_Registry.SetString("GUI.Language", "1");
    EXPECT_EQ(volume->GetCaption(), "Vol 1");
    m_Registry.SetString("A", "5");
    EXPECT_EQ(retold->GetCaption(), "x2");
    EXPECT_EQ(volume->GetCaption(), "Vol 5");
    m_Registry.SetString("B", "7");
    EXPECT_EQ(retold->GetCaption(), "x7");
    // The 4 bytes of "x[B]" and the 7 of "Vol [A]" make 11; the 3 of the first "[A]" must be gone.
    EXPECT_EQ(Held(m_Loader)["captionBytes"], std::string("x[B]Vol [A]").size());
}

// The keys of the caption given before no longer reach the component; its
// new ones do.
TEST_F(GUILoaderTest, ACaptionGivenAgainIsNoLongerReachedByItsOldKeys) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    ActingComponent component(0);
    m_Loader.SetComponentText(&component, "[A] of [B]", true);
    m_Loader.SetComponentText(&component, "[B]", true);
    // Two keys were recorded for the first caption. Only B is left, as the second caption does not
    // use A.
    EXPECT_EQ(Held(m_Loader)["captionKeys"], 1u);
    bool told = false;
    // Set only now, so that the two captions given above do not trigger it.
    component.act = [&told] { told = true; };
    m_Registry.SetString("A", "5");
    EXPECT_FALSE(told);
    m_Registry.SetString("B", "7");
    EXPECT_TRUE(told);
    EXPECT_EQ(component.GetCaption(), "7");
}

// Whichever user of the key is updated first destroys the other, or gives
// it a caption of another key: the loader touches neither afterwards.
TEST_F(GUILoaderTest, AnUpdateThatDestroysOrRetellsAnotherUserOfTheKeyIsSafe) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    auto first = std::make_unique<ActingComponent>(0);
    auto second = std::make_unique<ActingComponent>(0);
    for (ActingComponent* component : {first.get(), second.get()}) {
        m_Loader.SetComponentText(component, "[A]", true);
    }
    // The order in which the loader updates the users of a key is left open, so each one is armed
    // against the other.
    first->act = [&second] { second.reset(); };
    second->act = [&first] { first.reset(); };
    m_Registry.SetString("A", "9");
    // The one updated first destroys the other, whose own action then never runs, so exactly one
    // is left whichever came first.
    ASSERT_EQ((first != nullptr) + (second != nullptr), 1);
    EXPECT_EQ((first != nullptr ? first : second)->GetCaption(), "9");

    auto third = std::make_unique<ActingComponent>(0);
    auto fourth = std::make_unique<ActingComponent>(0);
    for (ActingComponent* component : {third.get(), fourth.get()}) {
        m_Loader.SetComponentText(component, "[A]", true);
    }
    // Suppose third is updated first: it shows "8" and gives fourth "[B]". That sets fourth to "2"
    // and runs its action, which gives third "[B]" while the update for A is still under way. Both
    // end at "2", and the other order gives the same.
    third->act = [&] { m_Loader.SetComponentText(fourth.get(), "[B]", true); };
    fourth->act = [&] { m_Loader.SetComponentText(third.get(), "[B]", true); };
    m_Registry.SetString("A", "8");
    EXPECT_EQ(third->GetCaption(), "2");
    EXPECT_EQ(fourth->GetCaption(), "2");
    // B must now reach both, and the change of A after it must reach neither.
    m_Registry.SetString("B", "3");
    m_Registry.SetString("A", "4");
    EXPECT_EQ(third->GetCaption(), "3");
    EXPECT_EQ(fourth->GetCaption(), "3");
}

TEST_F(GUILoaderTest, ExpansionThatWouldNotEndStopsWithOneLine) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    const std::string big(40000, 'a');
    // In the first case the value holds its own key, so each substitution adds one "x" and leaves
    // "[A]" at the end: the limit's count of "x" plus 3 characters. In the second, one
    // substitution gives 40003 characters and another would pass 80000, so the expansion has to
    // stop on size long before it runs out of substitutions.
    const std::pair<std::string, size_t> cases[] = {
        {"x[A]", GUI::Loader::kMaxSubstitutions + 3},
        {big + "[A]", big.size() + 3},
    };
    for (const auto& [value, length] : cases) {
        SCOPED_TRACE(length);
        m_Registry.SetString("A", value);
        // Cleared after the key is set, because the component of the earlier round still follows A
        // and its own expansion may write a line at that change.
        m_Viewer.Clear();
        ProbeComponent* component = Captioned("[A]");
        EXPECT_EQ(component->GetCaption().size(), length);
        EXPECT_EQ(m_Viewer.Lines(), Lines{"GUI::Loader placeholder expansion stopped (A)\n"});
    }
}

TEST_F(GUILoaderTest, WithoutARegistryOrATablePlaceholdersStay) {
    // With no registry there is nothing to look the key up in, so the placeholder is shown as
    // written.
    m_Loader.Load(nullptr, &m_Texts, nullptr);
    EXPECT_EQ(Captioned("[A]")->GetCaption(), "[A]");
    GUI::Loader tableless;
    tableless.Load(nullptr, nullptr, &m_Registry);
    ProbeComponent* component = Add(0, 0, 5, 5, 2);
    component->SetCaption("[A]");
    // The flag asks for text 2 from the table. With no table, neither translation call may replace
    // the caption, and GetText answers with a message instead of a text.
    component->ModifyFlags(CComponent::kCaptionIsTextId, 0);
    tableless.TranslateTree(component);
    tableless.TranslateAll(Manager());
    EXPECT_EQ(component->GetCaption(), "[A]");
    EXPECT_EQ(tableless.GetText(1), "GUILoader: No Table set");
}

TEST_F(GUILoaderTest, TheLanguageKeyRetranslatesTheTreesNotBeingDeleted) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    ProbeComponent* kept = Add(0, 0, 5, 5, 2);
    ProbeComponent* child = new ProbeComponent(0, 0, 5, 5, 3);
    kept->AddChild(child);
    ProbeComponent* leaving = Add(0, 0, 5, 5, 4);
    for (CComponent* component : {static_cast<CComponent*>(kept), static_cast<CComponent*>(child),
                                  static_cast<CComponent*>(leaving)}) {
        // From here on the captions come from the table by component ID. The fixture's texts read
        // "t", then the table key, then the ID: "t02" is text 2 under key 0 and "t12" is text 2
        // under key 1.
        component->ModifyFlags(CComponent::kCaptionIsTextId, 0);
    }
    m_Loader.TranslateAll(Manager());
    EXPECT_EQ(kept->GetCaption(), "t02");
    EXPECT_EQ(child->GetCaption(), "t03");
    // The deletion is completed only by the manager's Update, which is not called here, so the
    // pointer can still be read below. The component keeps "t04" because a tree on its way out is
    // passed over.
    Manager().DeleteComponent(leaving);
    m_Registry.SetString("GUI.Language", "1");
    EXPECT_EQ(m_Texts.CurrentKey(), 1u);
    EXPECT_EQ(kept->GetCaption(), "t12");
    EXPECT_EQ(child->GetCaption(), "t13");
    EXPECT_EQ(leaving->GetCaption(), "t04");
    EXPECT_EQ(m_Loader.GetText(1), "t11");
}

TEST_F(GUILoaderTest, ATextIdCaptionFollowsItsPlaceholders) {
    // The table text itself holds a placeholder, so two lookups follow each other: ID 2 gives
    // "Lives [A]", and A gives "Lives 1".
    m_Texts.SetEntry(2, "Lives [A]");
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    ProbeComponent* component = Add(0, 0, 5, 5, 2);
    component->ModifyFlags(CComponent::kCaptionIsTextId, 0);
    m_Loader.TranslateTree(component);
    EXPECT_EQ(component->GetCaption(), "Lives 1");
    m_Registry.SetString("A", "3");
    EXPECT_EQ(component->GetCaption(), "Lives 3");
}

TEST_F(GUILoaderTest, ColoursComeFromTheSchemeWhereAComponentHasNone) {
    LoadTheme(R"(<Theme Color.WINDOW="FF010203" Color.NC_AREA="80FFFFFF"/>)");
    // The attribute names map to colour indices: WINDOW is read back at 5 and NC_AREA at 30.
    EXPECT_EQ(m_Loader.GetColor(5), 0xFF010203u);
    EXPECT_EQ(m_Loader.GetColor(30), 0x80FFFFFFu);
    CGUIComponent component(0);
    for (uint32_t index = 0; index < CComponent::kColorCount; ++index) {
        // With true as the last argument the component counts as having no colour of its own at
        // that index; false, as for index 15 below, makes the colour its own.
        component.SetColor(index, 0, true);
    }
    component.SetColor(15, 0xFF123456u, false);
    m_Loader.ApplyColors(&component);
    for (uint32_t index = 0; index < CComponent::kColorCount; ++index) {
        SCOPED_TRACE(index);
        // The component's own colour wins, then the scheme's, and the manager's fills each index
        // that neither of them sets.
        const uint32_t expected = index == 5    ? 0xFF010203u
                                  : index == 30 ? 0x80FFFFFFu
                                  : index == 15 ? 0xFF123456u
                                                : Manager().GetColor(index);
        EXPECT_EQ(component.GetColor(index), expected);
    }
    // A colour filled in from the scheme does not become the component's own.
    EXPECT_FALSE(component.HasCustomColor(5));

    // Without a theme the loader falls back to the manager's colour at every index.
    GUI::Loader plain;
    plain.Load(nullptr, nullptr, nullptr);
    for (uint32_t index = 0; index < CComponent::kColorCount; ++index) {
        EXPECT_EQ(plain.GetColor(index), Manager().GetColor(index)) << index;
    }
}

// Both document forms, by caption and by ID; no hook stays behind.
TEST_F(GUILoaderTest, DocumentsAreFoundInEitherForm) {
    struct Case {
        const char* theme;
        const char* caption;
        int32_t id;
    };
    // X tells the elements apart: the one to be found has 7. In the first theme the Panel has the
    // same caption and ID and comes earlier, but inside a GUIDocument only Component elements
    // count. In the others the theme's children are themselves the documents, named by Name; " 5"
    // is read as 5, and an element with no ID is found as 0.
    const Case cases[] = {
        {R"(<Theme><Other Name="x"/><Group><GUIDocument>
              <Panel Caption="menu" ID="5" Class="GUI.Component" X="1"/>
              <Component Caption="menu" ID="5" Class="GUI.Component" X="7"/>
            </GUIDocument></Group><GUIDocument/></Theme>)",
         "menu", 5},
        {R"(<Theme><A Name="other" ID="4" Class="GUI.Component"/>
              <B Name="menu" ID=" 5" Class="GUI.Component" X="7"/></Theme>)",
         "menu", 5},
        {R"(<Theme><A Name="menu" Class="GUI.Component" X="7"/></Theme>)", "menu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        LoadTheme(c.theme);
        // These trees are never attached to the manager, so the test owns and deletes them.
        std::unique_ptr<CComponent> byCaption(m_Loader.CreateByCaption(c.caption));
        std::unique_ptr<CComponent> byID(m_Loader.CreateByID(c.id));
        ASSERT_NE(byCaption, nullptr);
        ASSERT_NE(byID, nullptr);
        EXPECT_EQ(byCaption->GetPosition().x, 7);
        EXPECT_EQ(byID->GetPosition().x, 7);
        EXPECT_EQ(m_Loader.CreateByCaption("none"), nullptr);
        EXPECT_EQ(m_Loader.CreateByID(99), nullptr);
        // Holds after lookups that found nothing as well as after those that built a tree.
        EXPECT_EQ(Manager().CreationHookCount(), 0u);
    }
}

TEST_F(GUILoaderTest, AnElementWithoutAClassBuildsNothingAndSaysWhere) {
    LoadTheme("<Theme><Menu Name=\"menu\" Class=\"GUI.Component\">\r\n"
              "  <Item Class=\"GUI.Component\"/>\r\n"
              "  <Item Caption=\"x\"/><Item Class=\"\"/>\r\n"
              "</Menu><Bare Name=\"bare\"/></Theme>");
    m_Viewer.Clear();
    std::unique_ptr<CComponent> menu(m_Loader.CreateByCaption("menu"));
    ASSERT_NE(menu, nullptr);
    // Only the items without a class are dropped; their sibling is still built.
    EXPECT_EQ(menu->GetChildren().size(), 1u);
    EXPECT_EQ(m_Loader.CreateByCaption("bare"), nullptr);
    EXPECT_EQ(m_Viewer.Lines(), (Lines{"GUILoader: element <Item> at line 3 has no Class\n",
                                       "GUILoader: element <Item> at line 3 has no Class\n",
                                       "GUILoader: element <Bare> at line 4 has no Class\n"}));
}

TEST_F(GUILoaderTest, ABuiltTreeIsTranslatedAndColouredWhenAttached) {
    LoadTheme(R"(<Theme Color.WINDOW="FF010203"><Menu Name="menu" Class="GUI.Component">
                   <Item Class="GUI.Component" ID="2" Flags="4096"/>
                   <Item Class="GUI.Component" Caption="[A]" Color.Window="FF000001"/>
                 </Menu></Theme>)");
    CComponent* menu = m_Loader.CreateByCaption("menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetChildren().size(), 2u);
    CComponent* text = menu->GetChildren()[0];
    CComponent* placeholder = menu->GetChildren()[1];
    // Texts are in place as soon as the tree is built, while the scheme's colours wait for the
    // attach.
    EXPECT_EQ(text->GetCaption(), "t02");
    EXPECT_EQ(placeholder->GetCaption(), "1");
    EXPECT_NE(text->GetColor(5), 0xFF010203u);
    // Attaching the root is enough: the children are coloured with it, and the item that brought
    // its own Color.Window keeps that.
    Manager().AddChild(menu);
    EXPECT_EQ(menu->GetColor(5), 0xFF010203u);
    EXPECT_EQ(text->GetColor(5), 0xFF010203u);
    EXPECT_EQ(placeholder->GetColor(5), 0xFF000001u);
    m_Registry.SetString("A", "9");
    EXPECT_EQ(placeholder->GetCaption(), "9");
}

TEST_F(GUILoaderTest, AHottipIsLinkedAtAttachAndDiesWithItsComponent) {
    Manager().Register("Hottip", &TestHottip::Make, true);
    LoadTheme(R"(<Theme><Menu Name="menu" Class="GUI.Component">
                   <Item Class="GUI.Component" HottipID="3"/>
                   <Item Class="GUI.Component" HottipID="-1"/>
                   <Item Class="GUI.Component"/>
                 </Menu></Theme>)");
    CComponent* menu = m_Loader.CreateByCaption("menu");
    ASSERT_NE(menu, nullptr);
    CComponent* item = menu->GetChildren()[0];
    // Building the tree only records the wish for a hottip; the hottip itself is made at the
    // attach.
    EXPECT_EQ(TestHottip::s_Alive, 0);
    Manager().AddChild(menu);
    // Just the first item gets one: a HottipID of -1 counts the same as none.
    ASSERT_EQ(TestHottip::s_Alive, 1);
    // The hottip becomes a child of the manager next to the menu, not a child of its item. It
    // takes its caption from the text table, text 3 here.
    ASSERT_EQ(Manager().GetChildren().size(), 2u);
    auto* tip = dynamic_cast<TestHottip*>(Manager().GetChildren()[1]);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->m_pTarget, item);
    EXPECT_EQ(tip->GetCaption(), "t03");
    Manager().DeleteComponent(menu);
    // Deleting the menu takes the item with it, and the item's hottip, although a sibling of the
    // menu, has to go in the same Update.
    Manager().Update(0.0f);
    EXPECT_EQ(TestHottip::s_Alive, 0);
    EXPECT_TRUE(Manager().GetChildren().empty());
}

TEST_F(GUILoaderTest, AHottipClassWithoutTheLinkIsDeletedWithALine) {
    // This class makes a hottip that cannot be given a target component.
    Manager().Register("Hottip", &MakePlainHottip, true);
    LoadTheme(R"(<Theme><Item Name="item" Class="GUI.Component" HottipID="3"/></Theme>)");
    CComponent* item = m_Loader.CreateByCaption("item");
    ASSERT_NE(item, nullptr);
    Manager().AddChild(item);
    // Only the item is left, so the hottip that was made did not stay with the manager.
    EXPECT_EQ(Manager().GetChildren().size(), 1u);
    EXPECT_EQ(m_Viewer.Lines(), Lines{"GUI::Loader Hottip class cannot be linked\n"});
}

// The next Load frees the document elements the pending entries came from.
TEST_F(GUILoaderTest, ASecondLoadBeforeTheAttachKeepsTheHottip) {
    Manager().Register("Hottip", &TestHottip::Make, true);
    LoadTheme(R"(<Theme><Item Name="item" Class="GUI.Component" HottipID="2"/></Theme>)");
    CComponent* item = m_Loader.CreateByCaption("item");
    // The item is built but not attached, so its hottip is still pending here. Its ID, 2, must
    // reach the attach without the first theme's elements.
    LoadTheme(R"(<Theme><Other Name="other" Class="GUI.Component"/></Theme>)");
    Manager().AddChild(item);
    ASSERT_EQ(Manager().GetChildren().size(), 2u);
    EXPECT_EQ(Manager().GetChildren()[1]->GetCaption(), "t02");
}

// Whatever destroys a recorded component, a later key change or attach
// touches nothing freed (the sanitiser build shows it).
TEST_F(GUILoaderTest, DestroyedComponentsLeaveNoBookkeeping) {
    Manager().Register("Hottip", &TestHottip::Make, true);
    LoadTheme(R"(<Theme><Item Name="item" Class="GUI.Component" Caption="[A]" HottipID="1">
                   <Kid Class="GUI.Component" Caption="[B]"/></Item></Theme>)");
    // Deleted through the manager.
    ProbeComponent* deleted = Captioned("[A]");
    Manager().DeleteComponent(deleted);
    Manager().Update(0.0f);
    // A tree that was never attached.
    delete m_Loader.CreateByCaption("item");
    // Children removed at once.
    CComponent* parent = m_Loader.CreateByCaption("item");
    Manager().AddChild(parent);
    parent->RemoveAllChildren();
    // The whole tree through its parent's deletion.
    Manager().DeleteComponent(parent);
    Manager().Update(0.0f);
    // A was shown by the single component and by each item, B by each kid. An entry left behind by
    // one of the ways above would be reached by these two changes.
    m_Registry.SetString("A", "3");
    m_Registry.SetString("B", "4");
    EXPECT_EQ(TestHottip::s_Alive, 0);
    EXPECT_TRUE(Manager().GetChildren().empty());
}

class WideDocumentTest : public GUILoaderTest {
protected:
    // Divisible by both 3 and 5, so the shares are whole: 60 children take their text by ID, 240
    // show a key of their own and 100 have a hottip.
    static constexpr size_t kChildren = 300;

    // A document, "wide", of items that each show a key of their own,
    // "k<i>" (its value "v<i>"), but every fifth, whose text ID's text shows
    // "A"; every third has a hottip.
    WideDocumentTest() {
        Manager().Register("Hottip", &TestHottip::Make, true);
        // Child 0, for example, has the caption "[k0]" in the document but shows "Level 1", since
        // its text ID takes precedence.
        m_Texts.SetEntry(4, "Level [A]");
        std::string theme = R"(<Theme><Wide Name="wide" Class="GUI.Component">)";
        for (size_t i = 0; i < kChildren; ++i) {
            m_Registry.SetString(Numbered("k", i), Numbered("v", i));
            theme.append(R"(<Item Class="GUI.Component" Caption="[)")
                .append(Numbered("k", i))
                .append(R"(]")")
                .append(TextId(i) ? R"( ID="4" Flags="4096")" : "")
                .append(i % 3 == 0 ? R"( HottipID="1")" : "")
                .append("/>");
        }
        LoadTheme(theme + "</Wide></Theme>");
    }

    static bool TextId(size_t child) { return child % 5 == 0; }
    // Repeats the condition under which the constructor writes HottipID, so the two have to change
    // together.
    static bool HasHottip(size_t child) { return child % 3 == 0; }
    static std::string Shown(size_t child) {
        // Assumes A is "1" and each "k<i>" still has its first value. Tests that change them put
        // them back before they compare again.
        return TextId(child) ? "Level 1" : Numbered("v", child);
    }

    // Every child shows what its key or text says.
    static void ExpectShown(const CComponent& wide, const std::vector<size_t>& children) {
        // The list gives the original numbers of the children still there, in order. An ASSERT in
        // a helper ends only the helper, so the calling test goes on after a failure here.
        ASSERT_EQ(wide.GetChildren().size(), children.size());
        for (size_t at = 0; at < children.size(); ++at) {
            EXPECT_EQ(wide.GetChildren()[at]->GetCaption(), Shown(children[at])) << at;
        }
    }
};

// However the component goes, the loader then holds nothing of it or of
// its children, and a change of any of their keys touches none of them.
TEST_F(WideDocumentTest, ADestroyedComponentOfManyKeysLeavesNothingBehind) {
    // Each function takes over the tree and has to leave nothing of it once the manager is
    // updated.
    const std::pair<const char*, std::function<void(CComponent*)>> ways[] = {
        {"attached, then deleted through the manager",
         [](CComponent* wide) {
             Manager().AddChild(wide);
             Manager().DeleteComponent(wide);
         }},
        {"deleted before it was attached", [](CComponent* wide) { delete wide; }},
        {"attached, its children removed at once",
         [](CComponent* wide) {
             Manager().AddChild(wide);
             wide->RemoveAllChildren();
             Manager().DeleteComponent(wide);
         }},
        {"attached, each child taken out and deleted",
         [](CComponent* wide) {
             Manager().AddChild(wide);
             // Goes through a copy of the list, as RemoveChild changes the one the component
             // holds.
             for (CComponent* child : std::vector<CComponent*>(wide->GetChildren())) {
                 wide->RemoveChild(child);
                 // A child taken out belongs to the caller, so it is deleted here and not by the
                 // manager.
                 delete child;
             }
             Manager().DeleteComponent(wide);
         }},
    };
    std::vector<size_t> all(kChildren);
    std::iota(all.begin(), all.end(), 0);
    for (const auto& [way, destroy] : ways) {
        SCOPED_TRACE(way);
        CComponent* wide = m_Loader.CreateByCaption("wide");
        ASSERT_NE(wide, nullptr);
        ExpectShown(*wide, all);
        // That is 300 - 60 = 240: the children shown by text ID are not counted among the caption
        // keys.
        EXPECT_EQ(Held(m_Loader)["captionKeys"], kChildren - kChildren / 5);
        destroy(wide);
        // Completes the deletions that went through the manager; without it some components would
        // still be held.
        Manager().Update(0.0f);
        EXPECT_THAT(Held(m_Loader), Each(Pair(_, 0u)));
        EXPECT_EQ(TestHottip::s_Alive, 0);
        // k7 belonged to a child with a key of its own and A to those shown by text ID, so both
        // kinds of entry are tried. The last two pairs restore the values for the next way.
        for (const auto& [key, value] :
             {std::pair{"k7", "x"}, {"A", "y"}, {"k7", "v7"}, {"A", "1"}}) {
            m_Registry.SetString(key, value);
        }
        EXPECT_TRUE(Manager().GetChildren().empty());
    }
}

// The children destroyed before the attach get no hottip and follow no key;
// the others still do.
TEST_F(WideDocumentTest, OnlyTheChildrenDestroyedAreForgotten) {
    CComponent* wide = m_Loader.CreateByCaption("wide");
    ASSERT_NE(wide, nullptr);
    const size_t entries = Held(m_Loader)["pendingEntries"];
    std::vector<size_t> kept;
    size_t tips = 0;
    for (size_t child = 0; child < kChildren; ++child) {
        // The kept children have moved up to the front, so the next one to look at sits right
        // behind them. After child 0 is kept and child 1 removed, child 2 is at index 1.
        CComponent* component = wide->GetChildren()[kept.size()];
        if (child % 2 == 0) {
            kept.push_back(child);
            // Counts the even children that are multiples of 3, so every sixth one: 50 of the 300.
            tips += HasHottip(child) ? 1 : 0;
            continue;
        }
        wide->RemoveChild(component);
        delete component;
    }
    // Each of the 150 children destroyed takes exactly one pending entry with it.
    EXPECT_EQ(Held(m_Loader)["pendingEntries"], entries - (kChildren - kept.size()));
    // Of the 150 even children, the 30 multiples of 10 are shown by text ID, which leaves 120
    // keys.
    EXPECT_EQ(Held(m_Loader)["captionKeys"],
              std::count_if(kept.begin(), kept.end(), [](size_t child) { return !TextId(child); }));
    Manager().AddChild(wide);
    EXPECT_EQ(TestHottip::s_Alive, static_cast<int>(tips));
    // The child that showed k1 is gone. k2 belongs to the second child left, and A to the first,
    // which is child 0.
    m_Registry.SetString("k1", "gone");
    m_Registry.SetString("k2", "x");
    m_Registry.SetString("A", "2");
    EXPECT_EQ(wide->GetChildren()[1]->GetCaption(), "x");
    EXPECT_EQ(wide->GetChildren()[0]->GetCaption(), "Level 2");
    // Puts the values back to what Shown expects.
    m_Registry.SetString("k2", "v2");
    m_Registry.SetString("A", "1");
    ExpectShown(*wide, kept);
}

// What the loader looks at to forget destroyed components is what they
// used: ten times the children, each showing a key of its own, take at
// most ten times the steps, not ten times as many for every child.
TEST_F(GUILoaderTest, ForgettingAComponentLooksAtWhatItUsedAlone) {
    std::vector<size_t> steps;
    // The second size is ten times the first, which is where the factor in the last check comes
    // from.
    for (const size_t children : {size_t{200}, size_t{2000}}) {
        SCOPED_TRACE(children);
        std::string theme = R"(<Theme><Wide Name="wide" Class="GUI.Component">)";
        for (size_t child = 0; child < children; ++child) {
            m_Registry.SetString(Numbered("k", child), "v");
            theme.append(R"(<Item Class="GUI.Component" Caption="[)")
                .append(Numbered("k", child))
                .append(R"(]"/>)");
        }
        LoadTheme(theme + "</Wide></Theme>");
        CComponent* wide = m_Loader.CreateByCaption("wide");
        ASSERT_NE(wide, nullptr);
        ASSERT_EQ(Held(m_Loader)["captionKeys"], children);
        // The visit count runs on through the loader's life, so only the difference belongs to the
        // deletion.
        const size_t before = GUI::test::MapVisits(m_Loader);
        delete wide;
        steps.push_back(GUI::test::MapVisits(m_Loader) - before);
        EXPECT_THAT(Held(m_Loader), Each(Pair(_, 0u)));
    }
    // A count of 0 would mean that nothing was measured, and the comparison below would then hold
    // without showing anything.
    EXPECT_GT(steps[0], 0u);
    // Were every child to search through the entries of all the others, ten times the children
    // would take about a hundred times the steps.
    EXPECT_LE(steps[1], 10 * steps[0]);
}

// Every registered control, hidden and disabled, still reports its
// deletion, so the loader forgets it.
TEST_F(GUILoaderTest, HiddenDisabledControlsReportTheirDeletion) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    for (const char* name : {"Button", "Checkbox", "Combobox", "GUI.Component", "Dialog", "Edit",
                             "Label", "ListBox", "Screen", "Scrollbar", "Slider"}) {
        SCOPED_TRACE(name);
        auto* control = dynamic_cast<CComponent*>(Manager().Create(name));
        ASSERT_NE(control, nullptr);
        Manager().AddChild(control);
        // Gives the loader an entry for the control, which it can drop only if it learns of the
        // deletion.
        m_Loader.SetComponentText(control, "[A]", true);
        control->SetVisible(false);
        control->Enable(false);
        // Drops the events raised while the control was set up, so that only those of its deletion
        // are looked at.
        m_Output.events.clear();
        Manager().DeleteComponent(control);
        Manager().Update(0.0f);
        const auto destroyed = m_Output.OfType(OE_DESTROYED);
        // Counted by address, since other components may be destroyed in the same Update. The
        // control is gone by now, so its pointer is only compared and never followed.
        EXPECT_EQ(
            std::count_if(destroyed.begin(), destroyed.end(),
                          [control](const COutputEvent& e) { return e.component == control; }),
            1);
        // Each name is a new value, so every round is a real change of the key, and it would reach
        // the control just deleted if the loader still held it.
        m_Registry.SetString("A", name);
    }
}

TEST_F(GUILoaderTest, ALoaderDestroyedFirstLeavesNoHandlerBehind) {
    auto loader = std::make_unique<GUI::Loader>();
    const XMLElement theme =
        ThemeOf(R"(<Theme><Item Name="item" Class="GUI.Component" Caption="[A]"/></Theme>)");
    loader->Load(&theme, &m_Texts, &m_Registry);
    CComponent* item = loader->CreateByCaption("item");
    CComponent* translated = Add(0, 0, 5, 5, 1);
    loader->SetComponentText(translated, "[B]", true);
    // At this point the item is built but not attached and the other component is attached, and
    // both captions follow a key.
    loader.reset();
    m_Registry.SetString("A", "5");
    m_Registry.SetString("B", "6");
    // With the loader gone the attach and the key changes must go by without effect, so both
    // captions stay as they were last expanded.
    Manager().AddChild(item);
    EXPECT_EQ(item->GetCaption(), "1");
    EXPECT_EQ(translated->GetCaption(), "2");
    Manager().DeleteChildren(false);
    // The item and the other component still report their end to the fixture's own listener.
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED).size(), 2u);
}

TEST_F(GUILoaderTest, LoadWithAnotherRegistryMovesTheListener) {
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
    ProbeComponent* component = Captioned("[A]");
    VQ::LocalRegistry other;
    other.SetString("A", "x");
    m_Loader.Load(nullptr, &m_Texts, &other);
    m_Registry.SetString("A", "7");
    // Neither the old registry's "7" nor the new one's "x" is shown: the first is no longer
    // listened to, and Load by itself does not expand captions again.
    EXPECT_EQ(component->GetCaption(), "1");
    other.SetString("A", "y");
    EXPECT_EQ(component->GetCaption(), "y");
    // The other registry is a local and dies before the loader, so the loader is moved back to the
    // fixture's registry first.
    m_Loader.Load(nullptr, &m_Texts, &m_Registry);
}

TEST_F(GUILoaderTest, LoadingAFileKeepsTheThemeAndAFailedOneLeavesNoDocuments) {
    LoadTheme(
        R"(<Theme Color.WINDOW="FF010203"><Item Name="item" Class="GUI.Component"/></Theme>)");
    const std::string file =
        R"(<GUIDocument><Component Caption="panel" Class="GUI.Component"/></GUIDocument>)";
    VQ::IO::MemoryStream good(file.data(), static_cast<uint32_t>(file.size()), 1);
    EXPECT_TRUE(m_Loader.LoadFile(good, &m_Texts, &m_Registry));
    // A file brings documents but no theme, so the colours and the theme's single child stay.
    EXPECT_EQ(m_Loader.GetColor(5), 0xFF010203u);
    EXPECT_EQ(m_Loader.GetTheme().ChildCount(), 1u);
    // The file's documents take the place of the theme's, so "item" can no longer be built
    // although the theme still holds it.
    EXPECT_EQ(m_Loader.CreateByCaption("item"), nullptr);
    std::unique_ptr<CComponent> panel(m_Loader.CreateByCaption("panel"));
    EXPECT_NE(panel, nullptr);
    const std::string cut = "<GUIDocument><Component";
    VQ::IO::MemoryStream bad(cut.data(), static_cast<uint32_t>(cut.size()), 1);
    EXPECT_FALSE(m_Loader.LoadXML(bad));
    // A failed load also drops the documents of the load before it, rather than leaving the old
    // ones in use.
    EXPECT_EQ(m_Loader.CreateByCaption("panel"), nullptr);
}

class HostileDocumentTest : public GUILoaderTest {
protected:
    // Loads the text as a file; whatever loaded is built, attached and
    // deleted. False loads must have said why.
    bool LoadAndBuild(const std::string& text) {
        m_Viewer.Clear();
        VQ::IO::MemoryStream stream(text.data(), static_cast<uint32_t>(text.size()), 1);
        const bool loaded = m_Loader.LoadFile(stream, &m_Texts, &m_Registry);
        if (!loaded) {
            EXPECT_FALSE(m_Viewer.Lines().empty());
        }
        // Both trees are built before the loop begins, so when the caption and the ID name the
        // same element, two copies of it exist side by side. After a failed load there is nothing
        // to build, and null is passed over.
        for (CComponent* built : {m_Loader.CreateByCaption("menu"), m_Loader.CreateByID(5)}) {
            if (built != nullptr) {
                Manager().AddChild(built);
                Manager().DeleteComponent(built);
            }
        }
        // Completes the deletions, so that no component of one text is left when the next is
        // loaded.
        Manager().Update(0.0f);
        return loaded;
    }
};

TEST_F(HostileDocumentTest, ADocumentCutAtEveryByteLoadsOrFails) {
    Manager().Register("Hottip", &TestHottip::Make, true);
    // The text brings together an entity, two placeholders, a hottip and an unknown class with a
    // child, so the cuts fall inside each of them.
    const std::string text = R"(<GUIDocument><Component Caption="menu" ID="5" Class="GUI.Component">
  <Component Class="GUI.Component" Caption="[A] &amp; [B]" HottipID="1"/>
  <Component Class="Nope"><Component Class="GUI.Component"/></Component>
</Component></GUIDocument>)";
    ASSERT_TRUE(LoadAndBuild(text));
    // Begins with the empty text and ends one byte short of the whole. The result is ignored, as a
    // cut may fall either way; LoadAndBuild still checks that a refusal was reported.
    for (size_t length = 0; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        LoadAndBuild(text.substr(0, length));
    }
    EXPECT_EQ(TestHottip::s_Alive, 0);
}

TEST_F(HostileDocumentTest, HugeAttributesAndDeepNestingAreHandled) {
    // Two megabytes, used once as a caption and once as Flags, where it is not a number; the
    // document must load all the same.
    const std::string huge(2 * 1024 * 1024, 'x');
    EXPECT_TRUE(LoadAndBuild(R"(<Menu Name="menu" Class="GUI.Component" Caption=")" + huge +
                             R"(" Flags=")" + huge + R"("/>)"));
    // Only the outermost element has a Name, so "menu" builds the whole chain from its top.
    const auto nested = [](size_t depth) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) {
            text += i == 0 ? R"(<C Name="menu" Class="GUI.Component">)"
                           : R"(<C Class="GUI.Component">)";
        }
        for (size_t i = 0; i < depth; ++i) {
            text += "</C>";
        }
        return text;
    };
    // The two depths sit on either side of the limit: 256 nested elements load and 257 are
    // refused.
    EXPECT_TRUE(LoadAndBuild(nested(256)));
    EXPECT_FALSE(LoadAndBuild(nested(257)));
}

} // namespace
} // namespace quarnel::test
