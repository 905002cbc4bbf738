/*
 * Builds, combines, applies and inverts 4x4 matrices. transformCoord treats a point as a row
 * vector, so translation sits in m[12] to m[14], and a * b applies a first. The setters overwrite
 * the whole matrix and return it for chaining; several start from a fresh matrix4 and rely on its
 * remaining elements being zero. Inversion works in double precision through the helpers
 * Determinant and Minor3.
 */
#include "math3d/matrix4.h"

#include "FloatMath.h"
#include "math3d/Angles.h"

#include "foundation/DebugLog.h"

#include <array>

namespace {

struct ViewAxes {
    vector3 x;
    vector3 y;
    vector3 z;
};

// Zero vectors stay zero: an up along the viewing direction gives zero x and
// y axes.
ViewAxes AxesFacing(const vector3& forward, const vector3& up) {
    ViewAxes axes;
    axes.z = forward.normalized();
    axes.x = up.cross(axes.z).normalize();
    // Needs no normalizing: z and x are perpendicular unit vectors, unless one of them is zero.
    axes.y = axes.z.cross(axes.x);
    return axes;
}

// Also clears the last column, because setLookAt does not reset the matrix first.
void PutAxesInColumns(matrix4& r, const ViewAxes& axes) {
    for (int row = 0; row < 3; ++row) {
        r(row, 0) = axes.x[row];
        r(row, 1) = axes.y[row];
        r(row, 2) = axes.z[row];
        r(row, 3) = 0.0f;
    }
}

// Leaves the last column and last row alone; the caller has to fill them.
void PutAxesInRows(matrix4& r, const ViewAxes& axes) {
    for (int col = 0; col < 3; ++col) {
        r(0, col) = axes.x[col];
        r(1, col) = axes.y[col];
        r(2, col) = axes.z[col];
    }
}

// The 3x3 determinant of m without row `skipRow` and column `skipCol`, in
// double precision.
double Minor3(const matrix4& m, int skipRow, int skipCol) {
    // Lists the rows and columns that remain: skipRow 1 leaves rows 0, 2 and 3.
    std::array<int, 3> rows{};
    std::array<int, 3> cols{};
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != skipRow) {
            rows[r++] = i;
        }
        if (i != skipCol) {
            cols[c++] = i;
        }
    }
    const auto a = [&](int r, int c) { return static_cast<double>(m(rows[r], cols[c])); };
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
           a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

// Laplace expansion along rows 0-1 against rows 2-3.
double Determinant(const matrix4& m) {
    const auto a = [&](int r, int c) { return static_cast<double>(m(r, c)); };
    // Each 2x2 determinant from the upper rows is multiplied by the one from the lower rows over
    // the other two columns, such as 0, 1 with 2, 3.
    const auto upper = [&](int i, int j) { return a(0, i) * a(1, j) - a(0, j) * a(1, i); };
    const auto lower = [&](int i, int j) { return a(2, i) * a(3, j) - a(2, j) * a(3, i); };
    return upper(0, 1) * lower(2, 3) - upper(0, 2) * lower(1, 3) + upper(0, 3) * lower(1, 2) +
           upper(1, 2) * lower(0, 3) - upper(1, 3) * lower(0, 2) + upper(2, 3) * lower(0, 1);
}

} // namespace

matrix4& matrix4::setIdentity() { return setScaling(1.0f, 1.0f, 1.0f); }

// The 1 in m[15] keeps w at 1 for transformed points.
matrix4& matrix4::setScaling(float sx, float sy, float sz) {
    *this = matrix4();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    m[15] = 1.0f;
    return *this;
}

matrix4& matrix4::setTranslation(float x, float y, float z) {
    setIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return *this;
}

// The axis must have length 1, or the result also distorts. A quarter turn about z has c 0 and s
// 1, so m[1] is 1 and (1, 0, 0) goes to (0, 1, 0).
matrix4& matrix4::setRotationAxis(const vector3& axis, float angle) {
    const float c = Cos(angle);
    const float s = Sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    *this = matrix4();
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z;
    m[5] = c + t * y * y;
    m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = c + t * z * z;
    m[15] = 1.0f;
    return *this;
}

matrix4 matrix4::operator*(const matrix4& other) const {
    // Built in a separate matrix, so either operand may also be the target, as in operator*=.
    matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += (*this)(i, k) * other(k, j);
            }
            r(i, j) = sum;
        }
    }
    return r;
}

matrix4& matrix4::operator*=(const matrix4& other) { return *this = *this * other; }

void matrix4::transformCoord(const vector3& src, vector3& dst) const {
    // Copied first because src and dst may be the same vector, as they are in transform.
    const float x = src.x;
    const float y = src.y;
    const float z = src.z;
    // Divides by w, which undoes a perspective projection's scaling; a point whose w is 0 has no
    // finite result.
    const float w = 1.0f / (x * m[3] + y * m[7] + z * m[11] + m[15]);
    dst.x = (x * m[0] + y * m[4] + z * m[8] + m[12]) * w;
    dst.y = (x * m[1] + y * m[5] + z * m[9] + m[13]) * w;
    dst.z = (x * m[2] + y * m[6] + z * m[10] + m[14]) * w;
}

// Changes v itself and also returns a copy of the result.
vector3 matrix4::transform(vector3& v) const {
    transformCoord(v, v);
    return v;
}

matrix4& matrix4::setLookAt(const vector3& eye, const vector3& at, const vector3& up) {
    // z points from the eye to the target, so what is viewed has positive z.
    const ViewAxes axes = AxesFacing(at - eye, up);
    PutAxesInColumns(*this, axes);
    // Moves the eye to the origin. With the eye at (0, 0, -5), looking at the origin with y up,
    // m[14] is 5, so the origin lands at depth 5.
    m[12] = -axes.x.dot(eye);
    m[13] = -axes.y.dot(eye);
    m[14] = -axes.z.dot(eye);
    m[15] = 1.0f;
    return *this;
}

matrix4& matrix4::setLookAtRH(const vector3& eye, const vector3& at, const vector3& up) {
    // z points from the target back to the eye, so what is viewed has negative z.
    const ViewAxes axes = AxesFacing(eye - at, up);
    *this = matrix4();
    PutAxesInRows(*this, axes);
    // Axes in rows and translation in the last column: the transpose of setLookAt's layout, as
    // used with column vectors.
    m[3] = -axes.x.dot(eye);
    m[7] = -axes.y.dot(eye);
    m[11] = -axes.z.dot(eye);
    m[15] = 1.0f;
    return *this;
}

namespace {

// Row-vector perspective: w' = z, so depth runs 0 at the near plane to 1 at
// the far plane.
void FillPerspective(matrix4& r, float cot, float aspect, float zNear, float zFar) {
    r = matrix4();
    r.m[0] = cot / aspect;
    r.m[5] = cot;
    // With near 1 and far 3, m[10] is 1.5 and m[14] is -1.5: z 1 gives 0 / 1 = 0 and z 3 gives 3 /
    // 3 = 1. Equal planes would divide by zero.
    r.m[10] = zFar / (zFar - zNear);
    r.m[11] = 1.0f;
    r.m[14] = zNear * zFar / (zNear - zFar);
}

void FillOrtho(matrix4& r, float width, float height, float depthScale, float depthOffset) {
    r = matrix4();
    // The view is centred on the origin: with width 800, x from -400 to 400 maps to -1 to 1.
    r.m[0] = 2.0f / width;
    r.m[5] = 2.0f / height;
    r.m[10] = depthScale;
    r.m[14] = depthOffset;
    r.m[15] = 1.0f;
}

} // namespace

matrix4& matrix4::setPerspectiveFov(float fovDegrees, float aspect, float zNear, float zFar) {
    // Turns degrees into half the angle in radians, rounding to float once at the end. For 90
    // degrees the cotangent is about 1.
    const float halfAngle = static_cast<float>(static_cast<double>(fovDegrees) *
                                               static_cast<double>(kPi) * 0.5 / 180.0);
    FillPerspective(*this, 1.0f / Tan(halfAngle), aspect, zNear, zFar);
    return *this;
}

matrix4& matrix4::setPerspective(float fovRadians, float aspect, float zNear, float zFar) {
    const float half = fovRadians / 2.0f;
    // Cosine over sine is the cotangent that setPerspectiveFov gets from Tan; here the angle is
    // already in radians.
    FillPerspective(*this, Cos(half) / Sin(half), aspect, zNear, zFar);
    return *this;
}

matrix4& matrix4::setOrtho(float width, float height, float zNear, float zFar) {
    // Depth runs evenly from 0 at zNear to 1 at zFar.
    FillOrtho(*this, width, height, 1.0f / (zFar - zNear), zNear / (zNear - zFar));
    return *this;
}

matrix4& matrix4::setOrthoRH(float width, float height, float zNear, float zFar) {
    // The scale is negated for views along negative z. With near 1 and far 5, scale and offset are
    // both -0.25, so z -1 gives 0 and z -5 gives 1.
    FillOrtho(*this, width, height, 1.0f / (zNear - zFar), zNear / (zNear - zFar));
    return *this;
}

// Writes out only on success; a singular matrix is logged and leaves it unchanged.
bool matrix4::getInverse(matrix4& out) const {
    // Rounded to float before the test, so a determinant too small for float also counts as
    // singular.
    const float det = static_cast<float>(Determinant(*this));
    if (det == 0.0f) {
        LogToViewer("matrix4::getInverse failed");
        return false;
    }
    const float scale = 1.0f / det;
    matrix4 inverse; // out may be this matrix itself
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double sign = ((r + c) % 2 == 0) ? 1.0 : -1.0;
            // Row and column are swapped for Minor3 because the inverse uses the transposed
            // cofactors. For a uniform scaling by 2, the determinant is 8 and the first minor 4,
            // giving 0.5.
            inverse(r, c) = static_cast<float>(scale * sign * Minor3(*this, c, r));
        }
    }
    out = inverse;
    return true;
}

// On failure this matrix keeps its values.
bool matrix4::invert() {
    matrix4 inverse;
    if (!getInverse(inverse)) {
        return false;
    }
    *this = inverse;
    return true;
}
