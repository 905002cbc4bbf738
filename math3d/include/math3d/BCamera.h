#pragma once

// The viewer of a 3D scene: position, look-at target, up and viewing
// direction with the view matrix (scale, then look-at) rebuilt after every
// change, a projection of one of four kinds, a viewport and an optional
// smoothed follow view.

#include "math3d/Viewport.h"
#include "math3d/matrix4.h"
#include "math3d/vector3.h"

#include <cstdint>

class BCamera {
public:
    // Projection kinds of SetProjectionType.
    enum ProjectionType : uint32_t {
        kPerspectiveFov = 0,
        kOrtho = 1,
        kPerspective = 2,
        kOrthoRH = 3,
    };

    // At the origin looking along +y with up (0, 1, 0): degenerate until
    // placed.
    BCamera();
    BCamera(const BCamera&) = default;
    BCamera& operator=(const BCamera&) = default;
    virtual ~BCamera() = default;

    // Keeps the target as given.
    void Set(const vector3& position, const vector3& target, const vector3& up);
    // Keep the viewing direction; the target is then one unit ahead.
    void SetPosition(const vector3& p);
    void SetPosition(float x, float y, float z);
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPositionZ(float z);
    void Move(const vector3& offset);
    void MoveForward(float distance);
    void Strafe(float distance);
    void MoveUp(float distance);
    // Faces the point and keeps the target on it.
    void SetTarget(const vector3& point);
    void SetTarget(float x, float y, float z);
    // Target and position end up as far apart as the current direction is
    // long (one unit after every other setter).
    void SetDirection(const vector3& d);
    void SetTargetAndDirection(const vector3& target, const vector3& d);
    void SetUp(const vector3& u);
    void SetUp(float x, float y, float z);
    void SetScale(float x, float y, float z);
    void SetScaleX(float x);
    void SetScaleY(float y);
    void SetScaleZ(float z);
    void SetUniformScale(float s);

    // Rotations in degrees; up turns first, then the direction. Pitch turns
    // about up x direction, the opposite sense of BOrientation::Pitch.
    void Pitch(float degrees);
    void Yaw(float degrees);
    void Roll(float degrees);
    void Rotate(const vector3& axis, float degrees);

    void SetFollow(bool follow, float distance);
    void SetFixedHeight(bool fixed, float height);
    // Other values are stored and leave the projection as it was.
    void SetProjectionType(uint32_t type);

    vector3 GetPosition() const { return m_vectPosition; }
    vector3 GetTarget() const { return m_vectTarget; }
    vector3 GetDirection() const { return m_vectDirection; }
    vector3 GetLookUp() const { return m_vectLookUp; }
    vector3 GetSmoothedPosition() const { return m_vectSmoothedPosition; }
    vector3 GetSmoothedDirection() const { return m_vectSmoothedDirection; }
    vector3 GetSmoothedUp() const { return m_vectSmoothedUp; }
    vector3 GetDirectionScaled(float d) const { return m_vectDirection * d; }
    vector3 GetSideScaled(float d) const;
    vector3 GetUpScaled(float d) const { return m_vectLookUp * d; }
    matrix4 GetViewMatrix() const { return m_matView; }
    matrix4 GetProjectionMatrix() const { return m_matProjection; }
    uint32_t GetProjectionType() const { return m_uProjectionType; }
    Viewport& GetViewport() { return m_Viewport; }
    const Viewport& GetViewport() const { return m_Viewport; }

    // Moves the smoothed vectors toward the live ones, frame-rate
    // independently, and returns their look-at at the target.
    matrix4 GetSmoothedViewMatrix(float elapsed);

    // Into [-180, 180).
    static void WrapAngle(float& degrees);
    // Direction and up, in thousandths, to the debugger output.
    void Dump() const;

private:
    void Rebuild();
    void NormalizeAxes();
    void KeepTargetAhead();
    // The axis is a copy: Yaw and Roll turn about up and direction themselves.
    void Turn(vector3 axis, float degrees);

    Viewport m_Viewport;
    vector3 m_vectPosition;
    vector3 m_vectTarget{0.0f, 1.0f, 0.0f};
    vector3 m_vectLookUp{0.0f, 1.0f, 0.0f};
    vector3 m_vectDirection;
    vector3 m_vectSmoothedPosition;
    vector3 m_vectSmoothedDirection;
    vector3 m_vectSmoothedUp;
    matrix4 m_matLookAt;
    matrix4 m_matView;
    matrix4 m_matProjection;
    matrix4 m_matScale;
    bool m_bFollow = false;
    bool m_bFixedHeight = false;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fScaleZ = 1.0f;
    float m_fFieldOfView = 45.0f;
    float m_fOrthoWidth = 0.0f;
    float m_fOrthoHeight = 0.0f;
    float m_fNear = 1.0f;
    float m_fFar = 100.0f;
    float m_fSmoothing = 0.3f;
    float m_fFollowDistance = 10.0f;
    float m_fFixedHeight = 0.0f;
    uint32_t m_uProjectionType = kPerspectiveFov;
};
