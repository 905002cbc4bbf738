// A level bigger than the view, drawn through the play and editor cameras:
// the frame draws exactly what the whole-level drawing draws of the same
// level cut to the cells in view, and every cell whose space meets the view
// frustum is among them.

#include "DrawingFixture.h"

#include "game/VisibleCells.h"
#include "math3d/BCamera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 80;
constexpr int kDepth = 3;

struct Camera {
    const char* name;
    vector3 eye;
    vector3 target;
    vector3 up;
};

// The play state's camera behind and above the player, the editor's
// looking straight down, and others.
Camera Play(const char* name, float x, float y, float z) {
    return {name, {x, y + 3, z + 6}, {x, y, z}, {0, -1, 0}};
}
Camera Editor(const char* name, float x, float y) {
    return {name, {x, y, 6}, {x, y, 0}, {0, -1, 0}};
}

const Camera kCameras[] = {
    Play("play in the middle", 50.5f, 40.5f, 0),
    Play("play at a corner", 1.5f, 0.5f, 0),
    Play("play at the far edge", 98.5f, 78.5f, 1),
    Editor("editor at its start", 10, 10),
    Editor("editor in the middle", 50, 40),
    Editor("editor beyond the level", 400, 300),
    {"from the side, far up", {-10, 40, 20}, {30, 40, 0}, {0, 0, 1}},
    {"from below", {50, 40, -6}, {50, 30, 0}, {0, 0, 1}},
};

using Points = std::array<vector3, 8>;

// The view frustum's corners, near face first.
Points FrustumCorners(const matrix4& viewProjection) {
    matrix4 inverse;
    EXPECT_TRUE(viewProjection.getInverse(inverse));
    Points corners;
    for (int k = 0; k < 8; ++k) {
        inverse.transformCoord(
            vector3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : 0.0f), corners[k]);
    }
    return corners;
}

Points BoxCorners(int x, int y, int z) {
    Points corners;
    for (int k = 0; k < 8; ++k) {
        corners[k] = vector3(static_cast<float>(x + (k & 1)), static_cast<float>(y + (k >> 1 & 1)),
                             static_cast<float>(z - 1 + (k >> 2 & 1)));
    }
    return corners;
}

bool Separated(const Points& a, const Points& b, const vector3& axis) {
    if (axis.lengthSquared() < 1e-12f) {
        return false;
    }
    float aLow = INFINITY, aHigh = -INFINITY, bLow = INFINITY, bHigh = -INFINITY;
    for (int k = 0; k < 8; ++k) {
        aLow = std::min(aLow, a[k].dot(axis));
        aHigh = std::max(aHigh, a[k].dot(axis));
        bLow = std::min(bLow, b[k].dot(axis));
        bHigh = std::max(bHigh, b[k].dot(axis));
    }
    // A little slack keeps boxes that only touch the frustum.
    const float slack = 1e-3f * std::sqrt(axis.lengthSquared());
    return aHigh < bLow - slack || bHigh < aLow - slack;
}

// Two convex bodies meet unless an axis separates them: the box's three,
// the frustum's face normals, and the cross products of their edges.
bool Meets(const Points& box, const Points& frustum) {
    const vector3 boxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int edges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                              {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const int faces[6][3] = {{0, 1, 2}, {4, 5, 6}, {0, 1, 4}, {2, 3, 6}, {0, 2, 4}, {1, 3, 5}};
    std::vector<vector3> axes(std::begin(boxAxes), std::end(boxAxes));
    for (const auto& f : faces) {
        axes.push_back((frustum[f[1]] - frustum[f[0]]).cross(frustum[f[2]] - frustum[f[0]]));
    }
    for (const auto& e : edges) {
        for (const vector3& b : boxAxes) {
            axes.push_back((frustum[e[1]] - frustum[e[0]]).cross(b));
        }
    }
    return std::none_of(axes.begin(), axes.end(),
                        [&](const vector3& axis) { return Separated(box, frustum, axis); });
}

class VisibleCellsTest : public DrawingTest {
protected:
    // Floors of several looks on layer 0, glass among them; walls and
    // floors here and there above; units of three kinds spread out.
    static void Fill(CLevel& target) {
        target.Create(kWidth, kHeight, kDepth, "");
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                target.SetTile(x, y, 0, tLevelTile((x + 2 * y) % 5, -1, -1, -1, -1));
                if ((x * 7 + y * 3) % 11 == 0) {
                    target.SetTile(x, y, 1, tLevelTile(-1, 7, 4, 7, 4));
                }
                if ((x + y) % 13 == 0) {
                    target.SetTile(x, y, 2, tLevelTile(3, -1, -1, -1, -1));
                }
            }
        }
        for (int i = 0; i < 400; ++i) {
            CUnit* unit = CreateUnit(std::array{2, 6, 7}[static_cast<size_t>(i % 3)]);
            unit->SetTile(vector3i(i * 37 % kWidth, i * 53 % kHeight, 1 + i % 2));
            target.m_Units.push_back(unit);
        }
    }
};

TEST_F(VisibleCellsTest, AFrameDrawsTheCellsInViewAsTheLevelCutToThem) {
    Fill(level);
    matrix4 projection;
    projection.setPerspectiveFov(90.0f, 640.0f / 480.0f, 1.0f, 50.0f);
    for (const Camera& camera : kCameras) {
        SCOPED_TRACE(camera.name);
        BCamera view;
        view.Set(camera.eye, camera.target, camera.up);
        const VisibleCells visible = VisibleCells::Of(level, view.GetViewMatrix(), projection);

        Forget();
        level.Draw(&renderer, visible);
        const Lines frame = control.calls;

        CLevel cut;
        cut.Create(kWidth, kHeight, kDepth, "");
        int held = 0;
        int meeting = 0;
        int missed = 0;
        const Points frustum = FrustumCorners(view.GetViewMatrix() * projection);
        for (int x = 0; x < kWidth; ++x) {
            for (int y = 0; y < kHeight; ++y) {
                for (int z = 0; z < kDepth; ++z) {
                    const bool holds = visible.Holds(x, y, z);
                    const bool meets = Meets(BoxCorners(x, y, z), frustum);
                    held += holds ? 1 : 0;
                    meeting += meets ? 1 : 0;
                    missed += meets && !holds ? 1 : 0;
                    if (holds) {
                        cut.SetTile(x, y, z, level.GetTile(x, y, z));
                    }
                }
            }
        }
        for (const CUnit* unit : level.m_Units) {
            if (visible.SeesUnitAt(unit->GetPosition())) {
                CUnit* copy = CreateUnit(unit->m_Type);
                copy->SetTile(unit->m_Tile);
                cut.m_Units.push_back(copy);
            }
        }
        Forget();
        cut.Draw(&renderer);

        EXPECT_EQ(frame, control.calls);
        EXPECT_EQ(missed, 0);
        // A rectangle around a view's footprint, not the whole level.
        EXPECT_LE(held, 3 * meeting + 300) << meeting << " cells meet the view";
    }
}

} // namespace
