#pragma once

// Scenes made from a seed for the frames that hold the renderer's search
// for hidden draws against its plain reference: levels of the game, of
// many sizes, densities, column heights, holes and units, the cameras a
// player and the editor look at them with and those that give GL the
// hardest edges (grazing, edge-on, straight down, placed on the grid),
// and level-like height fields drawn straight at the renderer far out in
// the world, where floats lose the pixel.

#include "math3d/vector3.h"
#include "renderer/CGLRenderer.h"

#include <cstdint>
#include <random>
#include <string>

class CLevel;

namespace quarnel::test {

using Random = std::mt19937;

// A camera of the game: BCamera::Set's three vectors.
struct CameraPlace {
    vector3 eye;
    vector3 at;
    vector3 up{0.0f, -1.0f, 0.0f};
};

std::string Describe(const CameraPlace& place);

enum class CameraKind {
    // Following a unit as the play state does; from above as the editor does.
    Play,
    Editor,
    // Close to the level's faces, looking anywhere.
    Near,
    // Just above, at or just below a layer's height, along its floors.
    Grazing,
    StraightDown,
    // Looking along the floors, the slightest pitch up or down.
    AlmostLevel,
    // Eye and target on the cells' corners.
    OnTheGrid,
};
const char* NameOf(CameraKind kind);
CameraKind RandomCameraKind(Random& random);

struct LevelShape {
    int width = 1;
    int height = 1;
    int depth = 1;
    // Shares of the cells with a floor, of the faces with a wall, and of
    // the floors that are holes: none, or the see-through floor.
    double floors = 0.5;
    double walls = 0.2;
    double holes = 0.1;
    // Columns of solid cells stand up to this share of the depth.
    double columns = 0.5;
    int units = 0;
};

std::string Describe(const LevelShape& shape);

// From one cell up to 60 x 60 x 4, and levels 4,096 cells wide.
LevelShape RandomShape(Random& random);
// The level made anew: cells and units as the shape asks.
void MakeRandomLevel(CLevel& level, const LevelShape& shape, Random& random);
CameraPlace RandomCamera(const CLevel& level, CameraKind kind, Random& random);

// The play state's camera over a unit at the place: three cells behind it
// and six up, looking down at it.
CameraPlace PlayCameraOver(const vector3& place);

// A grid of `side` x `side` cells whose corner lies `offset` cells out
// along x and z of the world, y up: each cell a top at a whole height of 0
// to 3 and walls down to its lower neighbours, lit, in the colours of a
// few faces; the view from `eye` (relative to the corner) toward a random
// place on the field.
struct HeightField {
    uint32_t seed = 0;
    int side = 24;
    int offset = 0;
    vector3 eye{12.0f, 2.002949f, 11.0f};
};

std::string Describe(const HeightField& field);
// Draws the field's quads, transforms and lights included, between the
// caller's BeginScene and EndScene.
void DrawHeightField(Brakko::CGLRenderer& renderer, const HeightField& field);

} // namespace quarnel::test
