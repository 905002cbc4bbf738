#pragma once

// An axis-aligned min/max box that grows to enclose points, can carry its
// eight corners through a matrix, and answers ray tests (mesh bounds, the
// editor's cell picking).

#include "math3d/box3.h"
#include "math3d/matrix4.h"
#include "math3d/vector3.h"

class BoundingBox {
public:
    // Face numbers of the ray tests; 0 when no axis set one.
    enum Face { kNoFace = 0, kMinX, kMaxX, kMinY, kMaxY, kMinZ, kMaxZ };

    BoundingBox();

    // Empty (min above max by the largest float); the corners stay.
    void Reset();
    void AddPoint(const vector3& p);
    // Takes other's eight corners when it carries them, else its min and max.
    void AddBox(const BoundingBox& other);

    float Width() const { return m_Max.x - m_Min.x; }
    float Height() const { return m_Max.y - m_Min.y; }
    float Depth() const { return m_Max.z - m_Min.z; }
    vector3 Size() const { return m_Max - m_Min; }
    vector3 Center() const { return (m_Min + m_Max) * 0.5f; }
    vector3 GetMin() const { return m_Min; }
    vector3 GetMax() const { return m_Max; }
    // (0, 0, 0) outside 0..7.
    vector3 Corner(int index) const;

    // Fills the corners through m; min and max stay.
    void Transform(const matrix4& m);

    // Inclusive: boxes sharing a face intersect.
    bool Intersects(const BoundingBox& other) const;
    // Half-open: a point on the max face is outside.
    bool Contains(const vector3& p) const;

    void Translate(const vector3& v);
    // Grows by the whole amount per axis, half on each side.
    void Inflate(float a, float b, float c);
    void SetFromBox(box3 box);
    void SetFromBox(box3i box);

    // Points are origin + t * direction, t unbounded (entry t < 0 when the
    // origin is inside).
    static bool IntersectRaySlabs(const vector3& origin, const vector3& direction,
                                  const vector3& lo, const vector3& hi, vector3& entry,
                                  int& entryFace, vector3& exit, int& exitFace);
    // From start toward end: t = 0 at start, 1 at end, not clipped to 1.
    bool IntersectRay(const vector3& start, const vector3& end, vector3& entry, int& entryFace,
                      vector3& exit, int& exitFace) const;
    bool IntersectRay(const vector3& start, const vector3& end, vector3& entry,
                      vector3& exit) const;

private:
    vector3 m_Min;
    vector3 m_Max;
    vector3 m_Corners[8];
    bool m_CornersValid = false;
};
