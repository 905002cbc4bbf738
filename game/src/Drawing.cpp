/*
 * Sets the renderer up for a unit and issues the draw calls. Mesh and Box both go through
 * BeginUnit and draw only when it returns true, which it does not without a renderer. Quad sets no
 * state of its own: mode, texture and transform must be in place before it.
 */
#include "Drawing.h"

#include "game/CGameData.h"
#include "game/CUnit.h"

#include "frame/BRenderer.h"

namespace Drawing {

const TextureSection* Section(int32_t index) {
    const std::vector<TextureSection>& sections = CGameData::Instance().m_Sections;
    if (index < 0 || static_cast<size_t>(index) >= sections.size()) {
        return nullptr;
    }
    // Points into the game data's vector, so it holds only as long as that vector is not changed.
    return &sections[static_cast<size_t>(index)];
}

void Quad(Brakko::BRenderer& renderer, const Corners& corners, const TextureSection& section,
          uint32_t colour) {
    renderer.DrawQuad(corners[0], corners[1], corners[2], corners[3], section, colour, 0, 0, 0, -1);
}

matrix4 WorldOf(const CUnit& unit) {
    matrix4 world;
    unit.GetWorldMatrix(world);
    return world;
}

matrix4 WorldOf(const CUnit& unit, const vector3& shift) {
    matrix4 translation;
    translation.setTranslation(shift.x, shift.y, shift.z);
    // The translation stands on the right to act after the unit's own matrix; swapped, the shift
    // would turn with the unit.
    return WorldOf(unit) * translation;
}

bool BeginUnit(Brakko::BRenderer* renderer, int mode, std::optional<BTexture*> texture,
               const matrix4& world) {
    if (renderer == nullptr) {
        return false;
    }
    renderer->SetRenderMode(mode);
    if (texture) {
        renderer->SetTexture(0, *texture);
    }
    renderer->SetTransform(kWorldTransform, world);
    return true;
}

void Mesh(Brakko::BRenderer* renderer, BTexture* texture, const matrix4& world,
          Brakko::BVertexBuffer* buffer) {
    if (BeginUnit(renderer, kSolidMode, texture, world)) {
        renderer->DrawVertexBuffer(buffer, 0, 0);
    }
}

void Box(Brakko::BRenderer* renderer, const CUnit& unit, const vector3& offset, const vector3& size,
         uint32_t colour) {
    // nullptr becomes an optional holding a null pointer, which unbinds the texture; nullopt would
    // leave the last texture on the box.
    if (BeginUnit(renderer, kSolidMode, nullptr, WorldOf(unit))) {
        renderer->DrawBox(offset, size, colour);
    }
}

} // namespace Drawing
