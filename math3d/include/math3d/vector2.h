#pragma once

// The 2D float vector of texture coordinates and the 2D geometry helpers.

struct vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr vector2() = default;
    constexpr vector2(const float& px, const float& py) : x(px), y(py) {}

    vector2 operator+(const vector2& o) const { return vector2(x + o.x, y + o.y); }
    vector2 operator-(const vector2& o) const { return vector2(x - o.x, y - o.y); }
    vector2 operator*(float s) const { return vector2(x * s, y * s); }

    // Exact comparison of both components.
    bool operator==(const vector2& o) const { return x == o.x && y == o.y; }

    float lengthSquared() const;
    float length() const;
    float dot(const vector2& o) const;
    float distance(const vector2& o) const;
    // The z of the 3D cross product: positive when o lies counter-clockwise
    // of this in a y-up frame.
    float perpDot(const vector2& o) const;
};

inline vector2 operator*(float s, const vector2& v) { return v * s; }
