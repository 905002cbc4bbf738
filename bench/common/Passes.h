#pragma once

// What rows of fixed passes share: whether the report asked for a smoke
// run, and a clearing of the caches before a timed pass.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace bench {

// bench/report --smoke: each row briefly, to prove it runs.
inline bool Smoke() { return std::getenv("QUARNEL_BENCH_SMOKE") != nullptr; }

// Writes a byte of every line of 64 MiB, twice the last-level cache a core
// of these machines reaches (sysconf gives the whole processor's), so that
// what runs next starts from memory; written lines leave less of what ran
// before behind than lines only read.
inline void EvictCaches() {
    static std::vector<char> junk(size_t{64} << 20);
    for (size_t at = 0; at < junk.size(); at += 64) {
        ++junk[at];
    }
    benchmark::DoNotOptimize(junk.data());
    benchmark::ClobberMemory();
}

} // namespace bench
