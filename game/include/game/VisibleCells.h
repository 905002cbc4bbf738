#pragma once

// What of a level a camera can see, worked out from the transforms a state
// hands the renderer. Per layer a rectangle of columns holds every cell
// whose space (heights z - 1 to z) meets the view frustum, widened by one
// cell on every side; a unit is seen when a sphere around its position that
// holds any of the game's looks meets the frustum. A view that cannot be
// worked out sees everything.

#include "math3d/matrix4.h"
#include "math3d/vector3.h"

#include <array>
#include <vector>

class CLevel;

class VisibleCells {
public:
    // Columns x from xFirst to xLast and y from yFirst to yLast, both ends
    // included; empty when a first is beyond its last.
    struct Columns {
        int xFirst = 0;
        int xLast = -1;
        int yFirst = 0;
        int yLast = -1;

        bool Empty() const { return xFirst > xLast || yFirst > yLast; }
        bool Holds(int x, int y) const {
            return x >= xFirst && x <= xLast && y >= yFirst && y <= yLast;
        }
        bool operator==(const Columns&) const = default;
    };

    // Every cell and every unit of the level.
    static VisibleCells All(const CLevel& level);
    // The view and projection as the renderer gets them (row vectors,
    // depth 0 to 1).
    static VisibleCells Of(const CLevel& level, const matrix4& view, const matrix4& projection);
    // The same into this object, whose storage stays for the next frame.
    void SeeAll(const CLevel& level);
    void See(const CLevel& level, const matrix4& view, const matrix4& projection);

    // The rectangle of layer z; empty outside the level.
    const Columns& Layer(int z) const;
    // The smallest rectangle around every layer's.
    const Columns& Around() const { return m_Around; }
    bool Holds(int x, int y, int z) const { return Layer(z).Holds(x, y); }
    bool SeesUnitAt(const vector3& position) const;

private:
    std::vector<Columns> m_Layers;
    Columns m_Around;
    bool m_Everything = true;
    // The frustum's six planes, unit normals pointing inside.
    std::array<std::array<double, 4>, 6> m_Planes{};
};
