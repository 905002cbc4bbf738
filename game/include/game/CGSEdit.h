#pragma once

// The level editor: shows the numbered level file from above, points at
// cells with the mouse, edits the selected cell's faces, places and removes
// units, copies and pastes cells, switches level numbers and saves.

#include "frame/BRenderer.h"
#include "frame/IGameState.h"
#include "game/tLevelTile.h"
#include "math3d/BCamera.h"
#include "math3d/vector3.h"
#include "math3d/vector3i.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Brakko {
class BInput;
}
class CLevel;
class CUnit;

class CGSEdit : public VQ::Gamebase::IGameState<Brakko::BRenderer> {
public:
    // The component that covers the screen and reports the mouse moving.
    static constexpr int32_t kPickScreenId = 16;
    // The input code held to take the pointed-at cell as the selection.
    static constexpr int kSelectCode = 216;
    // Brush types run 0 (nothing) to 13.
    static constexpr int32_t kBrushTypes = 14;

    CGSEdit();
    CGSEdit& operator=(const CGSEdit&) = delete;
    ~CGSEdit() override;

    // Never shares the brush unit: each state deletes its own in Exit.
    VQ::ICloneAble* Clone() const override;
    void Init() override;
    void Exit() override;
    void Render(Brakko::BRenderer* renderer) override;
    void Update(float seconds) override;
    void FixedUpdate() override;
    // Picks the cell under the mouse; always false.
    bool OnGUIEvent(const COutputEvent& event) override;

    // A default editor named "GSEdit".
    static VQ::ICloneAble* Create();
    // Makes "GSEdit" with the game-state factory, replacing an earlier one.
    static void Register();

    // A face value one step up or down the cycle -1, 0, ..., sections - 1,
    // -1. Values beyond the sections (from a file) go up modulo
    // sections + 1 and down by one.
    static int32_t FaceUp(int32_t value, size_t sections);
    static int32_t FaceDown(int32_t value, size_t sections);

    // The level file "data\levelN.dat" of the current number. A failed load
    // leaves what the loader leaves and is logged. The next save after a
    // file that is there but could not be read or loaded first moves it to
    // "levelN.dat.bak", and saves nothing when that fails. A failed save
    // leaves the old file as it was, is logged and gives false.
    void LoadLevel();
    bool SaveLevel();

protected:
    CGSEdit(const CGSEdit& other);

    static CLevel& Level();
    // Null without an input plug-in, or off the application's stack.
    Brakko::BInput* Input() const;

    void MoveCamera(const Brakko::BInput& input, float seconds);
    void EditSelection(Brakko::BInput& input);
    void EditKey(int code);
    void StepFace(int code);
    void PlaceUnit();
    void RemoveUnit();
    void MoveSelection(int code);
    void SetBrushType(int32_t type);
    void SwitchLevel(int32_t number);
    std::string LevelPath() const;
    // Moves the file at `path` aside; false (logged) when it stays.
    bool KeepUnreadableFile(const std::string& path);
    void PickHoverCell();
    void SetLights() const;
    void DrawTexts(Brakko::BRenderer& renderer) const;

    BCamera m_Camera;
    vector3 m_PickStart;
    vector3 m_PickEnd;
    vector3i m_HoverCell;
    vector3i m_SelectedCell;
    CUnit* m_pBrushUnit = nullptr;
    int32_t m_LevelNumber = 0;
    int32_t m_BrushType = 0;
    tLevelTile m_ClipboardTile;
    // The level in hand came from a file that is there and failed to load.
    bool m_KeepUnreadableFile = false;
};
