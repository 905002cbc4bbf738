#include "game/CForceField.h"

CForceField::CForceField(uint32_t colour, bool spansX) : m_Colour(colour), m_SpansX(spansX) {
    m_Type = spansX ? 12 : 13;
}
