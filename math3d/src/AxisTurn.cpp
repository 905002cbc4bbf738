/*
 * Builds one rotation matrix before writing either vector, so axis may refer to up or direction
 * itself.
 */
#include "AxisTurn.h"

#include "math3d/Angles.h"
#include "math3d/matrix4.h"

void TurnUpThenDirection(const vector3& axis, float degrees, vector3& up, vector3& direction) {
    matrix4 rotation;
    rotation.setRotationAxis(axis, static_cast<float>(DegreesToRadians(degrees)));
    rotation.transform(up);
    rotation.transform(direction);
}
