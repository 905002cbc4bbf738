/*
 * Draws components through a renderer that logs its calls as text lines, and compares those lines
 * with the expected ones. A test builds a component, clears the log in m_Control.calls where the
 * set-up would show in it, draws, and reads the log back through Calls or SectionDraws. The first
 * tests look at single components: edges, tiles, fills and text. The later ones look at the
 * manager that holds the tree: its clip and offset, its sections, its updates and the delayed
 * removal of components.
 */
#include "GuiFixture.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <sstream>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string Hex(uint32_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

std::string FillLine(int x, int y, int w, int h, uint32_t colour) {
    return "FillRect(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) +
           ", " + std::to_string(h) + ", " + Hex(colour) + ", 0, 0, 0, 0)";
}

// (x, y, section width, section height) of each DrawSection.
std::vector<std::array<int, 4>> SectionDraws(const CallLog& calls) {
    std::vector<std::array<int, 4>> draws;
    for (const std::string& line : calls) {
        std::array<int, 4> d{};
        char texture[16];
        // The two %*d read the section's origin without storing or counting it, so a full match
        // gives 5: x, y, texture, width and height. A line of another call fails at the literal
        // text and is passed over.
        if (std::sscanf(line.c_str(), "DrawSection(%d, %d, [%15s %*d %*d %d %d", &d[0], &d[1],
                        texture, &d[2], &d[3]) == 5) {
            draws.push_back(d);
        }
    }
    return draws;
}

// Counts what a control would draw in its client area.
class ClientProbe : public ProbeComponent {
public:
    using ProbeComponent::ProbeComponent;
    void DisplayOnPage(Brakko::BRenderer* /*renderer*/, int32_t x, int32_t y) override {
        pages.emplace_back(x, y);
    }
    std::vector<Point> pages;
};

class DrawingTest : public GuiTest {
protected:
    // The edge lines are drawn opaque, so the manager's colour is compared with its alpha byte set
    // to FF.
    uint32_t System(uint32_t index) const { return Manager().GetColor(index) | 0xFF000000; }
};

TEST_F(DrawingTest, ARaisedEdgeWithoutThemeDrawsEightLinesInTheManagersColours) {
    ProbeComponent* component = Add(0, 0, 100, 20, 1);
    component->ModifyEdge(CComponent::kRaised | CComponent::kNoBackground, 0);
    Point offset;
    component->GetClientOffset(offset);
    EXPECT_EQ(offset.x, 2);

    component->DisplayFrameOnPage(&m_Renderer, 0, 0);

    // The order is part of the check, because the lines overlap. The inner line at x 98 runs from
    // y 2 for 18 pixels, into the bottom row 19, and the outer bottom line, drawn last, covers
    // that pixel.
    EXPECT_THAT(Calls("FillRect"),
                ElementsAre(FillLine(0, 0, 99, 1, System(22)), FillLine(0, 0, 1, 19, System(22)),
                            FillLine(1, 1, 98, 1, System(20)), FillLine(1, 1, 1, 18, System(20)),
                            FillLine(98, 2, 1, 18, System(16)), FillLine(2, 18, 98, 1, System(16)),
                            FillLine(99, 1, 1, 19, System(21)),
                            FillLine(1, 19, 99, 1, System(21))));
    EXPECT_THAT(Calls("SetTexture"), ElementsAre("SetTexture(0, null)"));
}

TEST_F(DrawingTest, ATiledBackgroundStartsAtTheWindowCornerWithPartialPieces) {
    BTexture* texture = m_Renderer.CreateTexture(32, 32, 7, 0);
    // A 70 by 40 window takes 32-pixel tiles at x 0, 32 and 64 and at y 0 and 32. The last column
    // is cut to 70 - 64 = 6 pixels, the last row to 40 - 32 = 8, and the pieces come row by row.
    const struct {
        const char* name;
        uint32_t edge;
        TextureSection section;
        std::vector<std::array<int, 4>> draws;
    } cases[] = {
        {"tiled",
         CComponent::kTiledBackground,
         TextureSection(texture, 0, 0, 32, 32),
         {{0, 0, 32, 32},
          {32, 0, 32, 32},
          {64, 0, 6, 32},
          {0, 32, 32, 8},
          {32, 32, 32, 8},
          {64, 32, 6, 8}}},
        {"no background",
         CComponent::kTiledBackground | CComponent::kNoBackground,
         TextureSection(texture, 0, 0, 32, 32),
         {}},
        {"width 0", CComponent::kTiledBackground, TextureSection(texture, 0, 0, 0, 32), {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUIComponent component(0, 0, 70, 40, 1);
        component.ModifyEdge(test.edge, 0);
        component.SetSection(CGUIComponent::kBackground, test.section);
        m_Control.calls.clear();
        component.DisplayFrameOnPage(&m_Renderer, 0, 0);
        EXPECT_THAT(SectionDraws(m_Control.calls), ElementsAreArray(test.draws));
        // Where no tile is drawn, the plain fill must not step in either: a section of width 0
        // leaves the background undrawn.
        EXPECT_THAT(Calls("DrawTexturedRect"), IsEmpty());
    }
}

TEST_F(DrawingTest, WithoutBackgroundTheClientIsFilledInButtonFace) {
    CGUIComponent component(10, 10, 40, 20, 1);
    component.SetSize(40, 20);
    component.SetColor(15, 0x80102030, false);
    component.DisplayFrameOnPage(&m_Renderer, 10, 10);
    EXPECT_THAT(m_Control.calls,
                ElementsAre("SetRenderMode(6)", "SetRenderMode(4)", "SetTexture(0, null)",
                            "DrawTexturedRect(10, 10, 40, 20, [0 0 0 0 0 0 0 0], 80102030, 0, "
                            "0, 0, 0)",
                            "SetRenderMode(6)"));
}

TEST_F(DrawingTest, AnOwnerDrawnComponentReportsInsteadOfDrawing) {
    auto* component = Add<ClientProbe>(10, 20, 50, 30, 4);
    component->ModifyFlags(CComponent::kOwnerDraw, 0);
    OutputRecorder own;
    component->AddListener(&own);

    Manager().Display();

    ASSERT_EQ(own.OfType(OE_CUSTOM_DRAW).size(), 1u);
    const COutputEvent draw = own.OfType(OE_CUSTOM_DRAW)[0];
    EXPECT_EQ(reinterpret_cast<CGUIComponentDisplayer*>(draw.param1), &Manager());
    // Both sides are brought to the base class first, since a derived object's address may differ
    // from that of its base.
    EXPECT_EQ(reinterpret_cast<Brakko::BRenderer*>(draw.param2),
              static_cast<Brakko::BRenderer*>(&m_Renderer));
    // The client area lies one pixel inside the window.
    EXPECT_EQ(draw.param3, 11);
    EXPECT_EQ(draw.param4, 21);
    EXPECT_THAT(component->pages, IsEmpty());
    // The recorder is a local of this test while the component lives on in the tree, so it has to
    // be taken off before it goes out of scope.
    component->RemoveListener(&own);
}

TEST_F(DrawingTest, TextIsPlacedByItsAlignment) {
    CGUIComponent component(0, 0, 100, 60, 1);
    const Rect area(0, 0, 100, 60);
    // With glyphs 8 wide and 10 high, "ab" is 16 by 10. Alignment 15 centres it both ways: x is 10
    // + (100 - 16) / 2 = 52 and y is 20 + (60 - 10) / 2 = 45.
    component.DisplayText(&m_Renderer, 10, 20, "ab", 15, 0xFFFFFFFF, &area);
    component.DisplayText(&m_Renderer, 0, 0, "ab\\ncd\\nef", 0x13, 0xFF00FF00, &area);
    // Flag 0x40 draws the text twice: first in black one pixel right and down, then in its own
    // colour over that.
    component.DisplayText(&m_Renderer, 0, 0, "ab", 0x40, 0xFF00FF00, &area);
    EXPECT_THAT(Calls("DrawText"), ElementsAre("DrawText(font, 52, 45, ab, ffffffff, 0)",
                                               "DrawText(font, 42, 0, ab, ff00ff00, 0)",
                                               "DrawText(font, 42, 10, cd, ff00ff00, 0)",
                                               "DrawText(font, 42, 20, ef, ff00ff00, 0)",
                                               "DrawText(font, 1, 1, ab, ff000000, 0)",
                                               "DrawText(font, 0, 0, ab, ff00ff00, 0)"));
}

class ManagerTest : public GuiTest {};

TEST_F(ManagerTest, TheManagerIsTheOneGuiService) {
    EXPECT_EQ(&CGUIComponentDisplayer::Instance(), &Manager());
    EXPECT_EQ(VQ::GetEnvironment()->GetService("GUI"), static_cast<VQ::IService*>(&Manager()));
    EXPECT_EQ(Brakko::GetFrameGUI(), static_cast<Brakko::IFrameGUI*>(&Manager()));
}

TEST_F(ManagerTest, ClipRectanglesAreCutToTheScreen) {
    Viewport viewport;
    viewport.minDepth = 0.25f;
    viewport.maxDepth = 0.75f;
    // The odd depth range is there to show in the log: setting a clip changes the viewport's
    // rectangle and keeps its depths.
    m_Renderer.SetViewport(viewport);
    m_Control.calls.clear();

    // The right and bottom edges stay at -10 + 50 = 40 when the corner moves to 0, so the size
    // shrinks to 40 by 40.
    Manager().SetClipRect(-10, -10, 50, 50);
    const Rect first = Manager().GetClipRectangle();
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 0);
    EXPECT_EQ(first.Width(), 40);
    EXPECT_EQ(first.Height(), 40);
    EXPECT_FALSE(Manager().IsNothingVisible());
    EXPECT_THAT(m_Control.calls, ElementsAre("SetViewport([0 0 40 40 0.25 0.75])"));

    m_Control.calls.clear();
    // Left is pulled back to the screen's edge at 640, which leaves width 0. Such a clip is kept,
    // but no viewport is sent to the renderer.
    Manager().SetClipRect(700, 10, 20, 20);
    const Rect second = Manager().GetClipRectangle();
    EXPECT_EQ(second.left, 640);
    EXPECT_EQ(second.top, 10);
    EXPECT_EQ(second.Width(), 0);
    EXPECT_EQ(second.Height(), 20);
    EXPECT_TRUE(Manager().IsNothingVisible());
    EXPECT_THAT(m_Control.calls, IsEmpty());
}

// The frame's start sets the clip; the viewport is set once, as the walk
// over the tree ends.
TEST_F(ManagerTest, AnEmptyFrameSetsTheViewportOnce) {
    Manager().SetScreenSize(640, 480);
    m_Control.calls.clear();
    Manager().Display();
    EXPECT_THAT(m_Control.calls, ElementsAre("SetState(0, 1, 0)", "SetRenderMode(1)",
                                             "SetViewport([0 0 640 480 0 1])"));
}

TEST_F(ManagerTest, APushedClipComesBackOnPop) {
    Manager().PushClip(10, 20, 100, 50, 3, 4);
    Manager().SetClipRect(0, 0, 5, 5);
    Manager().SetOffset(0, 0);
    // The pop brings back the rectangle and offset given to PushClip itself, not those in force
    // before the push.
    Manager().PopClip();
    const Rect clip = Manager().GetClipRectangle();
    EXPECT_EQ(clip.left, 10);
    EXPECT_EQ(clip.top, 20);
    EXPECT_EQ(clip.Width(), 100);
    EXPECT_EQ(clip.Height(), 50);
    EXPECT_EQ(Manager().GetOffset().x, 3);
    EXPECT_EQ(Manager().GetOffset().y, 4);
}

TEST_F(ManagerTest, SectionsGrowToTheIndexUpToFifty) {
    BTexture* texture = m_Renderer.CreateTexture(8, 8, 7, 0);
    // Index 49 is the last one taken and grows the list to 50 entries, with an empty section at
    // 48; index 50 is ignored.
    Manager().SetSection(49, TextureSection(texture, 0, 0, 8, 8));
    ASSERT_EQ(Manager().GetSections().size(), 50u);
    EXPECT_EQ(Manager().GetSections()[49].texture, texture);
    EXPECT_EQ(Manager().GetSections()[48].texture, nullptr);
    Manager().SetSection(50, TextureSection(texture, 0, 0, 8, 8));
    EXPECT_EQ(Manager().GetSections().size(), 50u);
    Manager().SetSection(49, TextureSection());
}

// Counts its updates.
class Updated : public ProbeComponent {
public:
    using ProbeComponent::ProbeComponent;
    void Update(float /*elapsed*/) override { ++updates; }
    int updates = 0;
};

TEST_F(ManagerTest, EveryComponentIsUpdatedTwicePerFrame) {
    auto* top = Add<Updated>(0, 0, 100, 100, 1);
    auto* child = new Updated(10, 10, 20, 20, 2);
    top->AddChild(child);

    Manager().Update(0.05f);
    Manager().Display();

    EXPECT_EQ(top->updates, 2);
    EXPECT_EQ(child->updates, 2);
}

TEST_F(ManagerTest, ADeletedComponentStaysHiddenAndDisabledUntilTheUpdateEnds) {
    ProbeComponent* component = Add(0, 0, 100, 100, 5);
    Manager().DeleteComponentByID(99);
    Manager().DeleteComponentByID(5);

    ASSERT_EQ(Manager().GetChildren().size(), 1u);
    EXPECT_FALSE(component->IsVisible());
    EXPECT_FALSE(component->IsEnabled());
    // The component leaves the tree here, so the pointer is not used after this line; up to here
    // it is still in the list and can be asked for its state.
    Manager().Update(0.05f);
    EXPECT_TRUE(Manager().GetChildren().empty());
}

TEST_F(ManagerTest, AChildIsDrawnOnlyWhereItMeetsItsParentsClientArea) {
    ProbeComponent* parent = Add(0, 0, 100, 20, 1);
    auto* outside = new ClientProbe(200, 0, 10, 10, 2);
    auto* straddling = new ClientProbe(90, 0, 30, 10, 3);
    parent->AddChild(outside);
    parent->AddChild(straddling);
    m_Control.calls.clear();

    Manager().Display();

    EXPECT_THAT(outside->pages, IsEmpty());
    ASSERT_EQ(straddling->pages.size(), 1u);
    // The parent's client area starts at (1, 1); the child's at (92, 2),
    // cut at the parent's client edge, 99.
    EXPECT_EQ(straddling->pages[0].x, 92);
    // The width is 99 - 92 = 7; the height is the child's 10 less a pixel at top and bottom, 8.
    EXPECT_THAT(m_Control.calls, ::testing::Contains("SetViewport([92 2 7 8 0 1])"));
}

} // namespace
} // namespace quarnel::test
