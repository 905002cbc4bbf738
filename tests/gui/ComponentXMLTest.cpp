/*
 * Reads components from XML elements, writes them back and builds whole trees by class name.
 * Parsing treats an element as the complete description: a missing number reads as 0 instead of
 * keeping the old value, while theme attributes are looked up through the asset loader service.
 * Creation goes from the Class attribute to a registered factory, then to the attributes, the
 * creation hooks and at last the children. Failures return null or leave a default and write to
 * the log, so many tests compare the exact log lines.
 */
#include "DocumentFixture.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIComboBox.h"
#include "gui/CGUIDialog.h"
#include "gui/CGUIEdit.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIListBox.h"
#include "gui/CGUIScreen.h"
#include "gui/CGUIScrollBar.h"
#include "gui/CGUISlider.h"
#include "gui/GUIClassRegistrar.h"

#include <gmock/gmock.h>

#include <memory>
#include <tuple>
#include <typeinfo>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;
using XMLElement = VQ::Strings::XMLElement;

class ComponentXMLTest : public DocumentTest {
protected:
    // A drawn component read from the element.
    std::unique_ptr<ProbeComponent> Parsed(XMLElement element) {
        // Starts with values that are not zero, so that an attribute reset to 0 can be told from
        // one the parser never touched. The same goes for the tab stop flag set below.
        auto component = std::make_unique<ProbeComponent>(3, 4, 50, 60, 9);
        component->ModifyFlags(CComponent::kTabStop, 0);
        component->ParseXML(&element);
        return component;
    }
};

// An element and what the component must hold after reading it. Edge, style, text alignment and
// hottip ID have no field here, because the loop expects 0 for them in each case.
struct ParseCase {
    const char* what;
    XMLElement element;
    Point position;
    int32_t width;
    int32_t height;
    int32_t id;
    uint32_t flags;
};

TEST_F(ComponentXMLTest, EveryAttributeIsReadWhetherPresentOrNot) {
    // W decides which pair of names is read, so next to W the Height of 30 is ignored and the
    // height is 0. X and Y accept a minus only as the first character, so " -5" gives 0, while W
    // passes over it and gives 5. IDs skip the blank, so " -7" stays -7; they stop at the x of
    // "0x10" and give 0, where Flags gives 16. An ID too large for 32 bits ends at INT32_MAX.
    const ParseCase cases[] = {
        {"position and caption only", Element({{"X", "5"}, {"Y", "6"}, {"Caption", "Hi"}}),
         Point(5, 6), 0, 0, 0, 0},
        {"W picks the pair", Element({{"W", "50"}, {"Height", "30"}}), Point(0, 0), 50, 0, 0, 0},
        {"Width and Height", Element({{"Width", "50"}, {"Height", "30"}}), Point(0, 0), 50, 30, 0,
         0},
        {"a leading minus counts", Element({{"X", "-5"}, {"Y", " -5"}}), Point(-5, 0), 0, 0, 0, 0},
        {"a later minus is passed over", Element({{"W", " -5"}, {"H", "7"}}), Point(0, 0), 5, 7, 0,
         0},
        {"flags read 0x, IDs do not", Element({{"Flags", "0x10"}, {"ID", "0x10"}}), Point(0, 0), 0,
         0, 0, 0x10},
        {"IDs read as typed numbers", Element({{"ID", " -7"}}), Point(0, 0), 0, 0, -7, 0},
        {"IDs saturate", Element({{"ID", "99999999999"}}), Point(0, 0), 0, 0, INT32_MAX, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto component = Parsed(c.element);
        EXPECT_EQ(component->GetPosition().x, c.position.x);
        EXPECT_EQ(component->GetPosition().y, c.position.y);
        EXPECT_EQ(component->GetWidth(), c.width);
        EXPECT_EQ(component->GetHeight(), c.height);
        EXPECT_EQ(component->GetID(), c.id);
        EXPECT_EQ(component->GetFlags(), c.flags);
        EXPECT_EQ(component->GetEdge(), 0u);
        EXPECT_EQ(component->GetStyle(), 0u);
        EXPECT_EQ(component->GetTextAlignment(), 0u);
        EXPECT_EQ(component->GetHottipID(), 0);
    }
    EXPECT_EQ(Parsed(Element({{"Caption", "Hi"}}))->GetCaption(), "Hi");
}

TEST_F(ComponentXMLTest, OnlyNoWordsSwitchAComponentOff) {
    // The default is on, so a word that is not recognised leaves the component on. That includes
    // "0", "off" and the empty string; letter case does not matter for "False" and "FALSE".
    const std::pair<const char*, bool> cases[] = {{"no", true},    {"n", true},   {"False", true},
                                                  {"FALSE", true}, {"0", false},  {"off", false},
                                                  {"", false},     {"yes", false}};
    for (const auto& [word, off] : cases) {
        SCOPED_TRACE(word);
        const auto component = Parsed(Element({{"Enabled", word}, {"Visible", word}}));
        EXPECT_EQ(component->IsEnabled(), !off);
        EXPECT_EQ(component->IsVisible(), !off);
    }
}

// The component is laid out once more after every attribute, so that a
// control sees its final style and edge.
TEST_F(ComponentXMLTest, TheSizeIsSetAgainAfterTheLastAttribute) {
    const auto component = Parsed(Element({{"W", "40"}, {"H", "30"}, {"Style", "2"}}));
    std::vector<int32_t> types = component->Types();
    EXPECT_EQ(types.back(), CE_SET_SIZE);
    // The size step, the edge's and the style's re-layout, and the last.
    EXPECT_EQ(std::count(types.begin(), types.end(), CE_SET_SIZE), 4);
}

// A document's flags never hand out the focus, a drag or a deletion mark,
// nor take them away.
TEST_F(ComponentXMLTest, FlagsLeaveTheRuntimeBitsAlone) {
    ProbeComponent* component = Add(0, 0, 10, 10, 1);
    // Gives the component a runtime bit that the parse below could wrongly wipe out, as the new
    // flags value replaces the ordinary bits.
    component->TakeFocus();
    ASSERT_TRUE(component->HasFocus());
    XMLElement element = Element({{"Flags", "64"}});
    component->ParseXML(&element);
    EXPECT_TRUE(component->HasFocus());
    EXPECT_FALSE(component->IsBeingDeleted());
    // A real deletion afterwards must still go through: Update destroys the component, and
    // OE_DESTROYED is reported exactly once.
    Manager().DeleteComponent(component);
    Manager().Update(0.0f);
    EXPECT_TRUE(Manager().GetChildren().empty());
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED).size(), 1u);
}

TEST_F(ComponentXMLTest, AColourAttributeBecomesTheComponentsOwn) {
    const auto component = Parsed(Element({{"Color.ButtonFace", "FF808080"}}));
    // The value is read as hexadecimal without a 0x prefix, and ButtonFace maps to colour 15. The
    // neighbouring index 14 is checked to show that no other slot was marked as custom.
    EXPECT_EQ(component->GetColor(15), 0xFF808080u);
    EXPECT_TRUE(component->HasCustomColor(15));
    EXPECT_FALSE(component->HasCustomColor(14));
    // Own colours are not written out, so they do not survive a write followed by a read.
    XMLElement saved("Component");
    component->SaveXML(&saved);
    for (const std::string& name : AttributeNames(saved)) {
        EXPECT_EQ(name.find("Color."), std::string::npos) << name;
    }
}

TEST_F(ComponentXMLTest, WritingGivesTheAttributesInOrderAndReadsBackEqual) {
    CGUIComponent component(1, 2, 30, 40, "c", 7);
    component.ModifyStyle(0x80000000u, 0);
    component.ModifyEdge(CComponent::kThin, 0);
    // The second argument is cleared before the first is set: all bits go, then kTabStop comes
    // back, so it is the one flag left to compare below.
    component.ModifyFlags(CComponent::kTabStop, ~0u);
    component.SetTextAlignment(5);
    component.SetHottipID(-1);
    XMLElement saved("Component");
    component.SaveXML(&saved);
    EXPECT_THAT(AttributeNames(saved),
                ElementsAre("ID", "HottipID", "Class", "X", "Y", "Width", "Height", "Caption",
                            "Edge", "Style", "Flags", "TextAlignment"));
    // Style is written as a signed decimal number, so the top bit turns 0x80000000 into
    // -2147483648. Reading has to bring back the same bits, which the check on back's style
    // confirms.
    EXPECT_EQ(saved.GetAttribute("Style"), "-2147483648");
    EXPECT_EQ(saved.GetAttribute("HottipID"), "-1");
    // An element without a Class gets this default when it is written.
    EXPECT_EQ(saved.GetAttribute("Class"), "Component");

    // Built with other values than the saved ones, so that the matches below can come from nothing
    // but the parse.
    CGUIComponent back(0);
    back.ParseXML(&saved);
    EXPECT_EQ(back.GetID(), 7);
    EXPECT_EQ(back.GetPosition().x, 1);
    EXPECT_EQ(back.GetPosition().y, 2);
    EXPECT_EQ(back.GetWidth(), 30);
    EXPECT_EQ(back.GetHeight(), 40);
    EXPECT_EQ(back.GetCaption(), "c");
    EXPECT_EQ(back.GetStyle(), 0x80000000u);
    EXPECT_EQ(back.GetEdge(), static_cast<uint32_t>(CComponent::kThin));
    EXPECT_EQ(back.GetFlags(), static_cast<uint32_t>(CComponent::kTabStop));
    EXPECT_EQ(back.GetTextAlignment(), 5u);
    EXPECT_EQ(back.GetHottipID(), -1);
}

TEST_F(ComponentXMLTest, WritingKeepsAClassAndThePlaceOfKnownAttributes) {
    CGUIComponent component(0, 0, 5, 5, "a<b", 1);
    // The element already has Caption before Class. Writing must replace the caption where it
    // stands and keep "Button" in place of the default "Component".
    XMLElement saved = Element({{"Caption", "old"}, {"Class", "Button"}});
    component.SaveXML(&saved);
    EXPECT_EQ(saved.GetAttribute("Class"), "Button");
    EXPECT_EQ(AttributeNames(saved).front(), "Caption");
    // The text is stored as it is and escaped when the element is turned into a string.
    EXPECT_NE(saved.ToString(0).find("Caption=\"a&lt;b\""), std::string::npos);
    // Defaults and short names are not written: an enabled component has no Enabled attribute, and
    // the width goes out as Width, never as W.
    EXPECT_FALSE(saved.HasAttribute("Enabled"));
    EXPECT_FALSE(saved.HasAttribute("W"));
}

TEST_F(ComponentXMLTest, ThemeAttributesReachTheComponent) {
    XMLElement element = Element({{"Font", "F"},
                                  {"Background", "frame"},
                                  {"CustomSection.Button", "knob"},
                                  {"CustomSection.RadioUnchecked", "frame"},
                                  {"CustomSection.ArrowUp", "knob"}});
    const auto component = Parsed(element);
    EXPECT_EQ(component->GetFont(), m_Fonts[0]);
    EXPECT_EQ(component->GetSection(CGUIComponent::kBackground).x, m_FrameSection.x);
    EXPECT_EQ(component->GetCustomSection(10).x, m_KnobSection.x);
    EXPECT_EQ(component->GetCustomSection(14).x, m_FrameSection.x);
    EXPECT_EQ(component->GetCustomSection(0).x, m_KnobSection.x);
    // Collects the key that each CE_CUSTOM_SECTION event carries in its value, in order of
    // arrival.
    std::vector<intptr_t> keys;
    for (const CComponentEvent& event : component->received) {
        if (event.type == CE_CUSTOM_SECTION) {
            keys.push_back(event.value);
        }
    }
    // The element lists Button, RadioUnchecked and ArrowUp, keys 10, 14 and 0, but the events come
    // as 10, 0, 14. The parser follows an order of its own and not that of the document.
    EXPECT_THAT(keys, ElementsAre(10, 0, 14));
    EXPECT_THAT(m_Viewer.Lines(), IsEmpty());
}

TEST_F(ComponentXMLTest, MissingThemeAssetsAreLoggedAndLeaveEmptyOrUnchangedValues) {
    XMLElement element =
        Element({{"Font", "hollow"}, {"Background", "nope"}, {"CustomSection.Button", "hollow"}});
    const auto component = Parsed(element);
    // A font that cannot be found leaves the default font in place, whereas a section that cannot
    // be found becomes an empty one of width 0.
    EXPECT_EQ(component->GetFont(), Manager().GetDefaultFont());
    EXPECT_EQ(component->GetSection(CGUIComponent::kBackground).width, 0);
    // The event is sent even for an empty section. It is also the last one, so custom sections are
    // applied after the closing size step.
    EXPECT_TRUE(component->received.back().type == CE_CUSTOM_SECTION);
    EXPECT_EQ(component->GetCustomSection(10).width, 0);
    // One line per missing asset, in the order font, background, custom section.
    EXPECT_EQ(m_Viewer.Lines(), (Lines{"CGUIComponent::ParseXML Font (hollow) not found\n",
                                       "CGUIComponent::Section Section (nope) not found\n",
                                       "CGUIComponent::Section Section (hollow) not found\n"}));
}

TEST_F(ComponentXMLTest, WithoutAnAssetLoaderThemeAttributesAreSkippedSilently) {
    // With the service gone the names cannot be looked up at all. That is not reported, unlike a
    // loader that is there but lacks the asset.
    VQ::GetEnvironment()->RemoveService("AssetLoader");
    const auto component = Parsed(Element({{"Font", "hollow"}, {"Background", "nope"}}));
    EXPECT_EQ(component->GetFont(), Manager().GetDefaultFont());
    EXPECT_THAT(m_Viewer.Lines(), IsEmpty());
    // Stands after the log check, so whatever this direct call might log is not part of the
    // silence tested above.
    EXPECT_EQ(CGUIComponent::Section(nullptr, "x").width, 0);
}

TEST_F(ComponentXMLTest, TheLoadedNotificationSetsTheDefaultFont) {
    // The result tells whether the notification was one the manager reacts to, not whether a font
    // was found: another name gives false, while the loaded one gives true even with a null sender
    // below.
    EXPECT_FALSE(Manager().OnNotify("AssetLoader.Other", &Assets()));
    // Makes sure the font is not already the default, or the check after the notification would
    // prove nothing.
    EXPECT_NE(Manager().GetDefaultFont(), m_Fonts[1]);
    EXPECT_TRUE(Manager().OnNotify("AssetLoader.AssetsLoaded", &Assets()));
    EXPECT_EQ(Manager().GetDefaultFont(), m_Fonts[1]);
    EXPECT_THAT(m_Viewer.Lines(), IsEmpty());
    // Without a sender there is nowhere to take a font from, so the one set before stays and a
    // single line is logged.
    EXPECT_TRUE(Manager().OnNotify("AssetLoader.AssetsLoaded", nullptr));
    EXPECT_EQ(Manager().GetDefaultFont(), m_Fonts[1]);
    EXPECT_EQ(m_Viewer.Lines(), Lines{"CAbstractComponentDisplayer No AssetLoader found\n"});
}

class GUIClassesTest : public DocumentTest {};

// Each factory's object, its size and the name it carries.
TEST_F(GUIClassesTest, EveryClassIsMadeByItsRegisteredName) {
    struct Case {
        const char* name;
        // Where the table uses typeid, the object must be exactly that class; dynamic_cast would
        // also accept a class derived from it.
        bool (*isClass)(const CComponent*);
        int32_t width;
        // The combo box keeps room for its drop button.
        int32_t height;
    };
    // The order of the rows matters, as they are compared by index with the registered entries. A
    // new class that registers in between needs its row at the same place.
    const Case cases[] = {
        {"Button",
         [](const CComponent* c) { return dynamic_cast<const CGUIButton*>(c) != nullptr; }, 20, 20},
        {"Checkbox",
         [](const CComponent* c) { return dynamic_cast<const CGUICheckBox*>(c) != nullptr; }, 0, 0},
        {"Combobox",
         [](const CComponent* c) { return dynamic_cast<const CGUIComboBox*>(c) != nullptr; }, 0,
         20},
        {"GUI.Component", [](const CComponent* c) { return typeid(*c) == typeid(CGUIComponent); },
         0, 0},
        {"Dialog",
         [](const CComponent* c) { return dynamic_cast<const CGUIDialog*>(c) != nullptr; }, 0, 0},
        {"Edit", [](const CComponent* c) { return dynamic_cast<const CGUIEdit*>(c) != nullptr; }, 0,
         0},
        {"Label", [](const CComponent* c) { return dynamic_cast<const CGUILabel*>(c) != nullptr; },
         0, 0},
        {"ListBox",
         [](const CComponent* c) { return dynamic_cast<const CGUIListBox*>(c) != nullptr; }, 0, 0},
        {"Screen", [](const CComponent* c) { return typeid(*c) == typeid(CGUIScreen); }, 0, 0},
        {"Scrollbar",
         [](const CComponent* c) { return dynamic_cast<const CGUIScrollBar*>(c) != nullptr; }, 20,
         20},
        {"Slider",
         [](const CComponent* c) { return dynamic_cast<const CGUISlider*>(c) != nullptr; }, 20, 20},
    };
    std::vector<std::string> order;
    for (const GUIClassRegistrar::Entry& entry : GUIClassRegistrar::Entries()) {
        order.push_back(entry.first);
    }
    // Further entries after these are allowed, so the check is not for equality. It is an ASSERT
    // because the loop indexes order by the table's size and would otherwise read past its end.
    ASSERT_GE(order.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(order[i], c.name);
        // Create passes ownership to the caller and returns the cloneable interface, so the
        // component behind it has to be found with a cast.
        std::unique_ptr<VQ::ICloneAble> made(Manager().Create(c.name));
        auto* component = dynamic_cast<CComponent*>(made.get());
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(c.isClass(component));
        EXPECT_EQ(component->GetName(), c.name);
        EXPECT_EQ(component->GetID(), 0);
        EXPECT_EQ(component->GetPosition().x, 0);
        EXPECT_EQ(component->GetWidth(), c.width);
        EXPECT_EQ(component->GetHeight(), c.height);
    }
    // Built directly, these two spell their names with an inner capital, whereas the factory's
    // objects carry the registered "Checkbox" and "Combobox". The two spellings are not
    // interchangeable when a class is looked up.
    EXPECT_EQ(CGUICheckBox(0, 0, 0, 0, 0).GetName(), "CheckBox");
    EXPECT_EQ(CGUIComboBox(0, 0, 0, 0, 0, 0).GetName(), "ComboBox");
}

TEST_F(GUIClassesTest, UnregisteredNamesMakeNothing) {
    // The first two differ from registered names in letter case alone, so this also shows that the
    // lookup is case-sensitive.
    for (const char* name : {"CheckBox", "ComboBox", "VBViewer", "Hottip", "PullIn", "Nope"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Manager().Create(name), nullptr);
    }
}

// The ID of 5 marks objects from this factory, so the test can tell whose product it was given.
VQ::ICloneAble* MakeLate() { return new CGUIComponent(5); }

TEST_F(GUIClassesTest, ARegistrarThatRunsAfterTheManagerRegistersAtOnce) {
    // The manager already exists here, so the entry has to reach it from the constructor itself;
    // the Create call follows with no other step between.
    const GUIClassRegistrar late("Test.Late", &MakeLate);
    std::unique_ptr<VQ::ICloneAble> made(Manager().Create("Test.Late"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dynamic_cast<CGUIComponent*>(made.get())->GetID(), 5);
}

// Records creation hook calls. The component's caption is kept next to the element's, so a match
// proves the attributes were already read, and a child count of 0 proves the children were not yet
// built.
class ComponentFromXMLTest : public DocumentTest {
public:
    // What each hook call saw: the element's caption and how many
    // children the component had by then.
    void Created(XMLElement* element, CComponent* component) {
        seen.emplace_back(element->GetAttribute("Caption"), component->GetCaption(),
                          component->GetChildren().size());
    }
    std::vector<std::tuple<std::string, std::string, size_t>> seen;
};

TEST_F(ComponentFromXMLTest, AnElementWithoutFlagsGivesAnEmptyComponentWithoutTabStop) {
    XMLElement element = Element({{"Class", "Button"}});
    std::unique_ptr<CComponent> component(Manager().ComponentFromXML(&element));
    ASSERT_NE(dynamic_cast<CGUIButton*>(component.get()), nullptr);
    // The button's factory makes it 20 by 20, but the element has no size, so parsing sets the
    // width to 0. The missing Flags attribute reads as 0 in the same way and takes the tab stop
    // away.
    EXPECT_EQ(component->GetWidth(), 0);
    EXPECT_EQ(component->GetFlags() & CComponent::kTabStop, 0u);
    // An element without a Class gives null and one log line. A null element gives null too but
    // logs nothing, which is why a single line is expected.
    XMLElement classless = Element({{"Caption", "x"}});
    EXPECT_EQ(Manager().ComponentFromXML(&classless), nullptr);
    EXPECT_EQ(Manager().ComponentFromXML(nullptr), nullptr);
    EXPECT_EQ(m_Viewer.Lines(), Lines{"GUILoader: element <Component> has no Class\n"});
}

TEST_F(ComponentFromXMLTest, HooksRunAfterTheAttributesAndBeforeTheChildren) {
    XMLElement root = Element({{"Class", "GUI.Component"}, {"Caption", "root"}});
    XMLElement* bad = new XMLElement(Element({{"Class", "Nope"}, {"Caption", "bad"}}));
    // Sits below an element whose class is unknown. The whole branch is skipped, so "lost" is
    // neither created nor reported, and one log line covers both.
    bad->AddChild(new XMLElement(Element({{"Class", "GUI.Component"}, {"Caption", "lost"}})));
    root.AddChild(bad);
    root.AddChild(new XMLElement(Element({{"Class", "GUI.Component"}, {"Caption", "kid"}})));
    // The test body runs in a class that TEST_F derives from the fixture, so this is cast to the
    // class that declares Created, to match the member pointer.
    const CAbstractComponentDisplayer::CreationHook hook(static_cast<ComponentFromXMLTest*>(this),
                                                         &ComponentFromXMLTest::Created);
    Manager().AddCreationHook(hook);
    std::unique_ptr<CComponent> component(Manager().ComponentFromXML(&root));
    // The hook points at this fixture object, so it must be gone from the manager before the test
    // ends. The same value that was added identifies it for removal.
    Manager().RemoveCreationHook(hook);
    EXPECT_EQ(Manager().CreationHookCount(), 0u);
    ASSERT_NE(component, nullptr);
    using Seen = std::tuple<std::string, std::string, size_t>;
    // The root comes before its child and has no children at that moment, although it ends up with
    // one. The unknown class and its child leave no entry.
    EXPECT_THAT(seen, ElementsAre(Seen("root", "root", 0), Seen("kid", "kid", 0)));
    ASSERT_EQ(component->GetChildren().size(), 1u);
    EXPECT_EQ(component->GetChildren()[0]->GetCaption(), "kid");
    EXPECT_EQ(m_Viewer.Lines(), Lines{"ComponentFromXML: Unregistered class Nope\n"});
}

} // namespace
} // namespace quarnel::test

namespace quarnel::test {
namespace {

// Documents are outside input: sizes and positions at the ends of the 32-bit
// range build components that lay out, draw and take a click.
TEST_F(ComponentXMLTest, ExtremeGeometryFromADocumentDrawsAndTakesAClick) {
    for (const char* className : {"Button", "Dialog", "Edit", "ListBox", "Combobox", "Checkbox",
                                  "Label", "Scrollbar", "Slider", "Screen"}) {
        // The values are X and Y together, width and height. In the first row x + w is -1, which
        // still fits; in the second the sum is 4294967294, far beyond a 32-bit integer, so right
        // and bottom edges cannot be computed by plain addition.
        for (const auto& [x, w, h] : {std::tuple{"-2147483648", "2147483647", "-2147483648"},
                                      std::tuple{"2147483647", "2147483647", "2147483647"},
                                      std::tuple{"0", "-2147483648", "2147483647"}}) {
            XMLElement element("Component");
            for (const auto& [name, value] : {std::pair{"Class", className},
                                              {"X", x},
                                              {"Y", x},
                                              {"Width", w},
                                              {"Height", h},
                                              {"Style", "3"},
                                              {"Edge", "5"}}) {
                element.SetAttribute(name, value);
            }
            // The result belongs to the test until AddChild hands it to the manager, and
            // DeleteChildren at the end of the round clears it away.
            CComponent* component = Manager().ComponentFromXML(&element);
            ASSERT_NE(component, nullptr) << className;
            Manager().AddChild(component);
            // Nothing is compared from here on: the test passes if resizing, drawing, press and
            // release all get through with such geometry. The component must be in the tree first,
            // or none of these steps would reach it.
            Manager().SetScreenSize(640, 480);
            Manager().Display();
            Manager().ProcessEvent(At(CE_LBUTTON_DOWN, 10, 10, 1));
            Manager().ProcessEvent(At(CE_LBUTTON_UP, 10, 10));
            Manager().DeleteChildren(false);
        }
    }
}

} // namespace
} // namespace quarnel::test
