// The parts of the renderer that need no display: what modes and states
// make of a draw, the lighting formula and the pick ray.

#include "math3d/BCamera.h"
#include "renderer/CGLRenderer.h"
#include "renderer/CLighting.h"
#include "renderer/CRenderStates.h"
#include "renderer/PickRay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quarnel::test {
namespace {

using Brakko::AlphaTest;
using Brakko::BlendFactor;
using Brakko::CRenderStates;
using Brakko::DrawSettings;

constexpr BlendFactor kSrc = BlendFactor::SourceAlpha;
constexpr BlendFactor kInv = BlendFactor::InverseSourceAlpha;
constexpr BlendFactor kOne = BlendFactor::One;
constexpr BlendFactor kZero = BlendFactor::Zero;

// Each case compares the whole DrawSettings, so the blend factors must match even where blending
// is off. In the 2D column the last three flags are false in every case, whatever the mode or
// states say, while the other fields equal the 3D ones.
TEST(RenderStates, ModesAndStatesMakeEachDraw) {
    const struct {
        const char* name;
        std::function<void(CRenderStates&)> set;
        DrawSettings scene;
        DrawSettings pixels;
    } cases[] = {
        {"defaults",
         [](CRenderStates&) {},
         {true, false, kOne, kZero, AlphaTest::BelowHalf, true, true, false},
         {true, false, kOne, kZero, AlphaTest::BelowHalf, false, false, false}},
        {"1 lit",
         [](CRenderStates& s) { s.Set(0, 0, 0); },
         {true, false, kOne, kZero, AlphaTest::BelowHalf, true, true, true},
         {true, false, kOne, kZero, AlphaTest::BelowHalf, false, false, false}},
        {"2 untextured",
         [](CRenderStates& s) {
             // Lighting is switched on first to show that this mode still draws unlit; the same
             // call before mode 4 does give a lit draw.
             s.Set(0, 0, 0);
             s.SetMode(2);
         },
         {false, false, kOne, kZero, AlphaTest::None, true, true, false},
         {false, false, kOne, kZero, AlphaTest::None, false, false, false}},
        {"3 text",
         [](CRenderStates& s) { s.SetMode(3); },
         {true, true, kSrc, kInv, AlphaTest::Transparent, true, false, false},
         {true, true, kSrc, kInv, AlphaTest::Transparent, false, false, false}},
        {"4 translucent lit",
         [](CRenderStates& s) {
             s.Set(0, 0, 0);
             s.SetMode(4);
         },
         {true, true, kSrc, kInv, AlphaTest::None, true, false, true},
         {true, true, kSrc, kInv, AlphaTest::None, false, false, false}},
        {"5 additive unlit",
         [](CRenderStates& s) {
             s.Set(0, 0, 0);
             s.Set(13, 6, 0);
             s.SetMode(5);
         },
         {true, true, kSrc, kOne, AlphaTest::None, true, false, false},
         {true, true, kSrc, kOne, AlphaTest::None, false, false, false}},
        {"6 frames",
         [](CRenderStates& s) {
             s.Set(0, 0, 0);
             s.SetMode(6);
         },
         {true, true, kSrc, kInv, AlphaTest::BelowHalf, true, true, false},
         {true, true, kSrc, kInv, AlphaTest::BelowHalf, false, false, false}},
        {"depth off",
         [](CRenderStates& s) { s.Set(2, 1, 0); },
         {true, false, kOne, kZero, AlphaTest::BelowHalf, false, false, false},
         {true, false, kOne, kZero, AlphaTest::BelowHalf, false, false, false}},
        {"blend override until the next mode",
         [](CRenderStates& s) {
             s.SetMode(2);
             // State 3 turns blending on over the opaque mode, and states 5 and 6 pick the source
             // and destination factors. Texture use and alpha test stay those of mode 2.
             s.Set(3, 0, 0);
             s.Set(5, 4, 0);
             s.Set(6, 5, 0);
         },
         {false, true, kSrc, kInv, AlphaTest::None, true, true, false},
         {false, true, kSrc, kInv, AlphaTest::None, false, false, false}},
        {"opaque override",
         [](CRenderStates& s) {
             s.SetMode(3);
             // Only the blend switch is overridden: the factors, the alpha test and the missing
             // depth write of mode 3 remain.
             s.Set(3, 1, 0);
         },
         {true, false, kSrc, kInv, AlphaTest::Transparent, true, false, false},
         {true, false, kSrc, kInv, AlphaTest::Transparent, false, false, false}},
        {"a mode ends the override",
         [](CRenderStates& s) {
             // The order matters here. The states come before the mode, so mode 3 replaces them
             // and the result equals the plain text case.
             s.Set(3, 0, 0);
             s.Set(5, 2, 0);
             s.Set(6, 2, 0);
             s.SetMode(3);
         },
         {true, true, kSrc, kInv, AlphaTest::Transparent, true, false, false},
         {true, true, kSrc, kInv, AlphaTest::Transparent, false, false, false}},
        {"unknown mode changes nothing",
         [](CRenderStates& s) {
             s.SetMode(3);
             // A refused mode must leave mode 3 in force, not fall back to the defaults.
             EXPECT_FALSE(s.SetMode(7));
             EXPECT_FALSE(s.SetMode(0));
         },
         {true, true, kSrc, kInv, AlphaTest::Transparent, true, false, false},
         {true, true, kSrc, kInv, AlphaTest::Transparent, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps states and overrides from leaking into the next one.
        CRenderStates states;
        c.set(states);
        EXPECT_EQ(states.For3D(), c.scene);
        EXPECT_EQ(states.For2D(), c.pixels);
    }
}

// State 22 sets the magnification filter and 23 the minification filter, each for the stage in the
// third argument. Stage 99 is accepted, but its linear filter must not show up in stage 0 or 1.
// Unknown ids are told apart by the false result.
TEST(RenderStates, FiltersPerStageAndUnknownIds) {
    CRenderStates states;
    EXPECT_EQ(states.Magnification(0), Brakko::TextureFilter::Nearest);
    EXPECT_TRUE(states.Set(22, 2, 0));
    EXPECT_TRUE(states.Set(23, 26, 1));
    EXPECT_TRUE(states.Set(23, 2, 99));
    EXPECT_EQ(states.Magnification(0), Brakko::TextureFilter::Linear);
    EXPECT_EQ(states.Minification(0), Brakko::TextureFilter::Nearest);
    EXPECT_EQ(states.Minification(1), Brakko::TextureFilter::Nearest);
    for (const int id : {1, 4, 7, 16, 25, 100, -1}) {
        EXPECT_FALSE(states.Set(id, 0, 0)) << id;
    }
}

// The direction is the way the light travels, so (0, 0, -1) falls straight onto a surface whose
// normal is (0, 0, 1).
tLight Directional(uint32_t diffuse, uint32_t ambient, vector3 direction) {
    tLight light;
    light.type = Brakko::kDirectionalLight;
    light.diffuse = diffuse;
    light.ambient = ambient;
    light.direction = direction;
    return light;
}

// Global ambient, the ambient of enabled lights and their diffuse part scaled by the angle are
// summed, clamped, then multiplied by the material and the base colour per channel. Alpha comes
// from the base alone. With ambient 0x80 and base 0x40FF8000, green is 0x80 * 0x80 / 0xFF = 0x40,
// which gives 0x40804000.
TEST(Lighting, ColoursFollowTheFormula) {
    const vector3 up(0, 0, 1);
    const struct {
        const char* name;
        std::function<void(Brakko::CLighting&)> set;
        uint32_t base;
        vector3 normal;
        uint32_t lit;
    } cases[] = {
        {"nothing but black ambient", [](Brakko::CLighting&) {}, 0xFFFFFFFF, up, 0xFF000000},
        {"ambient, alpha kept", [](Brakko::CLighting& l) { l.SetAmbient(0xFF808080); }, 0x40FF8000,
         up, 0x40804000},
        {"set but not enabled",
         [](Brakko::CLighting& l) { l.SetLight(0, Directional(0xFFFFFFFF, 0, vector3(0, 0, -1))); },
         0xFFFFFFFF, up, 0xFF000000},
        {"facing the light",
         [](Brakko::CLighting& l) {
             // The length of 2 must not double the light, as the direction is normalised. Each
             // channel is diffuse plus ambient: 0x80 + 0x10 = 0x90, 0x40 + 0x20 = 0x60, 0x20 +
             // 0x30 = 0x50.
             l.SetLight(0, Directional(0xFF804020, 0xFF102030, vector3(0, 0, -2)));
             l.Enable(0);
         },
         0xFFFFFFFF, up, 0xFF906050},
        {"turned away keeps the light's ambient",
         [](Brakko::CLighting& l) {
             l.SetLight(0, Directional(0xFF804020, 0xFF102030, vector3(0, 0, 1)));
             l.Enable(0);
         },
         0xFFFFFFFF, up, 0xFF102030},
        {"sum clamped before the material",
         [](Brakko::CLighting& l) {
             // The sum is three times 0xFF per channel. Clamped first and then halved by the
             // material it gives 0x80; clamping only at the end would give 0xFF.
             l.SetAmbient(0xFFFFFFFF);
             l.SetLight(3, Directional(0xFFFFFFFF, 0xFFFFFFFF, vector3(0, 0, -1)));
             l.Enable(3);
             tMaterial material;
             material.words[1] = 0xFF808080;
             l.SetMaterial(material);
         },
         0xFFFFFFFF, up, 0xFF808080},
        {"a spot light is refused",
         [](Brakko::CLighting& l) {
             tLight spot = Directional(0xFFFFFFFF, 0xFFFFFFFF, vector3(0, 0, -1));
             spot.type = 2;
             EXPECT_FALSE(l.SetLight(0, spot));
             EXPECT_FALSE(l.SetLight(-1, Directional(0xFFFFFFFF, 0, vector3(0, 0, -1))));
             // Enabling slot 0 after the refusals shows that neither call stored anything there: a
             // stored light would have made the result white.
             l.Enable(0);
         },
         0xFFFFFFFF, up, 0xFF000000},
        {"zero direction lights nothing",
         [](Brakko::CLighting& l) {
             // A zero vector has no direction to normalise, so the diffuse part has to come out as
             // zero rather than as an invalid number.
             l.SetLight(0, Directional(0xFFFFFFFF, 0, vector3()));
             l.Enable(0);
         },
         0xFFFFFFFF, up, 0xFF000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Brakko::CLighting lighting;
        c.set(lighting);
        EXPECT_EQ(lighting.Shade(c.base, c.normal), c.lit);
    }
}

// What the lights give is kept between vertices: every change to them must
// reach the next vertex lit.
TEST(Lighting, AChangeAfterAShadeReachesTheNextOne) {
    const vector3 up(0, 0, 1);
    Brakko::CLighting lighting;
    EXPECT_EQ(lighting.Shade(0xFFFFFFFF, up), 0xFF000000u);
    lighting.SetAmbient(0xFF202020);
    EXPECT_EQ(lighting.Shade(0xFFFFFFFF, up), 0xFF202020u);
    // Slot 1 is enabled while it holds no light, so the colour stays. The SetLight that follows
    // takes effect without a second Enable and adds 0x40 to the red 0x20, making 0x60.
    lighting.Enable(1);
    EXPECT_EQ(lighting.Shade(0xFFFFFFFF, up), 0xFF202020u);
    lighting.SetLight(1, Directional(0xFF400000, 0, vector3(0, 0, -1)));
    EXPECT_EQ(lighting.Shade(0xFFFFFFFF, up), 0xFF602020u);
    // Replacing the light in an enabled slot must also drop the kept sums: its ambient now adds
    // 0x80 to the blue 0x20, making 0xA0.
    lighting.SetLight(1, Directional(0xFF400000, 0xFF000080, vector3(0, 0, -3)));
    EXPECT_EQ(lighting.Shade(0xFFFFFFFF, up), 0xFF6020A0u);
    tMaterial material;
    // The material scales the kept sum by 0x80 / 0xFF, so 0x60, 0x20 and 0xA0 become 0x30, 0x10
    // and 0x50.
    material.words[1] = 0xFF808080;
    lighting.SetMaterial(material);
    EXPECT_EQ(lighting.Shade(0xFFFFFFFF, up), 0xFF301050u);
    lighting.Reset();
    EXPECT_EQ(lighting.Shade(0xFFFFFFFF, up), 0xFF000000u);
}

// The renderer keeps lit colours while the count of changes stays.
TEST(Lighting, EveryChangeIsCounted) {
    const struct {
        const char* name;
        std::function<void(Brakko::CLighting&)> change;
    } cases[] = {
        {"light", [](Brakko::CLighting& l) { l.SetLight(2, Directional(0, 0, vector3(1, 0, 0))); }},
        {"enable", [](Brakko::CLighting& l) { l.Enable(2); }},
        {"ambient", [](Brakko::CLighting& l) { l.SetAmbient(0xFF101010); }},
        {"material", [](Brakko::CLighting& l) { l.SetMaterial(tMaterial()); }},
        {"reset", [](Brakko::CLighting& l) { l.Reset(); }},
    };
    // One object serves all cases, so the count is already above zero when Reset runs last. A
    // Reset that also cleared the count would fail here, and could make stale colours look
    // current.
    Brakko::CLighting lighting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = lighting.Changes();
        c.change(lighting);
        EXPECT_GT(lighting.Changes(), before);
    }
}

TEST(Lighting, NormalsTurnWithTheWorld) {
    matrix4 turn;
    turn.setRotationAxis(vector3(1, 0, 0), 3.1415925f / 2);
    // The input has length 2 and the result must have length 1. A quarter turn about x moves z
    // onto the y axis; the absolute value below leaves the sign, and so the sense of rotation,
    // open.
    const vector3 n = Brakko::WorldNormal(turn, vector3(0, 0, 2));
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(n.y), 1.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
}

// The editor's transforms of a 640 x 480 window.
struct EditorView {
    matrix4 world;
    matrix4 view;
    matrix4 projection;
    EditorView() {
        BCamera camera;
        camera.Set(vector3(10, 10, 6), vector3(10, 7, 0), vector3(0, -1, 0));
        world.setIdentity();
        view = camera.GetViewMatrix();
        projection.setPerspectiveFov(90.0f, 640.0f / 480.0f, 1.0f, 50.0f);
    }
};

// Takes away the part of the offset that runs along the line and measures the rest. For p (0, 3,
// 4) and a line from the origin along z, the part along it is 4 and the distance 3. The line has
// no ends, so a point beyond a or b can still give zero.
float DistanceToLine(const vector3& p, const vector3& a, const vector3& b) {
    const vector3 along = (b - a).normalized();
    const vector3 offset = p - a;
    return (offset - along * offset.dot(along)).length();
}

TEST(PickRay, AProjectedPointLiesOnTheRayOfItsPixel) {
    const EditorView editor;
    const Viewport viewport{0, 0, 640, 480};
    for (const vector3 point : {vector3(10, 7, 0), vector3(12.3f, 5.6f, 0.7f), vector3(7, 9, -1)}) {
        SCOPED_TRACE(point.x);
        vector3 ndc;
        (editor.world * editor.view * editor.projection).transformCoord(point, ndc);
        // Maps -1..1 to 0..640, and for y to 480..0 because pixel rows count downwards. Rounding
        // to a whole pixel shifts the point by up to half a pixel, hence the tolerance on the
        // distance.
        const int x = static_cast<int>(std::lround((ndc.x + 1.0f) * 320.0f));
        const int y = static_cast<int>(std::lround((1.0f - ndc.y) * 240.0f));
        vector3 start;
        vector3 end;
        Brakko::ComputePickRay(x, y, viewport, editor.world, editor.view, editor.projection, start,
                               end);
        // Half a pixel at this distance is well below 0.02.
        EXPECT_LT(DistanceToLine(point, start, end), 0.02f);
        // Both vectors point the same way only while the point is between start and end; past
        // either end one of them turns round and the product goes negative.
        EXPECT_GT((end - point).dot(point - start), 0.0f) << "between the planes";
        vector3 near;
        (editor.view * editor.projection).transformCoord(start, near);
        // Projected again, the start must have depth 0, the near plane, and the x of the pixel's
        // whole coordinate with no half pixel added. The world matrix can be left out because it
        // is the identity.
        EXPECT_NEAR(near.z, 0.0f, 1e-4f);
        EXPECT_NEAR(near.x, 2.0f * x / 640.0f - 1.0f, 1e-4f);
    }
}

TEST(PickRay, ViewportsAndSingularTransforms) {
    const EditorView editor;
    vector3 centre;
    vector3 unused;
    vector3 other;
    Brakko::ComputePickRay(320, 240, Viewport{0, 0, 640, 480}, editor.world, editor.view,
                           editor.projection, centre, unused);
    // Pixel (200, 100) is the middle of this viewport: (200 - 100) / 200 and (100 - 50) / 100 are
    // both one half, as are 320 / 640 and 240 / 480. The same start point shows that the
    // viewport's origin is subtracted.
    Brakko::ComputePickRay(200, 100, Viewport{100, 50, 200, 100}, editor.world, editor.view,
                           editor.projection, other, unused);
    EXPECT_NEAR((centre - other).length(), 0.0f, 1e-5f);

    matrix4 zero;
    // Starting from ones proves that the failing call writes zeros to both ends and does not just
    // leave them alone.
    vector3 start(1, 1, 1);
    vector3 end(1, 1, 1);
    Brakko::ComputePickRay(5, 5, Viewport{0, 0, 640, 480}, zero, editor.view, editor.projection,
                           start, end);
    EXPECT_EQ(start.lengthSquared(), 0.0f);
    EXPECT_EQ(end.lengthSquared(), 0.0f);
    start = end = vector3(1, 1, 1);
    // An empty viewport has no size to divide by and must end in the same zero ray. Squared
    // lengths cannot cancel out, so one sum checks both ends.
    Brakko::ComputePickRay(5, 5, Viewport{}, editor.world, editor.view, editor.projection, start,
                           end);
    EXPECT_EQ(start.lengthSquared() + end.lengthSquared(), 0.0f);
}

// Init is not called, so transforms, viewport and picking have to work without a window. Index 1
// is the projection and 2 the view, not the order in which ComputePickRay takes them. The expected
// ray is computed without the last argument of GetPickRay, so 0.1 must not change the result.
TEST(PickRay, TheRendererUsesItsTransformsAndViewport) {
    const EditorView editor;
    Brakko::CGLRenderer renderer;
    renderer.SetTransform(0, editor.world);
    renderer.SetTransform(1, editor.projection);
    renderer.SetTransform(2, editor.view);
    renderer.SetViewport(Viewport{0, 0, 640, 480});
    vector3 start;
    vector3 end;
    vector3 expectedStart;
    vector3 expectedEnd;
    renderer.GetPickRay(100, 400, start, end, 0.1f);
    Brakko::ComputePickRay(100, 400, Viewport{0, 0, 640, 480}, editor.world, editor.view,
                           editor.projection, expectedStart, expectedEnd);
    EXPECT_EQ((start - expectedStart).lengthSquared(), 0.0f);
    EXPECT_EQ((end - expectedEnd).lengthSquared(), 0.0f);
    // Two zero rays would also pass the comparisons above; this makes sure a real ray was
    // compared.
    EXPECT_GT((end - start).lengthSquared(), 1.0f);
}

} // namespace
} // namespace quarnel::test
