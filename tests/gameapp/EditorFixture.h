/*
 * Drives the level editor by hand, one input update at a time, without the application's own loop.
 * The constructor resets both doubles, hands them to the application and saves a floored level as
 * level 1 for the editor to load. After Open, Update and Step each script the next input frame,
 * play it through the application's input and call the editor directly. Open has to come before
 * them, because they use the editor it stores.
 */
#pragma once

// The editor on the game application's state stack with the recording
// renderer and the scripted input under the plug-ins' names, in a private
// program folder whose data\level1.dat is a 20 x 20 x 4 level with a floor
// on layer 0.

#include "GameAppFixture.h"
#include "LevelFixture.h"
#include "doubles/TestPluginControl.h"
#include "foundation/test/Seams.h"
#include "game/CGSEdit.h"
#include "game/CQuarnel.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/PluginModule.h"
#include "support/TempDir.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The editor with its members in reach.
class EditorProbe : public CGSEdit {
public:
    using CGSEdit::ApplySize;
    using CGSEdit::LowerLevel;
    using CGSEdit::m_BrushType;
    using CGSEdit::m_Camera;
    using CGSEdit::m_ClipboardTile;
    using CGSEdit::m_HoverCell;
    using CGSEdit::m_LevelNumber;
    using CGSEdit::m_pBrushUnit;
    using CGSEdit::m_PickEnd;
    using CGSEdit::m_PickStart;
    using CGSEdit::m_SelectedCell;
    using CGSEdit::RaiseLevel;
    using CGSEdit::ShowLevelSize;
    using CGSEdit::ShowSelectionData;
    using CGSEdit::StoreExtraText;
    using CGSEdit::ToggleExtraData;
};

namespace editkeys {
inline constexpr int kEscape = 1;
inline constexpr int kMinus = 12;
inline constexpr int kBracket = 27;
inline constexpr int kShift = 42;
inline constexpr int kCopy = 46;
inline constexpr int kPaste = 47;
inline constexpr int kSpace = 57;
inline constexpr int kF2 = 60;
inline constexpr int kUp = 200;
inline constexpr int kPageUp = 201;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kDown = 208;
inline constexpr int kPageDown = 209;
inline constexpr int kDelete = 211;
// The left button gives the select control.
inline constexpr uint32_t kSelectButton = 1;
} // namespace editkeys

class EditorTest : public LevelTest {
protected:
    using Renderers = quarnel::test::PluginModule<Brakko::BRenderer>;
    using Inputs = quarnel::test::PluginModule<Brakko::BInput>;

    EditorTest() {
        m_Renderer = m_RendererModule.Entry<quarnel::test::RendererControlFunction>(
            quarnel::test::kRendererControlExport)();
        m_Input = m_InputModule.Entry<quarnel::test::InputControlFunction>(
            quarnel::test::kInputControlExport)();
        m_Renderer->Reset();
        m_Input->Reset();
        m_App.LoadInput(quarnel::test::kInputPlugin);
        m_App.SetRenderer(quarnel::test::kRendererPlugin);
        if (m_App.GetRenderer() != nullptr) {
            m_App.GetRenderer()->Init(640, 480, 16, nullptr, 0, nullptr);
        }
        std::filesystem::create_directory(m_Program.File("data"));
        level.Create(20, 20, 4, "");
        LayFloor(0);
        WriteLevel(1);
        // Emptied once it is saved: the floor has to reach the editor through the file.
        level.Clear();
        CGameData::Instance().m_Sections.assign(17, TextureSection());
    }
    ~EditorTest() override {
        // The editor leaves first, while the sections and both control blocks are still as it used
        // them. m_Editor must not be used after this.
        m_App.ChangeState(nullptr);
        CGameData::Instance().m_Sections.clear();
        m_Renderer->Reset();
        m_Input->Reset();
    }

    // Pushes the editor; its Init loads level 1.
    EditorProbe& Open() {
        // The application gets the bare pointer and m_Editor is just a way to reach it, so the
        // fixture never deletes it.
        m_Editor = new EditorProbe;
        m_App.ChangeState(m_Editor);
        return *m_Editor;
    }

    std::string LevelFile(int number) const {
        return m_Program.File("data/level" + std::to_string(number) + ".dat");
    }
    // ASSERT_TRUE needs a function returning void and cannot stand in a constructor, so
    // EditorTest() saves its level through this one.
    void WriteLevel(int number) {
        ASSERT_TRUE(quarnel::test::WriteFileBytes(LevelFile(number), SavedBytes(level)));
    }

    // One input update with these keys tapped and held and these mouse
    // buttons down, then one editor
    // update or fixed step.
    void Input(std::vector<int> pressed, std::set<int> held = {}, uint32_t buttons = 0) {
        // The script is keyed by update number. With 4 updates played, this fills frame 5, the one
        // the Update call below plays. The mouse position of that frame is left as it is.
        quarnel::test::InputFrame& frame = m_Input->script[m_Input->updates + 1];
        frame.pressed = std::move(pressed);
        frame.held = std::move(held);
        frame.buttons = buttons;
        m_App.GetInput()->Update(kFrame);
    }
    // A different `seconds` reaches the editor alone; the input is still updated with kFrame.
    void Update(std::vector<int> pressed, std::set<int> held = {}, float seconds = kFrame) {
        Input(std::move(pressed), std::move(held));
        m_Editor->Update(seconds);
    }
    void Step(std::vector<int> pressed, std::set<int> held = {}) {
        Input(std::move(pressed), std::move(held));
        m_Editor->FixedUpdate();
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    // The order of these members matters: the module name is built from this folder's path, so the
    // folder has to exist first and goes last.
    quarnel::test::TempDir m_Program;
    plat::test::ModuleFileName m_ModuleName{m_Program.Path() + "/quarnel"};
    VQ::test::AppPathReset m_AppPath;
    plat::test::FakeClock m_Clock{1'000'000'000};
    VQ::test::TimerReset m_Timer;
    // Declared before m_App, so that the application is destroyed while both plug-ins are still
    // loaded.
    Renderers m_RendererModule{quarnel::test::kRendererPlugin};
    Inputs m_InputModule{quarnel::test::kInputPlugin};
    quarnel::test::RendererControl* m_Renderer = nullptr;
    quarnel::test::InputControl* m_Input = nullptr;
    CQuarnel m_App;
    EditorProbe* m_Editor = nullptr;
};
