/*
 * Keeps an axis-aligned box as a minimum and a maximum corner, grows it by points or other boxes,
 * and tests it against boxes, points and rays. Transform stores eight transformed corners beside
 * the bounds without changing the bounds, and AddBox prefers those corners when they exist. They
 * are computed from the bounds of that moment, so Transform belongs after the last change to them.
 */
#include "math3d/BoundingBox.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

vector3 Min(const vector3& a, const vector3& b) {
    return vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

vector3 Max(const vector3& a, const vector3& b) {
    return vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

} // namespace

BoundingBox::BoundingBox() { Reset(); }

void BoundingBox::Reset() {
    m_CornersValid = false;
    // The bounds start inside out, so the first AddPoint replaces both with its point. Until then
    // Intersects and Contains answer false.
    m_Min.set(kFloatMax, kFloatMax, kFloatMax);
    m_Max.set(-kFloatMax, -kFloatMax, -kFloatMax);
}

void BoundingBox::AddPoint(const vector3& p) {
    // The old bound must stay the first argument: std::min and std::max return it when a
    // comparison with NaN fails, so a NaN coordinate leaves the bound as it was.
    m_Min = Min(m_Min, p);
    m_Max = Max(m_Max, p);
}

void BoundingBox::AddBox(const BoundingBox& other) {
    if (!other.m_CornersValid) {
        AddPoint(other.m_Min);
        AddPoint(other.m_Max);
        return;
    }
    for (const vector3& corner : other.m_Corners) {
        AddPoint(corner);
    }
}

vector3 BoundingBox::Corner(int index) const {
    if (index < 0 || index >= 8) {
        return vector3();
    }
    return m_Corners[index];
}

void BoundingBox::Transform(const matrix4& m) {
    const vector3& a = m_Min;
    const vector3& b = m_Max;
    const vector3 corners[8] = {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z},
                                {b.x, a.y, a.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}};
    for (int i = 0; i < 8; ++i) {
        m.transformCoord(corners[i], m_Corners[i]);
    }
    m_CornersValid = true;
}

bool BoundingBox::Intersects(const BoundingBox& other) const {
    for (int i = 0; i < 3; ++i) {
        // One axis with a gap is enough to separate the boxes; boxes that merely touch count as
        // intersecting.
        if (other.m_Max[i] < m_Min[i] || other.m_Min[i] > m_Max[i]) {
            return false;
        }
    }
    return true;
}

bool BoundingBox::Contains(const vector3& p) const {
    for (int i = 0; i < 3; ++i) {
        // The minimum side belongs to the box and the maximum side does not, so a point on the
        // face shared by two adjoining boxes is in just one of them.
        if (!(m_Min[i] <= p[i] && p[i] < m_Max[i])) {
            return false;
        }
    }
    return true;
}

void BoundingBox::Translate(const vector3& v) {
    m_Min += v;
    m_Max += v;
}

void BoundingBox::Inflate(float a, float b, float c) {
    // The arguments are the total growth per axis: 2 on an extent of 0 to 4 gives -1 to 5.
    const vector3 half(a / 2.0f, b / 2.0f, c / 2.0f);
    m_Min -= half;
    m_Max += half;
}

void BoundingBox::SetFromBox(box3 box) {
    m_Min = box.position;
    m_Max = box.position + box.size;
}

void BoundingBox::SetFromBox(box3i box) {
    SetFromBox(box3(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.z),
                    static_cast<float>(box.width), static_cast<float>(box.height),
                    static_cast<float>(box.depth)));
}

bool BoundingBox::IntersectRaySlabs(const vector3& origin, const vector3& direction,
                                    const vector3& lo, const vector3& hi, vector3& entry,
                                    int& entryFace, vector3& exit, int& exitFace) {
    // tNear collects the latest entry and tFar the earliest exit over the three slabs, in
    // multiples of the unnormalized direction. If the origin is inside, tNear is negative and the
    // entry point lies behind it.
    float tNear = -kFloatMax;
    float tFar = kFloatMax;
    entryFace = exitFace = kNoFace;
    for (int i = 0; i < 3; ++i) {
        // Faces are numbered 1 and 2 for x, 3 and 4 for y, 5 and 6 for z, with the minimum side
        // first.
        const int minFace = 2 * i + 1;
        const int maxFace = 2 * i + 2;
        if (direction[i] == 0.0f) {
            // Parallel to the slab: a ray on its boundary counts as inside.
            if (lo[i] > origin[i] || hi[i] < origin[i]) {
                return false;
            }
            continue;
        }
        const float inverse = 1.0f / direction[i];
        // For a slab from 0 to 2, origin 5 and direction -1, t1 is 5 and t2 is 3: the ray enters
        // at 3 through the maximum face and leaves at 5 through the minimum face.
        const float t1 = (lo[i] - origin[i]) * inverse;
        const float t2 = (hi[i] - origin[i]) * inverse;
        // Only a strictly better t moves a face, so on ties the earlier axis keeps it.
        const bool reversed = t2 < t1;
        const float tIn = reversed ? t2 : t1;
        const float tOut = reversed ? t1 : t2;
        if (tIn > tNear) {
            tNear = tIn;
            entryFace = reversed ? maxFace : minFace;
        }
        if (tOut < tFar) {
            tFar = tOut;
            exitFace = reversed ? minFace : maxFace;
        }
        if (tFar < tNear || tFar < 0.0f) {
            return false;
        }
    }
    entry = origin + direction * tNear;
    exit = origin + direction * tFar;
    return true;
}

bool BoundingBox::IntersectRay(const vector3& start, const vector3& end, vector3& entry,
                               int& entryFace, vector3& exit, int& exitFace) const {
    // t is 1 at end, but nothing limits it there, so a box beyond end is hit as well.
    return IntersectRaySlabs(start, end - start, m_Min, m_Max, entry, entryFace, exit, exitFace);
}

bool BoundingBox::IntersectRay(const vector3& start, const vector3& end, vector3& entry,
                               vector3& exit) const {
    int entryFace = kNoFace;
    int exitFace = kNoFace;
    return IntersectRay(start, end, entry, entryFace, exit, exitFace);
}
