#pragma once

// The game's application run in this process, with the recording renderer
// and the scripted input lying beside the test program under the plug-ins'
// names. Each test gets a fake clock that moves one fixed step per pass,
// clean game data, the tile texture and the four meshes, and a private log
// viewer; the files it writes go again when it ends.

#include "doubles/TestPluginControl.h"
#include "game/CGameData.h"
#include "game/CQuarnel.h"
#include "platform/test.h"
#include "support/PluginModule.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::test {

using CallLog = std::vector<std::string>;
using GameState = VQ::Gamebase::IGameState<Brakko::BRenderer>;

inline constexpr const char* kRendererPlugin = "dx8renderer.dll";
inline constexpr const char* kInputPlugin = "dxinput.dll";

// Floors in layer 0, the player at (2, 2, 1) and a diamond at (4, 2, 1).
inline constexpr const char* kSmallLevel = R"(size 6 6 3
layer 0
######
######
######
######
######
######
unit player 2 2 1
unit diamond 4 2 1
)";

class GameAppTest : public ::testing::Test {
protected:
    GameAppTest();
    ~GameAppTest() override;

    // Opens the window and runs the program until it quits or `passes`
    // passes have read the input; the exit code of the run, or -1 when the
    // test had to stop it.
    int RunGame(int passes);
    // The scripted keys of the n-th input update (from 1), which the states
    // see in that pass's updates and the next pass's fixed step.
    void Press(int update, int code);
    // Held from update `from` to `to`, let go at the next.
    void Hold(int from, int to, int code);

    // A file of the program folder, "\" kept as the program writes it.
    std::string ProgramFile(const std::string& name) const;
    // The level of the text as "data\level<number>.dat", changed by
    // `edit` before it is saved.
    void WriteLevel(int number, const char* text,
                    const std::function<void(CLevel&)>& edit = nullptr);
    void RemoveFile(const std::string& name);
    // The lines the log viewer received, line feeds cut off.
    CallLog LogLines() const;
    // The renderer's and the input's calls from the first that starts with
    // `from` on.
    CallLog CallsFrom(const std::string& from) const;
    GameState* TopState() const { return m_App->GetTopState(); }
    CQuarnel& App() { return *m_App; }
    // A fresh application object, window layer, script, call log and
    // game data, for the next case of a table: an application runs once.
    void NextCase();

    // Run after the n-th input update, with the program still running.
    std::function<void(int update)> m_OnUpdate;

    ViewerLines m_Viewer;
    plat::test::FakeClock m_Clock{1'000'000'000};
    CallLog m_Log;
    RendererControl* m_Renderer = nullptr;
    InputControl* m_Input = nullptr;
    CGameData& m_Data = CGameData::Instance();

private:
    // The doubles stay loaded as long as the application may call them.
    PluginModule<Brakko::BRenderer> m_RendererModule{kRendererPlugin};
    PluginModule<Brakko::BInput> m_InputModule{kInputPlugin};

    std::unique_ptr<CQuarnel> m_App = std::make_unique<CQuarnel>();

    // Fresh control blocks writing into m_Log.
    void ResetDoubles();
    void ResetGameData();
    void WriteTileImage();
    void WriteMeshes();

    std::vector<std::string> m_Written;
};

} // namespace quarnel::test
