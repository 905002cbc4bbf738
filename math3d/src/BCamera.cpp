/*
 * Keeps a camera's position, target and axes in step and builds its view and projection matrices
 * from them. Changes to position, target, axes or scale end in Rebuild, which renews the plain
 * view matrix. Moves and turns go through KeepTargetAhead, which puts the target one direction
 * vector in front of the camera, while Set and SetTarget keep the caller's point.
 * GetSmoothedViewMatrix works apart from that: its own smoothed vectors trail the real ones and
 * advance with each call.
 */
#include "math3d/BCamera.h"

#include "AxisTurn.h"
#include "FloatMath.h"
#include "math3d/Angles.h"

#include "foundation/AppPath.h"
#include "platform/debug.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Truncated thousandths; out of range (or NaN) gives INT_MIN, as the
// processor's own conversion does, instead of undefined behaviour.
int Thousandths(float v) {
    const float scaled = v * 1000.0f;
    // The comparison is negated so that NaN, which is never less than anything, takes this branch
    // too.
    if (!(std::fabs(scaled) < 2147483648.0f)) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int>(scaled);
}

void DumpVector(const char* name, const vector3& v) {
    plat::OutputDebugStringA(VQ::FormatStatic("%s %d/%d/%d\n", name, Thousandths(v.x),
                                              Thousandths(v.y), Thousandths(v.z)));
}

} // namespace

BCamera::BCamera() {
    m_vectDirection = (m_vectTarget - m_vectPosition).normalize();
    NormalizeAxes();
    SetScale(1.0f, 1.0f, 1.0f);
    m_Viewport.width = 640;
    m_Viewport.height = 480;
    // The viewport must be set before this call, which computes the aspect from it: 640 / 480
    // gives 1.333.
    SetProjectionType(kPerspectiveFov);
}

void BCamera::Set(const vector3& position, const vector3& target, const vector3& up) {
    m_vectPosition = position;
    m_vectTarget = target;
    m_vectLookUp = up.normalized();
    m_vectDirection = (target - position).normalize();
    Rebuild();
}

void BCamera::SetPosition(const vector3& p) {
    m_vectPosition = p;
    m_vectTarget = m_vectPosition + m_vectDirection;
    NormalizeAxes();
    KeepTargetAhead();
}

void BCamera::SetPosition(float x, float y, float z) { SetPosition(vector3(x, y, z)); }

void BCamera::SetPositionX(float x) { SetPosition(x, m_vectPosition.y, m_vectPosition.z); }

void BCamera::SetPositionY(float y) { SetPosition(m_vectPosition.x, y, m_vectPosition.z); }

void BCamera::SetPositionZ(float z) { SetPosition(m_vectPosition.x, m_vectPosition.y, z); }

void BCamera::Move(const vector3& offset) {
    m_vectPosition += offset;
    NormalizeAxes();
    KeepTargetAhead();
}

void BCamera::MoveForward(float distance) {
    m_vectPosition += m_vectDirection * distance;
    KeepTargetAhead();
}

void BCamera::Strafe(float distance) {
    NormalizeAxes();
    m_vectPosition += GetSideScaled(distance);
    KeepTargetAhead();
}

void BCamera::MoveUp(float distance) {
    m_vectLookUp.normalize();
    m_vectPosition += m_vectLookUp * distance;
    KeepTargetAhead();
}

void BCamera::SetTarget(const vector3& point) {
    m_vectTarget = point;
    m_vectDirection = (m_vectTarget - m_vectPosition).normalize();
    NormalizeAxes();
    Rebuild();
}

void BCamera::SetTarget(float x, float y, float z) { SetTarget(vector3(x, y, z)); }

void BCamera::SetDirection(const vector3& d) {
    // This is the length of the stored direction, not the distance to the old target: for a unit
    // direction the new target lies one unit ahead.
    const float distance = m_vectDirection.length();
    m_vectDirection = d.normalized();
    m_vectTarget = m_vectPosition + m_vectDirection * distance;
    Rebuild();
}

void BCamera::SetTargetAndDirection(const vector3& target, const vector3& d) {
    const float distance = m_vectDirection.length();
    m_vectDirection = d.normalized();
    m_vectTarget = target;
    // Here the target is fixed and the camera moves: target (0, 0, 0), direction (0, 0, 1) and
    // distance 1 put it at (0, 0, -1).
    m_vectPosition = target - m_vectDirection * distance;
    Rebuild();
}

void BCamera::SetUp(const vector3& u) {
    m_vectLookUp = u.normalized();
    Rebuild();
}

void BCamera::SetUp(float x, float y, float z) { SetUp(vector3(x, y, z)); }

void BCamera::SetScale(float x, float y, float z) {
    m_fScaleX = x;
    m_fScaleY = y;
    m_fScaleZ = z;
    m_matScale.setScaling(x, y, z);
    Rebuild();
}

void BCamera::SetScaleX(float x) { SetScale(x, m_fScaleY, m_fScaleZ); }

void BCamera::SetScaleY(float y) { SetScale(m_fScaleX, y, m_fScaleZ); }

void BCamera::SetScaleZ(float z) { SetScale(m_fScaleX, m_fScaleY, z); }

void BCamera::SetUniformScale(float s) { SetScale(s, s, s); }

void BCamera::Pitch(float degrees) { Turn(m_vectLookUp.cross(m_vectDirection), degrees); }

void BCamera::Yaw(float degrees) { Turn(m_vectLookUp, degrees); }

void BCamera::Roll(float degrees) { Turn(m_vectDirection, degrees); }

void BCamera::Rotate(const vector3& axis, float degrees) { Turn(axis, degrees); }

void BCamera::SetFollow(bool follow, float distance) {
    m_bFollow = follow;
    m_fFollowDistance = distance;
}

void BCamera::SetFixedHeight(bool fixed, float height) {
    m_bFixedHeight = fixed;
    m_fFixedHeight = height;
}

void BCamera::SetProjectionType(uint32_t type) {
    m_uProjectionType = type;
    const float aspect =
        static_cast<float>(m_Viewport.width) / static_cast<float>(m_Viewport.height);
    switch (type) {
    case kPerspectiveFov:
        m_matProjection.setPerspectiveFov(m_fFieldOfView, aspect, m_fNear, m_fFar);
        break;
    case kOrtho:
        m_matProjection.setOrtho(m_fOrthoWidth, m_fOrthoHeight, m_fNear, m_fFar);
        break;
    case kPerspective:
        m_matProjection.setPerspective(static_cast<float>(DegreesToRadians(m_fFieldOfView)), aspect,
                                       m_fNear, m_fFar);
        break;
    case kOrthoRH:
        m_matProjection.setOrthoRH(m_fOrthoWidth, m_fOrthoHeight, m_fNear, m_fFar);
        break;
    // An unknown type leaves the previous projection matrix in place, although m_uProjectionType
    // already holds the new value.
    default:
        break;
    }
}

// The cross product is shorter than 1 when the axes are not perpendicular, so it is normalised
// before scaling. Up (0, 1, 0) and direction (0, 0, 1) give the side (1, 0, 0), so a positive d
// points to +x.
vector3 BCamera::GetSideScaled(float d) const {
    return m_vectLookUp.cross(m_vectDirection).normalize() * d;
}

matrix4 BCamera::GetSmoothedViewMatrix(float elapsed) {
    // The power makes smoothing independent of the frame rate: with m_fSmoothing 0.25, one step of
    // 1 closes 0.75 of the gap, and two steps of 0.5 close half of what is left each time, again
    // 0.75.
    const float k = 1.0f - Pow(m_fSmoothing, elapsed);
    m_vectSmoothedPosition.lerp(m_vectSmoothedPosition, m_vectPosition, k);
    m_vectSmoothedDirection.lerp(m_vectSmoothedDirection, m_vectDirection, k);
    m_vectSmoothedUp.lerp(m_vectSmoothedUp, m_vectLookUp, k);
    if (m_bFollow) {
        // Blending two unit vectors shortens them, to 0.707 halfway between perpendicular ones,
        // which would shrink the follow distance.
        m_vectSmoothedDirection.normalize();
        m_vectSmoothedPosition = m_vectTarget - m_vectSmoothedDirection * m_fFollowDistance;
        m_vectSmoothedDirection = (m_vectTarget - m_vectSmoothedPosition).normalize();
        m_vectSmoothedUp = m_vectLookUp;
        if (m_bFixedHeight) {
            // Replacing y moves the camera off the line just computed, so the direction to the
            // target is taken again.
            m_vectSmoothedPosition.y = m_fFixedHeight;
            m_vectSmoothedDirection = (m_vectTarget - m_vectSmoothedPosition).normalize();
        }
    }
    matrix4 view;
    return view.setLookAt(m_vectSmoothedPosition, m_vectTarget, m_vectSmoothedUp);
}

void BCamera::WrapAngle(float& degrees) {
    // Infinity minus 360 is still infinity, so the loops below would never end.
    if (!std::isfinite(degrees)) {
        return;
    }
    // Far out, one step of 360 no longer changes the float; fmod is exact
    // and leaves the same remainder the steps would.
    if (std::fabs(degrees) >= 16777216.0f) {
        degrees = std::fmod(degrees, 360.0f);
    }
    while (degrees < -180.0f) {
        degrees += 360.0f;
    }
    // The range is half open: 540 steps to 180 and then to -180, while -180 stays.
    while (degrees >= 180.0f) {
        degrees -= 360.0f;
    }
}

void BCamera::Dump() const {
    DumpVector("m_vectDirection", m_vectDirection);
    DumpVector("m_vectLookUp", m_vectLookUp);
}

void BCamera::Rebuild() {
    m_matLookAt.setLookAt(m_vectPosition, m_vectTarget, m_vectLookUp);
    // With row vectors the left factor applies first, so points are scaled before the look-at
    // transform.
    m_matView = m_matScale * m_matLookAt;
}

void BCamera::NormalizeAxes() {
    m_vectDirection.normalize();
    m_vectLookUp.normalize();
}

void BCamera::KeepTargetAhead() {
    m_vectTarget = m_vectPosition + m_vectDirection;
    Rebuild();
}

// The axis is a copy because Yaw and Roll pass m_vectLookUp and m_vectDirection, which the turn
// overwrites. Normalising afterwards keeps rounding errors from building up over many turns.
void BCamera::Turn(vector3 axis, float degrees) {
    TurnUpThenDirection(axis, degrees, m_vectLookUp, m_vectDirection);
    NormalizeAxes();
    KeepTargetAhead();
}
