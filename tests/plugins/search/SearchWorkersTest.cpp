// The search's steps shared out among threads: the pool runs every chunk
// once, on every thread it has, and the search with workers decides
// exactly what it decides alone, over random levels seen from random
// places.

#include "SearchFrame.h"
#include "search/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

namespace {

using SearchTest::Point;
using SearchTest::SearchFrame;

TEST(WorkerPool, RunsEveryChunkOnceAndEveryThreadTakesPart) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        SCOPED_TRACE(workers);
        Brakko::WorkerPool pool;
        pool.SetWorkers(workers);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::atomic<int>> runs(97);
            pool.ForEachChunk(runs.size(), [&](uint32_t chunk, unsigned helper) {
                EXPECT_LE(helper, workers);
                runs[chunk].fetch_add(1);
            });
            EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](auto& r) { return r == 1; }));
        }
        // Each chunk waits until every thread holds one: it returns only
        // if the workers run chunks beside the calling thread.
        std::atomic<unsigned> holding{0};
        std::vector<int> byHelper(workers + 1, 0);
        pool.ForEachChunk(workers + 1, [&](uint32_t, unsigned helper) {
            ++byHelper[helper];
            holding.fetch_add(1);
            while (holding.load() < workers + 1) {
            }
        });
        EXPECT_EQ(byHelper, std::vector<int>(workers + 1, 1));
    }
}

// A level of cells of random heights, as the game draws it: per cell its
// floor and its four walls one after the other, corners shared with its
// neighbours', seen from a random place above it; some frames end with
// blended quads.
class RandomLevel {
public:
    explicit RandomLevel(uint32_t seed) : m_Random(seed) {}

    SearchFrame Frame() {
        const int width = Pick(16, 240);
        const int height = Pick(16, 200);
        const int across = Pick(2, 14);
        const int deep = Pick(2, 14);
        std::vector<double> heights(static_cast<size_t>(across * deep));
        for (double& h : heights) {
            h = Pick(0, 3);
        }
        const auto at = [&](int x, int z) {
            return x < 0 || z < 0 || x >= across || z >= deep
                       ? 0.0
                       : heights[static_cast<size_t>(z * across + x)];
        };
        SearchFrame frame(width, height, Space(width, height, across, deep));
        for (int row = 0; row < deep; ++row) {
            for (int column = 0; column < across; ++column) {
                const double x = column;
                const double z = row;
                const double h = at(column, row);
                const double front = at(column, row - 1);
                const double back = at(column, row + 1);
                const double left = at(column - 1, row);
                const double right = at(column + 1, row);
                frame.Add({Point{x, h, z + 1}, Point{x + 1, h, z + 1}, Point{x, h, z},
                           Point{x + 1, h, z}});
                frame.Add({Point{x, h, z}, Point{x + 1, h, z}, Point{x, front, z},
                           Point{x + 1, front, z}});
                frame.Add({Point{x + 1, h, z + 1}, Point{x, h, z + 1}, Point{x + 1, back, z + 1},
                           Point{x, back, z + 1}});
                frame.Add(
                    {Point{x, h, z + 1}, Point{x, h, z}, Point{x, left, z + 1}, Point{x, left, z}});
                frame.Add({Point{x + 1, h, z}, Point{x + 1, h, z + 1}, Point{x + 1, right, z},
                           Point{x + 1, right, z + 1}});
            }
        }
        if (Pick(0, 3) == 0) {
            frame.NextBatch(true);
            for (int k = Pick(1, 6); k > 0; --k) {
                const double x = Uniform(0.0, across);
                const double z = Uniform(0.0, deep);
                const double y = Uniform(0.0, 4.0);
                frame.Add({Point{x, y + 0.5, z}, Point{x + 0.5, y + 0.5, z}, Point{x, y, z},
                           Point{x + 0.5, y, z}});
            }
        }
        return frame;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(m_Random);
    }
    Brakko::SceneSpace Space(int width, int height, int across, int deep) {
        const auto f = [](double v) { return static_cast<float>(v); };
        const vector3 eye(f(Uniform(-2.0, across + 2.0)), f(Uniform(0.5, 9.0)),
                          f(Uniform(-2.0, deep + 2.0)));
        const vector3 at(f(Uniform(0.0, across)), f(Uniform(0.0, 2.0)), f(Uniform(0.0, deep)));
        Brakko::SceneSpace space;
        space.modelView.setLookAt(eye, at, vector3(0.0f, 1.0f, 0.0f));
        space.projection.setPerspectiveFov(f(Uniform(40.0, 100.0)),
                                           static_cast<float>(width) / static_cast<float>(height),
                                           0.1f, 50.0f);
        space.viewport.width = static_cast<uint32_t>(width);
        space.viewport.height = static_cast<uint32_t>(height);
        return space;
    }

    std::mt19937 m_Random;
};

// Chunks of one candidate share out even the smallest frame; the search's
// own size shares out only the larger ones.
TEST(SearchWorkers, DecideExactlyWhatTheSearchDecidesAlone) {
    struct Sharing {
        unsigned workers;
        uint32_t candidates;
    };
    const Sharing sharings[] = {{3, 1}, {2, 3}, {3, 32}};
    RandomLevel level(70);
    uint64_t shared = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        SearchFrame frame = level.Frame();
        frame.UseWorkers(0, 1);
        const std::vector<int> alone = frame.Kept();
        const Brakko::PerPixelSearch::Work work = frame.Work();
        EXPECT_EQ(work.testedInChunks, 0u);
        const Sharing& sharing = sharings[round % std::size(sharings)];
        frame.UseWorkers(sharing.workers, sharing.candidates);
        EXPECT_EQ(frame.Kept(), alone);
        const Brakko::PerPixelSearch::Work& threaded = frame.Work();
        EXPECT_EQ(threaded.tilesWalked, work.tilesWalked);
        EXPECT_EQ(threaded.ownSlack, work.ownSlack);
        EXPECT_EQ(threaded.groupCornersWorkedOut, work.groupCornersWorkedOut);
        if (sharing.candidates == 1) {
            EXPECT_GT(threaded.testedInChunks, 0u);
        }
        shared += threaded.testedInChunks;
    }
    EXPECT_GT(shared, 0u);
}

} // namespace
