#pragma once

// The order in which a batch's opaque depth-writing draws that the search
// keeps go to GL: nearest first, so that GL's depth test rejects what lies
// behind before it is shaded, but two draws whose pixels may meet at depths
// too close to tell apart keep the order they were made in, since GL gives
// such a pixel to the later one; and those whose every texel passes the
// alpha test go first, so that GL may draw them without it.

#include "DepthKeys.h"
#include "QuadOutline.h"
#include "Tolerances.h"
#include "draws/Footprint.h"
#include "draws/PixelBox.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Brakko {

// How far GL may put a draw's corners from its outline's, in pixels, and
// its depths from its planes'.
struct OrderSlack {
    double pixels = 0.0;
    double depth = 0.0;
};

class DrawOrder {
public:
    // Starts over with `count` kept draws, places 0 to count - 1 in the
    // order made.
    void Begin(size_t count);

    // Of a kept draw with pixels, in rising place: its footprint, and its
    // outline (null for a draw that is no convex quad). A box meets no other
    // when empty, so only those with pixels are placed, beside their places,
    // so that the sweep reads them in order.
    void Place(uint32_t place, const Footprint& print, const QuadOutline* outline,
               const OrderSlack& slack = OrderSlack()) {
        m_Placed.push_back({print.pixels, HidesBeyond(print), HiddenUpTo(print), outline, place,
                            slack.pixels, slack.depth});
        m_Lowest = std::min(m_Lowest, print.pixels.left);
        m_Highest = std::max(m_Highest, print.pixels.left);
    }
    // Links every two placed draws whose depths may tie at a pixel, earlier
    // to later.
    void Link();
    // The places in the order they go to GL. Of those whose earlier linked
    // places have gone, the one of least rank first (rank 1: it needs the
    // alpha test, or comes after one that does), then the nearest by
    // `nearest(place)`, then the one made first. When `alphaTested`,
    // `needsAlphaTest(place)` is asked of each place not ranked 1 already.
    template <class Nearest, class NeedsAlphaTest>
    const std::vector<uint32_t>& Sort(bool alphaTested, Nearest nearest,
                                      NeedsAlphaTest needsAlphaTest);
    // After Sort: the place is of rank 1.
    bool AlphaTested(uint32_t place) const { return m_Rank[place] != 0; }

    // What the test of two kept draws reads, in one record each, with what
    // `Hides` reads of their footprints.
    struct PlacedDraw {
        PixelBox box;
        float hidesBeyond;
        float hiddenUpTo;
        const QuadOutline* outline;
        uint32_t place;
        double slackPixels;
        double slackDepth;
    };

private:
    size_t m_Count = 0;
    // In the order made, then sorted by the left of their boxes, with the
    // count of boxes left of each column.
    std::vector<PlacedDraw> m_Placed;
    std::vector<PlacedDraw> m_ByLeft;
    std::vector<uint32_t> m_AtLeft;
    int m_Lowest = INT_MAX;
    int m_Highest = INT_MIN;
    // Pairs of places (earlier, later) that keep their order, then per
    // place where its later ones start in `m_Later`, and how many earlier
    // ones each waits for.
    std::vector<std::pair<uint32_t, uint32_t>> m_Links;
    std::vector<uint32_t> m_FirstLater;
    std::vector<uint32_t> m_Later;
    std::vector<uint32_t> m_Waiting;
    std::vector<uint8_t> m_Rank;
    // The places by rank, then nearest first, and where each one is there;
    // the places ready to go, as positions there, least on top; the order.
    std::vector<uint64_t> m_ByKey;
    std::vector<uint32_t> m_Position;
    std::vector<uint32_t> m_Ready;
    std::vector<uint32_t> m_Sorted;
};

template <class Nearest, class NeedsAlphaTest>
const std::vector<uint32_t>& DrawOrder::Sort(bool alphaTested, Nearest nearest,
                                             NeedsAlphaTest needsAlphaTest) {
    const size_t n = m_Count;
    m_Rank.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        m_Rank[i] =
            m_Rank[i] != 0 || (alphaTested && needsAlphaTest(static_cast<uint32_t>(i))) ? 1 : 0;
        for (uint32_t k = m_FirstLater[i]; k < m_FirstLater[i + 1]; ++k) {
            m_Rank[m_Later[k]] = m_Rank[m_Later[k]] != 0 || m_Rank[i] != 0 ? 1 : 0;
        }
    }
    m_ByKey.clear();
    for (const uint8_t rank : {0, 1}) {
        const auto from = static_cast<std::ptrdiff_t>(m_ByKey.size());
        for (uint32_t i = 0; i < n; ++i) {
            if (m_Rank[i] == rank) {
                m_ByKey.push_back(DepthKey(nearest(i), i));
            }
        }
        std::sort(m_ByKey.begin() + from, m_ByKey.end());
    }
    m_Position.resize(n);
    m_Ready.clear();
    for (uint32_t k = 0; k < n; ++k) {
        const auto place = static_cast<uint32_t>(m_ByKey[k]);
        m_Position[place] = k;
        if (m_Waiting[place] == 0) {
            m_Ready.push_back(k);
        }
    }
    // Pushed in rising order: already a heap with the least on top.
    m_Sorted.clear();
    while (!m_Ready.empty()) {
        std::pop_heap(m_Ready.begin(), m_Ready.end(), std::greater<>());
        const auto place = static_cast<uint32_t>(m_ByKey[m_Ready.back()]);
        m_Ready.pop_back();
        m_Sorted.push_back(place);
        for (uint32_t k = m_FirstLater[place]; k < m_FirstLater[place + 1]; ++k) {
            if (--m_Waiting[m_Later[k]] == 0) {
                m_Ready.push_back(m_Position[m_Later[k]]);
                std::push_heap(m_Ready.begin(), m_Ready.end(), std::greater<>());
            }
        }
    }
    return m_Sorted;
}

} // namespace Brakko
