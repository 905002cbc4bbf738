#include "game/CBox.h"

#include "UnitTypes.h"

CBox::CBox() {
    m_Type = UnitType::kBox;
    m_Flags = UNIT_BLOCKS | UNIT_PUSHABLE | UNIT_PRESSES_PLATES | UNIT_BOX_MARK;
}
