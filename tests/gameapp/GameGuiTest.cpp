/*
 * Checks the GUI inside the running program: events, focus, the font, and what is left in it when
 * states change or the program quits. The tests script mouse and keys by update number and add
 * their components while the program runs. Values that would be gone after the run are copied into
 * the test's locals during it and compared once RunGame returns.
 */
#include "GameAppFixture.h"

#include "game/GameKeys.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIComponentDisplayer.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace quarnel::test {
namespace {

constexpr int kTab = 15;

CGUIComponentDisplayer& Gui() { return CGUIComponentDisplayer::Instance(); }

// The top state, keeping the GUI's events it is handed in the test's list:
// the state itself goes with the program's end.
class GuiState : public GameState {
public:
    // A reference, shared by clones too, so the list has to outlive the state and belongs to the
    // test.
    explicit GuiState(std::vector<COutputEvent>& kept) : events(kept) {}
    VQ::ICloneAble* Clone() const override { return new GuiState(*this); }
    void Render(Brakko::BRenderer* /*renderer*/) override {}
    bool OnGUIEvent(const COutputEvent& event) override {
        events.push_back(event);
        return true;
    }
    std::vector<COutputEvent>& events;
};

// Writes its deletion into the call log.
class LoggedComponent : public CGUIComponent {
public:
    LoggedComponent(int32_t id, CallLog& log) : CGUIComponent(100, 100, 80, 40, id), m_Log(log) {}
    ~LoggedComponent() override { m_Log.push_back("GUI.Deleted"); }

private:
    CallLog& m_Log;
};

CGUIComponent* AddTabStop(int32_t y, int32_t id) {
    auto* component = new CGUIComponent(10, y, 100, 20, id);
    component->ModifyFlags(CComponent::kTabStop, 0);
    Gui().AddChild(component);
    return component;
}

void ScriptMouse(InputControl& input, int update, int x, int y, uint32_t buttons) {
    input.script[update].mouse = Point(x, y);
    input.script[update].buttons = buttons;
}

// The press at (20, 20) in update 3 lands on component 5, which covers y 10 to 30, and gives it
// the focus. Tab in update 5 moves the focus on to component 6, which is read in update 7.
TEST_F(GameAppTest, AClickReachesTheTopStateAndTabMovesTheFocus) {
    std::vector<COutputEvent> events;
    bool started = false;
    int32_t focused = 0;
    m_OnUpdate = [&](int update) {
        if (update == 1) {
            App().ChangeState(new GuiState(events));
            started = true;
            AddTabStop(10, 5);
            AddTabStop(40, 6);
        }
        if (update == 7 && Gui().GetFocus() != nullptr) {
            focused = Gui().GetFocus()->GetID();
        }
    };
    ScriptMouse(*m_Input, 3, 20, 20, 1);
    ScriptMouse(*m_Input, 4, 20, 20, 0);
    Press(5, kTab);
    RunGame(8);

    ASSERT_TRUE(started);
    const auto click = std::find_if(events.begin(), events.end(), [](const COutputEvent& e) {
        return e.type == OE_LBUTTON_DOWN;
    });
    // Stops here when there was no such event, because the next line reads through the iterator.
    ASSERT_NE(click, events.end());
    EXPECT_EQ(click->componentId, 5);
    EXPECT_EQ(focused, 6);
}

TEST_F(GameAppTest, AComponentBuiltAfterStartUpDrawsInTheGuiFont) {
    Brakko::BFont* font = nullptr;
    m_OnUpdate = [&](int update) {
        if (update == 1) {
            font = CGUIComponent(0).GetFont();
        }
    };
    RunGame(2);
    // Needed beside the comparison below, which two null pointers would pass.
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(font, m_Data.m_pGuiFont);
    EXPECT_NE(font, m_Data.m_pGameFont);
}

// Back in the menu only the menu's own dialog (ID 0) is there.
TEST_F(GameAppTest, LeavingTheMenuOrTheEditorEmptiesTheGui) {
    // Component 1 is added in the menu at update 1, and the GUI is counted at update 3, after E
    // has led to the editor. Another is added at update 4; after Escape, update 6 must find the
    // menu's dialog without it.
    size_t inEditor = 0;
    std::vector<int32_t> afterEditor;
    m_OnUpdate = [&](int update) {
        if (update == 1 || update == 4) {
            AddTabStop(10, 1);
        }
        if (update == 3) {
            inEditor = Gui().GetChildren().size();
        }
        if (update == 6) {
            for (const CComponent* child : Gui().GetChildren()) {
                afterEditor.push_back(child->GetID());
            }
        }
    };
    Press(2, GameKeys::kE);
    Press(5, GameKeys::kEscape);
    RunGame(7);
    EXPECT_EQ(inEditor, 0u);
    EXPECT_EQ(afterEditor, std::vector<int32_t>{0});
}

// Adds a logged component when the frame announces its shut-down, after
// the states (and their components) have gone.
class LateComponent : public VQ::EventListener<VQ::Gamebase::tBFrameEvent> {
public:
    explicit LateComponent(CallLog& log) : m_Log(log) {}
    bool ProcessEvent(const VQ::Gamebase::tBFrameEvent& event) override {
        if (event.type == VQ::Gamebase::tBFrameEvent::kShuttingDown) {
            m_Log.push_back("Frame.ShuttingDown");
            Gui().AddChild(new LoggedComponent(1, m_Log));
        }
        return false;
    }

private:
    CallLog& m_Log;
};

TEST_F(GameAppTest, AtQuitTheGuiIsEmptiedBetweenTheShutDownEventAndTheRenderersEnd) {
    LateComponent late(m_Log);
    m_OnUpdate = [&](int update) {
        if (update == 1) {
            App().FrameEvents().AddListener(&late);
        }
    };
    Press(3, GameKeys::kEscape);
    // Escape ends the program before pass 10, so the run gives its own exit code 0 and not -1.
    EXPECT_EQ(RunGame(10), 0);
    // The listener lives on this test's stack and has to be taken off before it goes.
    App().FrameEvents().RemoveListener(&late);
    // IsSupersetOf ignores the order but proves that all three lines are there; the order of the
    // last two is compared afterwards.
    EXPECT_THAT(CallsFrom("Frame.ShuttingDown"),
                ::testing::IsSupersetOf({"Frame.ShuttingDown", "GUI.Deleted", "Shutdown"}));
    const CallLog calls = CallsFrom("Frame.ShuttingDown");
    const auto deleted = std::find(calls.begin(), calls.end(), "GUI.Deleted");
    EXPECT_LT(deleted, std::find(calls.begin(), calls.end(), "Shutdown"));
}

TEST_F(GameAppTest, PInTheMenuWhileDraggingIsClean) {
    m_OnUpdate = [&](int update) {
        if (update == 1) {
            auto* dialog = new CGUIComponent(100, 100, 200, 100, 1);
            dialog->ModifyEdge(CComponent::kRaised, 0);
            dialog->ModifyFlags(CComponent::kDraggable, 0);
            Gui().AddChild(dialog);
        }
    };
    // The dialog starts at (100, 100), so (101, 101) takes hold of it by its edge. P comes in
    // update 3 with the button down, the mouse moves on in update 4 and the button is let go in
    // update 5.
    ScriptMouse(*m_Input, 2, 101, 101, 1);
    ScriptMouse(*m_Input, 3, 120, 120, 1);
    Press(3, GameKeys::kP);
    ScriptMouse(*m_Input, 4, 130, 130, 1);
    ScriptMouse(*m_Input, 5, 130, 130, 0);
    RunGame(8);
    EXPECT_EQ(Gui().GetDragged(), nullptr);
}

} // namespace
} // namespace quarnel::test
