/*
 * Drives the input plug-in through its public interface on a real test window. Injected keys and
 * motion reach the plug-in when messages are pumped, but its answers and events change at the next
 * Update, so each test injects, pumps, updates and then asks. The fixture gets the plug-in before
 * each test and releases it afterwards, while Init is left to the tests because they also check
 * refusal and starting again.
 */
#include "RawRecords.h"

#include "foundation/EventListener.h"
#include "frame/BInput.h"
#include "platform/windowtest.h"
#include "support/PluginModule.h"
#include "support/TestWindow.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarnel::test {
namespace {

constexpr int kEscape = 1;
constexpr int kF3 = 61;

class EventLog : public VQ::EventListener<Brakko::tInputEvent> {
public:
    bool ProcessEvent(const Brakko::tInputEvent& event) override {
        types.push_back(event.type);
        return true;
    }
    std::vector<int> types;
};

// The plug-in as the program loads it, on a window of its own.
class DXInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(m_Window.Handle(), nullptr);
        m_Input = m_Module.Get();
        ASSERT_NE(m_Input, nullptr);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp stopped at a failed assertion, so the pointer
        // can still be null here.
        if (m_Input != nullptr) {
            m_Input->Release();
        }
    }

    void Press(int scancode) {
        plat::test::InjectKey(m_Window.Handle(), scancode, true);
        plat::test::InjectKey(m_Window.Handle(), scancode, false);
        PumpMessages();
    }

    TestWindow m_Window{64, 48};
    PluginModule<Brakko::BInput> m_Module{"dxinput.dll"};
    Brakko::BInput* m_Input = nullptr;
};

TEST_F(DXInput, ReportsTheWindowsKeysAndMouseAfterInit) {
    ASSERT_TRUE(m_Input->Init(nullptr, m_Window.Handle()));
    EventLog log;
    m_Input->Events()->AddListener(&log);
    Press(usb::F3);
    plat::test::InjectMotion(m_Window.Handle(), 10, 20);
    PumpMessages();
    // Zero seconds, so the latched press does not age before it is asked for.
    m_Input->Update(0.0f);
    // The log is a local object and has to leave the listener list before it goes out of scope.
    m_Input->Events()->RemoveListener(&log);
    EXPECT_TRUE(m_Input->KeyPressed(kF3));
    EXPECT_EQ(m_Input->MouseX(), 10);
    EXPECT_EQ(m_Input->MouseY(), 20);
    EXPECT_EQ(log.types, (std::vector<int>{7, 8, 1}));
}

TEST_F(DXInput, APressDuringReleaseIsNeverReported) {
    ASSERT_TRUE(m_Input->Init(nullptr, m_Window.Handle()));
    plat::test::InjectKey(m_Window.Handle(), usb::Escape, true);
    PumpMessages();
    m_Input->Update(0.0f);
    ASSERT_TRUE(m_Input->KeyDown(kEscape));
    m_Input->Release();
    EXPECT_FALSE(m_Input->KeyDown(kEscape));
    EXPECT_FALSE(m_Input->KeyPressed(kEscape));
    // Pressed between Release and the next Init: neither an update in between nor the first one
    // after Init may report it. The last press shows that input works again after the second Init.
    Press(usb::F3);
    m_Input->Update(0.0f);
    EXPECT_FALSE(m_Input->KeyPressed(kF3));
    ASSERT_TRUE(m_Input->Init(nullptr, m_Window.Handle()));
    m_Input->Update(0.0f);
    EXPECT_FALSE(m_Input->KeyPressed(kF3));
    Press(usb::F3);
    m_Input->Update(0.0f);
    EXPECT_TRUE(m_Input->KeyPressed(kF3));
}

TEST_F(DXInput, AnInvalidWindowIsRefusedWithALine) {
    ViewerLines viewer;
    EXPECT_FALSE(m_Input->Init(nullptr, nullptr));
    // A handle that is not null but names no window has to be refused too; the two calls leave one
    // line each.
    EXPECT_FALSE(m_Input->Init(nullptr, reinterpret_cast<plat::HWND>(uintptr_t{0xDEAD0})));
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>(2, "CDXInput::Init invalid window\n")));
}

} // namespace
} // namespace quarnel::test
