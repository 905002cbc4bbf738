#include "game/CForceField.h"

#include "UnitTypes.h"

CForceField::CForceField(uint32_t colour, bool spansX) : m_Colour(colour), m_SpansX(spansX) {
    m_Type = spansX ? UnitType::kForceFieldAlongX : UnitType::kForceFieldAlongY;
}
