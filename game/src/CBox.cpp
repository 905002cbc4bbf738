#include "game/CBox.h"

CBox::CBox() {
    m_Type = 2;
    m_Flags = UNIT_BLOCKS | UNIT_PUSHABLE | UNIT_PRESSES_PLATES | UNIT_BOX_MARK;
}
