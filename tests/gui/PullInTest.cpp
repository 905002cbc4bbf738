/*
 * Runs a panel that hides beyond an edge of the root, all but a strip, and slides in while the
 * mouse is on it or the focus is inside it. Time passes through Frame, which updates the scripted
 * input before the GUI, so the panel sees the mouse position of the same frame. Slide repeats that
 * and collects the position along the moving axis. The fixture registers its input as the Input
 * service of the shared environment, so a test that removes it has to put it back.
 */
#include "GuiFixture.h"
#include "doubles/ScriptedInput.h"
#include "gui/CGUIPullIn.h"

#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <sstream>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kBottom = CGUIPullIn::kBottom;
constexpr uint32_t kTop = CGUIPullIn::kTop;
constexpr uint32_t kLeft = CGUIPullIn::kLeft;
constexpr uint32_t kRight = CGUIPullIn::kRight;

std::array<int32_t, 4> Box(const Rect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

// Each frame the scripted input moves the mouse, then the GUI updates once.
class PullInTest : public GuiTest {
protected:
    PullInTest() {
        Manager().SetScreenSize(640, 480);
        // EXPECT is used because a failed ASSERT returns from the function with a value, which a
        // constructor does not allow.
        EXPECT_TRUE(m_Input.Init(VQ::GetEnvironment(), nullptr));
        VQ::GetEnvironment()->SetService("Input", &m_Input);
    }
    // The environment was given a pointer to m_Input, a member of this fixture, so the service is
    // taken out before that member is destroyed.
    ~PullInTest() override { VQ::GetEnvironment()->RemoveService("Input"); }

    // The editor's panel: "Level", 280 by 300, sliding in from the left.
    CGUIPullIn* EditorPanel() {
        auto* panel = new CGUIPullIn(0, 0, 280, 300, "Level", kLeft, 1);
        Manager().AddChild(panel);
        return panel;
    }
    // A tab stop inside the panel.
    ProbeComponent* FieldIn(CGUIPullIn* panel) {
        auto* field = new ProbeComponent(10, 10, 100, 20, 2);
        field->ModifyFlags(CComponent::kTabStop, 0);
        panel->AddChild(field);
        return field;
    }

    void Frame(Point mouse, float elapsed = 0.05f) {
        // The script is indexed by update number, so the position is stored under the number the
        // coming update will have, before that update runs.
        m_InputControl.script[m_InputControl.updates + 1].mouse = mouse;
        m_Input.Update(elapsed);
        Manager().Update(elapsed);
    }
    // The panel's coordinate along its edge after each frame.
    std::vector<int32_t> Slide(CGUIPullIn* panel, Point mouse, int frames) {
        std::vector<int32_t> places;
        for (int i = 0; i < frames; ++i) {
            Frame(mouse);
            const Point& at = panel->GetPosition();
            // The comparison relies on kBottom and kTop having the lowest edge values: those two
            // panels move along y, the left and right ones along x.
            places.push_back(panel->GetEdgeSide() <= kTop ? at.y : at.x);
        }
        return places;
    }

    // Declared ahead of m_Input, which is constructed from it; members are initialised in the
    // order of their declaration.
    InputControl m_InputControl;
    ScriptedInput m_Input{m_InputControl};
};

TEST_F(PullInTest, TheEditorPanelComesOutInSevenUpdatesAndGoesBackInTwentySix) {
    CGUIPullIn* panel = EditorPanel();
    // Just the strip stays on screen: 20 - 280 = -260.
    EXPECT_EQ(panel->GetPosition().x, -260);
    EXPECT_EQ(panel->GetPosition().y, 0);

    // The mouse at x = 10 is on the strip. The panel comes out by 40 pixels a frame of 0.05
    // seconds; 260 / 40 is 6.5, so the seventh step is cut short at 0, and the eighth value shows
    // that it rests there.
    EXPECT_THAT(Slide(panel, Point(10, 100), 8),
                ElementsAre(-220, -180, -140, -100, -60, -20, 0, 0));

    // The way back is slower, 10 pixels a frame, which makes 260 / 10 = 26 updates. The last entry
    // checks that the panel goes no further.
    const std::vector<int32_t> back = Slide(panel, Point(400, 100), 27);
    EXPECT_EQ(back[0], -10);
    EXPECT_EQ(back[24], -250);
    EXPECT_EQ(back[25], -260);
    EXPECT_EQ(back[26], -260);
}

// A panel 200 by 300 on the 640 by 480 root, its strip 20 pixels thick.
TEST_F(PullInTest, EachEdgeHasItsPlacesAndAPinnedPanelStaysShown) {
    // Going back leaves 20 pixels in view and coming out shows the full size. For the bottom that
    // is 480 - 20 = 460 and 480 - 300 = 180, for the right 640 - 20 = 620 and 640 - 200 = 440.
    const struct {
        uint32_t edge;
        int32_t back, shown;
    } cases[] = {
        {kBottom, 460, 180},
        {kTop, -280, 0},
        {kLeft, -180, 0},
        {kRight, 620, 440},
    };
    // Outside the panel at each of the four edges, so the mouse does not bring it out here.
    const Point elsewhere(320, 470);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        const auto along = [&c](const CComponent* panel) {
            return c.edge <= kTop ? panel->GetPosition().y : panel->GetPosition().x;
        };
        auto* pinned = new CGUIPullIn(0, 0, 200, 300, "", c.edge | CGUIPullIn::kPinned, 1);
        Manager().AddChild(pinned);
        // A pinned panel is put at its shown place on being attached, without sliding there.
        EXPECT_EQ(along(pinned), c.shown);
        Slide(pinned, elsewhere, 3);
        EXPECT_EQ(along(pinned), c.shown);
        Manager().DeleteChildren(false);

        auto* panel = new CGUIPullIn(0, 0, 200, 300, "", c.edge, 1);
        Manager().AddChild(panel);
        EXPECT_EQ(along(panel), c.back);
        FieldIn(panel)->TakeFocus();
        // The focus alone brings the panel out. Forty frames leave time to spare in both
        // directions.
        Slide(panel, elsewhere, 40);
        EXPECT_EQ(along(panel), c.shown);
        Manager().SetFocus(nullptr);
        Slide(panel, elsewhere, 40);
        EXPECT_EQ(along(panel), c.back);
        EXPECT_EQ(panel->GetProgress(), 0.0f);
        Manager().DeleteChildren(false);
    }
}

TEST_F(PullInTest, AFocusedFieldInsideKeepsThePanelOut) {
    CGUIPullIn* panel = EditorPanel();
    ProbeComponent* field = FieldIn(panel);
    field->TakeFocus();
    Slide(panel, Point(500, 400), 7);
    EXPECT_EQ(panel->GetPosition().x, 0);
    EXPECT_TRUE(panel->WantsOut());
    // Thirty frames are more than the whole way back takes, so a panel that had lost its reason to
    // stay would be hidden by now.
    Slide(panel, Point(500, 400), 30);
    EXPECT_EQ(panel->GetPosition().x, 0);

    auto* outside = new ProbeComponent(400, 0, 100, 100, 3);
    Manager().AddChild(outside);
    outside->TakeFocus();
    EXPECT_FALSE(panel->WantsOut());
    // The way back begins in the very next frame, with a step of 10.
    EXPECT_EQ(Slide(panel, Point(500, 400), 1)[0], -10);
}

TEST_F(PullInTest, AModalComponentElsewhereOrTheMouseOutsideTheRootFreezesThePanel) {
    // In each case the field inside is given the focus, so the panel would come out if nothing
    // froze it: three steps of 40 lead from -260 to -140, as in the last case. There, no input
    // service means no mouse position that could be outside the root, so even a root without a
    // size does not hold the panel.
    const struct {
        const char* name;
        void (*arrange)(PullInTest&);
        Point mouse;
        int32_t after;
    } cases[] = {
        {"a modal component elsewhere",
         [](PullInTest& t) {
             auto* modal = new ProbeComponent(400, 0, 100, 100, 3);
             t.Manager().AddChild(modal);
             modal->BeginModal();
         },
         Point(500, 400), -260},
        {"the mouse outside the root", [](PullInTest&) {}, Point(700, 100), -260},
        {"a root without a size yet", [](PullInTest& t) { t.Manager().SetScreenSize(0, 0); },
         Point(500, 400), -260},
        {"no input service",
         [](PullInTest& t) {
             t.Manager().SetScreenSize(0, 0);
             VQ::GetEnvironment()->RemoveService("Input");
         },
         Point(500, 400), -140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIPullIn* panel = EditorPanel();
        FieldIn(panel)->TakeFocus();
        c.arrange(*this);
        Slide(panel, c.mouse, 3);
        EXPECT_EQ(panel->GetPosition().x, c.after);
        Manager().DeleteChildren(false);
        // The arrangements change the root's size and the registered service; both are restored
        // for the next case and the destructor.
        Manager().SetScreenSize(640, 480);
        VQ::GetEnvironment()->SetService("Input", &m_Input);
    }
}

TEST_F(PullInTest, TheStripTakesItsPlaceBesideTheClientArea) {
    // The raised frame is 2 pixels wide without a theme.
    const struct {
        uint32_t edge;
        // Both are in the panel's own coordinates. The strip lies on the side facing into the
        // root: for kLeft the client area is 200 - 4 - 20 = 176 wide and the strip begins at 2 +
        // 176 = 178.
        std::array<int32_t, 4> client, strip;
    } cases[] = {
        {kBottom, {2, 22, 196, 276}, {2, 2, 196, 20}},
        {kTop, {2, 2, 196, 276}, {2, 278, 196, 20}},
        {kLeft, {2, 2, 176, 296}, {178, 2, 20, 296}},
        {kRight, {22, 2, 176, 296}, {2, 2, 20, 296}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        CGUIPullIn panel(0, 0, 200, 300, "", c.edge, 0);
        Point offset;
        panel.GetClientOffset(offset);
        Rect client;
        panel.GetClientRect(client);
        // The client rectangle is relative to its own origin, so it is moved by the offset before
        // it can be compared with the strip.
        client.Offset(offset);
        EXPECT_EQ(Box(client), c.client);
        Rect strip;
        EXPECT_TRUE(panel.GetCaptionRect(strip));
        EXPECT_EQ(Box(strip), c.strip);
    }
}

TEST_F(PullInTest, TheStripIsAGradientWithTheCaptionCentred) {
    CGUIPullIn* panel = EditorPanel();
    m_Control.calls.clear();
    panel->DisplayFrameOnPage(&m_Renderer, 100, 50);
    const auto hex = [](uint32_t colour) {
        std::ostringstream out;
        out << std::hex << colour;
        return out.str();
    };
    const std::string active = hex(panel->GetSystemColor(2));
    const std::string gradient = hex(panel->GetSystemColor(26));
    // The entries are read by index below, so a log that is too short has to end the test here.
    ASSERT_GE(m_Control.calls.size(), 4u);
    EXPECT_EQ(m_Control.calls[0], "SetRenderMode(1)");
    EXPECT_EQ(m_Control.calls[1], "SetTexture(0, null)");
    // A left panel has its strip at the right: 100 + 280 - 2 - 20 = 358. The two colours alternate
    // over the four corners. The caption is wider than the strip, so its x, 358 + (20 - 40) / 2 =
    // 348, lies left of it.
    EXPECT_EQ(m_Control.calls[2], "FillRect(358, 52, 20, 296, " + active + ", " + gradient + ", " +
                                      active + ", " + gradient + ", 0)");
    // Centred in the strip: 40 pixels of text over 20.
    EXPECT_THAT(Calls("DrawText("), ElementsAre("DrawText(font, 348, 195, Level, " +
                                                hex(panel->GetSystemColor(9)) + ", 0)"));
    EXPECT_EQ(panel->GetColor(1), panel->GetSystemColor(15));
}

// Hidden and disabled, the panel takes no input but is still placed.
TEST_F(PullInTest, AHiddenDisabledPanelIsStillPlacedWhenAttached) {
    auto* panel = new CGUIPullIn(0, 0, 280, 300, "Level", kLeft, 1);
    panel->SetVisible(false);
    panel->Enable(false);
    Manager().AddChild(panel);
    EXPECT_EQ(panel->GetPosition().x, -260);
    CComponentEvent move(CE_MOUSE_MOVE);
    move.position = Point(270, 10);
    // The event is handed to the panel directly, so it is the panel that refuses it and not the
    // manager that passes it by.
    EXPECT_FALSE(panel->ProcessEvent(move));
    EXPECT_FALSE(panel->IsMouseInside());
}

TEST_F(PullInTest, ACloneIsAPanelOfTheSameKind) {
    CGUIPullIn* panel = EditorPanel();
    // Two steps leave the source at -260 + 2 * 40 = -180, so the copy has to take over a place
    // between the two ends.
    Slide(panel, Point(10, 100), 2);
    std::unique_ptr<CGUIPullIn> copy(static_cast<CGUIPullIn*>(panel->Clone()));
    EXPECT_EQ(copy->GetName(), "PullIn");
    EXPECT_EQ(copy->GetEdgeSide(), kLeft);
    EXPECT_EQ(copy->GetCaption(), "Level");
    EXPECT_EQ(copy->GetPosition().x, panel->GetPosition().x);
    EXPECT_EQ(copy->GetStripSize(), 20);
    Rect strip;
    copy->GetCaptionRect(strip);
    EXPECT_THAT(Box(strip), ElementsAre(258, 2, 20, 296));
}

} // namespace
} // namespace quarnel::test
