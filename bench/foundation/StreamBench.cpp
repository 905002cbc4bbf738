#include "foundation/ByteBuffer.h"
#include "foundation/FileStream.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kFileBytes = 1024 * 1024;
constexpr int kAppends = 100000;

// One 1 MiB file for the reading benchmarks.
const std::string& MegabyteFile() {
    static const quarnel::test::TempDir dir;
    static const std::string path = [] {
        const std::string file = dir.File("mega.bin");
        quarnel::test::WriteFileBytes(file, std::string(kFileBytes, '\x5A'));
        return file;
    }();
    return path;
}

// The typed reads of the file formats: every 2 bytes one virtual call,
// served from the read-ahead block.
void ReadU16ThroughTheReadAhead(benchmark::State& state) {
    for (auto _ : state) {
        VQ::IO::FileStream stream(MegabyteFile().c_str(), 1);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < kFileBytes / 2; ++i) {
            sum += stream.ReadU16();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(ReadU16ThroughTheReadAhead);

void OneReadBlock(benchmark::State& state) {
    std::vector<uint8_t> bytes(kFileBytes);
    for (auto _ : state) {
        VQ::IO::FileStream stream(MegabyteFile().c_str(), 1);
        benchmark::DoNotOptimize(stream.ReadBlock(bytes.data(), kFileBytes));
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(OneReadBlock);

// Appends grow the block to exactly the new size, so each one copies
// everything before it; writers that know the size reserve first.
void AppendU8WithoutReserve(benchmark::State& state) {
    for (auto _ : state) {
        VQ::ByteBuffer buffer;
        for (int i = 0; i < kAppends; ++i) {
            buffer.AppendU8(static_cast<uint8_t>(i));
        }
        benchmark::DoNotOptimize(buffer.Data());
    }
}
BENCHMARK(AppendU8WithoutReserve)->Unit(benchmark::kMillisecond);

void AppendU8AfterReserve(benchmark::State& state) {
    for (auto _ : state) {
        VQ::ByteBuffer buffer;
        buffer.Reserve(kAppends);
        for (int i = 0; i < kAppends; ++i) {
            buffer.AppendU8(static_cast<uint8_t>(i));
        }
        benchmark::DoNotOptimize(buffer.Data());
    }
}
BENCHMARK(AppendU8AfterReserve)->Unit(benchmark::kMillisecond);

} // namespace
