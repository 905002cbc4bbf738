#include "DrawingFixture.h"

#include "game/CFire.h"
#include "game/CPickUp.h"
#include "game/CSpikeTrap.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const std::string kUpright = "(-0.3,0,0.6) (0.3,0,0.6) (-0.3,0,0) (0.3,0,0), ";
const std::string kOptions = ", ffffffff, 0 0 0 -1)";

Lines PickUp(const std::string& section) {
    return {"SetRenderMode(1)", "SetTransform(0)", "DrawQuad(" + kUpright + section + kOptions};
}

Lines Solid(const std::string& texture, const std::string& drawing) {
    return {"SetRenderMode(1)", "SetTexture(0, " + texture + ")", "SetTransform(0)", drawing};
}

Lines ForceField(const std::string& corners) {
    return {"SetRenderMode(5)", "SetTransform(0)", "SetState(13, 6, 0)",
            "DrawQuad(" + corners + ", tiles 81 21 18 18, ffffff00, 0 0 0 -1)",
            "SetState(13, 7, 0)"};
}

} // namespace

TEST_F(DrawingTest, EveryKindDrawsItsLookInItsOwnWorldTransform) {
    const std::string flame = "tiles 1 61 18 18";
    struct Case {
        int type;
        Lines lines;
    };
    const Case cases[] = {
        {1, Solid("null", "DrawVertexBuffer(player, 0, 0)")},
        {2, Solid("tiles", "DrawVertexBuffer(box, 0, 0)")},
        {3, Solid("null", "DrawVertexBuffer(spikes, 0, 0)")},
        {4, PickUp("tiles 1 233 22 22")},
        {5, PickUp("tiles 25 233 22 22")},
        {6, Solid("null", "DrawBox((-0.4,-0.1,0.3) (0.8,0.2,0.2), ffffff30)")},
        {7, {"SetRenderMode(1)", "SetTransform(0)", "DrawVertexBuffer(diamond, 0, 0)"}},
        {8, Solid("null", "DrawBox((-0.3,-0.3,0) (0.6,0.6,0.6), ff00a0ff)")},
        {9, PickUp("tiles 73 233 22 22")},
        {10, Solid("null", "DrawBox((-0.4,-0.1,0.3) (0.8,0.2,0.2), ff30ff30)")},
        {11,
         {"SetRenderMode(6)", "SetTexture(0, null)", "SetTransform(0)",
          "DrawQuad(" + kUpright + flame + kOptions,
          "DrawQuad((-0.7,-0.2,0.6) (-0.1,-0.2,0.6) (-0.7,-0.2,0) (-0.1,-0.2,0), " + flame +
              kOptions,
          "DrawQuad((0.2,-0.3,0.6) (0.4,-0.3,0.6) (0.2,-0.3,0) (0.4,-0.3,0), " + flame + kOptions}},
        {12, ForceField("(-0.5,0,1) (0.5,0,1) (-0.5,0,0) (0.5,0,0)")},
        {13, ForceField("(0,-0.5,1) (0,0.5,1) (0,-0.5,0) (0,0.5,0)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CUnit* unit = Place(c.type, {3, 2, 1});
        unit->LookAt(4.0f, 3.0f, 0.0f);
        renderer.lines.clear();
        renderer.worlds.clear();

        unit->Render(&renderer);

        EXPECT_EQ(renderer.lines, c.lines);
        matrix4 own;
        unit->GetWorldMatrix(own);
        ASSERT_EQ(renderer.worlds.size(), 1u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(renderer.worlds[0].m[i], own.m[i]) << "element " << i;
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
        renderer.worlds.clear();

        unit->Render(&renderer);

        matrix4 own;
        unit->GetWorldMatrix(own);
        ASSERT_EQ(renderer.worlds.size(), 1u);
        const matrix4& drawn = renderer.worlds[0];
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(drawn.m[i], own.m[i] + (i == 14 ? c.shift : 0.0f)) << "element " << i;
        }
        EXPECT_FLOAT_EQ(drawn.m[14], unit->GetPositionZ() + c.shift);
    }
}

TEST_F(DrawingTest, LooksWhoseSectionIsMissingDrawNoQuad) {
    struct Case {
        const char* what;
        int32_t section;
        size_t sections;
        int type;
    };
    const Case cases[] = {
        {"pick-up with section 17", 17, 17, 4},
        {"pick-up with section -5", -5, 17, 4},
        {"pick-up before the assets load", 9, 0, 4},
        {"force field before the assets load", 0, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseSections(c.sections);
        CUnit* unit =
            c.type == 12 ? Place(12, {1, 1, 1}) : Add(new CPickUp(c.section, 4), {1, 1, 1});
        renderer.lines.clear();

        unit->Render(&renderer);

        for (const std::string& line : renderer.lines) {
            EXPECT_EQ(line.rfind("DrawQuad(", 0), std::string::npos) << line;
        }
        EXPECT_EQ(renderer.lines.size(), c.type == 12 ? 4u : 2u);
    }
}
