/*
 * Runs the application around a stack of game states: InitInstance loads input, renderer and
 * assets in that order, then enters the menu. Events from the GUI displayer are passed to the
 * state manager. Updates and frames serve the states first and the GUI second, while the fixed
 * step also watches for the escape key. On exit the states are popped before the framework shuts
 * down.
 */
#include "game/CQuarnel.h"

#include "game/CGSMenu.h"
#include "game/CGameData.h"
#include "game/GameKeys.h"

#include "foundation/AppPath.h"
#include "foundation/DebugLog.h"
#include "foundation/Environment.h"
#include "gui/CGUIComponentDisplayer.h"

namespace {

using GameStateManager = VQ::Gamebase::IGameStateManager<Brakko::BRenderer>;

constexpr int kRenderWidth = 640;
constexpr int kRenderHeight = 480;
constexpr int kRenderDepth = 16;
constexpr uint32_t kMaterialColour = 0xFF808080;
constexpr int kDiagonalCells = 20;

void SetFirstRenderStates(Brakko::BRenderer& renderer) {
    renderer.SetState(22, 26, 0);
    renderer.SetState(23, 26, 0);
    tMaterial material;
    material.words[1] = kMaterialColour;
    renderer.SetMaterial(material);
}

// A diagonal row of floor cells in layer 1 of the level.
void LayDiagonal(CLevel& level) {
    const tLevelTile floor(0, -1, -1, -1, -1);
    // Twenty cells match the level's starting width and height, so the row ends at (19, 19, 1), in
    // the far corner of that grid.
    for (int i = 0; i < kDiagonalCells; ++i) {
        level.SetTile(i, i, 1, floor);
    }
}

} // namespace

bool CQuarnel::ProcessEvent(const COutputEvent& event) {
    return GameStateManager::ProcessEvent(event);
}

// Without its input the game could be neither played nor left, and without
// its renderer or its data it shows nothing: the start fails then.
bool CQuarnel::InitInstance() {
    if (LoadInput(VQ::AppPath("dxinput.dll")) == nullptr) {
        LogErrorToViewer("CQuarnel::InitInstance no input in %s", VQ::AppPath("dxinput.dll"));
        return false;
    }
    SetRenderer(VQ::AppPath("dx8renderer.dll"));
    Brakko::BRenderer* renderer = GetRenderer();
    if (renderer == nullptr) {
        LogErrorToViewer("CQuarnel::InitInstance no renderer in %s",
                         VQ::AppPath("dx8renderer.dll"));
        return false;
    }
    if (!renderer->Init(kRenderWidth, kRenderHeight, kRenderDepth, GetWindow(), 0,
                        VQ::GetEnvironment())) {
        LogErrorToViewer("CQuarnel::InitInstance the renderer did not start");
        return false;
    }
    SetFirstRenderStates(*renderer);
    if (!CGameData::Instance().LoadAssets(renderer)) {
        return false;
    }
    // The steps that can end the start early come before this, so an early return leaves no
    // listener registered and no state entered.
    CGUIComponentDisplayer::Instance().OutputEvents().AddListener(this);
    ChangeState(new CGSMenu);
    LayDiagonal(CGameData::Instance().m_Level);
    return CBFrameApp::InitInstance();
}

void CQuarnel::ExitInstance() {
    // States are popped while the framework is still up; the base call follows only when none is
    // left.
    while (GetTopState() != nullptr) {
        PopState();
    }
    CBFrameApp::ExitInstance();
}

// The GUI is drawn over every state.
void CQuarnel::Render(Brakko::BRenderer* renderer) {
    renderer->Clear(1, 1);
    GameStateManager::Render(renderer);
    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    // Passed anew each frame, so the GUI follows the renderer's current size.
    gui.SetRenderer(renderer);
    gui.SetScreenSize(renderer->Width(), renderer->Height());
    gui.Display();
}

void CQuarnel::Update(float seconds) {
    GameStateManager::Update(seconds);
    CGUIComponentDisplayer::Instance().Update(seconds);
}

void CQuarnel::OnStep() {
    GameStateManager::FixedUpdate();
    Brakko::BInput* input = GetInput();
    if (input != nullptr && input->KeyPressed(GameKeys::kEscape)) {
        ShutDown(0);
    }
}
