#pragma once

// The place and facing of an object: position, look-at target, up, viewing
// direction and scale, with the look-at matrix rebuilt after every change.
// Base of every unit; units draw with its world matrix and move through its
// setters.

#include "math3d/matrix4.h"
#include "math3d/vector3.h"

class BOrientation {
public:
    BOrientation();
    BOrientation(const BOrientation&) = default;
    BOrientation& operator=(const BOrientation&) = default;
    virtual ~BOrientation() = default;

    // Each writes and returns out. The world matrices place a model at the
    // position, turned to the direction: scale, then the inverse look-at.
    // When the look-at cannot be inverted the uninverted one is used.
    virtual matrix4& GetWorldMatrix(matrix4& out) const;
    virtual matrix4& GetWorldMatrixRH(matrix4& out) const;
    // The stored look-at, then the scale.
    virtual matrix4& GetViewMatrix(matrix4& out) const;
    virtual matrix4& GetViewMatrixRH(matrix4& out) const;

    // Back to the origin looking at (0, 0, 1); the direction keeps its value.
    void Reset();
    // Keeps the target as given.
    void Set(const vector3& position, const vector3& target, const vector3& up);
    void RebuildMatrix();

    // The movers leave the target one unit ahead.
    void SetPosition(const vector3& p);
    void SetPosition(float x, float y, float z);
    void SetPositionX(const float& x);
    void SetPositionY(const float& y);
    void SetPositionZ(const float& z);
    void Move(const vector3& offset);
    void Move(float x, float y, float z);
    void MoveForward(float distance);
    void Strafe(float distance);
    void MoveUp(float distance);

    // Faces the point; the target is then one unit ahead, not at the point.
    void LookAt(const vector3& point);
    void LookAt(float x, float y, float z);
    void SetDirection(const vector3& d);
    void SetUp(const vector3& u);
    // Moves position and target together so that the target lands on p.
    void SetTarget(const vector3& p);
    // Applies only to the four matrix getters, not to the stored matrix.
    void SetScale(const vector3& s);
    void SetScale(float x, float y, float z);

    // Rotations in degrees: about the world axes, about the own side axis
    // (Pitch) and about a given axis. Up turns first, then the direction.
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    void Pitch(float degrees);
    void RotateAxis(const vector3& axis, float degrees);
    void TurnX(float degrees) { RotateX(degrees); }
    void TurnY(float degrees) { RotateY(degrees); }
    void TurnZ(float degrees) { RotateZ(degrees); }
    void RotateWorldY(float degrees) { RotateY(degrees); }
    // As RotateZ, without normalising direction and up first.
    void RotateWorldZ(float degrees);

    vector3 GetPosition() const { return m_vectPosition; }
    float GetPositionX() const { return m_vectPosition.x; }
    float GetPositionY() const { return m_vectPosition.y; }
    float GetPositionZ() const { return m_vectPosition.z; }
    vector3 GetTarget() const { return m_vectTarget; }
    vector3 GetDirection() const { return m_vectDirection; }
    vector3 GetUp() const { return m_vectUp; }
    vector3 GetDirectionScaled(float d) const { return m_vectDirection * d; }
    vector3 GetSideScaled(float d) const { return Side() * d; }
    vector3 GetUpScaled(float d) const { return m_vectUp * d; }

    // In degrees, from the stored matrix.
    void GetEulerAngles(float& a, float& b, float& c) const;
    // Through the world matrix of the most derived class.
    void TransformPoint(vector3& p) const;
    // p relative to other's position, expressed in this object's axes.
    void WorldToLocal(const BOrientation& other, vector3& p) const;

protected:
    vector3 m_vectPosition;
    vector3 m_vectTarget;
    vector3 m_vectUp;
    vector3 m_vectDirection;
    vector3 m_vectScale;
    matrix4 m_Matrix;

private:
    vector3 Side() const;
    matrix4 ScaleMatrix() const;
    void NormalizeAxes();
    void KeepTargetAhead();
    // Turns up, then the direction, and keeps the target ahead.
    void Turn(const vector3& axis, float degrees);
};
