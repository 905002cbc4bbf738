/*
 * Combines regions by cutting them into horizontal strips at every top and bottom edge of both
 * inputs, so that nothing changes within a strip. For each strip, two BandCursors supply the spans
 * of each side, CombineSpans merges them by mode, and AddBand appends the result or extends the
 * band above. BandedUnion starts from loose rectangles, treats each as a region and joins them in
 * pairs. The inputs must already be banded and strips must be visited downwards, because the
 * cursors only move forward.
 */
#include "region_rects.h"

#include "platform/gdi.h"

#include <algorithm>
#include <utility>

namespace plat::detail {
namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// Walks a banded region from the top, giving the spans that cover each row.
class BandCursor {
public:
    explicit BandCursor(const RegionRects& rects) : m_Rects(rects) {}
    // `y` must not fall from one call to the next. A row in a gap between bands, or below the last
    // one, gives no spans.
    Spans At(LONG y) {
        // Bottoms are exclusive: a band from 0 to 10 is passed over once y is 10.
        while (m_Next < m_Rects.size() && m_Rects[m_Next].bottom <= y) {
            ++m_Next;
        }
        Spans spans;
        if (m_Next < m_Rects.size() && m_Rects[m_Next].top <= y) {
            const LONG top = m_Rects[m_Next].top;
            // A band is the run of rectangles with the same top. m_Next stays at its start, since
            // the next strip may lie in the same band.
            for (size_t i = m_Next; i < m_Rects.size() && m_Rects[i].top == top; ++i) {
                spans.emplace_back(m_Rects[i].left, m_Rects[i].right);
            }
        }
        return spans;
    }

private:
    // Held by reference, so the region must outlive the cursor.
    const RegionRects& m_Rects;
    size_t m_Next = 0;
};

// `at` belongs to the caller and only moves forward, so x must rise between calls. Right ends are
// exclusive: x = 5 is outside a span from 0 to 5.
bool Covered(const Spans& spans, size_t& at, LONG x) {
    while (at < spans.size() && spans[at].second <= x) {
        ++at;
    }
    return at < spans.size() && spans[at].first <= x;
}

bool Keep(int mode, bool inA, bool inB) {
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    // RGN_OR lands here, as does any mode not listed above.
    default:
        return inA || inB;
    }
}

// For a = 0-10 and b = 5-15 the edges are 0, 5, 10, 15. RGN_XOR keeps 0-5 and 10-15, while RGN_OR
// keeps all three pieces and joins them into 0-15.
Spans CombineSpans(const Spans& a, const Spans& b, int mode) {
    std::vector<LONG> edges;
    for (const Spans* spans : {&a, &b}) {
        for (const auto& [left, right] : *spans) {
            edges.push_back(left);
            edges.push_back(right);
        }
    }
    std::sort(edges.begin(), edges.end());
    // Repeated edges would make pieces of zero width.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Spans out;
    size_t atA = 0;
    size_t atB = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const bool inA = Covered(a, atA, edges[i]);
        const bool inB = Covered(b, atB, edges[i]);
        if (!Keep(mode, inA, inB)) {
            continue;
        }
        if (!out.empty() && out.back().second == edges[i]) {
            out.back().second = edges[i + 1];
        } else {
            out.emplace_back(edges[i], edges[i + 1]);
        }
    }
    return out;
}

// Appends a band, joining it to the last one when that touches it and has
// the same spans.
void AddBand(RegionRects& out, size_t& lastBand, LONG top, LONG bottom, const Spans& spans) {
    if (spans.empty()) {
        return;
    }
    // `lastBand` is the index of the last band's first rectangle. The size test also comes first
    // so that an empty `out` is never indexed.
    const bool joins = lastBand < out.size() && out[lastBand].bottom == top &&
                       out.size() - lastBand == spans.size() &&
                       std::equal(spans.begin(), spans.end(), out.begin() + lastBand,
                                  [](const auto& span, const RECT& r) {
                                      return span.first == r.left && span.second == r.right;
                                  });
    if (joins) {
        for (size_t i = lastBand; i < out.size(); ++i) {
            out[i].bottom = bottom;
        }
        return;
    }
    lastBand = out.size();
    for (const auto& [left, right] : spans) {
        out.push_back({left, top, right, bottom});
    }
}

std::vector<LONG> RowEdges(const RegionRects& a, const RegionRects& b) {
    std::vector<LONG> edges;
    for (const RegionRects* rects : {&a, &b}) {
        for (const RECT& r : *rects) {
            edges.push_back(r.top);
            edges.push_back(r.bottom);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

} // namespace

RegionRects CombineBanded(const RegionRects& a, const RegionRects& b, int mode) {
    const std::vector<LONG> edges = RowEdges(a, b);
    BandCursor cursorA(a);
    BandCursor cursorB(b);
    RegionRects out;
    size_t lastBand = 0;
    // Written as i + 1 < size because size() - 1 would wrap around when both regions are empty.
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        AddBand(out, lastBand, edges[i], edges[i + 1],
                CombineSpans(cursorA.At(edges[i]), cursorB.At(edges[i]), mode));
    }
    return out;
}

RegionRects BandedUnion(const std::vector<RECT>& rects) {
    // Pairwise unions, level by level, keep the work near n log n.
    std::vector<RegionRects> parts;
    for (const RECT& r : rects) {
        // An empty or inverted rectangle would break the order that the band walk depends on; a
        // single proper one is already a valid region.
        if (r.left < r.right && r.top < r.bottom) {
            parts.push_back({r});
        }
    }
    while (parts.size() > 1) {
        std::vector<RegionRects> joined;
        for (size_t i = 0; i + 1 < parts.size(); i += 2) {
            joined.push_back(CombineBanded(parts[i], parts[i + 1], RGN_OR));
        }
        // An odd part out moves up a level unchanged, so five parts become three, then two, then
        // one.
        if (parts.size() % 2 != 0) {
            joined.push_back(std::move(parts.back()));
        }
        parts = std::move(joined);
    }
    return parts.empty() ? RegionRects{} : std::move(parts.front());
}

} // namespace plat::detail
