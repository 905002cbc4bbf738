#pragma once

// The editor in the running application, with the real GUI manager drawing
// and updating its panel. The input is written while the game runs, one
// frame ahead: each frame keeps the mouse, the buttons and the held keys of
// the one before, so that a step can aim at a control where it lies then.

#include "EditorFixture.h"
#include "GameAppFixture.h"

#include "gui/CGUIComponentDisplayer.h"

#include <functional>
#include <string>
#include <vector>

class EditorGuiTest : public quarnel::test::GameAppTest {
protected:
    // The pull-in comes out within this many frames.
    static constexpr int kPanelFrames = 20;

    static CGUIComponentDisplayer& Gui() { return CGUIComponentDisplayer::Instance(); }
    static CComponent* Control(int32_t id) { return Gui().FindComponentByID(id); }

    // Where a control lies on the screen now: `fromRight` pixels left of its
    // right edge, half way down.
    static Point RightPartOf(int32_t id, int32_t fromRight = 5) {
        const CComponent* control = Control(id);
        if (control == nullptr) {
            ADD_FAILURE() << "no control " << id;
            return Point();
        }
        const Rect rect = control->GetWindowRectInRoot();
        return Point(rect.right - fromRight, (rect.top + rect.bottom) / 2);
    }

    // The mouse goes there in one frame.
    void MoveTo(int32_t x, int32_t y) {
        Frame([=](quarnel::test::InputFrame& frame) { frame.mouse = Point(x, y); });
    }
    void MoveTo(std::function<Point()> where) {
        Frame([=](quarnel::test::InputFrame& frame) { frame.mouse = where(); });
    }
    // The left button changes in one frame.
    void LeftButton(bool down) {
        Frame([=](quarnel::test::InputFrame& frame) { frame.buttons = down ? 1 : 0; });
    }
    // Down and up again without moving.
    void Click() {
        LeftButton(true);
        LeftButton(false);
    }
    // The mouse goes over the strip and the panel comes out.
    void PullPanelOut() {
        MoveTo(10, 150);
        Wait(kPanelFrames);
    }
    // A key tapped, with the characters it types, then two frames for the
    // fixed steps to see it; the keys held stay down meanwhile.
    void Tap(int code, const std::string& text = "", std::set<int> held = {}) {
        Frame([=](quarnel::test::InputFrame& frame) {
            frame.pressed = {code};
            frame.text = text;
            frame.held = held;
        });
        HoldKeys(held);
        HoldKeys(held);
    }
    // Keys held for one frame, so that a tap in the next frame comes with
    // them already down.
    void HoldKeys(std::set<int> held) {
        Frame([=](quarnel::test::InputFrame& frame) { frame.held = held; });
    }
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame(nullptr);
        }
    }
    // Runs when every frame scripted before it has been played and seen.
    void Then(std::function<void()> check) { m_Steps.push_back({std::move(check), nullptr}); }

    // From the menu into the editor, which loads level 1, then the steps.
    void Run() {
        m_OnUpdate = [this](int update) { OnUpdate(update); };
        RunGame(static_cast<int>(m_Steps.size()) + 4);
    }

    // Gone once the editor has left.
    EditorProbe* m_Editor = nullptr;
    // What the menu showed before the editor came.
    size_t m_MenuComponents = 0;

private:
    struct Step {
        std::function<void()> check;
        std::function<void(quarnel::test::InputFrame&)> frame;
        bool isFrame = false;
    };

    void Frame(std::function<void(quarnel::test::InputFrame&)> change) {
        Step step{nullptr, std::move(change)};
        step.isFrame = true;
        m_Steps.push_back(std::move(step));
    }

    // After update n, the checks due and the frame of update n + 1.
    void OnUpdate(int update) {
        if (update == 1) {
            m_MenuComponents = Gui().GetChildren().size();
            m_Editor = new EditorProbe;
            App().ChangeState(m_Editor);
        }
        quarnel::test::InputFrame next = m_Carried;
        next.pressed.clear();
        next.held.clear();
        next.text.clear();
        while (m_Next < m_Steps.size()) {
            Step& step = m_Steps[m_Next++];
            if (!step.isFrame) {
                step.check();
                continue;
            }
            if (step.frame) {
                step.frame(next);
            }
            break;
        }
        m_Carried = next;
        m_Input->script[update + 1] = next;
    }

    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    quarnel::test::InputFrame m_Carried;
};
