/*
 * Paints the tile texture section by section from small per-pixel functions and saves it with the
 * key colour as transparent. kLooks and TileSections::kSections are paired by index. Paint runs a
 * look over its section in local coordinates, then RepeatEdges copies the finished border
 * outwards, so it has to come second. The fire has a rectangle of its own and takes the same two
 * steps.
 */
#include "assetgen/TileTexture.h"

#include "PixelArt.h"
#include "game/TileSections.h"
#include "grafik/Image.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace assetgen {
namespace {

using TileSections::kKeyRgb;
using TileSections::Rect;

// Local coordinates inside the section; the key where nothing is drawn.
using Look = uint32_t (*)(int x, int y, int width, int height);

// Measures how far the pixel lies inside the rectangle shrunk by `inset`, negative when outside.
// With 20 x 20, inset 5 and thickness 2, (6, 10) has distances 1, 5, 8 and 4, so the nearest is 1
// and the pixel is on the rim.
bool OnBevel(int x, int y, int width, int height, int inset, int thickness) {
    const int left = x - inset;
    const int top = y - inset;
    const int right = width - 1 - inset - x;
    const int bottom = height - 1 - inset - y;
    const int nearest = std::min(std::min(left, top), std::min(right, bottom));
    return nearest >= 0 && nearest < thickness;
}

// Lit from the top-left: light on the upper and left rims, dark below.
uint32_t Bevelled(int x, int y, int width, int height, uint32_t base, bool raised) {
    const uint32_t light = Shade(base, 1.35);
    const uint32_t dark = Shade(base, 0.6);
    // Two rims of two pixels each, at distances 0 to 1 and 5 to 6 from the edge; the pixels
    // between them fall through to the plain surface.
    for (const int inset : {0, 5}) {
        if (OnBevel(x, y, width, height, inset, 2)) {
            // The inset cancels out, so both rims split along the same diagonal: in a 20 x 20
            // section x + y up to 18 is the upper left.
            const bool upperLeft =
                (x - inset) + (y - inset) < (width - 1 - inset - x) + (height - 1 - inset - y);
            // With `raised` false the comparison swaps light and dark, which makes the same rims
            // look sunken.
            return upperLeft == raised ? light : dark;
        }
    }
    return Grain(base, x, y, 1, 0.04);
}

uint32_t Ground(int x, int y, int, int) {
    // About one pixel in seven turns green. The choice and the two shades use different seeds, so
    // the fleck pattern does not show up again in the grain.
    if (Hash(x, y, 11) % 7 == 0) {
        return Grain(0x5C6E2E, x, y, 2, 0.1);
    }
    return Grain(0x7A5A38, x, y, 3, 0.12);
}

uint32_t Stone(int x, int y, int, int) {
    const int row = y / 6;
    // Courses are six rows high with mortar in the last. Odd courses shift by 4, so joints fall at
    // x = 8, 17 in even ones and at x = 4, 13 in odd ones.
    const bool mortar = y % 6 == 5 || (x + (row % 2) * 4) % 9 == 8;
    return mortar ? Grain(0x5A5A5E, x, y, 4, 0.05) : Grain(0x8C8C90, x, y, 5, 0.1);
}

uint32_t Glass(int x, int y, int width, int height) {
    if (OnBevel(x, y, width, height, 0, 1)) {
        return 0xE0F4FF;
    }
    const int streak = (x + y) % 11;
    // Streaks two pixels wide repeat every 11 diagonals, but just above the diagonal x + y =
    // width.
    if (x + y < width && (streak == 3 || streak == 4)) {
        return 0xF4FCFF;
    }
    return Grain(0xA8D8F0, x, y, 6, 0.03);
}

uint32_t Ice(int x, int y, int, int) {
    // Three strokes at fixed pixels that do not scale with the section: a slanted one from (3, 0)
    // to (10, 11), a level one at y = 13 and an upright one at x = 13.
    const bool crack = (x == 2 * y / 3 + 3 && y < 12) || (y == 13 && x > 8 && x < 16) ||
                       (x == 13 && y > 2 && y < 8);
    return crack ? 0x9CC4E0 : Grain(0xDCEFFA, x, y, 7, 0.04);
}

uint32_t Brick(int x, int y, int, int) {
    const int row = y / 6;
    // Bricks are ten pixels wide with the joint, and odd courses shift by half of that: joints at
    // x = 9, 19, then at x = 4, 14.
    const bool mortar = y % 6 == 5 || (x + (row % 2) * 5) % 10 == 9;
    return mortar ? Grain(0xB8B0A0, x, y, 8, 0.05) : Grain(0x9C3A2A, x, y, 9, 0.12);
}

uint32_t PlateUp(int x, int y, int width, int height) {
    return Bevelled(x, y, width, height, 0x9AA4AE, true);
}

uint32_t PlatePressed(int x, int y, int width, int height) {
    return Shade(Bevelled(x, y, width, height, 0x9AA4AE, false), 0.65);
}

// A wooden crate: frame, vertical planks, one diagonal brace, nails.
uint32_t BlockFace(int x, int y, int width, int height) {
    const int border = 4;
    // The nails lie within the frame's four pixels, so they have to be tested before it.
    const bool nail = (x == 2 || x == width - 3) && (y == 2 || y == height - 3);
    if (nail) {
        return 0xC8C8C0;
    }
    if (x < border || y < border || x >= width - border || y >= height - border) {
        return Grain(0x6A4424, x, y, 10, 0.08);
    }
    // Tested before the gaps between planks, so that the brace runs across them unbroken.
    if (std::abs(x - y) <= 2) {
        return Grain(0x7E522C, x, y, 12, 0.08);
    }
    if ((x - border) % 8 == 7) {
        return 0x5A3818;
    }
    // Halving x gives two neighbouring columns the same grain.
    return Grain(0xA8743E, x / 2, y, 13, 0.1);
}

// Two rails and rungs in front of a dark wall.
uint32_t Ladder(int x, int y, int, int) {
    const bool rail = (x >= 7 && x <= 9) || (x >= 28 && x <= 30);
    const bool rung = x > 9 && x < 28 && (y % 8 == 3 || y % 8 == 4);
    if (rail || rung) {
        // The lower row of a rung is darker, which reads as its shaded underside.
        return Grain(rung && y % 8 == 4 ? 0x6A4420 : 0x8A5A2A, x, y, 14, 0.06);
    }
    return Grain((y / 7 + x / 12) % 2 == 0 ? 0x4A4A50 : 0x44444A, x, y, 15, 0.08);
}

uint32_t Boots(int x, int y, int, int) {
    const bool shaft = x >= 6 && x <= 11 && y >= 3 && y <= 13;
    const bool foot = x >= 6 && x <= 17 && y >= 12 && y <= 16;
    const bool sole = x >= 5 && x <= 17 && y >= 17 && y <= 18;
    // Four studs, at x = 6, 9, 12 and 15.
    const bool stud = y == 19 && x >= 6 && x <= 17 && x % 3 == 0;
    if (sole) {
        return 0x303030;
    }
    if (stud) {
        return 0xD0D0D0;
    }
    if (shaft || foot) {
        return y == 3 || x == 6 ? 0xB06A30 : 0x8A4A1E;
    }
    return kKeyRgb;
}

// A blue shield with a silver rim and a drop of water on it.
uint32_t Shield(int x, int y, int, int) {
    const double cx = 10.5;
    // Full width down to y = 10, then a straight taper: 4 at y = 15 and 0.8 at y = 19, where just
    // the middle columns 10 and 11 remain.
    const double halfWidth = y <= 10 ? 8.0 : 8.0 * (20.0 - y) / 10.0;
    const double dx = std::abs(x - cx);
    if (y < 2 || y > 20 || dx > halfWidth) {
        return kKeyRgb;
    }
    if (y == 2 || dx > halfWidth - 1.5) {
        return 0xC8D0DC;
    }
    const double drop = std::hypot(x - cx, y - 11.0);
    // A disc with a wedge on top: the wedge's half width grows by 0.6 a row, from 0.6 at y = 5 to
    // 3 at y = 9, where it runs into the disc.
    if (drop < 3.2 || (y >= 5 && y < 10 && dx < (y - 4) * 0.6)) {
        return 0x9CE8FF;
    }
    return 0x2850C0;
}

// The gem, pixel by pixel.
uint32_t DiamondIcon(int x, int y, int width, int height) {
    // Measures from the pixel's centre, so the shape is symmetric for odd and even sizes. Its
    // reach of 10 is fixed, so a section needs 20 pixels each way to hold it whole.
    const double dx = x + 0.5 - width / 2.0;
    const double dy = y + 0.5 - height / 2.0;
    const double reach = std::abs(dx) + std::abs(dy);
    if (reach > 10.0) {
        return kKeyRgb;
    }
    if (reach > 9.0) {
        return kGemOutline;
    }
    return kGemFacets[(dx >= 0 ? 1 : 0) + (dy >= 0 ? 2 : 0)];
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    // t is the nearest point's place along the segment, clamped so that points past an end measure
    // to that end: from (0, 0) to (10, 0), the point (12, 0) gives t = 1 and distance 2. The ends
    // must differ, or this divides by zero.
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// A zigzag wire between two plates.
uint32_t Spring(int x, int y, int, int) {
    if (y >= 18 && y <= 19 && x >= 3 && x <= 18) {
        return 0x505058;
    }
    if (y >= 2 && y <= 3 && x >= 5 && x <= 16) {
        return 0xA8A8B0;
    }
    static constexpr double kBends[][2] = {{6, 4}, {16, 7}, {6, 10}, {16, 13}, {6, 16}};
    for (size_t i = 0; i + 1 < std::size(kBends); ++i) {
        if (DistanceToSegment(x + 0.5, y + 0.5, kBends[i][0], kBends[i][1], kBends[i + 1][0],
                              kBends[i + 1][1]) <= 1.0) {
            // Strands alternate between light and dark; where two meet at a bend, the earlier one
            // wins.
            return i % 2 == 0 ? 0xD8D8E0 : 0x8C8C96;
        }
    }
    return kKeyRgb;
}

uint32_t Teleporter(int x, int y, int width, int height) {
    if (OnBevel(x, y, width, height, 0, 1)) {
        return 0x181020;
    }
    const double d = std::hypot(x - 8.5, y - 8.5);
    // Truncation makes rings one pixel wide: ring 2 covers distances from 2 up to, but not
    // including, 3.
    const int ring = static_cast<int>(d);
    if (ring == 2 || ring == 5) {
        return 0x40E0FF;
    }
    if (ring == 8) {
        return 0x7050C0;
    }
    return Grain(0x3A2050, x, y, 16, 0.1);
}

// Grey, so that the force field's colour tints it.
uint32_t FieldPattern(int x, int y, int, int) { return (x + y) % 4 < 2 ? 0xC8C8C8 : 0x909090; }

uint32_t Moss(int x, int y, int, int) {
    const bool vein = (x + 2 * y) % 13 == 0 || (3 * x - y + 40) % 17 == 0;
    return vein ? Grain(0x88B070, x, y, 17, 0.05) : Grain(0x4C7A44, x, y, 18, 0.1);
}

uint32_t Planks(int x, int y, int, int) {
    // Boards are five rows high with a joint below, and their end joints alternate between x = 11
    // and x = 4.
    const bool joint = y % 6 == 5 || (y / 6 % 2 == 0 ? x == 11 : x == 4);
    return joint ? 0x5C4020 : Grain(0xB08850, x / 3, y, 19, 0.1);
}

// A flame on the key: a drop, slightly bent, hot in the middle.
bool InFlame(double x, double y) {
    // The bend fades to nothing at y = 11.5, where the half width reaches 6, the disc's radius, so
    // the two parts meet without a step.
    const double cx = 8.5 + std::sin(y * 0.7) * (11.5 - y) / 11.5;
    if (y >= 11.5) {
        return std::hypot(x - 8.5, y - 11.5) < 6.0;
    }
    return y >= 0.5 && std::abs(x - cx) <= 6.0 * (y - 0.5) / 11.0;
}

uint32_t Flame(int x, int y, int, int) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    // Copies of the shape shrunk towards its lower middle give the zones.
    const auto inside = [&](double scale) {
        // Dividing by the scale shrinks the shape: at 0.45 a point 3 above the centre is tested as
        // if it were 6.67 above.
        return InFlame(8.5 + (px - 8.5) / scale, 13.0 + (py - 13.0) / scale);
    };
    // A pixel inside several copies takes the first colour that matches, so the smallest copy has
    // to be tested first.
    if (inside(0.45)) {
        return 0xFFF080;
    }
    if (inside(0.75)) {
        return 0xFF9020;
    }
    return inside(1.0) ? 0xE03010 : kKeyRgb;
}

// The order must follow kSections. The array takes its size from there, so a missing entry would
// be a null pointer that Paint calls.
constexpr std::array<Look, TileSections::kSections.size()> kLooks{
    Ground, Stone,  Glass,       Ice,    Brick,      PlateUp,      PlatePressed, BlockFace, Ladder,
    Boots,  Shield, DiamondIcon, Spring, Teleporter, FieldPattern, Moss,         Planks,
};

void Paint(Picture& picture, const Rect& rect, Look look) {
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            picture.Set(rect.x + x, rect.y + y, look(x, y, rect.width, rect.height));
        }
    }
}

// The ring of pixels around a rectangle repeats its edge, so filtering at
// the edge never reaches a neighbour's pixels.
void RepeatEdges(Picture& picture, const Rect& rect) {
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    for (int x = rect.x - 1; x <= right + 1; ++x) {
        // x runs one pixel past both sides and is clamped back, so the ring's corners repeat the
        // rectangle's own corner pixels.
        const int inside = std::clamp(x, rect.x, right);
        // The ring overwrites whatever lies there, so two neighbouring sections need at least two
        // pixels between them to keep both rings whole.
        picture.Set(x, rect.y - 1, picture.Get(inside, rect.y));
        picture.Set(x, bottom + 1, picture.Get(inside, bottom));
    }
    for (int y = rect.y; y <= bottom; ++y) {
        picture.Set(rect.x - 1, y, picture.Get(rect.x, y));
        picture.Set(right + 1, y, picture.Get(right, y));
    }
}

} // namespace

Picture DrawTileTexture() {
    // Starting from the key leaves the space between sections transparent.
    Picture picture(TileSections::kTextureSize, TileSections::kTextureSize, kKeyRgb);
    for (size_t index = 0; index < kLooks.size(); ++index) {
        Paint(picture, TileSections::kSections[index], kLooks[index]);
        RepeatEdges(picture, TileSections::kSections[index]);
    }
    Paint(picture, TileSections::kFire, Flame);
    RepeatEdges(picture, TileSections::kFire);
    return picture;
}

bool WriteTileTexture(const std::string& path) {
    VQ::Graphic::ImageData data;
    if (!DrawTileTexture().ToImageData(data)) {
        return false;
    }
    VQ::Graphic::Image image(data);
    image.SetTransparentColor(kKeyRgb);
    return image.Save(path.c_str(), false, nullptr) == 1;
}

} // namespace assetgen
