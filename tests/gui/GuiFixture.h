#pragma once

// Every GUI test draws through a recording renderer of 640 x 480 (8 pixels
// per character, a line height of 10) and reads the output events the
// manager's listeners receive; the manager is reset after each test.

#include "doubles/RecordingRenderer.h"
#include "doubles/ScriptedInput.h"
#include "foundation/Environment.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIComponentDisplayer.h"
#include "gui/test/Seams.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel::test {

using CallLog = std::vector<std::string>;

// Keeps what reaches it as output events.
class OutputRecorder : public VQ::EventListener<COutputEvent> {
public:
    bool ProcessEvent(const COutputEvent& event) override {
        events.push_back(event);
        return false;
    }
    std::vector<COutputEvent> OfType(int32_t type) const {
        std::vector<COutputEvent> found;
        for (const COutputEvent& event : events) {
            if (event.type == type) {
                found.push_back(event);
            }
        }
        return found;
    }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> types;
        for (const COutputEvent& event : events) {
            types.push_back(event.type);
        }
        return types;
    }

    std::vector<COutputEvent> events;
};

// A component that writes down the component events it receives.
class ProbeComponent : public CGUIComponent {
public:
    using CGUIComponent::CGUIComponent;
    using CGUIComponent::ProcessEvent;
    bool ProcessEvent(const CComponentEvent& event) override {
        received.push_back(event);
        return CGUIComponent::ProcessEvent(event);
    }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> types;
        for (const CComponentEvent& event : received) {
            types.push_back(event.type);
        }
        return types;
    }

    std::vector<CComponentEvent> received;
};

class GuiTest : public ::testing::Test {
protected:
    GuiTest() {
        m_Renderer.Init(640, 480, 16, nullptr, 0, VQ::GetEnvironment());
        Manager().SetRenderer(&m_Renderer);
        Manager().SetOffset(0, 0);
        Manager().SetDefaultFont(m_Renderer.LoadFont("font.tga", 34, 0));
        Manager().OutputEvents().AddListener(&m_Output);
        m_Control.calls.clear();
    }
    ~GuiTest() override {
        Manager().OutputEvents().RemoveListener(&m_Output);
        GUI::test::ResetManager();
    }

    static CGUIComponentDisplayer& Manager() { return CGUIComponentDisplayer::Instance(); }

    // A top-level component of the manager.
    template <typename T = ProbeComponent>
    T* Add(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id) {
        auto* component = new T(x, y, w, h, id);
        Manager().AddChild(component);
        return component;
    }

    // An event of the type at the point, as the manager's input gives it.
    static CComponentEvent At(int32_t type, int32_t x, int32_t y, int32_t buttons = 0) {
        CComponentEvent event(type);
        event.position = Point(x, y);
        event.buttons = buttons;
        return event;
    }

    // The recorded calls that start with `prefix`.
    CallLog Calls(const std::string& prefix) const {
        CallLog found;
        for (const std::string& line : m_Control.calls) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    ViewerLines m_Viewer;
    RendererControl m_Control;
    RecordingRenderer m_Renderer{m_Control};
    OutputRecorder m_Output;
};

} // namespace quarnel::test
