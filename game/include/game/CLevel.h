#pragma once

// The level that is played and edited: the grid of cells, the units standing
// in it (owned, in the order of updating, touching, drawing and lookups),
// the extra data that cells and units point to, and the diamonds still to
// collect. It answers the movement questions of the units.

#include "game/ISerializeAble.h"
#include "game/TileLayer3D.h"
#include "game/tLevelTile.h"
#include "math3d/vector3i.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class CUnit;
class VisibleCells;
namespace Brakko {
class BRenderer;
}

struct tExtraData {
    int32_t Kind = 0;
    std::string Text;
    vector3i TargetPos;
    int32_t Param1 = 0;
    int32_t Param2 = 0;
};

class CLevel : public VQ::Gamebase::TileLayer3D<tLevelTile>, public ISerializeAble {
public:
    CLevel();
    ~CLevel() override;

    // The level file; Load first clears the level and is false when a unit
    // record names no kind, the cells do not fit or the file is cut short
    // anywhere. No bytes at all read as a new level without cells.
    void Save(VQ::IO::IIOStream& stream) override;
    bool Load(VQ::IO::IIOStream& stream) override;

    // Deletes every unit, drops the extra data and makes 20 x 20 x 4
    // default cells.
    void Clear();
    // Runs every unit, then lets overlapping units touch.
    void Update(float elapsed);

    // Cells, then the units, then the see-through floors translucent. The
    // caller has set the camera and an identity world transform.
    void Draw(Brakko::BRenderer* renderer);
    // The same of what is in view only, in the same order.
    void Draw(Brakko::BRenderer* renderer, const VisibleCells& visible);
    // Up to five faces of the cell; the see-through floor is left out.
    void DrawTile(Brakko::BRenderer* renderer, int x, int y, int z);
    // The see-through floor, half transparent, a little below the top.
    void DrawTileOverlay(Brakko::BRenderer* renderer, int x, int y, int z);

    // May start a push when the mover is the player.
    bool CanMove(CUnit* unit, int dx, int dy, int dz);
    bool CanMove(CUnit* unit, const vector3i& step) {
        return CanMove(unit, step.x, step.y, step.z);
    }
    bool CanClimb(CUnit* unit, int dx, int dy, int dz);
    static bool IsClimbWall(int32_t wall) { return wall == 8; }
    // No floor at any height; walls do not count.
    bool IsColumnEmpty(int x, int y);

    CUnit* UnitAt(int x, int y, int z) const;
    CUnit* UnitAt(const vector3i& cell) const { return UnitAt(cell.x, cell.y, cell.z); }
    CUnit* OtherUnitAt(int x, int y, int z, const CUnit* unit) const;
    // Takes the unit out of the list without deleting it.
    void RemoveUnit(CUnit* unit);
    void LowerSpikeTraps();
    void RaiseSpikeTraps();

    // The smallest free key from 1, holding a new default entry.
    int NewExtraDataId();
    void RemoveExtraData(int key);
    // The entry of the unit standing in the cell, else of the cell.
    tExtraData* ExtraDataAt(int x, int y, int z);

    tLevelTile& GetTile(const vector3i& cell) {
        return TileLayer3D::GetTile(cell.x, cell.y, cell.z);
    }
    using TileLayer3D::GetTile;

    std::list<CUnit*> m_Units;
    std::map<int32_t, tExtraData> m_ExtraData;
    int32_t m_Diamonds = 0;

private:
    void SetSpikeTraps(bool raised);
    void TouchUnits();
    // Units taken out while an update walks the list; the walk skips them
    // without touching them, since whoever took them out may have deleted
    // them.
    bool WasRemoved(const CUnit* unit) const;
    bool ReadCells(VQ::IO::IIOStream& stream, uint32_t width, uint32_t height, uint32_t depth);
    bool ReadUnits(VQ::IO::IIOStream& stream, uint32_t version);
    bool ReadExtraData(VQ::IO::IIOStream& stream);

    int m_Walking = 0;
    std::vector<const CUnit*> m_Removed;
};
