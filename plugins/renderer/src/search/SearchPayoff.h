#pragma once

// Whether the search for hidden draws pays its way. A level seen from
// where little lies behind anything (floors with a few boxes on them) lets
// the search leave out only a few small draws, and the time it takes costs
// the frame more than GL saves on them. A frame searched tells how the next
// ones will go, for the camera moves little from one frame to the next:
// after one that leaves out little, the next frames go to GL as made, for
// a rest that doubles with every frame searched after it that leaves out
// little again, and ends with the first that leaves out more.

#include <cstdint>

namespace Brakko {

class SearchPayoff {
public:
    // A search whose draws left out cover less than the target's pixels
    // over this many does not pay: GL draws those few pixels about as fast
    // as the search finds them. Where it pays it spares GL the target's
    // pixels several times over (a full level, three to twelve times).
    static constexpr uint64_t kTargetPerDropped = 2;
    // The first rest, and the longest: a frame in this many is searched to
    // see whether the view has changed.
    static constexpr int kFirstRest = 4;
    static constexpr int kLongestRest = 64;

    // Whether the next frame with depth-tested 3D draws is searched.
    bool SearchNext() const { return m_Rest == 0; }
    // A frame searched: on a target of `pixels`, the boxes of the draws
    // left out cover `dropped` of them (counted once for each draw).
    void Searched(uint64_t pixels, uint64_t dropped);
    // A frame with depth-tested 3D draws went to GL as made.
    void Rested();
    // Every frame is searched again until one leaves out little.
    void Reset();

private:
    int m_Rest = 0;
    int m_LastRest = 0;
};

} // namespace Brakko
