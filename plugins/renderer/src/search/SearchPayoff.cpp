#include "SearchPayoff.h"

#include <algorithm>

namespace Brakko {

void SearchPayoff::Searched(uint64_t pixels, uint64_t dropped) {
    if (pixels == 0) {
        return;
    }
    if (dropped * kTargetPerDropped >= pixels) {
        Reset();
        return;
    }
    m_LastRest = m_LastRest == 0 ? kFirstRest : std::min(2 * m_LastRest, kLongestRest);
    m_Rest = m_LastRest;
}

void SearchPayoff::Rested() { m_Rest = std::max(m_Rest - 1, 0); }

void SearchPayoff::Reset() {
    m_Rest = 0;
    m_LastRest = 0;
}

} // namespace Brakko
