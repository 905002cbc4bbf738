/*
 * Tests the plugins that other tests use as doubles: an input that plays a script and a renderer
 * that records its calls. A control structure, fetched through a function the module exports, is
 * the state shared by test and plugin; it is reset before use. For input, the script is set
 * through a file or the control's frames, then comes Init, and each Update plays the next frame.
 * Results are read from the input's queries, its events and the recorded calls.
 */
#include "doubles/TestPluginControl.h"

#include "foundation/Environment.h"
#include "foundation/EventListener.h"
#include "frame/BInput.h"
#include "frame/BRenderer.h"
#include "grafik/CFormatTGA.h"
#include "grafik/ImageFormatManager.h"
#include "platform/clock.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/PluginModule.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel::test {
namespace {

constexpr int kF3 = 61;
constexpr int kLeft = 203;
// Held while the left button is.
constexpr int kSelect = 216;

class EventLog : public VQ::EventListener<Brakko::tInputEvent> {
public:
    bool ProcessEvent(const Brakko::tInputEvent& event) override {
        // Keeps a copy of the values, as the event is only a reference for the length of the call.
        events.push_back({event.type, event.p1, event.p2});
        return true;
    }
    struct Values {
        int type, p1, p2;
        // Lets whole lists of events be compared with EXPECT_EQ.
        bool operator==(const Values&) const = default;
    };
    std::vector<Values> events;
};

// Reads the platform's performance counter, which the scripted input moves on with each Update.
int64_t Now() {
    plat::LARGE_INTEGER now{};
    plat::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(m_Input, nullptr);
        // The control comes from the same loaded module as the input, so both work on one state.
        m_Control = m_Module.Entry<InputControlFunction>(kInputControlExport)();
        m_Control->Reset();
        m_Input->Events()->AddListener(&m_Log);
    }
    void TearDown() override {
        // The listener is a member of this fixture and has to leave before the input is released.
        m_Input->Events()->RemoveListener(&m_Log);
        m_Input->Release();
        m_Control->Reset();
        // Playing a script steps the clock, which would otherwise stay that way for later tests.
        plat::test::UseRealClock();
    }

    // Declared before m_Input, which is initialised from it, and so also destroyed after it.
    PluginModule<Brakko::BInput> m_Module{kScriptedInputFile};
    Brakko::BInput* m_Input = m_Module.Get();
    InputControl* m_Control = nullptr;
    EventLog m_Log;
};

TEST_F(ScriptedInputTest, AScriptFilePlaysAroundItsMalformedLines) {
    TempDir dir;
    const std::string script = dir.File("input.txt");
    WriteFileBytes(script, "1 key 61 down\n"
                           "1 key 61 up\n"
                           "2 bogus\n"
                           "x key 1 down\n"
                           "2 key 999 down\n"
                           "\n"
                           "3 mouse 10 -5\n"
                           "3 button left down\n"
                           "3 text 300\n"
                           "4 clock 0.5\n"
                           "4 text 223\n"
                           "5 wheel +1 2\n"
                           "5 wheel -1\n");
    // Must be set before Init.
    ScopedEnv scriptVariable(kInputScriptVariable, script.c_str());
    ViewerLines viewer;
    ASSERT_TRUE(m_Input->Init(nullptr, nullptr));
    std::vector<int64_t> steps;
    for (int update = 1; update <= 5; ++update) {
        const int64_t before = Now();
        m_Input->Update(1.0f / 60);
        steps.push_back(Now() - before);
        if (update == 1) {
            EXPECT_TRUE(m_Input->KeyPressed(kF3));
            // Asking uses the press up, so a second question gives false. The press counts even
            // though the key went up again in the same update.
            EXPECT_FALSE(m_Input->KeyPressed(kF3));
        }
        if (update == 3) {
            EXPECT_EQ(m_Input->MouseX(), 10);
            EXPECT_EQ(m_Input->MouseY(), -5);
            EXPECT_TRUE(m_Input->KeyDown(kSelect));
        }
    }
    // Ticks are nanoseconds: a sixtieth of a second is 16666666 with the fraction dropped, and
    // "clock 0.5" makes the fourth step 500000000.
    EXPECT_EQ(steps, (std::vector<int64_t>{16666666, 16666666, 16666666, 500000000, 16666666}));
    // The position is packed with x in the high 16 bits and y in the low ones, where -5 is 0xFFFB.
    const uint32_t mouse = 10u << 16 | 0xFFFBu;
    EXPECT_EQ(m_Log.events, (std::vector<EventLog::Values>{
                                {7, kF3, 0},
                                {8, kF3, 0},
                                {1, static_cast<int>(mouse), 0},
                                {1, static_cast<int>(mouse), 1},
                                {2, 0, 0xDF},
                                {3, static_cast<int>(mouse), 0},
                            }));
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{
                                  "ScriptedInput: line 3 skipped: 2 bogus\n",
                                  "ScriptedInput: line 4 skipped: x key 1 down\n",
                                  "ScriptedInput: line 5 skipped: 2 key 999 down\n",
                                  "ScriptedInput: line 9 skipped: 3 text 300\n",
                                  "ScriptedInput: line 12 skipped: 5 wheel +1 2\n",
                              }));
}

TEST_F(ScriptedInputTest, ControlFramesPlayAsKeyChanges) {
    // A pressed key goes down and up within one update, so it is not down afterwards, yet its
    // press waits until KeyPressed asks for it.
    m_Control->script[1].pressed = {kF3};
    m_Control->script[2].held = {42, kLeft};
    m_Control->script[2].mouse = Point(3, 4);
    m_Control->script[2].buttons = 2;
    // Update 3 has no frame, so keys and buttons stay as update 2 left them. An empty frame, as
    // here, releases them.
    m_Control->script[4] = InputFrame();
    ASSERT_TRUE(m_Input->Init(nullptr, nullptr));
    m_Input->Update(0.0f);
    EXPECT_FALSE(m_Input->KeyDown(kF3));
    m_Input->Update(0.0f);
    EXPECT_TRUE(m_Input->KeyPressed(kF3));
    EXPECT_TRUE(m_Input->KeyDown(kLeft));
    EXPECT_TRUE(m_Input->ModifierDown());
    EXPECT_EQ(m_Input->MouseButtons(), 2u);
    m_Input->Update(0.0f);
    EXPECT_TRUE(m_Input->KeyDown(kLeft));
    m_Input->Update(0.0f);
    EXPECT_FALSE(m_Input->KeyDown(kLeft));
    EXPECT_EQ(m_Input->MouseButtons(), 0u);
    EXPECT_EQ(m_Control->updates, 4);
    // Index 3, because the press and release of kF3 and the press of key 42 come first.
    EXPECT_EQ(m_Log.events.at(3), (EventLog::Values{7, kLeft, 2}));
    EXPECT_EQ(m_Control->calls,
              (std::vector<std::string>{"Input.Init(null, null)", "Input.Update", "Input.Update",
                                        "Input.Update", "Input.Update"}));
}

TEST(RecordingRendererTest, TexturesHaveTheirSizesAndLinesGoToTheLogFile) {
    TempDir dir;
    const std::string log = dir.File("calls.txt");
    ScopedEnv logVariable(kRendererLogVariable, log.c_str());
    PluginModule<Brakko::BRenderer> module(kRecordingRendererFile);
    Brakko::BRenderer* renderer = module.Get();
    ASSERT_NE(renderer, nullptr);
    RendererControl* control = module.Entry<RendererControlFunction>(kRendererControlExport)();
    control->Reset();

    VQ::Graphic::ImageFormatManager manager;
    VQ::Graphic::CFormatTGA tga;
    manager.RegisterFormat("TGA Image", &tga);
    VQ::Service::Environment environment;
    // LoadTexture finds its image loader through this environment, which is handed over in Init.
    // The manager is a local object and the environment must not delete it.
    environment.SetService("ImageLoader", &manager);
    VQ::Graphic::ImageData image;
    // Unequal sides, here and in CreateTexture, would reveal a swapped width and height.
    ASSERT_TRUE(image.CreateData(5, 3, VQ::Graphic::ImageData::IF_R8G8B8));
    const std::string picture = dir.File("picture.tga");
    ASSERT_TRUE(tga.Save(picture.c_str(), &image, nullptr));

    ASSERT_TRUE(renderer->Init(640, 480, 16, nullptr, 0, &environment));
    const BTexture* created = renderer->CreateTexture(7, 9, 5, 0);
    const BTexture* loaded = renderer->LoadTexture(picture.c_str(), 0, 0xFFFF00FF, 0);
    const BTexture* missing = renderer->LoadTexture(dir.File("none.tga").c_str(), 0, 0, 0);
    environment.RemoveService("ImageLoader");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->format, 5u);
    EXPECT_EQ(created->width, 7);
    EXPECT_EQ(created->height, 9);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->format, 7u);
    EXPECT_EQ(loaded->width, 5);
    EXPECT_EQ(loaded->height, 3);
    EXPECT_EQ(missing, nullptr);
    std::string lines;
    for (const std::string& call : control->calls) {
        lines += call + "\n";
    }
    // Compared while the renderer is still loaded, so the lines must reach the file as the calls
    // are made, not when the module goes.
    EXPECT_EQ(ReadFileBytes(log), lines);
    // Index 2 follows Init and CreateTexture. The colour is written as eight lower-case
    // hexadecimal digits.
    EXPECT_EQ(control->calls.at(2), "LoadTexture(" + picture + ", ffff00ff)");
}

} // namespace
} // namespace quarnel::test
