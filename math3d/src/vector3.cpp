#include "math3d/vector3.h"

#include "FloatMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A square of the length at least this large and finite loses nothing of
// the components that shows in the length; below it, components square to
// denormals or to zero, and above FLT_MAX the square overflows.
constexpr float kSmallestPlainSquare = 0x1p-100f;

bool IsFinite(const vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Scaled by a power of two, which changes no bit of a component's digits,
// so that the largest component lies in [1, 2).
void ScaleToAboutOne(vector3& v) {
    const float largest = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    if (largest == 0.0f) {
        return;
    }
    const int exponent = std::ilogb(largest);
    v.x = std::scalbn(v.x, -exponent);
    v.y = std::scalbn(v.y, -exponent);
    v.z = std::scalbn(v.z, -exponent);
}

} // namespace

float& vector3::operator[](int index) {
    switch (index) {
    case 0:
        return x;
    case 1:
        return y;
    default:
        return z;
    }
}

float vector3::operator[](int index) const { return const_cast<vector3&>(*this)[index]; }

float vector3::lengthSquared() const { return x * x + y * y + z * z; }

float vector3::length() const { return Sqrt(lengthSquared()); }

float vector3::dot(const vector3& o) const { return x * o.x + y * o.y + z * o.z; }

vector3 vector3::cross(const vector3& o) const {
    return vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

// Tiny and huge finite vectors are scaled first, so their length comes out
// as 1 as well; every other vector is divided by its length as it stands.
vector3& vector3::normalize() {
    const float squared = lengthSquared();
    if (!(squared >= kSmallestPlainSquare && squared <= FLT_MAX) && IsFinite(*this)) {
        ScaleToAboutOne(*this);
    }
    const float len = length();
    if (len > 0.0f) {
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

vector3 vector3::normalized() const { return vector3(*this).normalize(); }

void vector3::lerp(const vector3& a, const vector3& b, float t) {
    for (int i = 0; i < 3; ++i) {
        (*this)[i] = a[i] + (b[i] - a[i]) * t;
    }
}
