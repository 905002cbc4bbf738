/*
 * Pins down the geometry, drawing, movement and lifetime of a dialog. Most tests take a dialog
 * attached to the manager from the fixture, then call it directly or send it mouse input through
 * the manager. Dialogs built on the stack stay outside the tree and serve as the contrast, having
 * no caption bar or no screen to be kept on. Style bit 1 gives the bar, and bits 2 and 4 choose
 * how a move is limited.
 */
#include "ControlScript.h"
#include "gui/CAbstractComponentDisplayer.h"
#include "gui/CGUIDialog.h"

#include <gmock/gmock.h>

#include <memory>

namespace quarnel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DialogTest : public GuiTest {
protected:
    // The menu's dialog: at (20, 20), 300 x 300, with a caption bar.
    CGUIDialog* AddDialog(uint32_t style = 1) {
        // The manager's tree owns the dialog from here on, so tests use the returned pointer
        // without deleting it.
        auto* dialog = new CGUIDialog(20, 20, 300, 300, "ViewerDialog", style, 0);
        Manager().AddChild(dialog);
        return dialog;
    }
};

TEST_F(DialogTest, TheClientAreaLiesBelowTheCaptionBar) {
    const CGUIDialog* dialog = AddDialog();
    CGUIDialog plain(20, 20, 300, 300, "Plain", 0, 1);
    // With a border of 2 and a bar of 20, the client area is 300 - 4 = 296 wide and 300 - 4 - 20 =
    // 276 high, starting at y = 22. Without the bar it starts at y = 2 and is 296 high.
    const struct {
        const char* name;
        CGUIDialog* dialog;
        Rect client;
        Rect bar;
        bool hasBar;
    } cases[] = {
        {"caption bar", const_cast<CGUIDialog*>(dialog), Rect(2, 22, 296, 276), Rect(2, 2, 296, 20),
         true},
        {"none", &plain, Rect(2, 2, 296, 296), Rect(), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Point offset;
        Rect client;
        test.dialog->GetClientOffset(offset);
        test.dialog->GetClientRect(client);
        // Shifts the client rectangle by its offset, so that it is compared in the dialog's own
        // coordinates.
        client.Offset(offset);
        EXPECT_EQ(client.left, test.client.left);
        EXPECT_EQ(client.top, test.client.top);
        EXPECT_EQ(client.right, test.client.right);
        EXPECT_EQ(client.bottom, test.client.bottom);
        // Filled with nines so that the case without a bar shows the rectangle being reset, not
        // merely left alone.
        Rect bar(9, 9, 9, 9);
        EXPECT_EQ(test.dialog->GetCaptionRect(bar), test.hasBar);
        EXPECT_EQ(bar.left, test.bar.left);
        EXPECT_EQ(bar.top, test.bar.top);
        EXPECT_EQ(bar.Width(), test.bar.Width());
        EXPECT_EQ(bar.Height(), test.bar.Height());
        EXPECT_EQ((test.dialog->GetFlags() & CComponent::kDraggable) != 0, test.hasBar);
    }
}

// The dialog is drawn at (20, 20), so its bar starts at (22, 22). The caption begins at x = 122,
// which is 22 + (296 - 96) / 2 for a text 96 wide.
TEST_F(DialogTest, TheBarIsAGradientWithTheCaptionCentred) {
    CGUIDialog* dialog = AddDialog();
    const std::string from = Hex(dialog->GetColor(2));
    const std::string to = Hex(dialog->GetColor(26));

    dialog->DisplayFrameOnPage(&m_Renderer, 20, 20);

    // Must stop the test when there are fewer calls, because the range below reads the first
    // seven.
    ASSERT_GE(m_Control.calls.size(), 7u);
    EXPECT_THAT(
        std::vector<std::string>(m_Control.calls.begin(), m_Control.calls.begin() + 7),
        ElementsAre("SetRenderMode(2)", "SetTexture(0, null)",
                    "FillRect(22, 22, 296, 20, " + from + ", " + to + ", " + from + ", " + to +
                        ", 0)",
                    "SetRenderMode(3)", "SetRenderMode(6)",
                    "DrawText(font, 122, 27, ViewerDialog, " + Hex(dialog->GetColor(9)) + ", 0)",
                    "SetRenderMode(6)"));

    CGUIDialog plain(0, 0, 300, 300, "Plain", 0, 1);
    // Drops the first dialog's calls, which would otherwise be found by the searches below.
    m_Control.calls.clear();
    plain.DisplayFrameOnPage(&m_Renderer, 0, 0);
    EXPECT_THAT(Calls("DrawText("), IsEmpty());
    EXPECT_THAT(Calls("FillRect(2, 2, 296, 20"), IsEmpty());
}

TEST_F(DialogTest, AMoveIsKeptOnTheScreenAsTheStyleSays) {
    // On a 640 x 480 screen, x stops at 640 - 300 = 340. Bit 2 keeps the bar in view, so y stops
    // at 480 - 22 = 458, or at 480 - 2 = 478 when there is only the border. Bit 4 keeps the full
    // height in view, giving 480 - 300 = 180, but gives way when bit 2 is set too.
    const struct {
        const char* name;
        uint32_t style;
        Point asked;
        Point given;
    } cases[] = {
        {"off the right", 3, Point(500, 0), Point(340, 0)},
        {"ending at the edge", 3, Point(340, 10), Point(340, 10)},
        {"above and left", 3, Point(-10, -5), Point(0, 0)},
        {"the bar stays above the bottom", 3, Point(0, 470), Point(0, 458)},
        {"no bar: the top edge stays", 2, Point(0, 479), Point(0, 478)},
        {"wholly on the screen", 5, Point(0, 470), Point(0, 180)},
        {"both bits: only the bar", 7, Point(0, 470), Point(0, 458)},
        {"not kept", 1, Point(500, 470), Point(500, 470)},
    };
    Manager().SetScreenSize(640, 480);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CGUIDialog* dialog = AddDialog(test.style);
        dialog->SetPosition(test.asked.x, test.asked.y);
        EXPECT_EQ(dialog->GetPosition().x, test.given.x);
        EXPECT_EQ(dialog->GetPosition().y, test.given.y);
        // Clears the tree so that dialogs do not pile up from case to case.
        Manager().DeleteChildren(false);
    }
    // Style 3 would limit this move inside the manager, but a dialog without a parent takes the
    // position as asked.
    CGUIDialog alone(0, 0, 300, 300, "Alone", 3, 1);
    alone.SetPosition(500, 470);
    EXPECT_EQ(alone.GetPosition().x, 500);
}

// Pressed on the frame (or the bar) at (100, 30), dragged by (40, 50).
TEST_F(DialogTest, OnlyADialogWithACaptionBarIsDraggedAndTheStyleSwitchesIt) {
    // Hover, press, move with the button held, release: the button mask alone tells the manager
    // where the drag starts and ends.
    const auto drag = [] {
        for (const Brakko::tInputEvent& input :
             {Mouse(100, 30, 0), Mouse(100, 30, 1), Mouse(140, 80, 1), Mouse(140, 80, 0)}) {
            Manager().ProcessEvent(input);
        }
    };
    CGUIDialog* dialog = AddDialog(0);
    dialog->SetPosition(20, 28);
    drag();
    EXPECT_EQ(dialog->GetPosition().x, 20);
    EXPECT_EQ(dialog->GetPosition().y, 28);

    dialog->SetPosition(20, 20);
    // The first argument sets style bits and the second clears them. The press is now 10 below the
    // dialog's top, inside the bar, so the drag takes it from (20, 20) to (60, 70).
    dialog->ModifyStyle(1, 0);
    drag();
    EXPECT_EQ(dialog->GetPosition().x, 60);
    EXPECT_EQ(dialog->GetPosition().y, 70);
    EXPECT_EQ(Manager().GetDragged(), nullptr);

    dialog->ModifyStyle(0, 1);
    EXPECT_EQ(dialog->GetFlags() & CComponent::kDraggable, 0u);
}

TEST_F(DialogTest, AHiddenDialogRefusesInputButNotCommands) {
    CGUIDialog* dialog = AddDialog();
    dialog->SetVisible(false);

    // The events go straight to the dialog, so the refusal is its own and does not depend on the
    // manager's choice of target.
    EXPECT_FALSE(dialog->ProcessEvent(At(CE_LBUTTON_DOWN, 5, 30, 1)));
    EXPECT_FALSE(dialog->ProcessEvent(At(CE_MOUSE_MOVE, 5, 30)));
    EXPECT_THAT(m_Output.events, IsEmpty());
    dialog->SetPosition(50, 60);
    EXPECT_EQ(dialog->GetPosition().x, 50);
}

TEST_F(DialogTest, DeletingADialogReportsItsDestructionOnce) {
    CGUIDialog* dialog = AddDialog();

    Manager().DeleteComponent(dialog);
    Manager().FlushDeleted();

    // Checks the count before the first element is read, and a second report would fail here as
    // well.
    ASSERT_EQ(m_Output.OfType(OE_DESTROYED).size(), 1u);
    EXPECT_EQ(m_Output.OfType(OE_DESTROYED)[0].componentId, 0);
    EXPECT_THAT(Manager().GetChildren(), IsEmpty());
}

TEST_F(DialogTest, ACloneIsAnUnattachedDialog) {
    CGUIDialog* dialog = AddDialog(3);
    // Gives the original a child, so that the empty list at the end proves children are not
    // copied.
    dialog->AddChild(new ProbeComponent(5, 5, 10, 10, 7));
    // The copy has no parent to delete it, so the test owns it. The cast yields null if the clone
    // is not a dialog.
    const std::unique_ptr<CGUIDialog> copy(dynamic_cast<CGUIDialog*>(dialog->Clone()));

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Dialog");
    EXPECT_EQ(copy->GetCaption(), "ViewerDialog");
    EXPECT_EQ(copy->GetCaptionBarHeight(), 20);
    EXPECT_EQ(copy->GetStyle(), 3u);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_THAT(copy->GetChildren(), IsEmpty());
}

} // namespace
} // namespace quarnel::test
