/*
 * Draws an upright quad, one unit wide and high, through the middle of the unit's cell in the
 * given colour. The constructor's spansX picks both the unit type and the axis the quad runs
 * along.
 */
#include "game/CForceField.h"

#include "Drawing.h"
#include "UnitTypes.h"
#include "frame/BRenderer.h"

CForceField::CForceField(uint32_t colour, bool spansX) : m_Colour(colour), m_SpansX(spansX) {
    m_Type = spansX ? UnitType::kForceFieldAlongX : UnitType::kForceFieldAlongY;
}

namespace {

constexpr int32_t kFieldSection = 14;
// The render state the field switches for its quad, and the value the play
// state runs with otherwise.
constexpr int kFieldState = 13;
constexpr uint32_t kFieldValue = 6;
constexpr uint32_t kPlayValue = 7;

} // namespace

void CForceField::Render(Brakko::BRenderer* renderer) {
    if (!Drawing::BeginUnit(renderer, Drawing::kForceFieldMode, std::nullopt,
                            Drawing::WorldOf(*this))) {
        return;
    }
    renderer->SetState(kFieldState, kFieldValue, 0);
    if (const TextureSection* section = Drawing::Section(kFieldSection)) {
        const Drawing::Corners alongX{
            {{-0.5f, 0.0f, 1.0f}, {0.5f, 0.0f, 1.0f}, {-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}}};
        const Drawing::Corners alongY{
            {{0.0f, -0.5f, 1.0f}, {0.0f, 0.5f, 1.0f}, {0.0f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}}};
        Drawing::Quad(*renderer, m_SpansX ? alongX : alongY, *section, m_Colour);
    }
    // Stands outside the section test so that the play value returns even when no quad was drawn;
    // otherwise later draws would inherit the field's value.
    renderer->SetState(kFieldState, kPlayValue, 0);
}
