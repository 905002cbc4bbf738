#pragma once

#include "math3d/vector3.h"

// Turns up, then direction, in place about axis (used as passed) by degrees,
// as the orientation and the camera rotate.
void TurnUpThenDirection(const vector3& axis, float degrees, vector3& up, vector3& direction);
