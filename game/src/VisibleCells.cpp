/*
 * Works out what a camera sees of a level: a rectangle of columns for each layer, and six planes
 * to test single units against. See inverts the combined view and projection to get the frustum's
 * corners, then cuts the frustum at each layer's heights; when no usable corners come out, it
 * falls back to SeeAll. Layer and SeesUnitAt read what the latest of those two calls stored.
 */
#include "game/VisibleCells.h"

#include "game/CLevel.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Matrix = std::array<double, 16>;
using Point = std::array<double, 3>;

// The farthest any look of a unit reaches from the unit's position, with
// room for a jump and a flicker.
constexpr double kUnitReach = 2.5;

// Row vectors go through a first and then b, which is why See passes the view before the
// projection. The sums are kept in double to hold rounding down before the inversion.
Matrix Product(const matrix4& a, const matrix4& b) {
    Matrix out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(a.m[i * 4 + k]) * static_cast<double>(b.m[k * 4 + j]);
            }
            out[static_cast<size_t>(i * 4 + j)] = sum;
        }
    }
    return out;
}

// Gauss-Jordan with partial pivoting; nothing for a matrix that has no
// inverse or is not made of numbers.
std::optional<Matrix> Inverse(Matrix m) {
    Matrix inverse{};
    // Index i * 5 walks the diagonal 0, 5, 10, 15, so this starts as the identity.
    for (size_t i = 0; i < 4; ++i) {
        inverse[i * 5] = 1.0;
    }
    for (size_t column = 0; column < 4; ++column) {
        size_t pivot = column;
        for (size_t row = column + 1; row < 4; ++row) {
            if (std::abs(m[row * 4 + column]) > std::abs(m[pivot * 4 + column])) {
                pivot = row;
            }
        }
        const double value = m[pivot * 4 + column];
        // The pivot is the largest entry left in the column; if even that is near zero, no row can
        // clear the column.
        if (!std::isfinite(value) || std::abs(value) < 1e-12) {
            return std::nullopt;
        }
        // Each row operation is done on both matrices, so once m has become the identity, inverse
        // holds the result.
        for (size_t k = 0; k < 4; ++k) {
            std::swap(m[column * 4 + k], m[pivot * 4 + k]);
            std::swap(inverse[column * 4 + k], inverse[pivot * 4 + k]);
        }
        for (size_t k = 0; k < 4; ++k) {
            m[column * 4 + k] /= value;
            inverse[column * 4 + k] /= value;
        }
        for (size_t row = 0; row < 4; ++row) {
            // Copied first, because the loop below changes this very entry while the rest of the
            // row still needs its old value.
            const double factor = m[row * 4 + column];
            if (row == column || factor == 0.0) {
                continue;
            }
            for (size_t k = 0; k < 4; ++k) {
                m[row * 4 + k] -= factor * m[column * 4 + k];
                inverse[row * 4 + k] -= factor * inverse[column * 4 + k];
            }
        }
    }
    return inverse;
}

// The frustum's corners in the world: near face then far face, each
// corner k at x = k & 1, y = k & 2 of normalised device coordinates.
std::optional<std::array<Point, 8>> Corners(const Matrix& viewProjection) {
    const std::optional<Matrix> inverse = Inverse(viewProjection);
    if (!inverse) {
        return std::nullopt;
    }
    const Matrix& m = *inverse;
    std::array<Point, 8> corners{};
    // Corner 6, binary 110, gets x = -1, y = 1 and z = 1, a corner of the far face. Depth runs
    // from 0 to 1, as in the planes See builds.
    for (size_t k = 0; k < 8; ++k) {
        const double x = (k & 1) != 0 ? 1.0 : -1.0;
        const double y = (k & 2) != 0 ? 1.0 : -1.0;
        const double z = (k & 4) != 0 ? 1.0 : 0.0;
        const double w = x * m[3] + y * m[7] + z * m[11] + m[15];
        // Written as a negation so that a w that is not a number is refused along with one near
        // zero.
        if (!(std::abs(w) > 1e-12)) {
            return std::nullopt;
        }
        for (size_t axis = 0; axis < 3; ++axis) {
            corners[k][axis] = (x * m[axis] + y * m[4 + axis] + z * m[8 + axis] + m[12 + axis]) / w;
            if (!std::isfinite(corners[k][axis])) {
                return std::nullopt;
            }
        }
    }
    return corners;
}

// The frustum's twelve edges as pairs of corner numbers.
constexpr std::array<std::array<size_t, 2>, 12> kEdges{{{0, 1},
                                                        {2, 3},
                                                        {0, 2},
                                                        {1, 3},
                                                        {4, 5},
                                                        {6, 7},
                                                        {4, 6},
                                                        {5, 7},
                                                        {0, 4},
                                                        {1, 5},
                                                        {2, 6},
                                                        {3, 7}}};

// The columns over the frustum's part between the heights low and high: its
// corners there and where its edges cross either height, widened by a cell
// and cut to the level.
VisibleCells::Columns Slab(const std::array<Point, 8>& corners, double low, double high, int width,
                           int height) {
    // The bounds start inside out: the first point taken sets all four, and if none is taken, left
    // stays greater than right.
    double left = INFINITY;
    double right = -INFINITY;
    double top = INFINITY;
    double bottom = -INFINITY;
    const auto take = [&](double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (const Point& p : corners) {
        if (p[2] >= low && p[2] <= high) {
            take(p[0], p[1]);
        }
    }
    for (const auto& [from, to] : kEdges) {
        const Point& a = corners[from];
        const Point& b = corners[to];
        for (const double level : {low, high}) {
            // Negative only when the ends lie strictly on either side, so the division below never
            // meets a zero. An end exactly on a height was taken as a corner above. With ends at 4
            // and -2 and level 1, the product is -9 and t is 0.5.
            if ((a[2] - level) * (b[2] - level) < 0.0) {
                const double t = (level - a[2]) / (b[2] - a[2]);
                take(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t);
            }
        }
    }
    VisibleCells::Columns columns;
    if (!(left <= right && top <= bottom)) {
        return columns;
    }
    // Clamped before the cast, since a double outside int's range must not be converted. The
    // limits lie far enough outside that a frustum beside the level stays out after widening: with
    // width 10, a left of 20 becomes 11 and xFirst 10, past the last column 9.
    const auto cell = [](double value, int extent) {
        return static_cast<int>(
            std::clamp(std::floor(value), -2.0, static_cast<double>(extent) + 1));
    };
    // With width 10, left 3.4 and right 6.2 give columns 2 to 7.
    columns.xFirst = std::max(cell(left, width) - 1, 0);
    columns.xLast = std::min(cell(right, width) + 1, width - 1);
    columns.yFirst = std::max(cell(top, height) - 1, 0);
    columns.yLast = std::min(cell(bottom, height) + 1, height - 1);
    return columns;
}

// Gives the smallest rectangle around both, which may hold columns that are in neither. Empty ones
// are left out first, as their bounds would stretch the result.
VisibleCells::Columns Join(const VisibleCells::Columns& a, const VisibleCells::Columns& b) {
    if (a.Empty()) {
        return b;
    }
    if (b.Empty()) {
        return a;
    }
    return {std::min(a.xFirst, b.xFirst), std::max(a.xLast, b.xLast), std::min(a.yFirst, b.yFirst),
            std::max(a.yLast, b.yLast)};
}

} // namespace

VisibleCells VisibleCells::All(const CLevel& level) {
    VisibleCells all;
    all.SeeAll(level);
    return all;
}

VisibleCells VisibleCells::Of(const CLevel& level, const matrix4& view, const matrix4& projection) {
    VisibleCells seen;
    seen.See(level, view, projection);
    return seen;
}

void VisibleCells::SeeAll(const CLevel& level) {
    const Columns whole{0, level.Width() - 1, 0, level.Height() - 1};
    // A negative depth would turn into a huge count in the cast, so it is raised to 0.
    m_Layers.assign(static_cast<size_t>(std::max(level.Depth(), 0)), whole);
    m_Around = level.Depth() > 0 ? whole : Columns();
    // The planes are not set here; this flag keeps SeesUnitAt from reading them.
    m_Everything = true;
}

void VisibleCells::See(const CLevel& level, const matrix4& view, const matrix4& projection) {
    const Matrix combined = Product(view, projection);
    const std::optional<std::array<Point, 8>> corners = Corners(combined);
    if (!corners) {
        SeeAll(level);
        return;
    }
    // Clears what an earlier call left, as the layers are appended and the surrounding rectangle
    // grows from empty.
    m_Everything = false;
    m_Layers.clear();
    m_Around = Columns();
    for (int z = 0; z < level.Depth(); ++z) {
        // Layer z fills the heights from z - 1 to z, so layer 0 lies between -1 and 0.
        m_Layers.push_back(Slab(*corners, z - 1.0, z, level.Width(), level.Height()));
        m_Around = Join(m_Around, m_Layers.back());
    }
    // Clip space x, y and z of a row vector are its products with the
    // matrix's columns 0, 1 and 2, w with column 3: inside is -w <= x <= w,
    // -w <= y <= w and 0 <= z <= w.
    const auto column = [&combined](size_t j) {
        return std::array<double, 4>{combined[j], combined[4 + j], combined[8 + j],
                                     combined[12 + j]};
    };
    const std::array<double, 4> w = column(3);
    // Factors for columns 0, 1, 2 and w, arranged so that inside is not negative: the first row is
    // x + w, the fifth z alone, the last w - z.
    const std::array<std::array<double, 4>, 6> sides{
        {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 0}, {0, 0, -1, 1}}};
    for (size_t plane = 0; plane < 6; ++plane) {
        std::array<double, 4>& out = m_Planes[plane];
        for (size_t k = 0; k < 4; ++k) {
            out[k] = sides[plane][0] * column(0)[k] + sides[plane][1] * column(1)[k] +
                     sides[plane][2] * column(2)[k] + sides[plane][3] * w[k];
        }
        // Only the normal's three values make up the length, but all four are divided by it, so
        // that a plane's result is a distance in world units and can be compared with kUnitReach.
        // A plane without a normal becomes all zeros and rules nothing out.
        const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        for (double& value : out) {
            value = length > 0.0 ? value / length : 0.0;
        }
    }
}

// The reference points into the stored layers and ends with the next See or SeeAll; a z outside
// them gives a shared default value.
const VisibleCells::Columns& VisibleCells::Layer(int z) const {
    static const Columns kNone;
    return z >= 0 && static_cast<size_t>(z) < m_Layers.size() ? m_Layers[static_cast<size_t>(z)]
                                                              : kNone;
}

bool VisibleCells::SeesUnitAt(const vector3& position) const {
    if (m_Everything) {
        return true;
    }
    // A unit is dropped once it lies more than the reach outside one plane: at -2.4 it is still
    // seen, at -2.6 not. Near the frustum's edges this may keep a unit that is out of view.
    for (const std::array<double, 4>& plane : m_Planes) {
        const double distance =
            plane[0] * position.x + plane[1] * position.y + plane[2] * position.z + plane[3];
        // Not a number is seen: nothing is known of where it is drawn.
        if (distance < -kUnitReach) {
            return false;
        }
    }
    return true;
}
