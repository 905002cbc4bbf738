/*
 * Plays the game proper: one level at a time is loaded from a numbered file into the level held by
 * CGameData, then steered, advanced and drawn until the menu takes over. Update steers the player
 * before the level moves and places the camera afterwards, while FixedUpdate decides when to go to
 * the next level or leave. The player pointer refers to a unit of the loaded level, so each load
 * renews it. A level that can't be loaded leads to the menu, which is also how play ends after the
 * last file.
 */
#include "game/CGSGame.h"

#include "game/CGSMenu.h"
#include "game/CGameData.h"
#include "game/CPlayer.h"
#include "game/GameApp.h"
#include "game/GameKeys.h"
#include "game/PlayerSteering.h"
#include "game/SceneLights.h"
#include "game/VisibleCells.h"

#include "foundation/AppPath.h"
#include "foundation/CCloneFactory.h"
#include "foundation/FileStream.h"
#include "frame/CBFrameApp.h"

#include <algorithm>

namespace {

constexpr const char* kName = "GSGame";
constexpr int kFirstLevel = 1;
constexpr uint32_t kReadExisting = 1;

constexpr uint32_t kTextColour = 0xFFFFFFFF;

CLevel& Level() { return CGameData::Instance().m_Level; }

void SetPlayStates(Brakko::BRenderer& renderer) {
    const struct {
        int id;
        uint32_t value;
        int stage;
    } states[] = {{13, 7, 0}, {0, 0, 0}, {2, 0, 0}, {16, 0xFF808080, 0}, {25, 0, 0}, {25, 0, 1}};
    // Set again for each frame because Render leaves state 2 at 1 for the text, and the level is
    // drawn with it at 0.
    for (const auto& state : states) {
        renderer.SetState(state.id, state.value, state.stage);
    }
}

void ChangeToMenu() {
    if (Brakko::CBFrameApp* app = GameApp()) {
        app->ChangeState(new CGSMenu);
    }
}

} // namespace

VQ::ICloneAble* CGSGame::Clone() const {
    auto* copy = new CGSGame(*this);
    copy->SetName(kName);
    return copy;
}

// A failed load changes state while the stack still pushes this one: the
// change deletes it, so nothing may follow that call here.
void CGSGame::Init() {
    m_Camera.Set(vector3(10.0f, 10.0f, 6.0f), vector3(10.0f, 7.0f, 0.0f),
                 vector3(0.0f, -1.0f, 0.0f));
    if (const Brakko::CBFrameApp* app = GameApp(); app != nullptr && app->GetRenderer()) {
        SetSceneLights(*app->GetRenderer());
    }
    if (!LoadLevel(kFirstLevel)) {
        ChangeToMenu();
    }
}

// The level outlives this state, so its content has to be dropped here.
void CGSGame::Exit() { Level().Clear(); }

void CGSGame::Render(Brakko::BRenderer* renderer) {
    SetPlayStates(*renderer);
    matrix4 world;
    world.setIdentity();
    matrix4 projection;
    // Divided as doubles, since whole numbers would cut 800 by 600 down to 1 instead of about
    // 1.33.
    const double aspect = static_cast<double>(static_cast<unsigned>(renderer->Width())) /
                          static_cast<double>(static_cast<unsigned>(renderer->Height()));
    projection.setPerspectiveFov(90.0f, static_cast<float>(aspect), 1.0f, 50.0f);
    const matrix4 view = m_Camera.GetViewMatrix();
    renderer->SetTransform(0, world);
    renderer->SetTransform(1, projection);
    renderer->SetTransform(2, view);
    renderer->SetRenderMode(1);
    // Must come before the draw, which takes this result, and uses the same view and projection
    // the renderer was given.
    m_Visible.See(Level(), view, projection);
    Level().Draw(renderer, m_Visible);
    renderer->SetState(2, 1, 0);
    renderer->SetRenderMode(3);
    Brakko::BFont* font = CGameData::Instance().m_pGameFont;
    renderer->DrawText(font, 5, 5, VQ::FormatStatic("Level: %d", m_LevelNumber), kTextColour, 0.0f);
    renderer->DrawText(font, 320, 5, VQ::FormatStatic("Diamonds: %d", Level().m_Diamonds),
                       kTextColour, 0.0f);
}

// A death inside the level's update only queues the change to the menu,
// so this state and its player stay valid until the update has returned.
void CGSGame::Update(float seconds) {
    Brakko::BInput* input = GameInput();
    if (m_pPlayer != nullptr && input != nullptr) {
        Steer(*input);
    }
    Level().Update(seconds);
    // Follows the position the level's update has just produced: a player at (4, 2, 0) puts the
    // camera at (4, 5, 6). Without a player it stays where it was.
    if (m_pPlayer != nullptr) {
        const vector3 p = m_pPlayer->GetPosition();
        m_Camera.SetPosition(static_cast<float>(double{p.x}), static_cast<float>(double{p.y} + 3.0),
                             static_cast<float>(double{p.z} + 6.0));
    }
}

// The item keys are asked on every update, so a press made while the
// player moves is used up then instead of acting when he stops.
void CGSGame::Steer(Brakko::BInput& input) {
    tSteeringKeys keys;
    keys.jump = input.KeyDown(GameKeys::kSpace);
    keys.left = input.KeyDown(GameKeys::kLeft);
    keys.right = input.KeyDown(GameKeys::kRight);
    keys.up = input.KeyDown(GameKeys::kUp);
    keys.down = input.KeyDown(GameKeys::kDown);
    keys.modifier = input.ModifierDown();
    SteerPlayer(*m_pPlayer, keys);
    const bool previous = input.KeyPressed(GameKeys::kPageUp);
    const bool next = input.KeyPressed(GameKeys::kPageDown);
    auto* player = dynamic_cast<CPlayer*>(m_pPlayer);
    if (player == nullptr || player->m_Moving) {
        return;
    }
    if (previous) {
        player->PrevItem();
    }
    if (next) {
        player->NextItem();
    }
}

// A change of state deletes this state, so each test returns right after.
void CGSGame::FixedUpdate() {
    // A level that holds no diamonds is passed over at the next step.
    if (Level().m_Diamonds == 0 && !NextLevel()) {
        return;
    }
    if (GameKeyPressed(GameKeys::kN) && !NextLevel()) {
        return;
    }
    if (GameKeyPressed(GameKeys::kEscape)) {
        ChangeToMenu();
    }
}

// False means the change to the menu has been requested, so the caller must not touch this state
// again.
bool CGSGame::NextLevel() {
    if (LoadLevel(m_LevelNumber + 1)) {
        return true;
    }
    ChangeToMenu();
    return false;
}

// Also fails when the file loads but holds no unit of type 1; the player pointer is then null. The
// number is kept even on failure.
bool CGSGame::LoadLevel(int number) {
    m_LevelNumber = number;
    // The load deletes the old units, the player among them.
    m_pPlayer = nullptr;
    CLevel& level = Level();
    VQ::IO::FileStream stream(VQ::AppPath("data\\level%d.dat", number), kReadExisting);
    const bool loaded = level.Load(stream);
    // Closed before the result is tested, so a failed load releases the file too.
    stream.Close();
    if (!loaded) {
        return false;
    }
    const auto player = std::find_if(level.m_Units.begin(), level.m_Units.end(),
                                     [](const CUnit* unit) { return unit->m_Type == 1; });
    if (player == level.m_Units.end()) {
        return false;
    }
    m_pPlayer = *player;
    // Relinks the player's node at the end of the list, so a walk from the front reaches him last.
    // Nothing is copied, and the pointer stays valid.
    level.m_Units.splice(level.m_Units.end(), level.m_Units, player);
    return true;
}

VQ::ICloneAble* CGSGame::Create() {
    auto* game = new CGSGame;
    game->SetName(kName);
    return game;
}

void CGSGame::Register() { VQ::GetGameStateFactory()->Register(kName, &CGSGame::Create, true); }
