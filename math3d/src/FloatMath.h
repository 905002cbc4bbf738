#pragma once

// The C runtime's double-precision functions, argument widened from float and
// result rounded back to float, as every transform of the library uses them.

#include <cmath>

inline float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
inline float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
inline float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
inline float Tan(float v) { return static_cast<float>(std::tan(static_cast<double>(v))); }
inline float Asin(float v) { return static_cast<float>(std::asin(static_cast<double>(v))); }
inline float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float Pow(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}
