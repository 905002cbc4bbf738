/*
 * Moves units from cell to cell and applies what the floor does to them. TryMove asks the level
 * and calls StartStep, which claims the new cell at once while the position follows in Update; on
 * reaching the target, Update sends kArrived. Events go through OnEvent, which derived units can
 * handle themselves, and an arrival may start the next step by sliding, teleporting or falling.
 * Heights follow one rule: a unit in layer z rests at z - 1, on the floor of the cell below.
 */
#include "game/CUnit.h"

#include "PlayerDeath.h"
#include "UnitTypes.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CPlayer.h"

#include "foundation/DebugLog.h"
#include "foundation/IIOStream.h"

#include <cmath>

namespace {

static_assert(sizeof(vector3) == 12, "unit vectors are stored as 12-byte blocks");

// The cell holding a height: saturated, so that no position read from a
// file can make the conversion overflow.
int32_t CellCoordinate(float value) {
    // Values beyond 2^30 are clamped, which leaves room for the + 1 in Load. The negated test also
    // catches NaN, which becomes 0; -0.2 gives -1.
    constexpr float kLimit = 1 << 30;
    const float cell = std::floor(value);
    if (!(cell > -kLimit)) {
        return std::isnan(cell) ? 0 : -(1 << 30);
    }
    return cell < kLimit ? static_cast<int32_t>(cell) : (1 << 30);
}

void WriteVector(VQ::IO::IIOStream& stream, const vector3& v) { stream.WriteBlock(&v, sizeof v); }

vector3 ReadVector(VQ::IO::IIOStream& stream) {
    vector3 v;
    stream.ReadBlock(&v, sizeof v);
    return v;
}

} // namespace

CUnit::CUnit() = default;

CLevel& CUnit::Level() { return CGameData::Instance().m_Level; }

bool CUnit::TryMove(int dx, int dy, int dz) {
    if (m_Moving) {
        return false;
    }
    CLevel& level = Level();
    if (level.CanMove(this, dx, dy, dz)) {
        // From layer 2 a level step aims at height 1, a step down at 0.
        StartStep(vector3i(dx, dy, dz), static_cast<float>(m_Tile.z + dz - 1));
        return true;
    }
    if (level.CanClimb(this, dx, dy, dz)) {
        StartStep(vector3i(dx, dy, 1), std::floor(GetPositionZ()) + 1.0f);
        return true;
    }
    return false;
}

void CUnit::StartStep(const vector3i& step, float targetZ) {
    // Must precede the change of m_Tile: OnMoveStarted looks for the plate under the cell being
    // left.
    OnEvent(tUnitEvent{kMoveStarted});
    m_Moving = true;
    m_Target = vector3(std::floor(GetPositionX()) + 0.5f + static_cast<float>(step.x),
                       std::floor(GetPositionY()) + 0.5f + static_cast<float>(step.y), targetZ);
    m_Tile += step;
    m_LastStep = step;
    m_Facing = vector3i(step.x, step.y, 0);
}

void CUnit::Update(float elapsed) {
    if (!m_Moving) {
        return;
    }
    const vector3 d = m_Target - GetPosition();
    const float reach = m_Speed * elapsed;
    if (d.length() <= reach) {
        SetPosition(m_Target);
        // Cleared before the event, because handlers start the next step with TryMove, which
        // refuses while this is set.
        m_Moving = false;
        OnEvent(tUnitEvent{kArrived});
    } else {
        Move(d.normalized() * reach);
    }
}

void CUnit::OnEvent(const tUnitEvent& event) {
    switch (event.code) {
    case kArrived:
        OnArrived();
        break;
    case kMoveStarted:
        OnMoveStarted();
        break;
    default:
        break;
    }
}

// The floor cell is taken before anything else happens, as it is now.
void CUnit::OnArrived() {
    CLevel& level = Level();
    tLevelTile& floorCell = level.GetTile(m_Tile.x, m_Tile.y, m_Tile.z - 1);
    // After a sideways step, this is the unit resting over the cell just left; with its support
    // gone it may fall.
    if (CUnit* above =
            level.UnitAt(m_Tile.x - m_LastStep.x, m_Tile.y - m_LastStep.y, m_Tile.z + 1)) {
        above->TryMove(0, 0, -1);
    }
    if (m_Type == UnitType::kPlayer) {
        MeetUnitInCell();
    }
    if (floorCell.Floor == Face::kSlideFloor) {
        if (!IsPlayerHolding(UnitType::kNoSlideItem)) {
            TryMove(m_LastStep);
        }
    } else if (floorCell.Floor == Face::kTeleporterFloor) {
        Teleport();
    } else if (floorCell.Floor == Face::kPlateUp && (m_Flags & UNIT_PRESSES_PLATES)) {
        floorCell.Floor = Face::kPlatePressed;
        level.LowerSpikeTraps();
    }
    // A slide or teleport that started a step has set m_Moving, so this fall is then refused.
    TryMove(0, 0, -1);
}

void CUnit::OnMoveStarted() {
    CLevel& level = Level();
    tLevelTile& floorCell = level.GetTile(m_Tile.x, m_Tile.y, m_Tile.z - 1);
    if (floorCell.Floor == Face::kPlatePressed && (m_Flags & UNIT_PRESSES_PLATES)) {
        floorCell.Floor = Face::kPlateUp;
        level.RaiseSpikeTraps();
    }
}

void CUnit::MeetUnitInCell() {
    CUnit* other = Level().OtherUnitAt(m_Tile.x, m_Tile.y, m_Tile.z, this);
    if (!other) {
        return;
    }
    if (other->m_Flags & UNIT_COLLECTABLE) {
        // Collecting can delete other, so nothing after the event may read it.
        OnEvent(tUnitEvent{kCollect, other, other->m_Type});
    } else if ((other->m_Flags & UNIT_DEADLY) &&
               !(other->m_Type == UnitType::kFire && IsPlayerHolding(UnitType::kFireProofItem))) {
        ReportPlayerDeath();
    }
}

bool CUnit::IsPlayerHolding(int32_t item) const {
    const auto* player = m_Type == UnitType::kPlayer ? dynamic_cast<const CPlayer*>(this) : nullptr;
    return player && player->HasItem(item);
}

void CUnit::Teleport() {
    CLevel& level = Level();
    const vector3i floorCell(m_Tile.x, m_Tile.y, m_Tile.z - 1);
    const int32_t floor = level.GetTile(floorCell).Floor;
    for (int x = 0; x < level.Width(); ++x) {
        for (int y = 0; y < level.Height(); ++y) {
            for (int z = 0; z < level.Depth(); ++z) {
                if (vector3i(x, y, z) == floorCell || level.GetTile(x, y, z).Floor != floor) {
                    continue;
                }
                const vector3i saved = m_Tile;
                // CanMove starts from m_Tile, so the exit cell is set on trial and put back if the
                // last step is not possible from there. The first fitting exit in x, y, z order
                // wins; without one the unit stays.
                m_Tile = vector3i(x, y, z + 1);
                if (level.CanMove(this, m_LastStep)) {
                    SetPosition(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                static_cast<float>(z));
                    TryMove(m_LastStep);
                    LogToViewer("Teleporting to %d,%d,%d", x, y, z + 1);
                    return;
                }
                m_Tile = saved;
            }
        }
    }
}

box3 CUnit::WorldBox() const {
    box3 box = m_Box;
    box += GetPosition();
    return box;
}

void CUnit::SetTile(const vector3i& cell) {
    m_Tile = cell;
    // Cell (3, 4, 2) becomes position (3.5, 4.5, 1.0); Load turns that back with floor, and + 1
    // for the height.
    SetPosition(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f,
                static_cast<float>(cell.z) - 1.0f);
}

void CUnit::Save(VQ::IO::IIOStream& stream) {
    // The order and the 12-byte blocks must match Load; the tile is not stored but worked out from
    // the position.
    WriteVector(stream, m_vectPosition);
    WriteVector(stream, m_vectTarget);
    WriteVector(stream, m_vectDirection);
    WriteVector(stream, m_vectUp);
}

// The stored direction is read past: the orientation takes it anew from
// position and target.
bool CUnit::Load(VQ::IO::IIOStream& stream) {
    const vector3 position = ReadVector(stream);
    const vector3 target = ReadVector(stream);
    ReadVector(stream);
    const vector3 up = ReadVector(stream);
    Set(position, target, up);
    m_Tile = vector3i(CellCoordinate(position.x), CellCoordinate(position.y),
                      CellCoordinate(position.z) + 1);
    // Short reads are not reported here; CLevel::ReadUnits checks the stream after the call.
    return true;
}
