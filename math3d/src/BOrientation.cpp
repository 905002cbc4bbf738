/*
 * Holds a pose as position, direction, up and scale, and turns it into world and view matrices.
 * m_Matrix caches the unscaled look-at from position to target. GetViewMatrix and GetEulerAngles
 * read that cache, so a change to position, target or up has to end in RebuildMatrix, directly or
 * through KeepTargetAhead. The other matrix getters build their look-at afresh on each call. Moves
 * and turns change position, direction or up, then derive the target again as position plus
 * direction.
 */
#include "math3d/BOrientation.h"

#include "AxisTurn.h"
#include "FloatMath.h"
#include "math3d/Angles.h"

namespace {

constexpr vector3 kXAxis(1.0f, 0.0f, 0.0f);
constexpr vector3 kYAxis(0.0f, 1.0f, 0.0f);
constexpr vector3 kZAxis(0.0f, 0.0f, 1.0f);

// scale * inverse(lookAt); a look-at that cannot be inverted is used as is.
matrix4& PlaceModel(matrix4& out, const matrix4& scale, matrix4 lookAt) {
    // lookAt came in by value, so inverting it in place leaves the caller's matrix alone.
    lookAt.invert();
    out = scale * lookAt;
    return out;
}

} // namespace

BOrientation::BOrientation()
    : m_vectTarget(kZAxis), m_vectUp(kYAxis), m_vectScale(1.0f, 1.0f, 1.0f) {
    m_vectDirection = (m_vectTarget - m_vectPosition).normalize();
    m_vectUp.normalize();
    RebuildMatrix();
}

matrix4& BOrientation::GetWorldMatrix(matrix4& out) const {
    matrix4 lookAt;
    // Aims along the direction rather than at m_vectTarget, so the distance to the target has no
    // influence here.
    lookAt.setLookAt(m_vectPosition, m_vectPosition + m_vectDirection, m_vectUp);
    return PlaceModel(out, ScaleMatrix(), lookAt);
}

matrix4& BOrientation::GetWorldMatrixRH(matrix4& out) const {
    matrix4 lookAt;
    lookAt.setLookAtRH(m_vectPosition, m_vectPosition + m_vectDirection, m_vectUp);
    return PlaceModel(out, ScaleMatrix(), lookAt);
}

matrix4& BOrientation::GetViewMatrix(matrix4& out) const {
    out = m_Matrix * ScaleMatrix();
    return out;
}

matrix4& BOrientation::GetViewMatrixRH(matrix4& out) const {
    matrix4 lookAt;
    lookAt.setLookAtRH(m_vectPosition, m_vectTarget, m_vectUp);
    out = lookAt * ScaleMatrix();
    return out;
}

void BOrientation::Reset() {
    m_vectScale.set(1.0f, 1.0f, 1.0f);
    m_vectPosition.clear();
    m_vectTarget = kZAxis;
    m_vectUp = kYAxis;
    RebuildMatrix();
}

// Keeps the target at the distance given, until the next move or turn pulls it in to position plus
// direction. The target must differ from the position, since their difference supplies the
// direction.
void BOrientation::Set(const vector3& position, const vector3& target, const vector3& up) {
    m_vectPosition = position;
    m_vectTarget = target;
    m_vectUp = up;
    m_vectDirection = (m_vectTarget - m_vectPosition).normalize();
    m_vectUp.normalize();
    RebuildMatrix();
}

void BOrientation::RebuildMatrix() { m_Matrix.setLookAt(m_vectPosition, m_vectTarget, m_vectUp); }

void BOrientation::SetPosition(const vector3& p) {
    m_vectPosition = p;
    m_vectTarget = m_vectPosition + m_vectDirection;
    NormalizeAxes();
    KeepTargetAhead();
}

void BOrientation::SetPosition(float x, float y, float z) { SetPosition(vector3(x, y, z)); }

void BOrientation::SetPositionX(const float& x) {
    SetPosition(x, m_vectPosition.y, m_vectPosition.z);
}

void BOrientation::SetPositionY(const float& y) {
    SetPosition(m_vectPosition.x, y, m_vectPosition.z);
}

void BOrientation::SetPositionZ(const float& z) {
    SetPosition(m_vectPosition.x, m_vectPosition.y, z);
}

void BOrientation::Move(const vector3& offset) { SetPosition(m_vectPosition + offset); }

void BOrientation::Move(float x, float y, float z) { Move(vector3(x, y, z)); }

// The distance is in world units only while m_vectDirection has length 1; a negative one moves
// backwards.
void BOrientation::MoveForward(float distance) {
    m_vectPosition += m_vectDirection * distance;
    KeepTargetAhead();
}

void BOrientation::Strafe(float distance) {
    NormalizeAxes();
    m_vectPosition += Side() * distance;
    KeepTargetAhead();
}

void BOrientation::MoveUp(float distance) {
    m_vectUp.normalize();
    m_vectPosition += m_vectUp * distance;
    KeepTargetAhead();
}

// Only the heading towards the point survives: from (0,0,0), looking at (0,0,10) gives direction
// (0,0,1), and KeepTargetAhead then stores (0,0,1) as the target.
void BOrientation::LookAt(const vector3& point) {
    m_vectTarget = point;
    m_vectDirection = (m_vectTarget - m_vectPosition).normalize();
    m_vectUp.normalize();
    KeepTargetAhead();
}

void BOrientation::LookAt(float x, float y, float z) { LookAt(vector3(x, y, z)); }

void BOrientation::SetDirection(const vector3& d) {
    m_vectDirection = d.normalized();
    KeepTargetAhead();
}

void BOrientation::SetUp(const vector3& u) {
    m_vectUp = u.normalized();
    RebuildMatrix();
}

void BOrientation::SetTarget(const vector3& p) {
    // The position follows the target's shift: position (0,0,0) with target (0,0,1) moved to
    // (5,0,1) ends at (5,0,0). The offset between them is unchanged, so the direction needs no
    // update.
    const vector3 offset = m_vectTarget - m_vectPosition;
    m_vectTarget = p;
    m_vectPosition = p - offset;
    RebuildMatrix();
}

void BOrientation::SetScale(const vector3& s) {
    m_vectScale = s;
    RebuildMatrix();
}

void BOrientation::SetScale(float x, float y, float z) { SetScale(vector3(x, y, z)); }

void BOrientation::RotateX(float degrees) { RotateAxis(kXAxis, degrees); }

void BOrientation::RotateY(float degrees) { RotateAxis(kYAxis, degrees); }

void BOrientation::RotateZ(float degrees) { RotateAxis(kZAxis, degrees); }

void BOrientation::Pitch(float degrees) {
    NormalizeAxes();
    Turn(m_vectDirection.cross(m_vectUp).normalize(), degrees);
}

void BOrientation::RotateAxis(const vector3& axis, float degrees) {
    NormalizeAxes();
    Turn(axis, degrees);
}

void BOrientation::RotateWorldZ(float degrees) { Turn(kZAxis, degrees); }

void BOrientation::GetEulerAngles(float& a, float& b, float& c) const {
    const float* m = m_Matrix.m;
    // m[8] is the sine of b, so 0.5 gives 30 degrees. At plus or minus 90 degrees the entries
    // m[0], m[4], m[9] and m[10] of a rotation vanish, and a and c can no longer be told apart; c
    // is then set to 0 and a takes the whole turn from m[1] and m[5].
    b = Asin(m[8]);
    if (b >= kHalfPi) {
        a = Atan2(m[1], m[5]);
        c = 0.0f;
    } else if (b > -kHalfPi) {
        a = Atan2(-m[9], m[10]);
        c = Atan2(-m[4], m[0]);
    } else {
        a = -Atan2(m[1], m[5]);
        c = 0.0f;
    }
    a *= kRadiansToDegrees;
    b *= kRadiansToDegrees;
    c *= kRadiansToDegrees;
}

void BOrientation::TransformPoint(vector3& p) const {
    matrix4 world;
    GetWorldMatrix(world).transform(p);
}

void BOrientation::WorldToLocal(const BOrientation& other, vector3& p) const {
    // Mind the signs: other's position is subtracted and this one added.
    const vector3 q = p - other.m_vectPosition + m_vectPosition;
    // The dot products are coordinates along side, up and direction only while those axes have
    // unit length; being const, this method cannot normalize them itself.
    p.set(Side().dot(q), m_vectUp.dot(q), m_vectDirection.dot(q));
}

// Up (0,1,0) and direction (0,0,1) give (1,0,0), so a positive Strafe then moves towards +X. Up
// and direction need not be perpendicular, which shortens the product, hence the normalize.
vector3 BOrientation::Side() const { return m_vectUp.cross(m_vectDirection).normalize(); }

matrix4 BOrientation::ScaleMatrix() const {
    matrix4 scale;
    return scale.setScaling(m_vectScale.x, m_vectScale.y, m_vectScale.z);
}

void BOrientation::NormalizeAxes() {
    m_vectDirection.normalize();
    m_vectUp.normalize();
}

void BOrientation::KeepTargetAhead() {
    m_vectTarget = m_vectPosition + m_vectDirection;
    RebuildMatrix();
}

void BOrientation::Turn(const vector3& axis, float degrees) {
    // Turns up and direction about the unchanged position. Normalizing afterwards keeps rounding
    // errors from building up over many small turns.
    TurnUpThenDirection(axis, degrees, m_vectUp, m_vectDirection);
    NormalizeAxes();
    KeepTargetAhead();
}
