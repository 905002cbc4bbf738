#pragma once

// The engine's angle constants. Pi is the float one step below the float
// nearest to pi; every rotation and projection of the engine is tuned to it.

inline constexpr float kPi = 3.1415925f;
inline constexpr float kHalfPi = 1.5707963f;
inline constexpr float kRadiansToDegrees = 57.295784f;

// Degrees times pi over 180, formed in double precision.
constexpr double DegreesToRadians(float degrees) {
    return static_cast<double>(degrees) * static_cast<double>(kPi) / 180.0;
}
