#include "foundation/AppPath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kRowPixels = 640;

// One horizontal line across the 640-pixel screen, as the line primitives
// draw it. The row starts one byte in, as rows of 24-bit images may.
template <class Value>
void FillRow(benchmark::State& state, void (*fill)(void*, uint32_t, Value), uint32_t pixelBytes,
             Value value) {
    const uint32_t bytes = kRowPixels * pixelBytes;
    std::vector<unsigned char> row(bytes + 1);
    for (auto _ : state) {
        fill(row.data() + 1, bytes, value);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

BENCHMARK_CAPTURE(FillRow, Fill24, VQ::Fill24, 3, uint32_t{0x112233});
BENCHMARK_CAPTURE(FillRow, Fill16, VQ::Fill16, 2, uint16_t{0x7C1F});

} // namespace
