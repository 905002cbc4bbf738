#pragma once

// The 4x4 float matrix of every transform, stored row by row: element (r, c)
// is m[r * 4 + c]. Points are row vectors, p' = p * M, so the translation of
// an affine matrix lies in m[12..14] and A * B applies A first. The renderer
// plug-in receives matrices exactly as stored.

#include "math3d/vector3.h"

struct matrix4 {
    float m[16] = {};

    float& operator()(int row, int col) { return m[row * 4 + col]; }
    float operator()(int row, int col) const { return m[row * 4 + col]; }

    matrix4& setIdentity();
    matrix4& setScaling(float sx, float sy, float sz);
    matrix4& setTranslation(float x, float y, float z);
    // Angle in radians; the axis is used as passed, not normalised.
    matrix4& setRotationAxis(const vector3& axis, float angle);

    matrix4 operator*(const matrix4& other) const;
    matrix4& operator*=(const matrix4& other);

    // With the divide by w. All of src is read before dst is written.
    void transformCoord(const vector3& src, vector3& dst) const;
    // In place; returns a copy of the result.
    vector3 transform(vector3& v) const;

    // Left-handed view matrix with the camera axes in the columns. When up
    // is parallel to the viewing direction the x and y axes come out zero.
    matrix4& setLookAt(const vector3& eye, const vector3& at, const vector3& up);
    // Right-handed, with the axes in the rows and the translation in the
    // last column.
    matrix4& setLookAtRH(const vector3& eye, const vector3& at, const vector3& up);

    // Projections to depth 0..1. The field of view is in degrees here...
    matrix4& setPerspectiveFov(float fovDegrees, float aspect, float zNear, float zFar);
    // ...and in radians here.
    matrix4& setPerspective(float fovRadians, float aspect, float zNear, float zFar);
    matrix4& setOrtho(float width, float height, float zNear, float zFar);
    // For right-handed views, which look along -z.
    matrix4& setOrthoRH(float width, float height, float zNear, float zFar);

    // False, with a log line and out untouched, when the determinant is 0
    // in single precision.
    bool getInverse(matrix4& out) const;
    // A singular matrix stays as it is.
    bool invert();
};
