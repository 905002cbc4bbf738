// The renderer joins draws into few GL calls, reordering them where that
// changes no pixel. Random frames of overlapping, coplanar, blended,
// alpha-tested, depth-tested and clipped draws, in 3D under changing world
// transforms and viewports and in 2D under changing clips, must give
// exactly the picture of the same draws sent one by one in order.

#include "RendererFixture.h"
#include "Scenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using Brakko::CGLRenderer;
using Step = std::function<void(CGLRenderer&)>;

// A frame is a list of Steps, closures that each make one renderer call or set one state. Because
// a list can be run again, Draw renders the same frame with joining off and on, and the tests
// compare the two pictures and the number of GL calls. The tests change the search setting on the
// shared m_Renderer and put it back to PerPixel when done.
class BatchingTest : public RendererTest {
public:
    void SetUp() override {
        RendererTest::SetUp();
        // The batches counted are those of the search on every frame.
        m_Renderer.SetHiddenSearch(Brakko::HiddenSearch::PerPixel);
        // The made frames receive this texture as `a` and the faint one as `b`. The keyed one has
        // transparent texels, which decides whether something behind it may be left out.
        m_Keyed = m_Renderer.LoadTexture(WriteImage("cross.tga", 8, 8, KeyedCross(), false).c_str(),
                                         0, kMagenta, 0);
        m_Faint =
            m_Renderer.LoadTexture(WriteImage("faint.tga", 8, 4, SolidAndFaint()).c_str(), 0, 0, 0);
        m_Font = m_Renderer.CreateFont();
        // A failed assertion here keeps the test body from running with a null texture or font.
        ASSERT_NE(m_Keyed, nullptr);
        ASSERT_NE(m_Faint, nullptr);
        ASSERT_NE(m_Font, nullptr);
        m_Renderer.SetLight(0, PlayLight(vector3(0.5f, -0.5f, 0.5f)));
        m_Renderer.SetState(25, 0, 0);
    }

    // Renders the steps once and returns the finished picture. The search setting is left alone,
    // so a caller can hold one setting over several frames.
    Picture Draw(const std::vector<Step>& steps, bool join) {
        m_Renderer.SetJoinDraws(join);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
        // return a picture.
        EXPECT_TRUE(m_Renderer.BeginScene());
        m_Renderer.Clear(1, 1);
        // Steps may have left a smaller viewport from the last frame, so the whole target is set
        // again.
        m_Renderer.SetViewport(Viewport{0, 0, kTargetWidth, kTargetHeight, 0.0f, 1.0f});
        LookAtOrigin(m_Renderer);
        // Both pictures start from the same states.
        m_Renderer.SetRenderMode(1);
        for (const auto& [id, value] : {std::pair{0, 1u}, {2, 0u}, {13, 7u}}) {
            m_Renderer.SetState(id, value, 0);
        }
        m_Renderer.SetTexture(0, nullptr);
        for (const Step& step : steps) {
            step(m_Renderer);
        }
        m_Renderer.EndScene();
        // Read after EndScene, because joined draws may be held back until then.
        Picture picture = Frame();
        m_Renderer.SetJoinDraws(true);
        return picture;
    }

    // The same with the draws joined, found by the search given.
    Picture Searched(const std::vector<Step>& steps, Brakko::HiddenSearch search) {
        // The setting goes back to PerPixel, the one SetUp chose, so a later Draw in the same test
        // is not affected.
        m_Renderer.SetHiddenSearch(search);
        Picture picture = Draw(steps, true);
        m_Renderer.SetHiddenSearch(Brakko::HiddenSearch::PerPixel);
        return picture;
    }

    // A frame of `count` random steps: coordinates on a half-unit grid so
    // that faces often lie in one plane, some behind the eye at z -5.
    std::vector<Step> RandomFrame(uint32_t seed, int count) {
        // The generator is local, so the seed and the count alone decide the frame.
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // Counts half units: grid(-6, 4) gives -3 to 2 in steps of 0.5. Such values are exact in
        // floats, so equal planes are truly equal.
        const auto grid = [&pick](int low, int high) {
            return 0.5f * static_cast<float>(pick(low, high));
        };
        const auto colour = [&pick]() {
            // Three of the six have an alpha below 0xFF, so blending modes have something to
            // blend.
            const uint32_t colours[] = {kWhite,     kRed,       0x80FFFFFF,
                                        0x4000FF00, 0xFF0000FF, 0xC0FFFF00};
            return colours[pick(0, 5)];
        };
        const auto texture = [this, &pick]() -> BTexture* {
            BTexture* textures[] = {m_Keyed, m_Faint, nullptr};
            return textures[pick(0, 2)];
        };
        // Every random value is drawn while the list is built and captured by value. Drawing
        // inside a step would give the second run of the same list different calls.
        std::vector<Step> steps;
        for (int i = 0; i < count; ++i) {
            // Twelve outcomes: 3D quads take three, the other kinds one each. Seven of the twelve
            // draw and five change state, so 80 steps hold about 47 draws on average.
            switch (pick(0, 11)) {
            case 0: {
                const int mode = pick(1, 6);
                steps.push_back([mode](CGLRenderer& r) { r.SetRenderMode(mode); });
                break;
            }
            case 1: {
                // State 2, the depth test, is listed twice and so comes up in two of five.
                const int id = std::vector<int>{0, 2, 2, 13, 3}[static_cast<size_t>(pick(0, 4))];
                // State 13 gets 6 or 7, where 7 is the value Draw starts with; the others get 0 or
                // 1.
                const uint32_t value = id == 13 ? 6 + pick(0, 1) : pick(0, 1);
                steps.push_back([id, value](CGLRenderer& r) { r.SetState(id, value, 0); });
                break;
            }
            case 2: {
                matrix4 world;
                world.setTranslation(grid(-2, 2), grid(-2, 2), pick(0, 2) == 0 ? 0.5f : 0.0f);
                // A quarter of these steps return to no translation at all, so faces drawn before
                // and after a move can share a plane again.
                if (pick(0, 3) == 0) {
                    world.setIdentity();
                }
                steps.push_back([world](CGLRenderer& r) { r.SetTransform(0, world); });
                break;
            }
            case 3:
            case 4:
            case 5: {
                // Mostly in the plane z = 0, where faces meet at equal depths.
                const float x = grid(-6, 4);
                const float y = grid(-6, 4);
                // Half the picks are 0, which makes ties in depth common; -12 puts the quad behind
                // the eye.
                const float z =
                    std::vector<float>{-12, -1, 0, 0, 0, 1}[static_cast<size_t>(pick(0, 5))];
                const float w = grid(1, 6);
                const float h = grid(1, 6);
                // A quarter of the quads have their right edge half a unit further back, so their
                // depth varies across the face and they can cut through others.
                const float tilt = pick(0, 3) == 0 ? 0.5f : 0.0f;
                const TextureSection section(texture(), 0, 0, -1, -1, pick(0, 4));
                const uint32_t c = colour();
                steps.push_back([=](CGLRenderer& r) {
                    r.DrawQuad(vector3(x, y + h, z), vector3(x + w, y + h, z + tilt),
                               vector3(x, y, z), vector3(x + w, y, z + tilt), section, c, 0, 0, 0,
                               -1);
                });
                break;
            }
            case 6: {
                const vector3 at(grid(-4, 2), grid(-4, 2), grid(-4, 2));
                const vector3 size(grid(1, 4), grid(1, 4), grid(1, 4));
                const uint32_t c = colour();
                if (pick(0, 1) == 0) {
                    steps.push_back([=](CGLRenderer& r) { r.DrawBox(at, size, c); });
                } else {
                    // The outline takes two opposite corners where DrawBox takes a corner and a
                    // size, hence the sum.
                    steps.push_back([=](CGLRenderer& r) { r.DrawBoxOutline(at, at + size, c); });
                }
                break;
            }
            case 7: {
                const uint32_t x = pick(0, 40);
                const uint32_t y = pick(0, 30);
                // The width can be 0, an empty viewport, and the full target width at an x above 0
                // reaches past the target's edge.
                const uint32_t w = pick(0, 3) == 0 ? kTargetWidth : pick(0, 40);
                const uint32_t h = pick(0, 3) == 0 ? kTargetHeight : pick(0, 30);
                // A quarter of the viewports squeeze depth into 0.25 to 0.75. The same z then
                // gives another depth than in a full-range viewport, so draws cannot be compared
                // by z alone.
                const float nearest = pick(0, 3) == 0 ? 0.25f : 0.0f;
                steps.push_back([=](CGLRenderer& r) {
                    r.SetViewport(Viewport{x, y, w, h, nearest, 1.0f - nearest});
                });
                break;
            }
            case 8: {
                BTexture* t = texture();
                steps.push_back([t](CGLRenderer& r) { r.SetTexture(0, t); });
                break;
            }
            case 9: {
                // Starts at up to 8 pixels outside the target, and sizes that may be 0, bring in
                // fills that are cut at the edge or empty.
                const int x = pick(-8, 60);
                const int y = pick(-8, 44);
                const int w = pick(0, 30);
                const int h = pick(0, 20);
                const uint32_t c = colour();
                const uint32_t c2 = pick(0, 1) == 0 ? 0 : colour();
                steps.push_back(
                    [=](CGLRenderer& r) { r.FillRect(x, y, w, h, c, c2, c2, c, 0.0f); });
                break;
            }
            case 10: {
                const int x = pick(-8, 60);
                const int y = pick(-8, 44);
                const TextureSection section(texture(), 0, 0, -1, -1, pick(0, 4));
                const int size = pick(-1, 20);
                const uint32_t c = colour();
                steps.push_back([=](CGLRenderer& r) {
                    // -1 is passed on for both sizes together; otherwise the height follows from
                    // the width: 20 gives 11, and 0 gives 1.
                    r.DrawSection(x, y, section, c, size, size == -1 ? -1 : size / 2 + 1, 0, 0.0f);
                });
                break;
            }
            default: {
                const int x = pick(-8, 60);
                const int y = pick(-8, 44);
                const uint32_t c = colour();
                // Half of these are text and half lines, whose ends may lie outside the target.
                if (pick(0, 1) == 0) {
                    Brakko::BFont* font = m_Font;
                    steps.push_back(
                        [=](CGLRenderer& r) { r.DrawText(font, x, y, "Ab#", c, 0.0f); });
                } else {
                    const Point to(pick(-8, 70), pick(-8, 50));
                    steps.push_back(
                        [=](CGLRenderer& r) { r.DrawLine(Point(x, y), to, c, 0, 0.0f); });
                }
                break;
            }
            }
        }
        return steps;
    }

    // Set in SetUp and captured by the steps as plain pointers, so a list of steps is of use only
    // within the test that built it.
    BTexture* m_Keyed = nullptr;
    BTexture* m_Faint = nullptr;
    Brakko::BFont* m_Font = nullptr;
};

// A quad in the plane z (the camera looks along +z from z -5) from (x, y)
// to (x + size, y + size).
Step Quad(float x, float y, float z, float size, BTexture* texture, uint32_t colour = kWhite) {
    return [=](CGLRenderer& r) {
        // Corners go top left, top right, bottom left, bottom right, in rows and not around the
        // rim.
        r.DrawQuad(vector3(x, y + size, z), vector3(x + size, y + size, z), vector3(x, y, z),
                   vector3(x + size, y, z), TextureSection(texture), colour, 0, 0, 0, -1);
    };
}

// From the line y = top in the plane z = 0 down and back to y = -2, z = 2.
Step TiltedBehind(float top, BTexture* texture) {
    // Only the top edge lies in the plane z = 0; every other point is further from the camera.
    // Against an opaque quad in that plane, the edge alone can tie in depth.
    return [=](CGLRenderer& r) {
        r.DrawQuad(vector3(-2, top, 0), vector3(1, top, 0), vector3(-2, -2, 2), vector3(1, -2, 2),
                   TextureSection(texture), kWhite, 0, 0, 0, -1);
    };
}

// Holds for the steps after it until the next Mode. The made frames use 1 for opaque quads, 4 for
// blended ones, 2 for opaque fills, and 3 for the fill that lets draws through and for the
// captions.
Step Mode(int mode) {
    return [mode](CGLRenderer& r) { r.SetRenderMode(mode); };
}

Step Depth(bool on) {
    // The value is inverted: state 2 at 1 turns the depth test off. Draw starts every frame with
    // 0, the test on.
    return [on](CGLRenderer& r) { r.SetState(2, on ? 0 : 1, 0); };
}

Step Clip(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    // The depth range stays full, so this changes only where draws land and are cut.
    return [=](CGLRenderer& r) { r.SetViewport(Viewport{x, y, width, height, 0.0f, 1.0f}); };
}

Step Fill(int x, int y, int width, int height, uint32_t colour) {
    return [=](CGLRenderer& r) { r.FillRect(x, y, width, height, colour, 0, 0, 0, 0.0f); };
}

// The steps come from a function because kCases is built before any test runs, while the textures
// and the font exist only once SetUp has loaded them.
struct Case {
    const char* name;
    std::function<std::vector<Step>(BTexture* a, BTexture* b, Brakko::BFont* font)> steps;
    // The GL calls of the joined frame.
    uint64_t calls;
};

const Case kCases[] = {
    {"two textures interleaved apart join into two calls",
     [](BTexture* a, BTexture* b, Brakko::BFont*) {
         // The a quads span x -4 to -2 and the b quads 2 to 4. With no pixel in common, the third
         // draw can go ahead of the second: a with a, then b with b.
         return std::vector<Step>{Quad(-4, 1, 0, 2, a), Quad(2, 1, 0, 2, b), Quad(-4, -3, 0, 2, a),
                                  Quad(2, -3, 0, 2, b)};
     },
     2},
    {"faces of two textures meeting in one plane keep their order",
     [](BTexture* a, BTexture* b, Brakko::BFont*) {
         // They span x -3 to 0, -1 to 2 and 0 to 3 at equal depth, so where blue and green overlap
         // only the order decides. Joining green with red would put blue on top.
         return std::vector<Step>{Quad(-3, -1, 0, 3, a, kRed), Quad(-1, -1, 0, 3, b, kBlue),
                                  Quad(0, -2, 0, 3, a, kGreen)};
     },
     3},
    {"an opaque draw nearer than a blended one moves in front of it",
     [](BTexture* a, BTexture* b, Brakko::BFont*) {
         // The last quad, at z -1, is in front of the blended one at z 1. Drawn first, it makes
         // the blended quad fail the depth test where both lie, so the picture stays the same and
         // both a quads go in one call.
         return std::vector<Step>{Quad(-3, -1, 0, 2, a), Mode(4), Quad(-1, -1, 1, 3, b, 0x80FFFFFF),
                                  Mode(1), Quad(0, -2, -1, 2, a)};
     },
     2},
    {"an opaque draw behind a blended one stays after it",
     [](BTexture* a, BTexture* b, Brakko::BFont*) {
         // Here the last quad lies behind the blended one. Drawn first, it would be mixed into the
         // blend, which the order as made does not do.
         return std::vector<Step>{Quad(-3, -1, 0, 2, a), Mode(4),
                                  Quad(-1, -1, -1, 3, b, 0x80FFFFFF), Mode(1),
                                  Quad(0, -2, 1, 2, a)};
     },
     3},
    {"an opaque draw stays after one drawn without the depth test",
     [](BTexture* a, BTexture* b, Brakko::BFont*) {
         // The middle quad ignores depth and paints over whatever is there. The last one, though
         // nearer, would be lost under it if it were moved ahead.
         return std::vector<Step>{Quad(-3, -1, 0, 2, a), Depth(false), Quad(-1, -1, 1, 3, b),
                                  Depth(true), Quad(0, -2, -1, 2, a)};
     },
     3},
    {"a quad through the eye's plane",
     [](BTexture* a, BTexture* b, Brakko::BFont*) {
         return std::vector<Step>{Quad(-3, -1, 0, 2, a), Quad(2, 1, 0, 2, b),
                                  [a](CGLRenderer& r) {
                                      // The eye stands at z -5, so the corners at z -8 are behind
                                      // it and those at z 2 in front. Projecting the four corners
                                      // alone does not give the area such a quad covers.
                                      r.DrawQuad(vector3(-1, 1, -8), vector3(1, 1, -8),
                                                 vector3(-1, -1, 2), vector3(1, -1, 2),
                                                 TextureSection(a), kWhite, 0, 0, 0, -1);
                                  },
                                  Quad(-3, -3, 1, 1, b), Quad(2, -3, -2, 1, a)};
     },
     3},
    {"a quad behind an opaque one is left out",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // At z -1 a unit is 6 pixels, so the 16 units of blue span 96 and cover the whole target.
         // The second quad lies at z 1 behind it, and one call remains.
         return std::vector<Step>{Quad(-8, -8, -1, 16, nullptr, kBlue), Quad(-2, -2, 1, 3, a)};
     },
     1},
    {"a quad behind one with transparent texels is drawn",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // The same layout with the keyed texture in front: red shows through its transparent
         // texels, so the quad behind has to be sent.
         return std::vector<Step>{Quad(-8, -8, -1, 16, a), Quad(-2, -2, 1, 3, nullptr, kRed)};
     },
     2},
    {"a quad behind a blended one is drawn",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // Half alpha in front does not hide what is behind, so covering the target is not enough
         // to leave the second quad out.
         return std::vector<Step>{Mode(4), Quad(-8, -8, -1, 16, nullptr, 0x80FFFFFF), Mode(1),
                                  Quad(-2, -2, 1, 3, a)};
     },
     2},
    // The camera sees y = 0.9375 in the plane z = 0 on the centres of pixel
    // row 19, and y = 1 three tenths of a pixel above them.
    {"a quad touching the opaque one in front of it on pixel centres is drawn",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // In the plane z = 0 a unit is 4.8 pixels, so 0.9375 is 4.5 pixels above the middle at
         // 24, which is 19.5, the centre of row 19. There both quads have the same depth and the
         // later one may show.
         return std::vector<Step>{Quad(-8, -8, 0, 16, nullptr, kBlue), TiltedBehind(0.9375f, a)};
     },
     2},
    {"a quad touching the opaque one in front of it between pixel centres is left out",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // y = 1 lands at 24 - 4.8 = 19.2. The first pixel centre below it is 19.5, where the
         // tilted quad is already behind the blue one, so it shows nowhere.
         return std::vector<Step>{Quad(-8, -8, 0, 16, nullptr, kBlue), TiltedBehind(1.0f, a)};
     },
     1},
    {"a quad behind an opaque one shows in the pixel it reaches beyond its edge",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // Like Quad, but with four free sides, as the edges must fall on exact pixel positions.
         // Pixel 38 has its centre at 38.5: the front edge at 38 does not reach it, the back edge
         // at 38.75 does.
         const auto rectangle = [](float left, float right, float bottom, float top, float z,
                                   BTexture* texture, uint32_t colour) {
             return [=](CGLRenderer& r) {
                 r.DrawQuad(vector3(left, top, z), vector3(right, top, z), vector3(left, bottom, z),
                            vector3(right, bottom, z), TextureSection(texture), colour, 0, 0, 0,
                            -1);
             };
         };
         // In front 6 pixels a unit, its edge on pixel 38; behind 4 a unit,
         // its edge at 38.75: the only pixel it shows in is 38.
         return std::vector<Step>{rectangle(-8, 1, -8, 8, -1, nullptr, kBlue),
                                  rectangle(-6, 1.6875f, -1, 1, 1, a, kWhite)};
     },
     2},
    {"a quad behind the part of an opaque one nearer than the near plane shows",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         return std::vector<Step>{
             [](CGLRenderer& r) {
                 // The top edge is half a unit from the eye and would project 24 x 0.3 / 0.5 =
                 // 14.4 pixels above the middle, over the whole quad behind, which reaches up
                 // about 7. The near plane cuts that part away, so projecting the uncut quad would
                 // hide too much.
                 r.DrawQuad(vector3(-8, 0.3f, -4.5f), vector3(8, 0.3f, -4.5f), vector3(-8, -8, 3),
                            vector3(8, -8, 3), TextureSection(), kBlue, 0, 0, 0, -1);
             },
             [a](CGLRenderer& r) {
                 r.DrawQuad(vector3(-8, 2.9f, 5), vector3(8, 2.9f, 5), vector3(-8, -1.5f, 5),
                            vector3(8, -1.5f, 5), TextureSection(a), kWhite, 0, 0, 0, -1);
             }};
     },
     2},
    {"3D draws under an opaque fill at the frame's end are left out",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // The fill covers the whole 64 x 48 target and nothing follows it, so the quad cannot be
         // seen and only the fill is sent.
         return std::vector<Step>{Quad(-2, -2, 1, 3, a), Mode(2), Fill(0, 0, 64, 48, kGreen)};
     },
     1},
    {"3D draws under a fill that lets them through are drawn",
     [](BTexture* a, BTexture*, Brakko::BFont*) {
         // With alpha 0x80 in mode 3 the quad stays visible under the fill, so both are sent.
         return std::vector<Step>{Quad(-2, -2, 1, 3, a), Mode(3), Fill(0, 0, 64, 48, 0x80FFFFFF)};
     },
     2},
    {"a fill followed by 3D draws hides nothing",
     [](BTexture* a, BTexture* b, Brakko::BFont*) {
         // The same opaque fill, but with a 3D quad after it, so the fill no longer ends the frame
         // and the first quad is sent as well: quad, fill, quad.
         return std::vector<Step>{Quad(-2, -2, 1, 3, a), Mode(2), Fill(0, 0, 64, 48, kGreen),
                                  Mode(1), Quad(-1, -1, 2, 1, b)};
     },
     3},
    {"pixel draws inside their clips join across clip changes",
     [](BTexture*, BTexture*, Brakko::BFont*) {
         // Red ends at (12, 12) inside a clip ending at (30, 20); green runs from (32, 22) to (42,
         // 32) inside one from (30, 20) to (60, 40). Neither clip cuts anything, so the change
         // between them need not split the call.
         return std::vector<Step>{Mode(2), Clip(0, 0, 30, 20), Fill(2, 2, 10, 10, kRed),
                                  Clip(30, 20, 30, 20), Fill(32, 22, 10, 10, kGreen)};
     },
     1},
    {"pixel draws reaching out of their clips are cut there",
     [](BTexture*, BTexture*, Brakko::BFont*) {
         // Red would reach (42, 32) but its clip ends at (30, 20), and green starts left of and
         // above its clip. Joined under one clip they would paint too much, so the three fills
         // stay three calls.
         return std::vector<Step>{Mode(2),
                                  Clip(0, 0, 30, 20),
                                  Fill(2, 2, 40, 30, kRed),
                                  Clip(20, 10, 30, 20),
                                  Fill(10, 5, 50, 40, kGreen),
                                  Clip(0, 0, 64, 48),
                                  Fill(50, 40, 8, 8, kBlue)};
     },
     3},
    {"frames join, and captions join, where controls lie apart",
     [](BTexture*, BTexture*, Brakko::BFont* font) {
         const auto caption = [font](int x, int y) {
             return [=](CGLRenderer& r) { r.DrawText(font, x, y, "Ok", kWhite, 0.0f); };
         };
         // The second frame starts at (32, 24), clear of the first caption, so it can move ahead
         // of it: both frames in one call, both captions in the next.
         return std::vector<Step>{
             Mode(3),        Clip(0, 0, 30, 20),   Fill(0, 0, 30, 20, 0xFF808080),
             caption(4, 4),  Clip(32, 24, 30, 20), Fill(32, 24, 30, 20, 0xFF808080),
             caption(36, 28)};
     },
     2},
};

TEST_F(BatchingTest, MadeFramesDrawEveryPixelAsTheDrawsInOrder) {
    for (const Case& c : kCases) {
        const std::vector<Step> steps = c.steps(m_Keyed, m_Faint, m_Font);
        const Picture inOrder = Draw(steps, false);
        // DrawCalls is a running total. It is read after the in-order frame, so the difference
        // counts the joined frame alone.
        const uint64_t before = m_Renderer.DrawCalls();
        const Picture joined = Draw(steps, true);
        EXPECT_EQ(m_Renderer.DrawCalls() - before, c.calls) << c.name;
        // EXPECT lets the remaining cases run after a failure. Comparing inside EXPECT_TRUE makes
        // the message show Differences instead of all the pixels.
        EXPECT_TRUE(joined.pixels == inOrder.pixels)
            << c.name << ": " << Differences(joined, inOrder);
    }
}

TEST_F(BatchingTest, RandomFramesDrawEveryPixelAsTheDrawsInOrder) {
    // The seed in the message is enough to rebuild a failing frame with RandomFrame(seed, 80);
    // ASSERT stops at the first one.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<Step> steps = RandomFrame(seed, 80);
        const Picture inOrder = Draw(steps, false);
        const Picture joined = Draw(steps, true);
        ASSERT_TRUE(joined.pixels == inOrder.pixels)
            << "seed " << seed << ": " << Differences(joined, inOrder);
    }
}

// The reference the search is held against: every draw goes to GL in the
// order made, draws of one state in a row in one call, none left out.
TEST_F(BatchingTest, WithoutASearchTheDrawsGoInTheOrderMade) {
    // The same 40 frames as in the test above, so a failure here and not there points at the
    // reference path.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<Step> steps = RandomFrame(seed, 80);
        const Picture inOrder = Draw(steps, false);
        const Picture reference = Searched(steps, Brakko::HiddenSearch::None);
        ASSERT_TRUE(reference.pixels == inOrder.pixels)
            << "seed " << seed << ": " << Differences(reference, inOrder);
    }
    BTexture* a = m_Keyed;
    BTexture* b = m_Faint;
    // These hold their steps directly, since the textures already exist inside the test. The
    // counts follow from runs of one state: a, b, a, b is four runs, a, a, b is two, and the
    // hidden quad is still sent, so it makes two where the search makes one.
    const struct {
        const char* name;
        std::vector<Step> steps;
        uint64_t calls;
    } cases[] = {
        {"two textures interleaved",
         {Quad(-4, 1, 0, 2, a), Quad(2, 1, 0, 2, b), Quad(-4, -3, 0, 2, a), Quad(2, -3, 0, 2, b)},
         4},
        {"one texture in a row",
         {Quad(-4, 1, 0, 2, a), Quad(-4, -3, 0, 2, a), Quad(2, 1, 0, 2, b)},
         2},
        {"a quad behind an opaque one",
         {Quad(-8, -8, -1, 16, nullptr, kBlue), Quad(-2, -2, 1, 3, b)},
         2},
    };
    for (const auto& c : cases) {
        const uint64_t before = m_Renderer.DrawCalls();
        // The picture is dropped; only the calls it took are counted.
        Searched(c.steps, Brakko::HiddenSearch::None);
        EXPECT_EQ(m_Renderer.DrawCalls() - before, c.calls) << c.name;
    }
}

// By default the renderer searches only while the search pays: after a
// frame where it leaves out little, the next frames go to GL as made, each
// one as the reference sends it, and then it looks again.
TEST_F(BatchingTest, TheDefaultSearchRestsAfterAFrameThatLeavesOutLittle) {
    // The second quad is wholly behind the first, so a searched frame takes one call and a frame
    // sent as made takes two. The call count thus tells whether a frame was searched.
    const std::vector<Step> steps = {Quad(-8, -8, -1, 16, nullptr, kBlue),
                                     Quad(-2, -2, 1, 3, m_Faint)};
    const auto callsOfFrames = [&](Brakko::HiddenSearch search, int frames) {
        // Set once before the loop, since the default search carries what it learnt from one frame
        // to the next. Searched would put PerPixel back after each frame.
        m_Renderer.SetHiddenSearch(search);
        std::vector<uint64_t> calls;
        for (int frame = 0; frame < frames; ++frame) {
            const uint64_t before = m_Renderer.DrawCalls();
            Draw(steps, true);
            calls.push_back(m_Renderer.DrawCalls() - before);
        }
        return calls;
    };
    const uint64_t searched = callsOfFrames(Brakko::HiddenSearch::PerPixel, 1)[0];
    const uint64_t asMade = callsOfFrames(Brakko::HiddenSearch::None, 1)[0];
    // If the two counts were equal, the comparison below could not tell a searched frame from a
    // resting one.
    ASSERT_LT(searched, asMade);
    // One searched frame, four at rest, then a search again: 1, 2, 2, 2, 2, 1. Six frames are the
    // fewest that show both ends of the rest.
    const std::vector<uint64_t> restOfFour = {searched, asMade, asMade, asMade, asMade, searched};
    EXPECT_EQ(callsOfFrames(Brakko::HiddenSearch::WherePays, 6), restOfFour);
    m_Renderer.SetHiddenSearch(Brakko::HiddenSearch::PerPixel);
}

// Of a frame, the GL calls and flushes made before its end.
struct Ahead {
    uint64_t calls = 0;
    uint64_t flushes = 0;
    // Lets whole vectors of frames be compared in a single EXPECT_EQ.
    bool operator==(const Ahead&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Ahead;
// failures then print counts instead of raw bytes.
void PrintTo(const Ahead& ahead, std::ostream* out) {
    *out << ahead.calls << " calls, " << ahead.flushes << " flushes";
}

// A frame that goes as made reaches GL in slices while it is being made,
// each flushed so that the driver's threads draw it at once, and gives the
// picture of the draws one by one; a frame searched waits for its end. At
// rest the default search still weighs the frames whose draws all went
// ahead, so it looks again after four.
TEST_F(BatchingTest, FramesSentAsMadeGoToGLInSlicesWhileTheyAreMade) {
    constexpr int kSlices = 3;
    // Six vertices a quad, as two triangles, so the frame holds three slices' worth of vertices.
    constexpr int kQuads = kSlices * static_cast<int>(Brakko::kVerticesSentAhead / 6);
    Ahead ahead;
    std::vector<Step> steps;
    // Neighbours overlap in one plane, so that only the order decides.
    const uint32_t colours[] = {kRed, kBlue, kWhite, kGreen};
    for (int i = 0; i < kQuads; ++i) {
        // Thirty quads to a row, 0.3 apart and 0.5 wide, with rows 0.4 apart, so each overlaps its
        // neighbours. Number 31 lies at (-5.7, -3.6) in colour 3, green.
        steps.push_back(Quad(-6.0f + 0.3f * static_cast<float>(i % 30),
                             -4.0f + 0.4f * static_cast<float>(i / 30), 0, 0.5f, m_Faint,
                             colours[i % 4]));
    }
    uint64_t calls = 0;
    uint64_t flushes = 0;
    // Two steps that draw nothing bracket the quads. This one notes the totals at the start and
    // the last one takes the differences before Draw calls EndScene, so work done at the frame's
    // end is not counted.
    steps.insert(steps.begin(), [&](CGLRenderer& r) {
        calls = r.DrawCalls();
        flushes = r.FlushesAhead();
    });
    steps.push_back([&](CGLRenderer& r) {
        ahead = {r.DrawCalls() - calls, r.FlushesAhead() - flushes};
    });
    const Picture inOrder = Draw(steps, false);
    const auto aheadOfFrames = [&](Brakko::HiddenSearch search, int frames) {
        m_Renderer.SetHiddenSearch(search);
        std::vector<Ahead> seen;
        for (int frame = 0; frame < frames; ++frame) {
            const Picture picture = Draw(steps, true);
            EXPECT_TRUE(picture.pixels == inOrder.pixels)
                << "frame " << frame << ": " << Differences(picture, inOrder);
            // Copied right after Draw, since the next frame's last step overwrites it.
            seen.push_back(ahead);
        }
        return seen;
    };
    const Ahead sliced{kSlices, kSlices};
    EXPECT_EQ(aheadOfFrames(Brakko::HiddenSearch::None, 1), std::vector<Ahead>{sliced});
    // A searched frame has sent nothing by its last step: the search needs all the draws before it
    // can decide which to leave out.
    EXPECT_EQ(aheadOfFrames(Brakko::HiddenSearch::PerPixel, 1), std::vector<Ahead>{Ahead()});
    // Zeros mark the searched frames, the first and the sixth; the four between them go out in
    // slices like the reference.
    const std::vector<Ahead> restOfFour = {Ahead(), sliced, sliced, sliced, sliced, Ahead()};
    EXPECT_EQ(aheadOfFrames(Brakko::HiddenSearch::WherePays, 6), restOfFour);
    m_Renderer.SetHiddenSearch(Brakko::HiddenSearch::PerPixel);
}

// Reversed, every run of opaque draws goes last first: where two of them
// meet at one depth the first drawn shows instead of the last, and nowhere
// else does the picture change.
TEST_F(BatchingTest, ReversedOnlyDrawsMeetingAtOneDepthChange) {
    // Red and blue overlap in one plane, partly under a nearer green quad;
    // a blended quad apart from them ends the run before white and red
    // overlap in it again.
    const std::vector<Step> steps = {
        Quad(-1.5f, -0.5f, -1, 1, nullptr, kGreen), Quad(-3, -1, 0, 3, nullptr, kRed),
        Quad(-1, -2, 0, 3, nullptr, kBlue),         Mode(4),
        Quad(3, -5, -2, 2, nullptr, 0x80FFFFFF),    Mode(1),
        Quad(1, 1, 0, 2, nullptr, kWhite),          Quad(2, 2, 0, 2, nullptr, kRed)};
    const Picture reference = Searched(steps, Brakko::HiddenSearch::None);
    // Both pictures come from the same steps without a search, so the order inside the runs is the
    // one thing that differs.
    const Picture reversed = Searched(steps, Brakko::HiddenSearch::NoneReversed);
    int ties = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            // Pixels under the green quad, or covered by one quad only, must fall here, since
            // depth settles them whatever the order.
            if (reference.At(x, y) == reversed.At(x, y)) {
                continue;
            }
            ++ties;
            // As made, the later quad shows: blue over red in the first run, red over white in the
            // second. Reversed, it is red and then white. Another pair would mean that draws had
            // crossed the blended quad or lost to a farther one. The mask drops the alpha byte,
            // which the picture's pixels are compared without.
            const std::pair<uint32_t, uint32_t> shown{reference.At(x, y), reversed.At(x, y)};
            EXPECT_TRUE(shown == std::pair(kBlue & 0xFFFFFFu, kRed & 0xFFFFFFu) ||
                        shown == std::pair(kRed & 0xFFFFFFu, kWhite & 0xFFFFFFu))
                << x << "," << y << ": " << std::hex << shown.first << " / " << shown.second;
        }
    }
    // Without this, the test would also pass if the reversed setting changed nothing.
    EXPECT_GT(ties, 0);
}

} // namespace
} // namespace quarnel::test
