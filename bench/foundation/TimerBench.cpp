#include "foundation/Timer.h"

#include <benchmark/benchmark.h>

namespace {

// The main loop asks for the elapsed time once per frame: one counter
// reading and a division.
void ElapsedTime(benchmark::State& state) {
    VQ::QueryTimer(VQ::TimerCommand::ElapsedTime); // the set-up sleeps once
    for (auto _ : state) {
        benchmark::DoNotOptimize(VQ::QueryTimer(VQ::TimerCommand::ElapsedTime));
    }
}
BENCHMARK(ElapsedTime);

} // namespace
