#include "game/CPickUp.h"

CPickUp::CPickUp(int32_t section, int32_t type) : m_Section(section) {
    m_Type = type;
    m_Flags = UNIT_COLLECTABLE;
}
