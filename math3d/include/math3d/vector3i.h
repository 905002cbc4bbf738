/*
 * Adds, negates and compares component by component in plain signed arithmetic, so results must
 * stay within int32_t.
 */
#pragma once

// Integer triple: level cell coordinates and the payloads of unit events.

#include <cstdint>

struct vector3i {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr vector3i() = default;
    constexpr vector3i(int px, int py, int pz) : x(px), y(py), z(pz) {}

    void set(const int& px, const int& py, const int& pz) {
        x = px;
        y = py;
        z = pz;
    }

    bool operator==(const vector3i& o) const = default;
    vector3i& operator+=(const vector3i& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    // Works on a copy, so both operands stay unchanged: (1, 2, 3) + (1, 0, -3) gives (2, 2, 0).
    vector3i operator+(const vector3i& o) const { return vector3i(*this) += o; }
    vector3i operator-() const { return vector3i(-x, -y, -z); }
};
