#include "foundation/DebugLog.h"

#include <benchmark/benchmark.h>

namespace {

// Switches plain lines off for one benchmark and restores the flags after.
class PlainLinesOff {
public:
    PlainLinesOff() : m_Saved(GetLogSettings().flags) { GetLogSettings().flags &= ~uint32_t{8}; }
    ~PlainLinesOff() { GetLogSettings().flags = m_Saved; }
    PlainLinesOff(const PlainLinesOff&) = delete;
    PlainLinesOff& operator=(const PlainLinesOff&) = delete;

private:
    uint32_t m_Saved;
};

// A switched-off line should cost the same whatever its format: the flag
// is tested before anything is formatted.
void SwitchedOffLongFormat(benchmark::State& state) {
    const PlainLinesOff off;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            LogToViewer("CLevel::Load %s: layer %d of %d, tile (%d, %d) = %08x, scale %.6f, %-24s|",
                        "levels/level-with-a-long-name.lvl", 3, 12, 117, 64, 0xC0FFEEu, 1.0 / 3.0,
                        "padded to a fixed width"));
    }
}
BENCHMARK(SwitchedOffLongFormat);

// An empty line: the least a caller can ask for.
void SwitchedOffEmptyFormat(benchmark::State& state) {
    const PlainLinesOff off;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LogToViewer("%s", ""));
    }
}
BENCHMARK(SwitchedOffEmptyFormat);

} // namespace
