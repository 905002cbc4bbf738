#include "math3d/vector3.h"

#include "FloatMath.h"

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

vector3& vector3::normalize() {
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
