// When the search pays: frames where it leaves out much are all searched;
// after one where it leaves out little, the next go to GL as made for a
// rest that doubles up to its longest, and one frame that leaves out much
// again has every frame searched.

#include "search/SearchPayoff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Brakko::SearchPayoff;

constexpr uint64_t kPixels = 640 * 480;

// The frames of a run that are searched, given how many pixels of kPixels
// the draws a search of frame `frame` leaves out cover.
std::vector<int> SearchedFrames(int frames, const std::function<uint64_t(int frame)>& dropped) {
    SearchPayoff payoff;
    std::vector<int> searched;
    for (int frame = 0; frame < frames; ++frame) {
        if (payoff.SearchNext()) {
            searched.push_back(frame);
            payoff.Searched(kPixels, dropped(frame));
        } else {
            payoff.Rested();
        }
    }
    return searched;
}

// A run from the frames searched: each gap one more than the rest before it.
std::vector<int> AfterRests(const std::vector<int>& rests) {
    std::vector<int> frames{0};
    for (const int rest : rests) {
        frames.push_back(frames.back() + rest + 1);
    }
    return frames;
}

TEST(SearchPayoff, RestsWhileLittleIsLeftOut) {
    const uint64_t enough = kPixels / SearchPayoff::kTargetPerDropped;
    const uint64_t little = enough - 1;
    const int longest = SearchPayoff::kLongestRest;
    struct Case {
        const char* name;
        int frames;
        std::function<uint64_t(int)> dropped;
        std::vector<int> searched;
    };
    const Case cases[] = {
        {"enough left out in every frame", 6, [=](int) { return enough; }, {0, 1, 2, 3, 4, 5}},
        {"nothing left out", 4 + 8 + 16 + 32 + 2 * longest + 7, [](int) { return uint64_t{0}; },
         AfterRests({4, 8, 16, 32, longest, longest})},
        {"little, then enough from frame 10 on",
         30,
         [=](int frame) { return frame < 10 ? little : enough; },
         {0, 5, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"enough once between little ones",
         25,
         [=](int frame) { return frame == 5 ? enough : little; },
         {0, 5, 6, 11, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchedFrames(c.frames, c.dropped), c.searched);
    }
}

TEST(SearchPayoff, AFrameWithoutDrawsChangesNothing) {
    SearchPayoff payoff;
    payoff.Searched(0, 0);
    EXPECT_TRUE(payoff.SearchNext());
    payoff.Searched(kPixels, 0);
    EXPECT_FALSE(payoff.SearchNext());
    payoff.Reset();
    EXPECT_TRUE(payoff.SearchNext());
}

} // namespace
