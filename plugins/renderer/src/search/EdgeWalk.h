#pragma once

// The pixel centres along an edge's line, column by column (row by row for
// a steep line), in fixed point: from one centre to the next the line's
// crossing moves by the same step, which in units of 2^-32 of a pixel adds
// up exactly, so that whether the crossing lies near a pixel centre across
// the line is one compare of the fraction. Its callers widen it by
// kWalkMargin and by what its steps round away, so that it never passes
// over a centre that lies near.

#include "QuadOutline.h"
#include "Tolerances.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Brakko {

class EdgeWalk {
public:
    // How much wider than asked a caller makes the walk.
    static constexpr double kWalkMargin = 1e-6;

    explicit EdgeWalk(const OutlineEdge& edge)
        : m_Across(std::abs(edge.normalY) >= std::abs(edge.normalX)),
          m_NormalAlong(m_Across ? edge.normalX : edge.normalY),
          m_NormalAcross(m_Across ? edge.normalY : edge.normalX), m_Offset(edge.offset),
          m_Step(-m_NormalAlong / m_NormalAcross) {}

    // The walk goes along x, one crossing per column; else along y.
    bool Across() const { return m_Across; }
    // The part of the edge's normal across the walk.
    double NormalAcross() const { return m_NormalAcross; }
    // How far the crossing moves from one centre to the next.
    double Step() const { return m_Step; }
    // Where the line crosses the centres at `along`, across the walk.
    double Crossing(double along) const {
        return -(m_NormalAlong * along + m_Offset) / m_NormalAcross;
    }
    // What `count` steps round away, in pixels.
    static double StepRounding(int count) { return (count + 2.0) / kScale; }

    // Starts at `from`, the first crossing less half a pixel and moved up
    // by `radius`, so that a crossing within `radius` of a pixel centre has
    // a fraction below twice `radius`; false where `from` or `last`, the
    // farthest it may go, lies too far off for the fixed point.
    bool Start(double from, double last, double radius) {
        if (!(std::abs(from) < kFarOff && std::abs(last) < kFarOff)) {
            return false;
        }
        m_Place = static_cast<uint64_t>(static_cast<int64_t>(std::floor(from * kScale)));
        m_Advance = static_cast<uint64_t>(std::llround(m_Step * kScale));
        m_Width = static_cast<uint32_t>(std::ceil(2.0 * radius * kScale));
        return true;
    }
    // The crossing lies within the radius of a pixel centre.
    bool Near() const { return static_cast<uint32_t>(m_Place) < m_Width; }
    void Next() { m_Place += m_Advance; }
    // The crossing lies near at any of the next `count` centres; the walk
    // goes past them. Four crossings side by side: only the fraction, the
    // low 32 bits of the place, decides whether one lies near, and those
    // bits of a sum are the sum of the parts' low bits.
    bool AnyNear(int count) {
        using Fractions = uint32_t __attribute__((vector_size(16)));
        constexpr int kLanes = 4;
        const auto advance = static_cast<uint32_t>(m_Advance);
        const Fractions steps = {0, 1, 2, 3};
        Fractions lanes = static_cast<uint32_t>(m_Place) + steps * advance;
        const Fractions stride = Fractions{} + kLanes * advance;
        Fractions near{};
        int k = 0;
        for (; k + kLanes <= count; k += kLanes) {
            near |= lanes < m_Width;
            lanes += stride;
        }
        uint64_t halves[2];
        std::memcpy(halves, &near, sizeof halves);
        bool any = (halves[0] | halves[1]) != 0;
        m_Place += static_cast<uint64_t>(k) * m_Advance;
        for (; k < count; ++k) {
            any = any || Near();
            Next();
        }
        return any;
    }

private:
    // 2^32: the steps of a pixel.
    static constexpr double kScale = 4294967296.0;
    bool m_Across;
    double m_NormalAlong;
    double m_NormalAcross;
    double m_Offset;
    double m_Step;
    uint64_t m_Place = 0;
    uint64_t m_Advance = 0;
    uint32_t m_Width = 0;
};

} // namespace Brakko
