/*
 * Runs the real game inside the calling process and puts a chosen state on top of it. InitInstance
 * starts the base game, loads the scripted input, swaps the renderer if asked and runs the scene
 * last. The scene calls Enter, directly or through an EnterPlay overload, which sets the pointer
 * that InScene compares with. A level built in memory reaches the play state through a file that
 * is written, loaded and deleted within one EnterPlay call.
 */
#include "PlayedGame.h"

#include "doubles/TestPluginControl.h"
#include "foundation/AppPath.h"
#include "foundation/ByteBuffer.h"
#include "foundation/Environment.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "frame/BRenderer.h"
#include "game/CGSGame.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CUnit.h"
#include "platform/file.h"
#include "platform/window.h"
#include "support/FileBytes.h"

#include <cmath>
#include <cstdint>
#include <unistd.h>

namespace quarnel::test {
namespace {

// The number the made level is saved under, beyond the starter levels and
// the process's own, since programs that play the game run side by side.
int MadeLevel() { return 10000 + static_cast<int>(getpid() % 100000); }
constexpr int kPlayerKind = 1;
constexpr int kDiamondKind = 7;
constexpr double kPi = 3.14159265358979323846;

void AddUnit(CLevel& level, int kind, const vector3i& cell) {
    CUnit* unit = CreateUnit(kind);
    unit->SetTile(cell);
    level.m_Units.push_back(unit);
}

bool WriteLevel(const LevelMaker& make, int number) {
    CLevel level;
    make(level);
    VQ::IO::MemoryStream stream;
    stream.Open(2);
    level.Save(stream);
    const VQ::ByteBuffer bytes = stream.ToByteBuffer();
    return WriteFileBytes(LevelPath(number),
                          std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()));
}

} // namespace

PlayedGame::PlayedGame(Scene scene, bool recordingRenderer)
    : m_Scene(std::move(scene)), m_Recording(recordingRenderer) {}

bool PlayedGame::InitInstance() {
    if (!CQuarnel::InitInstance()) {
        return false;
    }
    LoadInput(VQ::AppPath(kScriptedInputFile));
    if (m_Recording) {
        SetRenderer(VQ::AppPath(kRecordingRendererFile));
        if (GetRenderer() == nullptr ||
            !GetRenderer()->Init(640, 480, 16, GetWindow(), 0, VQ::GetEnvironment())) {
            return false;
        }
        // The assets come after Init has succeeded, as they are loaded through this renderer, and
        // before the scene puts its state on top.
        CGameData::Instance().LoadAssets(GetRenderer());
    }
    return m_Scene(*this);
}

bool PlayedGame::Enter(GameState* state) {
    ChangeState(state);
    // Only addresses are compared, so a state that did not reach the top is not touched; the
    // pointer is then null and InScene gives false.
    m_SceneState = GetTopState() == state ? state : nullptr;
    return m_SceneState != nullptr;
}

bool PlayedGame::EnterPlay(int number) { return EnterPlay(new CGSGame, number); }

bool PlayedGame::EnterPlay(const LevelMaker& make) { return EnterPlay(new CGSGame, make); }

bool PlayedGame::EnterPlay(CGSGame* game, int number) {
    return Enter(game) && game->LoadLevel(number);
}

bool PlayedGame::EnterPlay(CGSGame* game, const LevelMaker& make) {
    // One number serves writing, loading and deleting: process id 123456 gives 10000 + 23456 =
    // 33456.
    const int number = MadeLevel();
    if (!Enter(game) || !WriteLevel(make, number)) {
        return false;
    }
    // The result is kept so that the file is deleted whether or not the load succeeded.
    const bool loaded = game->LoadLevel(number);
    plat::DeleteFileA(LevelPath(number).c_str());
    return loaded;
}

bool PlayedGame::ResizeClient(int width, int height) {
    plat::RECT outer{};
    plat::RECT client{};
    if (!plat::GetWindowRect(GetWindow(), &outer) || !plat::GetClientRect(GetWindow(), &client)) {
        return false;
    }
    // An outer width of 656 around a client width of 640 leaves 16 for the frame, so asking for
    // 800 moves the window to a width of 816.
    const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    return plat::MoveWindow(GetWindow(), outer.left, outer.top, width + frameWidth,
                            height + frameHeight, plat::TRUE) != plat::FALSE;
}

void CameraTour::Update(float seconds) {
    CGSGame::Update(seconds);
    if (!m_Placed) {
        m_Start = m_Camera.GetPosition();
        m_Placed = true;
    }
    // At step 0 both offsets are 0, so the tour begins at m_Start; with radius 2 and 4 steps, step
    // 1 adds (2, -2) and step 2 adds (0, -4). The circle's centre lies one radius from m_Start,
    // toward lower y.
    const double angle = 2.0 * kPi * m_Step / m_Steps;
    m_Camera.SetPosition(m_Start + vector3(static_cast<float>(m_Radius * std::sin(angle)),
                                           static_cast<float>(m_Radius * (std::cos(angle) - 1.0)),
                                           0.0f));
}

std::string LevelPath(int number) { return VQ::AppPathString("data/level%d.dat", number); }

int StarterLevels() {
    int last = 0;
    // Counting stops at the first gap: files 1, 2 and 4 give 2, and a missing file 1 gives 0.
    while (FileExists(LevelPath(last + 1))) {
        ++last;
    }
    return last;
}

int LargestStarterLevel() {
    int best = 1;
    int64_t bestCells = 0;
    for (int number = 1; number <= StarterLevels(); ++number) {
        VQ::IO::FileStream stream(LevelPath(number).c_str(), 1);
        CLevel level;
        if (!level.Load(stream)) {
            continue;
        }
        const int64_t cells = int64_t{level.Width()} * level.Height() * level.Depth();
        // Strictly more, so the lowest number wins a tie; when no level loads the answer stays 1.
        if (cells > bestCells) {
            bestCells = cells;
            best = number;
        }
    }
    return best;
}

void MakeFullLevel(CLevel& level) {
    level.Create(20, 20, 4, "full");
    level.Fill(tLevelTile(0, 7, 7, 7, 7));
    AddUnit(level, kDiamondKind, vector3i(12, 10, 3));
    AddUnit(level, kPlayerKind, vector3i(10, 10, 3));
}

} // namespace quarnel::test
