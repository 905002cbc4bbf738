/*
 * Draws small scenes and judges the finished frames, both by exact pixels and against stored
 * goldens. Each entry of `kScenes` becomes one test: RendererScene opens and clears a frame, lets
 * the entry draw into it, then runs the entry's own check and compares the picture with the golden
 * of the same name. Each entry of `kChanges` becomes a test of what the renderer keeps between
 * draws: KeptBetweenDraws draws a quad before and after a change and expects the picture that a
 * freshly initialised renderer gives. One test on its own covers the alpha of a quad's colour.
 */
#include "RendererFixture.h"
#include "Scenes.h"

#include "math3d/BMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace quarnel::test {
namespace {

using Brakko::CGLRenderer;

// One picture: what is drawn after Clear (1, 1), the pixels that must be
// exactly so, and the golden it is compared with.
struct Scene {
    // Serves as the golden's name and as the test's name, so it must be unique and made of
    // letters, digits and underscores only.
    const char* name;
    // Runs between Clear and EndScene and so must not open or present a frame itself. `test` is
    // there for writing image files. A plain function pointer, so the lambdas cannot capture.
    void (*draw)(RendererTest& test, CGLRenderer& renderer);
    // May be null, in which case the golden alone decides.
    void (*check)(const Picture& picture);
};

// Names the scene in test output instead of dumping its bytes.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// The alpha is masked off the expected colour, so callers can pass constants such as kRed as they
// are.
void ExpectPixels(const Picture& picture,
                  std::initializer_list<std::tuple<int, int, uint32_t>> pixels) {
    for (const auto& [x, y, colour] : pixels) {
        EXPECT_EQ(picture.At(x, y), colour & 0xFFFFFF) << "at " << x << ", " << y;
    }
}

// Every channel within `tolerance` of the expected colour's.
bool Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    // Shifts 0, 8 and 16 pick the three colour channels; alpha is not compared. The casts to int
    // matter, since an unsigned difference would wrap round to a huge value whenever the actual
    // channel is the smaller.
    for (const int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) -
                     static_cast<int>((expected >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

// A red quad at z 0, then a green one behind it at z 2, half over it.
void NearThenFar(CGLRenderer& r) {
    // The near quad is drawn first on purpose: with the depth test on, the later green one must
    // lose where they overlap, and with it off it must win. Drawn the other way round, both cases
    // would give the same picture.
    LookAtOrigin(r);
    r.SetRenderMode(2);
    const TextureSection none;
    r.DrawQuad(vector3(-3, 2, 0), vector3(1, 2, 0), vector3(-3, -2, 0), vector3(1, -2, 0), none,
               kRed, 0, 0, 0, -1);
    r.DrawQuad(vector3(-1, 2, 2), vector3(3, 2, 2), vector3(-1, -2, 2), vector3(3, -2, 2), none,
               kGreen, 0, 0, 0, -1);
}

// Every entry needs a golden under its name, as the test compares each picture with one.
const Scene kScenes[] = {
    {"fill_rect",
     [](RendererTest&, CGLRenderer& r) {
         r.SetRenderMode(2);
         // Position 2, 3 and size 4 x 5 cover columns 2 to 5 and rows 3 to 7. Zeros for the other
         // three colours mean the first is used throughout. The check visits every pixel, so
         // spilling over by one is caught.
         r.FillRect(2, 3, 4, 5, kGreen, 0, 0, 0, 0.0f);
     },
     [](const Picture& p) {
         for (int y = 0; y < p.height; ++y) {
             for (int x = 0; x < p.width; ++x) {
                 const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 7;
                 ASSERT_EQ(p.At(x, y), inside ? 0x00FF00u : 0u) << x << ", " << y;
             }
         }
     }},
    {"gradient",
     [](RendererTest&, CGLRenderer& r) {
         r.SetRenderMode(2);
         // Four colours go to the corners in the order top left, top right, bottom left, bottom
         // right.
         r.FillRect(0, 0, 64, 48, kRed, kGreen, kBlue, kWhite, 0.0f);
     },
     [](const Picture& p) {
         // Pixel centres lie half a pixel inside the corners.
         EXPECT_TRUE(Near(p.At(0, 0), 0xFF0000, 8));
         // At 0, 0 the centre is 1/128 of the width and 1/96 of the height from the corner, so red
         // drops from 255 to about 250. The usual tolerance of 2 would fail there; 8 leaves room.
         EXPECT_TRUE(Near(p.At(63, 0), 0x00FF00, 8));
         EXPECT_TRUE(Near(p.At(0, 47), 0x0000FF, 8));
         EXPECT_TRUE(Near(p.At(63, 47), 0xFFFFFF, 8));
     }},
    {"keyed_section",
     [](RendererTest& t, CGLRenderer& r) {
         r.SetRenderMode(2);
         // Blue underneath makes the keyed texels visible: where the key colour is dropped, blue
         // shows instead of the texture.
         r.FillRect(0, 0, 64, 48, kBlue, 0, 0, 0, 0.0f);
         BTexture* texture = r.LoadTexture(
             t.WriteImage("cross.tga", 8, 8, KeyedCross(), false).c_str(), 0, kMagenta, 0);
         ASSERT_NE(texture, nullptr);
         r.SetRenderMode(3);
         r.DrawSection(10, 10, TextureSection(texture), kWhite, -1, -1, -1, 0.0f);
     },
     [](const Picture& p) {
         for (int y = 0; y < 8; ++y) {
             for (int x = 0; x < 8; ++x) {
                 const bool key = x == 3 || x == 4 || y == 3 || y == 4;
                 ASSERT_EQ(p.At(10 + x, 10 + y), key ? 0x0000FFu : 0xFFFFFFu) << x << ", " << y;
             }
         }
         // One pixel to the left, to the right and below, to show that the section covers exactly
         // 8 x 8.
         ExpectPixels(p, {{9, 10, kBlue}, {18, 17, kBlue}, {10, 18, kBlue}});
     }},
    {"mirrored_section",
     [](RendererTest& t, CGLRenderer& r) {
         BTexture* texture =
             r.LoadTexture(t.WriteImage("halves.tga", 8, 4, Halves()).c_str(), 0, 0, 0);
         ASSERT_NE(texture, nullptr);
         r.SetRenderMode(1);
         r.DrawSection(4, 4, TextureSection(texture), kWhite, -1, -1, -1, 0.0f);
         // The same section with 4 as its last argument comes out mirrored left to right: green in
         // columns 4 to 7, red in 8 to 11.
         r.DrawSection(4, 12, TextureSection(texture, 0, 0, -1, -1, 4), kWhite, -1, -1, -1, 0.0f);
         // Stretched to twice its size. Columns 20 to 27 must be pure red and 28 to 35 pure green,
         // so the texels are enlarged without blending at the seam.
         r.DrawSection(20, 4, TextureSection(texture), kWhite, 16, 8, -1, 0.0f);
     },
     [](const Picture& p) {
         ExpectPixels(p, {{4, 4, kRed},
                          {7, 7, kRed},
                          {8, 4, kGreen},
                          {11, 7, kGreen},
                          {12, 4, kBlack},
                          {4, 12, kGreen},
                          {7, 15, kGreen},
                          {8, 12, kRed},
                          {11, 15, kRed},
                          {20, 4, kRed},
                          {27, 11, kRed},
                          {28, 4, kGreen},
                          {35, 11, kGreen},
                          {36, 4, kBlack}});
     }},
    {"alpha_tests_texels_only",
     [](RendererTest& t, CGLRenderer& r) {
         r.SetRenderMode(2);
         r.FillRect(0, 0, 64, 48, kRed, 0, 0, 0, 0.0f);
         BTexture* texture =
             r.LoadTexture(t.WriteImage("faint.tga", 8, 4, SolidAndFaint()).c_str(), 0, 0, 0);
         ASSERT_NE(texture, nullptr);
         // A translucent GUI fill and a translucent section in mode 6.
         r.SetRenderMode(6);
         // Alpha 0x40 over red leaves red at 0xFF and lifts green and blue to 0x40. The fill must
         // not vanish because its own alpha is low.
         r.FillRect(4, 4, 16, 8, 0x40FFFFFF, 0, 0, 0, 0.0f);
         // At 16 wide, the texture's solid half covers columns 24 to 31 and the faint half 32 to
         // 39. The solid half blends to 0xFF6060, while the faint half is rejected and leaves red
         // at 36, 8.
         r.DrawSection(24, 4, TextureSection(texture), 0x60FFFFFF, 16, 8, -1, 0.0f);
         // Colours of little alpha in the opaque mode.
         r.SetRenderMode(1);
         // In mode 1 the colour's low alpha neither blends nor rejects: this fill comes out as
         // full blue and the solid texels below as full white. The faint texels are still dropped,
         // so red stays at 36, 30.
         r.FillRect(4, 28, 16, 8, 0x200000FF, 0, 0, 0, 0.0f);
         r.DrawSection(24, 28, TextureSection(texture), 0x20FFFFFF, 16, 8, -1, 0.0f);
     },
     [](const Picture& p) {
         EXPECT_TRUE(Near(p.At(10, 8), 0xFFFF4040)) << std::hex << p.At(10, 8);
         EXPECT_TRUE(Near(p.At(28, 8), 0xFFFF6060)) << std::hex << p.At(28, 8);
         ExpectPixels(p, {{36, 8, kRed}, {10, 30, kBlue}, {28, 30, kWhite}, {36, 30, kRed}});
     }},
    {"mode2_ignores_texture",
     [](RendererTest& t, CGLRenderer& r) {
         BTexture* texture =
             r.LoadTexture(t.WriteImage("halves.tga", 8, 4, Halves()).c_str(), 0, 0, 0);
         // Set once for both rectangles. Mode 2 has to ignore the texture without unbinding it,
         // because the second rectangle draws with it in mode 1.
         r.SetTexture(0, texture);
         r.SetRenderMode(2);
         r.DrawTexturedRect(4, 4, 16, 8, 0, 0, 1, 0, 0, 1, 1, 1, kBlue, 0, 0, 0, 0.0f);
         r.SetRenderMode(1);
         r.DrawTexturedRect(24, 4, 16, 8, 0, 0, 1, 0, 0, 1, 1, 1, kWhite, 0, 0, 0, 0.0f);
     },
     [](const Picture& p) {
         ExpectPixels(p, {{4, 4, kBlue},
                          {12, 8, kBlue},
                          {19, 11, kBlue},
                          {24, 4, kRed},
                          {31, 11, kRed},
                          {32, 4, kGreen},
                          {39, 11, kGreen}});
     }},
    {"depth_on_keeps_near", [](RendererTest&, CGLRenderer& r) { NearThenFar(r); },
     [](const Picture& p) {
         // 30, 24 lies where the two quads overlap; 2, 24 lies outside both.
         ExpectPixels(p, {{30, 24, kRed}, {2, 24, kBlack}});
     }},
    {"depth_off_draws_far_over_near",
     [](RendererTest&, CGLRenderer& r) {
         // Switches the depth test off before NearThenFar sets its render mode, so the scene also
         // requires the setting to survive SetRenderMode.
         r.SetState(2, 1, 0);
         NearThenFar(r);
     },
     [](const Picture& p) {
         ExpectPixels(p, {{30, 24, kGreen}});
     }},
    {"lit_floor",
     [](RendererTest&, CGLRenderer& r) {
         PlayCamera(r);
         r.SetLight(0, PlayLight(vector3(0.5f, -0.5f, -0.5f)));
         // Here 0 as the second argument switches something on: first light 0, which the third
         // argument selects, then lighting as a whole. SetLight alone does not light anything.
         r.SetState(25, 0, 0);
         r.SetState(0, 0, 0);
         r.SetState(16, 0xFF202020, 0);
         tMaterial material;
         material.words[1] = 0xFF808080;
         r.SetMaterial(material);
         r.SetRenderMode(1);
         // A flat quad at z 0, so its normal is the +z that the check reckons with.
         r.DrawQuad(vector3(9, 6, 0), vector3(11, 6, 0), vector3(9, 8, 0), vector3(11, 8, 0),
                    TextureSection(), kWhite, 0, 0, 0, -1);
     },
     [](const Picture& p) {
         // (ambient + light ambient + diffuse x N . -dir) x material, N = +z.
         const double facing = 0.5 / std::sqrt(0.75);
         // With the numbers: facing is about 0.577, so the sum is (32 + 51 + 204 x 0.577) / 255,
         // about 0.787. Times 0x80 this rounds to 101, and the expected grey is 0x656565.
         const double sum = (0x20 + 0x33 + 0xCC * facing) / 255.0;
         const auto channel = static_cast<uint32_t>(std::lround(sum * 0x80));
         EXPECT_TRUE(Near(p.At(32, 24), channel * 0x010101u)) << std::hex << p.At(32, 24);
     }},
    {"translucent_and_additive",
     [](RendererTest&, CGLRenderer& r) {
         r.SetRenderMode(2);
         r.FillRect(0, 0, 64, 48, kRed, 0, 0, 0, 0.0f);
         r.SetRenderMode(4);
         r.SetTexture(0, nullptr);
         // No texture is bound, so the coordinates can all be 0 and the colour counts alone. White
         // at alpha 0x80 over red gives 0xFF8080.
         r.DrawTexturedRect(4, 4, 24, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0x80FFFFFF, 0, 0, 0, 0.0f);
         r.SetState(13, 6, 0);
         r.SetRenderMode(5);
         // Mode 5 adds: red stays at 0xFF, and blue gains half of 0xFF, which makes 0xFF0080.
         r.DrawTexturedRect(36, 4, 24, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0x800000FF, 0, 0, 0, 0.0f);
         r.SetState(13, 7, 0);
         r.SetRenderMode(2);
         // Mode 2 does not blend by itself; these three states, set after the mode, make it do so.
         // Green at alpha 0x80 then takes 0x80 while red keeps the remaining 0x7F.
         r.SetState(3, 0, 0);
         r.SetState(5, 4, 0);
         r.SetState(6, 5, 0);
         r.FillRect(4, 28, 24, 16, 0x8000FF00, 0, 0, 0, 0.0f);
     },
     [](const Picture& p) {
         EXPECT_TRUE(Near(p.At(10, 10), 0xFFFF8080)) << std::hex << p.At(10, 10);
         EXPECT_TRUE(Near(p.At(40, 10), 0xFFFF0080)) << std::hex << p.At(40, 10);
         EXPECT_TRUE(Near(p.At(10, 30), 0xFF7F8000)) << std::hex << p.At(10, 30);
     }},
    {"viewport_clips_and_maps",
     [](RendererTest&, CGLRenderer& r) {
         // The viewport covers columns 16 to 47 and rows 8 to 31. The fill that follows asks for
         // the whole target and must be cut to that area.
         r.SetViewport(Viewport{16, 8, 32, 24, 0.0f, 1.0f});
         r.SetRenderMode(2);
         r.FillRect(0, 0, 64, 48, 0xFFFFFF00, 0, 0, 0, 0.0f);
         matrix4 identity;
         identity.setIdentity();
         // With all three transforms at identity, the quad's corners are already in the range from
         // -1 to 1 that is mapped onto the viewport. -0.5 lands on 16 + 0.25 x 32 = 24 and 0.5 on
         // 40, so columns 24 to 39 are blue; by the same sum rows 14 to 25 are.
         for (const int which : {0, 1, 2}) {
             r.SetTransform(which, identity);
         }
         r.DrawQuad(vector3(-0.5f, 0.5f, 0.5f), vector3(0.5f, 0.5f, 0.5f),
                    vector3(-0.5f, -0.5f, 0.5f), vector3(0.5f, -0.5f, 0.5f), TextureSection(),
                    kBlue, 0, 0, 0, -1);
     },
     [](const Picture& p) {
         ExpectPixels(p, {{16, 8, 0xFFFFFF00},
                          {15, 8, kBlack},
                          {16, 7, kBlack},
                          {47, 31, 0xFFFFFF00},
                          {48, 31, kBlack},
                          {47, 32, kBlack},
                          {24, 14, kBlue},
                          {39, 25, kBlue},
                          {23, 14, 0xFFFFFF00},
                          {40, 25, 0xFFFFFF00}});
     }},
    {"lines_include_both_ends",
     [](RendererTest&, CGLRenderer& r) {
         r.SetRenderMode(2);
         // OpenGL's own line rule normally leaves out a line's last pixel, so the renderer has to
         // see to it that 9, 2 is drawn. Its neighbours at 1, 2 and 10, 2 must stay black, so
         // nothing may be overdrawn either.
         r.DrawLine(Point(2, 2), Point(9, 2), kWhite, 0, 0.0f);
         r.DrawLine(Point(2, 4), Point(2, 11), kGreen, 0, 0.0f);
         r.DrawLine(Point(12, 4), Point(30, 20), kRed, 0, 0.0f);
     },
     [](const Picture& p) {
         ExpectPixels(p, {{2, 2, kWhite},
                          {9, 2, kWhite},
                          {10, 2, kBlack},
                          {1, 2, kBlack},
                          {2, 4, kGreen},
                          {2, 11, kGreen},
                          {2, 12, kBlack},
                          {12, 4, kRed},
                          {30, 20, kRed}});
     }},
    {"text",
     [](RendererTest&, CGLRenderer& r) {
         Brakko::BFont* font = r.CreateFont();
         ASSERT_NE(font, nullptr);
         r.SetRenderMode(3);
         r.DrawText(font, 2, 2, "Ab1?", kWhite, 0.0f);
         r.DrawTextScaled(font, 2, 18, "Qz", 2.0f, 2.0f, 0xFFFFFF00, 0, 0, 0, 0.0f);
         // A null font and then a null text must draw nothing. There is no pixel check here, so a
         // stray mark would show only against the golden.
         r.DrawText(nullptr, 2, 30, "none", kWhite, 0.0f);
         r.DrawText(font, 2, 30, nullptr, kWhite, 0.0f);
     },
     nullptr},
    {"box_and_outline",
     [](RendererTest&, CGLRenderer& r) {
         LookAtOrigin(r);
         r.SetLight(0, PlayLight(vector3(0.5f, -0.5f, 0.5f)));
         r.SetState(25, 0, 0);
         r.SetState(0, 0, 0);
         r.SetRenderMode(1);
         matrix4 turn;
         r.SetTransform(0, turn.setRotationAxis(vector3(1, 1, 0).normalized(), 0.6f));
         r.DrawBox(vector3(-1, -1, -1), vector3(2, 2, 2), 0xFF00A0FF);
         // With the depth test off, the edges behind the box show through it as well.
         r.SetState(2, 1, 0);
         r.DrawBoxOutline(vector3(-1.5f, -1.5f, -1.5f), vector3(1.5f, 1.5f, 1.5f), kMagenta);
     },
     nullptr},
    {"vertex_buffer",
     [](RendererTest&, CGLRenderer& r) {
         LookAtOrigin(r);
         BMesh mesh;
         mesh.AddVertex(-3.0f, 3.0f, 0.0f);
         mesh.AddVertex(3.0f, 3.0f, 0.0f);
         mesh.AddVertex(0.0f, -3.0f, 0.0f);
         Mesh::tFace face(0, 1, 2);
         // A different colour at each corner shows in the golden whether colours stay with their
         // vertices. The pixel check only asks that the centre was drawn at all.
         face.color[0] = kRed;
         face.color[1] = kGreen;
         face.color[2] = kBlue;
         mesh.AddFace(face);
         Brakko::BVertexBuffer* buffer = r.CreateVertexBuffer(&mesh, 0x152);
         ASSERT_NE(buffer, nullptr);
         r.SetRenderMode(1);
         r.DrawVertexBuffer(buffer, 0, 0);
     },
     [](const Picture& p) { EXPECT_NE(p.At(32, 24), 0u); }},
};

class RendererScene : public RendererTest, public ::testing::WithParamInterface<Scene> {};

// An ASSERT that fails inside a scene's draw or check leaves only that function, so the test
// carries on and still compares the golden.
TEST_P(RendererScene, DrawsItsPicture) {
    const Scene& scene = GetParam();
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    scene.draw(*this, m_Renderer);
    m_Renderer.EndScene();
    const Picture picture = Frame();
    // Guards the checks below, which index pixels freely: an unreadable frame would be empty.
    ASSERT_EQ(picture.pixels.size(), size_t{kTargetWidth} * kTargetHeight);
    if (scene.check != nullptr) {
        scene.check(picture);
    }
    EXPECT_TRUE(MatchesGolden(scene.name, picture));
}

INSTANTIATE_TEST_SUITE_P(Scenes, RendererScene, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

// A quad's colour alpha is dropped unblended, so that the alpha test sees
// the texel's; blended, it scales the test's reference. The texture's
// lower right texel is transparent, so the test is made.
TEST_F(RendererTest, AQuadsColourAlphaCountsOnlyBlended) {
    const std::string path = WriteImage("holed.tga", 2, 2, {kWhite, kWhite, kWhite, 0x00FFFFFF});
    BTexture* white = m_Renderer.LoadTexture(path.c_str(), 0, 0, 0);
    ASSERT_NE(white, nullptr);
    const struct {
        const char* name;
        bool blended;
        // Over black, white at alpha 0x60 gives 0x606060 when it is blended. Unblended, the alpha
        // is dropped and the quad is plain white.
        uint32_t shown;
    } cases[] = {{"opaque", false, kWhite}, {"blended", true, 0xFF606060}};
    // The opaque case has to come first, because the blend states set for the second are not put
    // back here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_Renderer.BeginScene());
        m_Renderer.Clear(1, 1);
        LookAtOrigin(m_Renderer);
        m_Renderer.SetRenderMode(1);
        if (c.blended) {
            m_Renderer.SetState(3, 0, 0);
            m_Renderer.SetState(5, 4, 0);
            m_Renderer.SetState(6, 5, 0);
        }
        // If the alpha test saw the colour's 0x60 in the opaque case, the quad could be rejected
        // and the pixel left black. 32, 20 lies above the centre, in the upper half of the
        // texture, away from the transparent texel.
        m_Renderer.DrawQuad(vector3(-2, 2, 0), vector3(2, 2, 0), vector3(-2, -2, 0),
                            vector3(2, -2, 0), TextureSection(white), 0x60FFFFFF, 0, 0, 0, -1);
        m_Renderer.EndScene();
        const Picture picture = Frame();
        EXPECT_TRUE(Near(picture.At(32, 20), c.shown)) << std::hex << picture.At(32, 20);
    }
}

// Between two draws of one quad, a change the second must show. The
// renderer keeps a quad's lit colour and a draw's settings while nothing
// changes them.
struct Change {
    const char* name;
    // Gets the texture too, so that a change can release it while the next quad still refers to
    // it.
    void (*make)(CGLRenderer& renderer, BTexture* texture);
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

// "nothing" has to stay first: the test takes kChanges[0] as its unchanged picture and skips that
// comparison by the name. Any other entry must alter the picture visibly.
const Change kChanges[] = {
    {"nothing", [](CGLRenderer&, BTexture*) {}},
    {"light_set_anew",
     [](CGLRenderer& r, BTexture*) { r.SetLight(0, PlayLight(vector3(-0.5f, -0.5f, 0.8f))); }},
    {"light_enabled", [](CGLRenderer& r, BTexture*) { r.SetState(25, 0, 1); }},
    {"ambient", [](CGLRenderer& r, BTexture*) { r.SetState(16, 0xFF606060, 0); }},
    {"material",
     [](CGLRenderer& r, BTexture*) {
         tMaterial material;
         material.words[1] = 0xFF80FF80;
         r.SetMaterial(material);
     }},
    {"world_turned",
     [](CGLRenderer& r, BTexture*) {
         matrix4 turn;
         r.SetTransform(0, turn.setRotationAxis(vector3(0, 1, 0), 0.5f));
     }},
    {"lighting_off", [](CGLRenderer& r, BTexture*) { r.SetState(0, 1, 0); }},
    {"mode_untextured", [](CGLRenderer& r, BTexture*) { r.SetRenderMode(2); }},
    {"depth_test_off", [](CGLRenderer& r, BTexture*) { r.SetState(2, 1, 0); }},
    {"blend_override",
     [](CGLRenderer& r, BTexture*) {
         r.SetState(3, 0, 0);
         r.SetState(5, 4, 0);
         r.SetState(6, 2, 0);
     }},
    {"texture_released", [](CGLRenderer& r, BTexture* texture) { r.ReleaseTexture(texture); }},
};

class KeptBetweenDraws : public RendererTest, public ::testing::WithParamInterface<Change> {
public:
    // Lit by light 0, light 1 set but off; a red quad nearer over the
    // upper half of the white one, which is drawn out of sight first when
    // `before`; then the change and the white quad.
    Picture Draw(const Change& change, bool before) {
        const std::string path = WriteImage("white.tga", 2, 2, std::vector<uint32_t>(4, kWhite));
        BTexture* white = m_Renderer.LoadTexture(path.c_str(), 0, 0, 0);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a Picture.
        EXPECT_NE(white, nullptr);
        EXPECT_TRUE(m_Renderer.BeginScene());
        m_Renderer.Clear(1, 1);
        LookAtOrigin(m_Renderer);
        m_Renderer.SetLight(0, PlayLight(vector3(0.5f, -0.5f, 0.5f)));
        m_Renderer.SetLight(1, PlayLight(vector3(-0.5f, 0.5f, 0.5f)));
        m_Renderer.SetState(25, 0, 0);
        m_Renderer.SetState(0, 0, 0);
        m_Renderer.SetState(16, 0xFF202020, 0);
        m_Renderer.SetRenderMode(1);
        const TextureSection section(white);
        // Draws a quad 3 wide and 4 high from its top left corner, always with the same section,
        // so that two calls differ only in place, depth and colour.
        const auto quad = [&](float left, float top, float z, uint32_t colour) {
            m_Renderer.DrawQuad(vector3(left, top, z), vector3(left + 3, top, z),
                                vector3(left, top - 4, z), vector3(left + 3, top - 4, z), section,
                                colour, 0, 0, 0, -1);
        };
        // Alpha at half lets a change of blending show, and the unequal channels let a change of
        // light or material show.
        constexpr uint32_t kFaintWhite = 0x80FFE0C0;
        // It covers heights 0 to 4 at z -1, while the white quad covers -2 to 2 at z 0. Where they
        // overlap red must win, unless the change turns the depth test off.
        quad(-2.0f, 4.0f, -1.0f, kRed);
        if (before) {
            // Far to the side, so it leaves no pixel, but it has the colour and texture of the
            // final quad. The renderer therefore holds values for that quad when the change comes.
            quad(40.0f, 2.0f, 0.0f, kFaintWhite);
        }
        change.make(m_Renderer, white);
        quad(-1.5f, 2.0f, 0.0f, kFaintWhite);
        m_Renderer.EndScene();
        return Frame();
    }

    // A new Init makes the next Draw start from scratch, with nothing kept from the picture before
    // it.
    void StartAgain() {
        ASSERT_TRUE(
            m_Renderer.Init(kTargetWidth, kTargetHeight, 16, m_Window.Handle(), 0, &m_Environment));
    }
};

// Compares the change made after an earlier draw with the same change on a fresh renderer. Any
// stale lit colour or setting makes the two differ, and they have to agree in every pixel, without
// tolerance.
TEST_P(KeptBetweenDraws, TheSecondDrawShowsTheChange) {
    const Picture after = Draw(GetParam(), true);
    StartAgain();
    const Picture fresh = Draw(GetParam(), false);
    EXPECT_EQ(after.pixels, fresh.pixels) << Differences(after, fresh);
    // Equal pictures prove little if the change has no effect at all, so a third one without it
    // must differ. For "nothing" that third picture would be the same, hence the exception.
    if (std::string(GetParam().name) != "nothing") {
        StartAgain();
        const Picture unchanged = Draw(kChanges[0], false);
        EXPECT_NE(fresh.pixels, unchanged.pixels) << "the change shows";
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptBetweenDraws, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quarnel::test
