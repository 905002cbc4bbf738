#pragma once

// Which cell of a level a ray through the screen points at, as the editor
// picks with the mouse.

#include "math3d/vector3.h"
#include "math3d/vector3i.h"

class CLevel;

// The ray runs from `start` through `end` and on. It points at the nearest
// cell with a floor whose whole space it enters; a cell (x, y, z) spans
// (x, y, z - 1) to (x + 1, y + 1, z). When it enters none, it points at the
// nearest cell of the bottom layer, floored or not, so that a level without
// floors can be given its first one. Of equally near cells the first in x,
// y, z order wins; (-1, -1, -1) when the ray misses the grid. Every cell's
// space is tested in turn: this is the answer any quicker search must give.
vector3i PickCellTestingEveryCell(CLevel& level, const vector3& start, const vector3& end);

// The same cell, found by walking the cells along the ray: what the editor
// uses, at a cost that grows with the ray's way through the grid rather
// than with the grid.
vector3i PickCell(CLevel& level, const vector3& start, const vector3& end);
