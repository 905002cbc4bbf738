#include "DrawOrder.h"

#include "Tolerances.h"

namespace Brakko {
namespace {

bool SameCorner(const ScreenCorner& a, const ScreenCorner& b) { return a.x == b.x && a.y == b.y; }

// Every corner of `b` lies beyond the line of one edge of `a`, surely or on
// one of its ends: GL gives a pixel centre on the line of an edge made by
// both to one of them alone. A corner well inside is held against neither
// end: most edges fail at such a corner.
bool SeparatedByEdge(const QuadOutline& a, const QuadOutline& b, double reach) {
    for (int e = 0; e < 4; ++e) {
        const OutlineEdge& edge = a.Edge(e);
        bool beyond = true;
        for (int k = 0; k < 4 && beyond; ++k) {
            const ScreenCorner& c = b.Corner(k);
            const double distance = edge.Distance(c.x, c.y);
            beyond = distance <= -reach ||
                     (distance <= kOffLine &&
                      (SameCorner(c, a.Corner(e)) || SameCorner(c, a.Corner((e + 1) % 4))));
        }
        if (beyond) {
            return true;
        }
    }
    return false;
}

// A corner of both quads, at one depth, lies within the rectangle: their
// planes meet there, so over it neither lies nearer than the other by any
// margin.
bool ShareCornerWithin(const QuadOutline& a, const QuadOutline& b, const PixelBox& within) {
    for (int i = 0; i < 4; ++i) {
        const ScreenCorner& c = a.Corner(i);
        for (int k = 0; k < 4; ++k) {
            const ScreenCorner& d = b.Corner(k);
            if (c.x == d.x && c.y == d.y && c.depth == d.depth && c.x >= within.left &&
                c.x <= within.right && c.y >= within.top && c.y <= within.bottom) {
                return true;
            }
        }
    }
    return false;
}

// Two opaque depth-writing draws of one batch, whose boxes meet, may give a
// pixel to whichever comes later: their depths at a pixel may be too close
// to tell apart. Quads that lie on either side of an edge of one of them,
// or whose planes lie apart over all the pixels both may have, never do.
bool MayTie(const DrawOrder::PlacedDraw& a, const DrawOrder::PlacedDraw& b) {
    if (a.hidesBeyond < b.hiddenUpTo || b.hidesBeyond < a.hiddenUpTo) {
        return false;
    }
    const QuadOutline* first = a.outline;
    const QuadOutline* second = b.outline;
    if (first == nullptr || second == nullptr) {
        return true;
    }
    // The edges of one and the corners of the other as far as GL may move
    // each.
    const double reach = std::max(kPaintedInside, a.slackPixels + b.slackPixels);
    if (SeparatedByEdge(*first, *second, reach) || SeparatedByEdge(*second, *first, reach)) {
        return false;
    }
    // Planes apart over the pixels both may have, the rarer case: most
    // quads that come this far meet at a corner, which settles it.
    const PixelBox both = a.box.Cut(b.box);
    if (ShareCornerWithin(*first, *second, both)) {
        return true;
    }
    const double left = both.left;
    const double top = both.top;
    const double right = both.right;
    const double bottom = both.bottom;
    // Each of the two may lie nearer or farther than its planes by its slack.
    const double margin = kDepthMargin + a.slackDepth + b.slackDepth;
    return !(first->HighestOver(left, top, right, bottom) + margin <
             second->LowestOver(left, top, right, bottom)) &&
           !(second->HighestOver(left, top, right, bottom) + margin <
             first->LowestOver(left, top, right, bottom));
}

} // namespace

void DrawOrder::Begin(size_t count) {
    m_Count = count;
    m_Placed.clear();
    m_Lowest = INT_MAX;
    m_Highest = INT_MIN;
}

// Links every two kept places that may meet, earlier to later, and counts
// for each place the earlier ones it waits for.
void DrawOrder::Link() {
    const size_t n = m_Count;
    const int lowest = m_Lowest;
    const int highest = m_Highest;
    // By left, then place, counted into place: the boxes lie within the
    // target, so there are no more lefts than its columns.
    // One more beyond them, left of no box's right, ends every sweep.
    m_ByLeft.resize(m_Placed.size() + 1);
    m_ByLeft.back().box.left = INT_MAX;
    m_AtLeft.assign(m_Placed.empty() ? 1 : static_cast<size_t>(highest - lowest) + 2, 0);
    for (const PlacedDraw& placed : m_Placed) {
        ++m_AtLeft[static_cast<size_t>(placed.box.left - lowest) + 1];
    }
    for (size_t i = 1; i < m_AtLeft.size(); ++i) {
        m_AtLeft[i] += m_AtLeft[i - 1];
    }
    for (const PlacedDraw& placed : m_Placed) {
        m_ByLeft[m_AtLeft[static_cast<size_t>(placed.box.left - lowest)]++] = placed;
    }
    m_Links.clear();
    // The box swept against is copied: the links written meanwhile might,
    // for all the compiler knows, change it, so it would be read again for
    // every box it is held against.
    const PlacedDraw* const end = m_ByLeft.data() + m_Placed.size();
    for (const PlacedDraw* a = m_ByLeft.data(); a != end; ++a) {
        const PixelBox box = a->box;
        for (const PlacedDraw* b = a + 1; b->box.left < box.right; ++b) {
            if (box.top < b->box.bottom && b->box.top < box.bottom && MayTie(*a, *b)) {
                m_Links.push_back({std::min(a->place, b->place), std::max(a->place, b->place)});
            }
        }
    }
    // Sorted by the earlier place by counting.
    m_FirstLater.assign(n + 1, 0);
    m_Waiting.assign(n, 0);
    for (const auto& [earlier, later] : m_Links) {
        ++m_FirstLater[earlier + 1];
        ++m_Waiting[later];
    }
    for (size_t i = 0; i < n; ++i) {
        m_FirstLater[i + 1] += m_FirstLater[i];
    }
    m_Later.resize(m_Links.size());
    m_Position.assign(m_FirstLater.begin(), m_FirstLater.end() - 1);
    for (const auto& [earlier, later] : m_Links) {
        m_Later[m_Position[earlier]++] = later;
    }
}

} // namespace Brakko
