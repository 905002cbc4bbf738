#pragma once

// The level editor: shows the numbered level file from above, points at
// cells with the mouse, edits the selected cell's faces, places and removes
// units, copies and pastes cells, switches level numbers and saves. Its
// panel, a pull-in at the screen's left edge, resizes the grid, shifts it a
// layer up or down and edits the selected cell's extra data. The editor
// keeps no pointer to a control: it looks each one up by ID when it needs it.

#include "frame/BRenderer.h"
#include "frame/IGameState.h"
#include "game/VisibleCells.h"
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
class CComponent;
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
    // The panel's controls.
    enum PanelId : int32_t {
        kPanelId = 1,
        kWidthEditId = 2,
        kHeightEditId = 3,
        kDepthEditId = 4,
        kApplySizeId = 5,
        kRaiseLevelId = 6,
        kLowerLevelId = 7,
        kParam1EditId = 9,
        kParam2EditId = 10,
        kTextEditId = 11,
        kTargetXEditId = 12,
        kTargetYEditId = 13,
        kTargetZEditId = 14,
        kExtraDataBoxId = 15,
        kKindListId = 17,
    };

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
    // Picks the cell under the mouse and acts on the panel; always false.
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

    // The level file "data\levelN.dat" of the current number; the panel then
    // shows its size. A failed load leaves what the loader leaves and is
    // logged. The next save after a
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
    // The pick of a move over the screen, unless a control lies under it.
    void PickFromScreen(const COutputEvent& event);
    void OnActivated(const COutputEvent& event);

    // The screen over the whole window and on it the panel, its extra-data
    // edits disabled, added to the GUI manager.
    void BuildPanel();
    // The level's width, height and depth in the size edits.
    void ShowLevelSize();
    // The selected cell's extra data in the panel, or the edits disabled;
    // shown again whenever the selection moves or what lies there changes.
    void ShowSelectionData();
    // The numbers in the size edits, handed to the grid.
    void ApplySize();
    // Every cell and unit one layer up or down; the layer shifted out is
    // lost and the one shifted in holds default cells.
    void RaiseLevel();
    void LowerLevel();
    void ShiftLayers(int up);
    // A new entry for the unit in the selected cell, else for the cell, or
    // that entry removed.
    void ToggleExtraData(bool checked);
    // An edit's text into the selected cell's entry.
    void StoreExtraText(int32_t id, const std::string& text);
    void EnableExtraEdits(bool enable);
    // While the focus is in the panel, the keys it types are the panel's.
    static bool PanelHasKeys();
    // Null when the GUI holds no such control.
    static CComponent* Control(int32_t id);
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

private:
    // What the camera sees, its storage kept from frame to frame.
    VisibleCells m_Visible;
};
