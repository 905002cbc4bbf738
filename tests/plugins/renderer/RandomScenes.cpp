/*
 * Builds levels, cameras and height fields from a stream of random numbers, so that a seed brings
 * the same scene back. A level goes from RandomShape to MakeRandomLevel, and RandomCamera then
 * places an eye by the finished level's size. These take one generator by reference, so adding,
 * dropping or moving a single draw changes whatever is drawn after it. DrawHeightField instead
 * starts its own generator from the field's seed. The Describe functions turn a scene's parameters
 * into text.
 */
#include "RandomScenes.h"

#include "Scenes.h"

#include "game/CLevel.h"
#include "game/CUnit.h"
#include "math3d/BCamera.h"
#include "math3d/vector3i.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace quarnel::test {
namespace {

// The kinds are picked from 1 to this number, both included.
constexpr int kUnitKinds = 13;
constexpr int kFaces = 17;
constexpr int kNoFace = -1;
constexpr int kSeeThroughFloor = 2;
constexpr int kWallFaces[] = {4, 7, 8, 0, 15, 16};

// Both ends can come up, and low must not exceed high.
int Pick(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// The high end is left out. Equal bounds give that one value, which RandomCamera uses to pin a
// coordinate while the others vary.
float Anywhere(Random& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

// The draw lies in [0, 1), so a share of 0 cannot be met and a share of 1 covers the whole range.
// One draw is used up whatever the share.
bool Chance(Random& random, double share) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < share;
}

// The three drawn one after another: the order of a call's arguments is
// the compiler's, the scenes must be the same on every build.
vector3 AnywhereIn(Random& random, const vector3& low, const vector3& high) {
    const float x = Anywhere(random, low.x, high.x);
    const float y = Anywhere(random, low.y, high.y);
    const float z = Anywhere(random, low.z, high.z);
    return vector3(x, y, z);
}

// Unlike AnywhereIn, the high corner is included, so callers pass size - 1 to stay within the
// cells and the size itself to reach the far edge.
vector3i PickCell(Random& random, const vector3i& low, const vector3i& high) {
    const int x = Pick(random, low.x, high.x);
    const int y = Pick(random, low.y, high.y);
    const int z = Pick(random, low.z, high.z);
    return vector3i(x, y, z);
}

vector3 CornerOf(const vector3i& cell) {
    return vector3(static_cast<float>(cell.x), static_cast<float>(cell.y),
                   static_cast<float>(cell.z));
}

// Taking the array by reference lets N be deduced, also from a braced list at the call. A value
// listed twice is drawn twice as often.
template <class T, size_t N> T OneOf(Random& random, const T (&values)[N]) {
    return values[static_cast<size_t>(Pick(random, 0, static_cast<int>(N) - 1))];
}

// A point in the level's space or a little around it; floors lie at the
// heights 0 to depth - 1, walls reach a cell below.
vector3 InOrAround(const CLevel& level, Random& random) {
    return AnywhereIn(random, vector3(-2.0f, -2.0f, -1.5f),
                      vector3(static_cast<float>(level.Width()) + 2.0f,
                              static_cast<float>(level.Height()) + 2.0f,
                              static_cast<float>(level.Depth()) + 1.5f));
}

// A vector of length 1: heading turns it from +x toward +y, pitch lifts it toward +z. Heading 0
// and pitch 0 give (1, 0, 0).
vector3 Direction(double heading, double pitch) {
    return vector3(static_cast<float>(std::cos(heading) * std::cos(pitch)),
                   static_cast<float>(std::sin(heading) * std::cos(pitch)),
                   static_cast<float>(std::sin(pitch)));
}

// The game's up, or the world's where that lies along the view.
CameraPlace Looking(const vector3& eye, const vector3& at, Random& random) {
    const vector3 game(0.0f, -1.0f, 0.0f);
    const vector3 world(0.0f, 0.0f, 1.0f);
    const vector3 along = (at - eye).normalized();
    bool gameUp = Chance(random, 0.5);
    // An up vector along the view leaves the camera's roll undefined. 0.95 is the cosine of about
    // 18 degrees; as the two candidates stand at right angles, a view that close to one is well
    // away from the other. Looking along (0, 0, -1) with the world's up gives 1, so the game's up
    // is taken.
    if (std::abs(along.dot(gameUp ? game : world)) > 0.95f) {
        gameUp = !gameUp;
    }
    return {eye, at, gameUp ? game : world};
}

int FloorFace(Random& random) {
    int face = Pick(random, 0, kFaces - 1);
    // The see-through face becomes face 0, so it enters a level only through the holes share in
    // Floor. Face 0 therefore comes up twice in 17 draws, the others once.
    return face == kSeeThroughFloor ? 0 : face;
}

int Floor(const LevelShape& shape, Random& random) {
    // A hole is a missing floor or a see-through one with equal chance: with holes at 0.2, a tenth
    // of these floors are missing and a tenth see-through.
    if (Chance(random, shape.holes)) {
        return Chance(random, 0.5) ? kNoFace : kSeeThroughFloor;
    }
    return FloorFace(random);
}

int Wall(const LevelShape& shape, Random& random) {
    return Chance(random, shape.walls) ? OneOf(random, kWallFaces) : kNoFace;
}

} // namespace

std::string Describe(const CameraPlace& p) {
    std::ostringstream out;
    // Nine significant digits are enough to read the same float back, so a printed camera can be
    // rebuilt exactly.
    out.precision(9);
    out << "camera at (" << p.eye.x << ", " << p.eye.y << ", " << p.eye.z << ") looking at ("
        << p.at.x << ", " << p.at.y << ", " << p.at.z << "), up (" << p.up.x << ", " << p.up.y
        << ", " << p.up.z << ")";
    return out.str();
}

const char* NameOf(CameraKind kind) {
    switch (kind) {
    case CameraKind::Play:
        return "play";
    case CameraKind::Editor:
        return "editor";
    case CameraKind::Near:
        return "near";
    case CameraKind::Grazing:
        return "grazing";
    case CameraKind::StraightDown:
        return "straight down";
    case CameraKind::AlmostLevel:
        return "almost level";
    case CameraKind::OnTheGrid:
        return "on the grid";
    }
    return "?";
}

// The eye at a layer's height, along its floors, loses GL the most edges:
// grazing and placed on the grid come twice as often.
CameraKind RandomCameraKind(Random& random) {
    // Nine entries: grazing and on the grid get two ninths each, the other kinds one ninth.
    constexpr CameraKind kinds[] = {
        CameraKind::Play,        CameraKind::Editor,    CameraKind::Near,
        CameraKind::Grazing,     CameraKind::Grazing,   CameraKind::StraightDown,
        CameraKind::AlmostLevel, CameraKind::OnTheGrid, CameraKind::OnTheGrid};
    return OneOf(random, kinds);
}

std::string Describe(const LevelShape& s) {
    std::ostringstream out;
    out << s.width << " x " << s.height << " x " << s.depth << " cells, floors " << s.floors
        << ", walls " << s.walls << ", holes " << s.holes << ", columns " << s.columns << ", "
        << s.units << " units";
    return out.str();
}

LevelShape RandomShape(Random& random) {
    LevelShape shape;
    // One shape in ten is tiny, one in ten very wide, and the other eight of ordinary size.
    switch (Pick(random, 0, 9)) {
    case 0:
        shape.width = Pick(random, 1, 4);
        shape.height = Pick(random, 1, 4);
        break;
    case 1:
        // Wide levels, far out where floats keep few bits of a cell.
        shape.width = 4096;
        // The small height keeps the wide level affordable: at most 4096 x 6 x 4 = 98,304 cells.
        shape.height = Pick(random, 1, 6);
        break;
    default:
        shape.width = Pick(random, 5, 60);
        shape.height = Pick(random, 5, 60);
        break;
    }
    shape.depth = Pick(random, 1, 4);
    // The lists hold the extremes on purpose: a floor share of 1.0 leaves no cell to chance, and
    // 0.0 for walls, holes or columns switches that feature off.
    shape.floors = OneOf(random, {0.1, 0.5, 0.9, 1.0});
    shape.walls = OneOf(random, {0.0, 0.05, 0.2, 0.5});
    shape.holes = OneOf(random, {0.0, 0.05, 0.2});
    shape.columns = OneOf(random, {0.0, 0.5, 1.0});
    shape.units = OneOf(random, {0, 3, 12, 40});
    return shape;
}

// Columns of solid cells, a floor on top and walls where a neighbour
// stands lower, over cells of random floors and walls.
void MakeRandomLevel(CLevel& level, const LevelShape& shape, Random& random) {
    level.Clear();
    level.Create(shape.width, shape.height, shape.depth, "random");
    const int w = shape.width;
    const int h = shape.height;
    // Halves round away from zero: half of depth 3 is 1.5 and gives 2, half of depth 1 gives 1. A
    // share of 0 gives 0, hence no columns.
    const int tallest = static_cast<int>(std::lround(shape.columns * shape.depth));
    std::vector<int> column(static_cast<size_t>(w) * h);
    for (int& stands : column) {
        // Testing tallest first keeps Pick from being asked for the empty range 1 to 0.
        stands = tallest > 0 && Chance(random, 0.3) ? Pick(random, 1, tallest) : 0;
    }
    // Outside the level nothing stands, so columns at the border get walls on their outer sides.
    const auto standing = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : column[static_cast<size_t>(y) * w + x];
    };
    for (int z = 0; z < shape.depth; ++z) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int stands = standing(x, y);
                // A cell that is neither in a column nor given a floor by chance keeps this
                // default tile, and so has no random walls either.
                tLevelTile tile;
                if (z < stands) {
                    const auto side = [&](int nx, int ny) {
                        // A face between two solid cells gets no wall. A column of 3 beside one of
                        // 1 has none at z 0, where 1 <= 0 fails, but has walls at z 1 and 2.
                        return standing(nx, ny) <= z ? OneOf(random, kWallFaces) : kNoFace;
                    };
                    // Only the topmost cell of a column carries a floor; with a column of 3 that
                    // is z 2.
                    const int floor = z + 1 == stands ? FloorFace(random) : kNoFace;
                    // Named one by one, since drawing inside the constructor's argument list would
                    // leave the order of the draws to the compiler.
                    const int north = side(x, y - 1);
                    const int east = side(x + 1, y);
                    const int south = side(x, y + 1);
                    const int west = side(x - 1, y);
                    tile = tLevelTile(floor, north, east, south, west);
                } else if (Chance(random, shape.floors)) {
                    const int floor = Floor(shape, random);
                    const int north = Wall(shape, random);
                    const int east = Wall(shape, random);
                    const int south = Wall(shape, random);
                    const int west = Wall(shape, random);
                    tile = tLevelTile(floor, north, east, south, west);
                }
                level.SetTile(x, y, z, tile);
            }
        }
    }
    for (int i = 0; i < shape.units; ++i) {
        // A kind for which CreateUnit gives null is passed over, so the level can end up with
        // fewer units than the shape asks for.
        if (CUnit* unit = CreateUnit(Pick(random, 1, kUnitKinds))) {
            // A unit of layer z stands on the floor of layer z - 1.
            unit->SetTile(PickCell(random, vector3i(0, 0, 0), vector3i(w - 1, h - 1, shape.depth)));
            level.m_Units.push_back(unit);
        }
    }
}

CameraPlace PlayCameraOver(const vector3& place) {
    return {place + vector3(0.0f, 3.0f, 6.0f), place, vector3(0.0f, -1.0f, 0.0f)};
}

CameraPlace RandomCamera(const CLevel& level, CameraKind kind, Random& random) {
    const auto width = static_cast<float>(level.Width());
    const auto height = static_cast<float>(level.Height());
    const auto depth = static_cast<float>(level.Depth());
    // Drawn before the kind is looked at, so it uses up a draw even for the kinds that ignore it.
    const double heading = Anywhere(random, 0.0f, static_cast<float>(2.0 * std::numbers::pi));
    switch (kind) {
    case CameraKind::Play:
        // The layer runs from -1, one below the lowest floor, to the top one; the added halves aim
        // at the middle of the cell.
        return PlayCameraOver(
            CornerOf(PickCell(random, vector3i(0, 0, -1),
                              vector3i(level.Width() - 1, level.Height() - 1, level.Depth() - 1))) +
            vector3(0.5f, 0.5f, 0.0f));
    case CameraKind::Editor: {
        const vector3 target =
            AnywhereIn(random, vector3(0.0f, 0.0f, 0.0f), vector3(width, height, 0.0f));
        return {target + vector3(0.0f, 0.0f, 6.0f), target, vector3(0.0f, -1.0f, 0.0f)};
    }
    case CameraKind::Near: {
        const vector3 eye = InOrAround(level, random);
        // In radians, just short of a right angle (about 1.571), so the view can be steep either
        // way.
        const double pitch = Anywhere(random, -1.5f, 1.5f);
        return Looking(eye, eye + Direction(heading, pitch) * Anywhere(random, 0.5f, 4.0f), random);
    }
    case CameraKind::Grazing: {
        const float layer = static_cast<float>(Pick(random, 0, level.Depth() - 1));
        // Offsets from the layer's height, from exactly on it to a fiftieth of a cell off. Even
        // the smallest survives in a float at layer 3, where neighbouring values lie about 2.4e-7
        // apart.
        const float above = OneOf(random, {0.0f, 1e-6f, 1e-4f, 2.949e-3f, 0.02f, -1e-4f, -0.02f});
        const vector3 eye = AnywhereIn(random, vector3(-1.0f, -1.0f, layer + above),
                                       vector3(width + 1.0f, height + 1.0f, layer + above));
        // Level or slightly downward, so the view runs along the layer.
        const double pitch = -Anywhere(random, 0.0f, 0.3f);
        return Looking(eye, eye + Direction(heading, pitch) * Anywhere(random, 3.0f, 30.0f),
                       random);
    }
    case CameraKind::StraightDown: {
        const vector3 eye = AnywhereIn(random, vector3(0.0f, 0.0f, depth + 0.5f),
                                       vector3(width, height, depth + 20.0f));
        // Both choices have no z part or next to none, so they stand at right angles to the view;
        // Looking, with its choice of the world's up, is not needed here.
        const vector3 up = Chance(random, 0.5) ? vector3(0.0f, -1.0f, 0.0f)
                                               : Direction(heading + std::numbers::pi / 2.0, 0.0);
        return {eye, vector3(eye.x, eye.y, eye.z - Anywhere(random, 1.0f, 10.0f)), up};
    }
    case CameraKind::AlmostLevel: {
        const vector3 eye = InOrAround(level, random);
        // The size is drawn apart from its sign, which keeps the pitch at least 1e-4 away from
        // exactly level.
        const double size = Anywhere(random, 1e-4f, 1e-2f);
        const double pitch = Chance(random, 0.5) ? size : -size;
        return Looking(eye, eye + Direction(heading, pitch) * Anywhere(random, 2.0f, 20.0f),
                       random);
    }
    case CameraKind::OnTheGrid: {
        const vector3 eye = CornerOf(PickCell(
            random, vector3i(0, 0, 0), vector3i(level.Width(), level.Height(), level.Depth() + 2)));
        vector3 step = CornerOf(PickCell(random, vector3i(-3, -3, -2), vector3i(3, 3, 0)));
        // Without a sideways part the step would point straight down or, with z also 0, nowhere at
        // all, leaving no view direction. (0, 0, -2) becomes (1, 0, -2).
        if (step.x == 0.0f && step.y == 0.0f) {
            step.x = 1.0f;
        }
        return Looking(eye, eye + step, random);
    }
    }
    return {};
}

std::string Describe(const HeightField& f) {
    std::ostringstream out;
    out.precision(9);
    out << "height field " << f.side << " x " << f.side << " of seed " << f.seed << " at offset "
        << f.offset << ", eye (" << f.eye.x << ", " << f.eye.y << ", " << f.eye.z << ")";
    return out.str();
}

void DrawHeightField(Brakko::CGLRenderer& renderer, const HeightField& field) {
    Random random(field.seed);
    const int side = field.side;
    std::vector<int> heights(static_cast<size_t>(side) * side);
    for (size_t i = 0; i < heights.size(); ++i) {
        // About half the cells copy the one before, which makes stretches of level ground; at a
        // row's start that is the last cell of the previous row. The first cell has none to copy,
        // so it is tested first.
        heights[i] = i > 0 && Chance(random, 0.5) ? heights[i - 1] : Pick(random, 0, 3);
    }
    const auto heightAt = [&](int x, int z) {
        return x < 0 || z < 0 || x >= side || z >= side
                   ? 0
                   : heights[static_cast<size_t>(z) * side + x];
    };
    const auto far = static_cast<float>(field.offset);
    // The offset is added in float, so fractions are rounded far out: near 1,000,000 neighbouring
    // floats lie 0.0625 apart, while whole cell corners stay exact up to 2^24.
    const auto at = [far](float x, float y, float z) { return vector3(far + x, y, far + z); };
    const vector3 eye = at(field.eye.x, field.eye.y, field.eye.z);
    const vector3 spot =
        AnywhereIn(random, vector3(0.0f, 0.0f, 0.0f),
                   vector3(static_cast<float>(side), 3.0f, static_cast<float>(side)));
    const vector3 target = at(spot.x, spot.y, spot.z);
    BCamera camera;
    camera.Set(eye, target, vector3(0.0f, 1.0f, 0.0f));
    matrix4 world;
    matrix4 projection;
    projection.setPerspectiveFov(
        90.0f, static_cast<float>(renderer.Width()) / static_cast<float>(renderer.Height()), 1.0f,
        50.0f);
    // The world transform stays the identity because the offset is already in the corners; the
    // renderer thus receives the large coordinates themselves.
    renderer.SetTransform(0, world.setIdentity());
    renderer.SetTransform(1, projection);
    renderer.SetTransform(2, camera.GetViewMatrix());
    renderer.SetLight(0, PlayLight(vector3(0.5f, -0.7f, 0.3f)));
    renderer.SetState(25, 0, 0);
    renderer.SetState(0, 0, 0);
    renderer.SetState(16, 0xFF303030, 0);
    renderer.SetRenderMode(2);
    const TextureSection none(nullptr);
    // Indexed by a cell's height, so it needs an entry for each height drawn above, 0 to 3.
    const uint32_t tops[] = {0xFF808080, 0xFF80A080, 0xFFA08060, 0xFF6080A0};
    // The corners go in rows, not around the rim: two along one edge, then the two opposite them
    // in the same direction.
    const auto quad = [&](const vector3& a, const vector3& b, const vector3& c, const vector3& d,
                          uint32_t colour) {
        renderer.DrawQuad(a, b, c, d, none, colour, 0, 0, 0, -1);
    };
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const auto fx = static_cast<float>(x);
            const auto fz = static_cast<float>(z);
            const int h = heightAt(x, z);
            const auto top = static_cast<float>(h);
            quad(at(fx, top, fz + 1), at(fx + 1, top, fz + 1), at(fx, top, fz), at(fx + 1, top, fz),
                 tops[h]);
            // A wall down to each lower neighbour along +x and +z, and to
            // the ground at the field's near sides.
            const auto wallX = [&](float wx, int low) {
                quad(at(wx, top, fz), at(wx, top, fz + 1), at(wx, static_cast<float>(low), fz),
                     at(wx, static_cast<float>(low), fz + 1), 0xFFB0B0B0);
            };
            const auto wallZ = [&](float wz, int low) {
                quad(at(fx + 1, top, wz), at(fx, top, wz), at(fx + 1, static_cast<float>(low), wz),
                     at(fx, static_cast<float>(low), wz), 0xFF909090);
            };
            // Strictly lower, so of two neighbours only the higher draws the wall between them and
            // equal ones draw none. Heights 3 and 1 give one wall from 3 down to 1. Beyond the
            // field the height counts as 0, which closes its border.
            if (heightAt(x + 1, z) < h) {
                wallX(fx + 1, heightAt(x + 1, z));
            }
            if (heightAt(x - 1, z) < h) {
                wallX(fx, heightAt(x - 1, z));
            }
            if (heightAt(x, z + 1) < h) {
                wallZ(fz + 1, heightAt(x, z + 1));
            }
            if (heightAt(x, z - 1) < h) {
                wallZ(fz, heightAt(x, z - 1));
            }
        }
    }
}

} // namespace quarnel::test
