/*
 * Checks what a unit sends to the renderer when it draws itself, by comparing the recorded calls
 * as text and in order, together with the world matrix it sets. Each test places a unit, calls
 * Forget so that setup leaves nothing in the record, renders the unit once and reads the calls
 * back. The tables pair a unit's type number with the mesh, box or textured quads expected of it.
 * Looks that are shifted in height and looks whose texture section does not exist have tables of
 * their own.
 */
#include "DrawingFixture.h"

#include "game/CPickUp.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The corners are in the unit's own space, 0.6 wide and 0.6 tall from z = 0, and get their place
// in the level from the world transform.
const std::string kUpright = "[-0.3 0 0.6], [0.3 0 0.6], [-0.3 0 0], [0.3 0 0]";

// The order matters, since the whole list is compared. A null texture is still set explicitly,
// which keeps the texture of an earlier draw from being used.
Lines Solid(const std::string& texture, const std::string& drawing) {
    return {"SetRenderMode(1)", "SetTexture(0, " + texture + ")", "SetTransform(0)", drawing};
}

using MeshMember = Brakko::BVertexBuffer* CGameData::*;

} // namespace

TEST_F(DrawingTest, EveryKindDrawsItsLookInItsOwnWorldTransform) {
    const std::string mesh = "DrawVertexBuffer(foreign, 0, 0)";
    const std::string flame = SectionOf(TextureSection(tiles, 1, 61, 18, 18));
    const auto pickUp = [&](size_t section) {
        return Lines{"SetRenderMode(1)", "SetTransform(0)", Quad(kUpright, SectionOf(section))};
    };
    // State 13 is set to 6 for the quad and to 7 after it, so the 6 does not carry over to
    // whatever is drawn next.
    const auto field = [&](const std::string& corners) {
        return Lines{"SetRenderMode(5)", "SetTransform(0)", "SetState(13, 6, 0)",
                     Quad(corners, SectionOf(14), "ffffff00"), "SetState(13, 7, 0)"};
    };
    struct Case {
        int type;
        MeshMember mesh;
        Lines lines;
    };
    // A null mesh marks the kinds drawn as boxes or quads. Type 11 draws three upright quads from
    // one section, the last of them just 0.2 wide. Types 12 and 13 differ in the axis their field
    // spans, x or y.
    const Case cases[] = {
        {1, &CGameData::m_pPlayerBuffer, Solid("null", mesh)},
        {2, &CGameData::m_pBoxBuffer, Solid(tilesName, mesh)},
        {3, &CGameData::m_pSpikeTrapBuffer, Solid("null", mesh)},
        {4, nullptr, pickUp(9)},
        {5, nullptr, pickUp(10)},
        {6, nullptr, Solid("null", "DrawBox([-0.4 -0.1 0.3], [0.8 0.2 0.2], ffffff30)")},
        {7, &CGameData::m_pDiamondBuffer, {"SetRenderMode(1)", "SetTransform(0)", mesh}},
        {8, nullptr, Solid("null", "DrawBox([-0.3 -0.3 0], [0.6 0.6 0.6], ff00a0ff)")},
        {9, nullptr, pickUp(12)},
        {10, nullptr, Solid("null", "DrawBox([-0.4 -0.1 0.3], [0.8 0.2 0.2], ff30ff30)")},
        {11,
         nullptr,
         {"SetRenderMode(6)", "SetTexture(0, null)", "SetTransform(0)", Quad(kUpright, flame),
          Quad("[-0.7 -0.2 0.6], [-0.1 -0.2 0.6], [-0.7 -0.2 0], [-0.1 -0.2 0]", flame),
          Quad("[0.2 -0.3 0.6], [0.4 -0.3 0.6], [0.2 -0.3 0], [0.4 -0.3 0]", flame)}},
        {12, nullptr, field("[-0.5 0 1], [0.5 0 1], [-0.5 0 0], [0.5 0 0]")},
        {13, nullptr, field("[0 -0.5 1], [0 0.5 1], [0 -0.5 0], [0 0.5 0]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Only the kind's own mesh is there, so drawing another shows as null.
        for (MeshMember m : {&CGameData::m_pPlayerBuffer, &CGameData::m_pBoxBuffer,
                             &CGameData::m_pSpikeTrapBuffer, &CGameData::m_pDiamondBuffer}) {
            data.*m = m == c.mesh ? StandInMesh() : nullptr;
        }
        CUnit* unit = Place(c.type, {3, 2, 1});
        // With the unit turned, a look that ignored the heading would fail the matrix comparison
        // below.
        unit->LookAt(4.0f, 3.0f, 0.0f);
        Forget();

        unit->Render(&renderer);

        EXPECT_EQ(Calls(), c.lines);
        matrix4 own;
        unit->GetWorldMatrix(own);
        const std::vector<matrix4> worlds = Worlds();
        // One world matrix is expected even from a look of several quads, whose offsets are in
        // their corners instead.
        ASSERT_EQ(worlds.size(), 1u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(worlds[0].m[i], own.m[i], 1e-5f) << "element " << i;
        }
    }
}

TEST_F(DrawingTest, LoweredTrapsAndFlamesAreMovedAlongTheWorldZ) {
    struct Case {
        const char* what;
        int type;
        std::function<void(CUnit&)> prepare;
        float shift;
    };
    // The shift is the drawn height minus the unit's own. For the fire it is sin(0.5) * 0.255,
    // about 0.122, and raising the traps has to bring it back to 0.
    const Case cases[] = {
        {"lowered trap", 3, [this](CUnit&) { level.LowerSpikeTraps(); }, -0.5f},
        {"raised again", 3,
         [this](CUnit&) {
             level.LowerSpikeTraps();
             level.RaiseSpikeTraps();
         },
         0.0f},
        {"fire after half a second", 11, [](CUnit& fire) { fire.Update(0.5f); },
         std::sin(0.5f) * 0.255f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level.Clear();
        LayFloor();
        CUnit* unit = Place(c.type, {3, 2, 1});
        // Turned, so that a shift along the unit's own axes would show.
        unit->LookAt(4.5f, 2.5f, 0.0f);
        c.prepare(*unit);
        Forget();

        unit->Render(&renderer);

        matrix4 own;
        unit->GetWorldMatrix(own);
        const std::vector<matrix4> worlds = Worlds();
        ASSERT_EQ(worlds.size(), 1u);
        for (int i = 0; i < 16; ++i) {
            // Element 14 is the z translation; the rotation and the x and y position must match
            // the unit's own matrix.
            EXPECT_NEAR(worlds[0].m[i], own.m[i] + (i == 14 ? c.shift : 0.0f), 1e-5f)
                << "element " << i;
        }
        // Together with the loop this shows that GetWorldMatrix reports the unshifted height and
        // the offset is added for drawing.
        EXPECT_NEAR(worlds[0].m[14], unit->GetPositionZ() + c.shift, 1e-5f);
    }
}

TEST_F(DrawingTest, LooksWhoseSectionIsMissingDrawNoQuad) {
    struct Case {
        const char* what;
        int32_t section;
        size_t sections;
        int type;
        Lines lines;
    };
    // With 17 sections the valid indices run from 0 to 16, so 17 is the first past the end and -5
    // lies below the range. The state calls are still expected, and the force field still sets
    // state 13 back to 7 although it draws no quad.
    const Case cases[] = {
        {"pick-up with section 17", 17, 17, 4, {"SetRenderMode(1)", "SetTransform(0)"}},
        {"pick-up with section -5", -5, 17, 4, {"SetRenderMode(1)", "SetTransform(0)"}},
        {"pick-up before the assets load", 9, 0, 4, {"SetRenderMode(1)", "SetTransform(0)"}},
        {"force field before the assets load",
         0,
         0,
         12,
         {"SetRenderMode(5)", "SetTransform(0)", "SetState(13, 6, 0)", "SetState(13, 7, 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSections(c.sections);
        // The pick-up is built directly so that the case can choose its section; for the force
        // field the section column is not used.
        CUnit* unit =
            c.type == 12 ? Place(12, {1, 1, 1}) : Add(new CPickUp(c.section, 4), {1, 1, 1});
        Forget();

        unit->Render(&renderer);

        EXPECT_EQ(Calls(), c.lines);
    }
}
