#include "game/CellPicking.h"

#include "game/CLevel.h"

#include "math3d/BoundingBox.h"

namespace {

// Farther than any hit in a level.
constexpr float kNoHitDistance = 5e7f;

class NearestCell {
public:
    NearestCell(const vector3& start, const vector3& end) : m_Start(start), m_End(end) {}

    // Only a strictly nearer entry replaces the cell kept.
    void Test(int x, int y, int z) {
        BoundingBox box;
        box.AddPoint(vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
        box.AddPoint(vector3(static_cast<float>(x + 1), static_cast<float>(y + 1),
                             static_cast<float>(z - 1)));
        vector3 entry;
        vector3 exit;
        if (!box.IntersectRay(m_Start, m_End, entry, exit)) {
            return;
        }
        const float distance = (entry - m_Start).length();
        if (distance < m_Best) {
            m_Best = distance;
            m_Cell = vector3i(x, y, z);
        }
    }
    bool Found() const { return m_Cell.x != -1; }
    const vector3i& Cell() const { return m_Cell; }

private:
    vector3 m_Start;
    vector3 m_End;
    float m_Best = kNoHitDistance;
    vector3i m_Cell{-1, -1, -1};
};

} // namespace

vector3i PickCellTestingEveryCell(CLevel& level, const vector3& start, const vector3& end) {
    NearestCell floored(start, end);
    for (int x = 0; x < level.Width(); ++x) {
        for (int y = 0; y < level.Height(); ++y) {
            for (int z = 0; z < level.Depth(); ++z) {
                if (level.GetTile(x, y, z).Floor != -1) {
                    floored.Test(x, y, z);
                }
            }
        }
    }
    if (floored.Found() || level.Depth() == 0) {
        return floored.Cell();
    }
    NearestCell bottom(start, end);
    for (int x = 0; x < level.Width(); ++x) {
        for (int y = 0; y < level.Height(); ++y) {
            bottom.Test(x, y, 0);
        }
    }
    return bottom.Cell();
}
