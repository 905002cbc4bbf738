// The menu's dialog with the diamond viewer, built anew each time the menu
// comes back, and the menu's keys in the middle of a drag.

#include "GameAppFixture.h"

#include "game/CGSGame.h"
#include "game/GameKeys.h"
#include "gui/CGUIComponentDisplayer.h"
#include "gui/CGUIDialog.h"
#include "gui/CGUIVBViewer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarnel::test {
namespace {

CGUIComponentDisplayer& Gui() { return CGUIComponentDisplayer::Instance(); }

// What the GUI holds: the dialog and its viewer, or nulls.
struct MenuDialog {
    // Both pointers belong to the GUI and are good just for the update they were read in; the two
    // counts can be used after the run.
    CGUIDialog* dialog = nullptr;
    CGUIVBViewer* viewer = nullptr;
    size_t topLevel = 0;
    size_t inDialog = 0;
};

// Looks at the first child on each level. A first child of another type leaves its pointer null
// while the count still tells that something was there.
MenuDialog ReadGui() {
    MenuDialog seen;
    const std::vector<CComponent*>& children = Gui().GetChildren();
    seen.topLevel = children.size();
    if (children.empty()) {
        return seen;
    }
    seen.dialog = dynamic_cast<CGUIDialog*>(children.front());
    if (seen.dialog != nullptr && !seen.dialog->GetChildren().empty()) {
        seen.inDialog = seen.dialog->GetChildren().size();
        seen.viewer = dynamic_cast<CGUIVBViewer*>(seen.dialog->GetChildren().front());
    }
    return seen;
}

bool Logged(const CallLog& log, const std::string& part) {
    return std::any_of(log.begin(), log.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Both ends count: 5 to 6 writes updates 5 and 6, and equal ends write a single one.
void ScriptMouse(InputControl& input, int from, int to, Point at, uint32_t buttons) {
    for (int update = from; update <= to; ++update) {
        input.script[update].mouse = at;
        input.script[update].buttons = buttons;
    }
}

TEST_F(GameAppTest, TheMenuShowsItsDialogWithTheDiamondViewer) {
    MenuDialog seen;
    m_OnUpdate = [&](int update) {
        if (update == 1) {
            seen = ReadGui();
            // A failed ASSERT ends this lambda but not the run, which goes on to its last pass.
            ASSERT_NE(seen.dialog, nullptr);
            ASSERT_NE(seen.viewer, nullptr);
            EXPECT_EQ(seen.dialog->GetID(), 0);
            EXPECT_EQ(seen.dialog->GetPosition().x, 20);
            EXPECT_EQ(seen.dialog->GetPosition().y, 20);
            EXPECT_EQ(seen.dialog->GetWidth(), 300);
            EXPECT_EQ(seen.dialog->GetHeight(), 300);
            EXPECT_EQ(seen.dialog->GetCaption(), "ViewerDialog");
            EXPECT_EQ(seen.viewer->GetID(), 1);
            EXPECT_EQ(seen.viewer->GetPosition().x, 20);
            EXPECT_EQ(seen.viewer->GetPosition().y, 20);
            EXPECT_EQ(seen.viewer->GetWidth(), 200);
            EXPECT_EQ(seen.viewer->GetHeight(), 200);
            EXPECT_EQ(seen.viewer->GetVertexBuffer(), m_Data.m_pDiamondBuffer);
            EXPECT_EQ(seen.viewer->GetTexture(), nullptr);
            // Entries 0 and 10 lie on the diagonal of the 4 x 4 matrix, so the model is drawn at
            // twice its size along x and z.
            EXPECT_FLOAT_EQ(seen.viewer->GetModelMatrix().m[0], 2.0f);
            EXPECT_FLOAT_EQ(seen.viewer->GetModelMatrix().m[10], 2.0f);
            EXPECT_FLOAT_EQ(seen.viewer->GetOrientation().GetPosition().z, -1.0f);
        }
    };
    EXPECT_EQ(RunGame(2), -1);
    EXPECT_NE(m_Data.m_pDiamondBuffer, nullptr);
    EXPECT_EQ(seen.topLevel, 1u);
    EXPECT_EQ(seen.inDialog, 1u);
    EXPECT_TRUE(Logged(m_Log, "DrawVertexBuffer(buffer, 0, 0)"));
    // The viewer sits at 20 inside a dialog at 20, which makes 40. The viewport starts 2 further
    // right and 22 further down, and keeps the viewer's 200 x 200.
    EXPECT_TRUE(Logged(m_Log, "SetViewport([42 62 200 200 0 1])"));
    EXPECT_EQ(LogLines(), CallLog{});
}

TEST_F(GameAppTest, BackFromPlayTheMenuBuildsANewDialog) {
    WriteLevel(1, kSmallLevel);
    Press(2, GameKeys::kP);
    Press(5, GameKeys::kEscape);
    size_t topLevel = 0;
    // Stands for a dialog never read, and differs from both the 7 of the marked dialog and the 0
    // of a new one.
    int32_t mark = -1;
    std::string caption;
    bool viewer = false;
    m_OnUpdate = [&](int update) {
        const MenuDialog seen = ReadGui();
        if (update == 1 && seen.dialog != nullptr) {
            // Marks the first dialog: a new one has the value 0.
            seen.dialog->SetUserValue(7);
        }
        if (update == 7 && seen.dialog != nullptr) {
            topLevel = seen.topLevel;
            mark = seen.dialog->GetUserValue();
            caption = seen.dialog->GetCaption();
            viewer = seen.viewer != nullptr;
        }
    };
    EXPECT_EQ(RunGame(8), -1);
    EXPECT_EQ(topLevel, 1u);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(caption, "ViewerDialog");
    EXPECT_TRUE(viewer);
}

// The dialog goes with the menu while the root still drags it.
TEST_F(GameAppTest, PInTheMiddleOfADragStartsTheGameAndTheMouseMovesOn) {
    WriteLevel(1, kSmallLevel);
    // The button goes down at (100, 30) in update 3, the mouse drags to (120, 40) by update 5, and
    // P follows in update 6 with the button still held. Two more moves come before it is let go in
    // update 9.
    ScriptMouse(*m_Input, 2, 2, Point(100, 30), 0);
    ScriptMouse(*m_Input, 3, 3, Point(100, 30), 1);
    ScriptMouse(*m_Input, 4, 4, Point(110, 35), 1);
    ScriptMouse(*m_Input, 5, 6, Point(120, 40), 1);
    Press(6, GameKeys::kP);
    ScriptMouse(*m_Input, 7, 7, Point(130, 45), 1);
    ScriptMouse(*m_Input, 8, 8, Point(150, 55), 1);
    ScriptMouse(*m_Input, 9, 10, Point(150, 55), 0);
    // Starts as the dialog's own position, so the check for a changed x also fails when no dialog
    // was read.
    Point dragged(20, 20);
    bool gameAtEnd = false;
    m_OnUpdate = [&](int update) {
        if (update == 5) {
            const MenuDialog seen = ReadGui();
            if (seen.dialog != nullptr) {
                dragged = seen.dialog->GetPosition();
            }
        }
        // Overwritten after each update, so what counts is the top state at the last one.
        gameAtEnd = dynamic_cast<const CGSGame*>(TopState()) != nullptr;
    };
    EXPECT_EQ(RunGame(10), -1);
    EXPECT_NE(dragged.x, 20);
    EXPECT_TRUE(gameAtEnd);
    EXPECT_EQ(Gui().GetDragged(), nullptr);
    EXPECT_TRUE(Gui().GetChildren().empty());
}

TEST_F(GameAppTest, WithoutTheDiamondMeshTheViewerIsEmpty) {
    RemoveFile("data/diamant.md3");
    // Turns true just when a viewer exists and has no buffer; a missing viewer leaves it false and
    // fails the test.
    bool emptyViewer = false;
    m_OnUpdate = [&](int update) {
        const MenuDialog seen = ReadGui();
        if (update == 1 && seen.viewer != nullptr) {
            emptyViewer = seen.viewer->GetVertexBuffer() == nullptr;
        }
    };
    EXPECT_EQ(RunGame(2), -1);
    EXPECT_TRUE(emptyViewer);
    EXPECT_FALSE(Logged(m_Log, "DrawVertexBuffer"));
    // The program asks with a backslash and ProgramFile keeps it, so the expected path differs in
    // that sign from the one removed above.
    EXPECT_EQ(LogLines(),
              CallLog{"Unable to find the file: " + ProgramFile("data\\diamant.md3") + "!"});
}

} // namespace
} // namespace quarnel::test
