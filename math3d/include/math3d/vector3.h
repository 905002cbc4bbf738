#pragma once

// The 3D float vector of every position, direction, scale and normal. Its
// layout (x, y, z, nothing else) is read by the renderer plug-in inside mesh
// records.

struct vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr vector3() = default;
    constexpr vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    vector3& set(const float& px, const float& py, const float& pz) {
        x = px;
        y = py;
        z = pz;
        return *this;
    }
    void clear() { z = y = x = 0.0f; }

    vector3 operator+(const vector3& o) const { return vector3(x + o.x, y + o.y, z + o.z); }
    vector3 operator-(const vector3& o) const { return vector3(x - o.x, y - o.y, z - o.z); }
    vector3 operator-() const { return vector3(-x, -y, -z); }
    vector3 operator*(float s) const { return vector3(x * s, y * s, z * s); }
    // No test for 0: IEEE rules apply.
    vector3 operator/(float s) const { return vector3(x / s, y / s, z / s); }
    vector3& operator+=(const vector3& o) { return *this = *this + o; }
    vector3& operator-=(const vector3& o) { return *this = *this - o; }
    vector3& operator/=(float s) { return *this = *this / s; }

    // 0 x, 1 y, 2 z.
    float& operator[](int index);
    float operator[](int index) const;

    float lengthSquared() const;
    float length() const;
    float dot(const vector3& o) const;
    vector3 cross(const vector3& o) const;

    // Divides by the length when it is greater than 0; a zero vector (or a
    // NaN length) is left as it is.
    vector3& normalize();
    vector3 normalized() const;

    // Component by component, so the target may be a or b itself.
    void lerp(const vector3& a, const vector3& b, float t);
};

inline vector3 operator*(float s, const vector3& v) { return v * s; }
