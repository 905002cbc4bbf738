#include "game/CellPicking.h"

#include "game/CLevel.h"

#include "math3d/BoundingBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Farther than any hit in a level.
constexpr float kNoHitDistance = 5e7f;

class NearestCell {
public:
    NearestCell(const vector3& start, const vector3& end) : m_Start(start), m_End(end) {}

    // A nearer entry replaces the cell kept, and so does an equally near
    // one of a cell earlier in x, y, z order: the cell kept does not depend
    // on the order cells are tested in.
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
        if (distance < m_Best || (distance == m_Best && Found() &&
                                  std::tie(x, y, z) < std::tie(m_Cell.x, m_Cell.y, m_Cell.z))) {
            m_Best = distance;
            m_Cell = vector3i(x, y, z);
        }
    }
    bool Found() const { return m_Cell.x != -1; }
    const vector3i& Cell() const { return m_Cell; }
    float Best() const { return m_Best; }

private:
    vector3 m_Start;
    vector3 m_End;
    float m_Best = kNoHitDistance;
    vector3i m_Cell{-1, -1, -1};
};

bool Finite(const vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Walks the cells along the ray's line, in order, from where it comes
// within a cell of the grid (or from its start) until it leaves again or
// lies beyond the nearest cell found; each cell's neighbours are tested
// with it, for the rounding of the box test puts the cell it accepts at
// most one cell off the walk. `Wanted` picks the cells that count.
// Grid coordinates here: cell (x, y, z) spans (x, y, z) to (x + 1, y + 1,
// z + 1), the world's heights lifted by one.
template <class Wanted>
void Walk(const CLevel& level, const vector3& start, const vector3& end, NearestCell& nearest,
          Wanted wanted) {
    const vector3 ray = end - start;
    const std::array<double, 3> origin{start.x, start.y, start.z + 1.0};
    const std::array<double, 3> direction{ray.x, ray.y, ray.z};
    const std::array<int, 3> size{level.Width(), level.Height(), level.Depth()};
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    for (size_t axis = 0; axis < 3; ++axis) {
        const double low = -1.0 - origin[axis];
        const double high = size[axis] + 1.0 - origin[axis];
        if (direction[axis] == 0.0) {
            if (low > 0.0 || high < 0.0) {
                return;
            }
            continue;
        }
        const double t1 = low / direction[axis];
        const double t2 = high / direction[axis];
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
    }
    if (enter > leave || leave < 0.0) {
        return;
    }
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    double t = std::max(enter, 0.0);
    std::array<int64_t, 3> cell{};
    std::array<int64_t, 3> step{};
    std::array<double, 3> next{};
    std::array<double, 3> across{};
    for (size_t axis = 0; axis < 3; ++axis) {
        const double at = origin[axis] + direction[axis] * t;
        cell[axis] = static_cast<int64_t>(std::floor(std::clamp(at, -2.0, size[axis] + 2.0)));
        step[axis] = direction[axis] > 0.0 ? 1 : -1;
        across[axis] = direction[axis] != 0.0 ? 1.0 / std::abs(direction[axis])
                                              : std::numeric_limits<double>::infinity();
        const double boundary = static_cast<double>(cell[axis] + (direction[axis] > 0.0 ? 1 : 0));
        next[axis] = direction[axis] != 0.0 ? (boundary - origin[axis]) / direction[axis]
                                            : std::numeric_limits<double>::infinity();
    }
    // A cell beyond the nearest one found by more than two cells' width
    // cannot be entered before it.
    constexpr double kReach = 3.5;
    const int64_t steps = int64_t{size[0]} + size[1] + size[2] + 12;
    for (int64_t n = 0; n < steps; ++n) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const int64_t x = cell[0] + dx;
                    const int64_t y = cell[1] + dy;
                    const int64_t z = cell[2] + dz;
                    if (x >= 0 && y >= 0 && z >= 0 && x < size[0] && y < size[1] && z < size[2] &&
                        wanted(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z))) {
                        nearest.Test(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
                    }
                }
            }
        }
        const size_t axis =
            static_cast<size_t>(std::min_element(next.begin(), next.end()) - next.begin());
        t = next[axis];
        if (!(t <= leave) || (nearest.Found() && t * length > nearest.Best() + kReach)) {
            return;
        }
        cell[axis] += step[axis];
        next[axis] += across[axis];
    }
}

} // namespace

vector3i PickCell(CLevel& level, const vector3& start, const vector3& end) {
    if (!Finite(start) || !Finite(end)) {
        return PickCellTestingEveryCell(level, start, end);
    }
    NearestCell floored(start, end);
    Walk(level, start, end, floored,
         [&level](int x, int y, int z) { return level.GetTile(x, y, z).Floor != -1; });
    if (floored.Found() || level.Depth() == 0) {
        return floored.Cell();
    }
    NearestCell bottom(start, end);
    Walk(level, start, end, bottom, [](int, int, int z) { return z == 0; });
    return bottom.Cell();
}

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
