/*
 * Provides the scalar helpers: angles in degrees, rounding, sign, random values and the quadratic
 * solver that sweptCircleSegment uses for its time of contact.
 */
#include "math3d/Geometry.h"

#include "FloatMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Into [0, 360). fmod is exact, so this equals adding 360 while negative
// for every input where those additions are exact, and it ends for any
// magnitude.
float wrapDegrees(float angle) {
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // -1e-6 + 360 rounds to 360.
    return std::fmod(wrapped, 360.0f);
}

} // namespace

// b is a heading and a the direction of the surface normal: 45 against a normal at 90 gives 315.
// The result is not wrapped.
float reflectAngle(float a, float b) { return 2.0f * a - b + 180.0f; }

float turnTowardAngle(float current, float target, float step) {
    if (std::fabs(current - target) > 180.0f) {
        // Shifts by one full turn to take the short way. From 350 to 10 with step 15, current
        // becomes -10 and the result is 5; results may leave 0 to 360.
        current += current < target ? 360.0f : -360.0f;
    }
    if (target > current) {
        current = std::min(current + step, target);
    } else if (target < current) {
        current = std::max(current - step, target);
    }
    return current;
}

float angleDifference(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const float d = wrapDegrees(a) - wrapDegrees(b);
    // For 350 and 10, d is 340 and the candidates are 340, 700 and 20, so the result is 20.
    return std::min({std::fabs(d), std::fabs(d + 360.0f), std::fabs(d - 360.0f)});
}

int roundToInt(float x) {
    if (std::isnan(x)) {
        return 0;
    }
    // Casting NaN or a value outside int is undefined, so both are settled before the cast.
    if (std::fabs(x) >= 2147483648.0f) {
        return x < 0.0f ? INT_MIN : INT_MAX;
    }
    const int magnitude = static_cast<int>(std::fabs(x) + 0.5f);
    return x < 0.0f ? -magnitude : magnitude;
}

int signOf(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

// The factor runs from 0 to 3.2767, so the result can exceed x.
float randomFloat(float x) {
    // The runtime's own rand goes to 2^31 - 1 here; the engine expects 15 bits.
    return static_cast<float>(std::rand() & 0x7FFF) / 10000.0f * x;
}

bool solveQuadratic(float a, float b, float c, float& t) {
    const float discriminant = b * b - 4.0f * a * c;
    if (a == 0.0f || discriminant < 0.0f) {
        return false;
    }
    const float e = 0.5f / a;
    float root = -b * e;
    if (discriminant != 0.0f) {
        const float s = Sqrt(discriminant);
        // A negative a reverses the order of the two roots, so min picks the smaller: for -1, 5,
        // -6 they are 2 and 3.
        root = std::min(e * (s - b), e * (-b - s));
    }
    if (!std::isfinite(root)) {
        return false;
    }
    t = root;
    return true;
}

float absFloat(float x) { return std::fabs(x); }
