/*
 * Holds the tile grid, the units standing in it and the extra-data entries, and decides which
 * steps a unit may make. Update first lets the units move and then reports touching pairs; both
 * walk over copies of the unit list, because handlers may remove and delete units midway. CanMove
 * combines the target cell's faces with the unit found there, and can itself start a push. A unit
 * in layer z stands on the floor of the cell at z - 1, so a step down is tested against the floor
 * of the cell it enters.
 */
#include "game/CLevel.h"

#include "UnitTypes.h"
#include "game/CSpikeTrap.h"
#include "game/CUnit.h"

#include "math3d/box3.h"

#include <algorithm>

namespace {

constexpr int kStartWidth = 20;
constexpr int kStartHeight = 20;
constexpr int kStartDepth = 4;

// Counts the walks under way; the outermost one forgets the removals.
class WalkScope {
public:
    WalkScope(int& depth, std::vector<const CUnit*>& removed) : m_Depth(depth), m_Removed(removed) {
        ++m_Depth;
    }
    // Nested walks keep the list, since an outer walk still holds pointers to units removed in an
    // inner one.
    ~WalkScope() {
        if (--m_Depth == 0) {
            m_Removed.clear();
        }
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    int& m_Depth;
    std::vector<const CUnit*>& m_Removed;
};

} // namespace

CLevel::CLevel() { Create(kStartWidth, kStartHeight, kStartDepth, ""); }

CLevel::~CLevel() { Clear(); }

void CLevel::Clear() {
    for (CUnit* unit : m_Units) {
        delete unit;
    }
    m_Units.clear();
    m_ExtraData.clear();
    Create(kStartWidth, kStartHeight, kStartDepth, "");
    m_Diamonds = 0;
}

void CLevel::Update(float elapsed) {
    const WalkScope scope(m_Walking, m_Removed);
    // The copy keeps the iteration valid when RemoveUnit changes m_Units, and WasRemoved compares
    // addresses only, so a deleted unit is skipped without being read.
    const std::vector<CUnit*> units(m_Units.begin(), m_Units.end());
    for (CUnit* unit : units) {
        if (!WasRemoved(unit)) {
            unit->Update(elapsed);
        }
    }
    TouchUnits();
}

// Every overlapping pair is told twice: once from each side's turn.
void CLevel::TouchUnits() {
    const std::vector<CUnit*> units(m_Units.begin(), m_Units.end());
    for (CUnit* a : units) {
        if (WasRemoved(a)) {
            continue;
        }
        const box3 box = a->WorldBox();
        for (CUnit* b : units) {
            // An earlier event of this same turn may have removed a, so it is tested again before
            // each partner.
            if (WasRemoved(a)) {
                break;
            }
            if (b == a || WasRemoved(b) || !box.Intersects(b->WorldBox())) {
                continue;
            }
            a->OnEvent(tUnitEvent{CUnit::kTouched, b});
            if (!WasRemoved(b)) {
                b->OnEvent(tUnitEvent{CUnit::kTouched, a});
            }
        }
    }
}

bool CLevel::WasRemoved(const CUnit* unit) const {
    return std::find(m_Removed.begin(), m_Removed.end(), unit) != m_Removed.end();
}

bool CLevel::CanMove(CUnit* unit, int dx, int dy, int dz) {
    if (!unit) {
        return false;
    }
    const vector3i cell = unit->m_Tile + vector3i(dx, dy, dz);
    const tLevelTile& target = GetTile(cell);
    // A sideways step is refused when no layer of the target column has a floor; one at any height
    // is enough.
    if (dz == 0 && IsColumnEmpty(cell.x, cell.y)) {
        return false;
    }
    if (CUnit* other = UnitAt(cell)) {
        // The push counts only when the pushed unit really starts: one still
        // moving must not let the player into its cell.
        if (unit->m_Type == UnitType::kPlayer && (other->m_Flags & UNIT_PUSHABLE) &&
            CanMove(other, dx, dy, dz)) {
            // This really starts the pushed unit, and its cell is free for the player at once
            // because m_Tile changes at the start of a step.
            return other->TryMove(dx, dy, dz);
        }
        if (other->m_Flags & UNIT_BLOCKS) {
            return false;
        }
    }
    if (dz < 0 && target.Floor != Face::kNone && target.Floor != Face::kSeeThroughFloor) {
        return false;
    }
    // Only the target's wall facing the mover counts.
    return !((dx < 0 && target.WallPlusX != Face::kNone) ||
             (dx > 0 && target.WallMinusX != Face::kNone) ||
             (dy < 0 && target.WallPlusY != Face::kNone) ||
             (dy > 0 && target.WallMinusY != Face::kNone));
}

bool CLevel::CanClimb(CUnit* unit, int dx, int dy, int dz) {
    if (!unit || unit->m_Type != UnitType::kPlayer) {
        return false;
    }
    const tLevelTile& target = GetTile(unit->m_Tile + vector3i(dx, dy, dz));
    return (dx < 0 && IsClimbWall(target.WallPlusX)) ||
           (dx > 0 && IsClimbWall(target.WallMinusX)) ||
           (dy < 0 && IsClimbWall(target.WallPlusY)) || (dy > 0 && IsClimbWall(target.WallMinusY));
}

bool CLevel::IsColumnEmpty(int x, int y) {
    for (int z = 0; z < Depth(); ++z) {
        if (GetTile(x, y, z).Floor != Face::kNone) {
            return false;
        }
    }
    return true;
}

CUnit* CLevel::UnitAt(int x, int y, int z) const { return OtherUnitAt(x, y, z, nullptr); }

CUnit* CLevel::OtherUnitAt(int x, int y, int z, const CUnit* unit) const {
    const vector3i cell(x, y, z);
    const auto found = std::find_if(m_Units.begin(), m_Units.end(),
                                    [&](const CUnit* u) { return u != unit && u->m_Tile == cell; });
    return found == m_Units.end() ? nullptr : *found;
}

// Only unlinks the unit; deleting it is left to the caller, as in CPlayer::Collect. During a walk
// the address is remembered so that the copies skip it.
void CLevel::RemoveUnit(CUnit* unit) {
    m_Units.remove(unit);
    if (m_Walking > 0) {
        m_Removed.push_back(unit);
    }
}

void CLevel::LowerSpikeTraps() { SetSpikeTraps(false); }

void CLevel::RaiseSpikeTraps() { SetSpikeTraps(true); }

void CLevel::SetSpikeTraps(bool raised) {
    for (CUnit* unit : m_Units) {
        if (auto* trap = dynamic_cast<CSpikeTrap*>(unit);
            trap && unit->m_Type == UnitType::kSpikeTrap) {
            trap->SetRaised(raised);
        }
    }
}

int CLevel::NewExtraDataId() {
    int key = 1;
    // The map is ordered, so counting up from 1 finds the first gap: with keys 1, 2 and 4 the loop
    // ends at 3. Storing an empty entry then reserves the key.
    for (auto it = m_ExtraData.lower_bound(key); it != m_ExtraData.end() && it->first == key;
         ++it) {
        ++key;
    }
    m_ExtraData[key] = tExtraData();
    return key;
}

void CLevel::RemoveExtraData(int key) { m_ExtraData.erase(key); }

tExtraData* CLevel::ExtraDataAt(int x, int y, int z) {
    const CUnit* unit = UnitAt(x, y, z);
    // A unit in the cell hides the tile's own entry: its key is used even when the map has nothing
    // under it, which gives null.
    const int32_t key = unit ? unit->ExtraDataId : GetTile(x, y, z).ExtraDataId;
    const auto found = m_ExtraData.find(key);
    return found == m_ExtraData.end() ? nullptr : &found->second;
}
