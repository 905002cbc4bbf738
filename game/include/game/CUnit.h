#pragma once

// Everything that stands in a level besides the cells: it occupies one cell,
// steps from cell to cell after asking the level, and is told of its own
// arrival and departure, of items to collect and of units touching it.

#include "game/ISerializeAble.h"
#include "game/IUpdateable.h"
#include "math3d/BOrientation.h"
#include "math3d/box3.h"
#include "math3d/vector3.h"
#include "math3d/vector3i.h"

#include <cstdint>

class CUnit;
class CLevel;
namespace Brakko {
class BRenderer;
}

enum : uint32_t {
    UNIT_BLOCKS = 0x01,
    UNIT_PUSHABLE = 0x02,
    UNIT_PRESSES_PLATES = 0x04,
    UNIT_COLLECTABLE = 0x08,
    UNIT_BOX_MARK = 0x10,
    UNIT_DEADLY = 0x20,
};

// Codes: 1 arrived, 2 move started, 3 collect (value1 the item, value2 its
// type), 4 touched (value1 the other unit).
struct tUnitEvent {
    int32_t code = 0;
    CUnit* value1 = nullptr;
    int32_t value2 = 0;
};

class CUnit : public BOrientation, public ISerializeAble, public IUpdateable<float> {
public:
    enum EventCode : int32_t { kArrived = 1, kMoveStarted = 2, kCollect = 3, kTouched = 4 };

    CUnit();
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;
    ~CUnit() override = default;

    // Each kind sets its own render mode, texture and world transform.
    virtual void Render(Brakko::BRenderer* renderer) = 0;
    // The base handling of arrival (falling, collecting, dying, the floor's
    // effects) and of departure (releasing a plate).
    virtual void OnEvent(const tUnitEvent& event);

    // The four vectors of the orientation; the cell follows the position.
    void Save(VQ::IO::IIOStream& stream) override;
    bool Load(VQ::IO::IIOStream& stream) override;

    // Glides toward m_Target and sends "arrived" on reaching it.
    void Update(float elapsed) override;

    // Starts a step when the unit is at rest and the level allows it (or,
    // for the player, lets it climb); false changes nothing.
    bool TryMove(int dx, int dy, int dz);
    bool TryMove(const vector3i& step) { return TryMove(step.x, step.y, step.z); }
    // Moves the unit to another teleporter cell that it can step off.
    void Teleport();
    box3 WorldBox() const;
    // Puts the unit at rest in the cell.
    void SetTile(const vector3i& cell);

    int32_t m_Type = 0;
    uint32_t m_Flags = 0;
    int32_t ExtraDataId = 0;
    bool m_Moving = false;
    float m_Speed = 5.0f;
    vector3 m_Target;
    vector3i m_Facing{1, 0, 0};
    vector3i m_LastStep;
    vector3i m_Tile;
    box3 m_Box{-0.25f, -0.25f, -0.25f, 0.5f, 0.5f, 0.5f};

protected:
    static CLevel& Level();

private:
    void StartStep(const vector3i& step, float targetZ);
    void OnArrived();
    void OnMoveStarted();
    // The player's own part of an arrival: collecting or dying.
    void MeetUnitInCell();
    bool IsPlayerHolding(int32_t item) const;
};

// The unit factory of the level file: types 1 to 13, anything else null.
CUnit* CreateUnit(int type);
