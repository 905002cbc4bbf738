#include "grafik/CFormatIGF.h"
#include "grafik/Image.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kSide = 1024;
constexpr size_t kPixelBytes = size_t{kSide} * kSide * 4;

// Runs of 1 to 300 pixels, every other run transparent, so rows hold short
// runs, runs of 127 and runs across the split.
VQ::Graphic::Image MixedRuns() {
    VQ::Graphic::Image image(kSide, kSide, 32, nullptr, 0x00FF00FF);
    uint32_t run = 1;
    uint32_t left = run;
    bool transparent = false;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            image.SetPixel(x, y, transparent ? 0x00FF00FF : 0x00336699 + x);
            if (--left == 0) {
                run = run * 37 % 300 + 1;
                left = run;
                transparent = !transparent;
            }
        }
    }
    return image;
}

// One 1024 x 1024 32-bit IGF file, read once so the page cache holds it.
const std::string& TileFile() {
    static const quarnel::test::TempDir dir;
    static const std::string path = [] {
        const std::string file = dir.File("tiles.igf");
        MixedRuns().Save(file.c_str(), false, nullptr);
        VQ::Graphic::CFormatIGF plugin;
        delete plugin.LoadImage(file.c_str());
        return file;
    }();
    return path;
}

// The whole road of the tile texture: open, header, one block of rows.
void LoadThroughThePlugin(benchmark::State& state) {
    VQ::Graphic::CFormatIGF plugin;
    const std::string& path = TileFile();
    for (auto _ : state) {
        const std::unique_ptr<VQ::Graphic::ImageData> image(plugin.LoadImage(path.c_str()));
        benchmark::DoNotOptimize(image.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixelBytes));
}
BENCHMARK(LoadThroughThePlugin)->Unit(benchmark::kMicrosecond);

// What loading is measured against: copying the pixel bytes once.
void MemcpyOfThePixels(benchmark::State& state) {
    const std::vector<uint8_t> source(kPixelBytes, 0x5A);
    std::vector<uint8_t> target(kPixelBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kPixelBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixelBytes));
}
BENCHMARK(MemcpyOfThePixels)->Unit(benchmark::kMicrosecond);

void CompressMixedRuns(benchmark::State& state) {
    VQ::Graphic::Image image = MixedRuns();
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.Compress(true));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide);
}
BENCHMARK(CompressMixedRuns)->Unit(benchmark::kMillisecond);

} // namespace
