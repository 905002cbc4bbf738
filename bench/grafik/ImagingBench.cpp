/*
 * Times pixel conversions and the loading of a texture file, each on 1024 x 1024 pixels. The
 * conversion rows share Convert, which prepares a noise image and a target before the clock
 * starts, so that a pass is the conversion alone. The loading row first writes its own file, then
 * reads it through the format manager on every pass.
 */
#include "grafik/ImageData.h"
#include "grafik/ImageFormatManager.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using VQ::Graphic::ImageData;

constexpr int32_t kSide = 1024;

std::unique_ptr<ImageData> Noise(uint32_t format) {
    auto image = std::make_unique<ImageData>();
    image->CreateData(kSide, kSide, format);
    uint32_t seed = 12345;
    for (int64_t i = 0; i < image->DataSize(); ++i) {
        // The fixed seed gives the same bytes on every run. The product wraps modulo 2^32, and
        // bits 16 to 23 are kept because the lowest bits of such a generator repeat quickly.
        seed = seed * 1103515245 + 12345;
        image->Data()[i] = static_cast<uint8_t>(seed >> 16);
    }
    return image;
}

// One conversion of a whole 1024 x 1024 image into a target made once.
void Convert(benchmark::State& state, uint32_t from, uint32_t to, bool useColorKey) {
    const auto source = Noise(from);
    ImageData target;
    target.CreateData(kSide, kSide, to);
    for (auto _ : state) {
        benchmark::DoNotOptimize(source->ConvertInto(&target, useColorKey, 0x00FF00FF));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void Rgb24ToXrgb32(benchmark::State& state) {
    Convert(state, ImageData::IF_R8G8B8, ImageData::IF_X8R8G8B8, false);
}
BENCHMARK(Rgb24ToXrgb32);

void KeyedXrgb32ToArgb32(benchmark::State& state) {
    Convert(state, ImageData::IF_X8R8G8B8, ImageData::IF_A8R8G8B8, true);
}
BENCHMARK(KeyedXrgb32ToArgb32);

void Rgb24To565(benchmark::State& state) {
    Convert(state, ImageData::IF_R8G8B8, ImageData::IF_R5G6B5, false);
}
BENCHMARK(Rgb24To565);

// A 1024 x 1024 32-bit run-length file of alternating run and raw packets,
// loaded through the manager as the renderer loads its textures.
void LoadRunLengthTarga(benchmark::State& state) {
    const quarnel::test::TempDir dir;
    const std::string path = dir.File("big.tga");
    std::string bytes =
        quarnel::test::HexBytes("00 00 0A 00 00 00 00 00 00 00 00 00 00 04 00 04 20 00");
    // The high bit of a packet's first byte marks a run, the low seven hold the pixel count less
    // one: FF repeats one pixel 128 times, 7F precedes 128 separate pixels.
    const std::string run = quarnel::test::HexBytes("FF 10 20 30 FF");
    std::string raw = quarnel::test::HexBytes("7F");
    for (int i = 0; i < 128; ++i) {
        raw += {static_cast<char>(i), static_cast<char>(i * 3), static_cast<char>(i * 5), '\xFF'};
    }
    // A pair of packets covers 128 + 128 pixels, so 1,048,576 / 256 = 4096 pairs fill the image
    // exactly.
    for (int packet = 0; packet < kSide * kSide / 256; ++packet) {
        bytes += run + raw;
    }
    quarnel::test::WriteFileBytes(path, bytes);
    VQ::Graphic::ImageFormatManager* manager = VQ::Graphic::ImageFormatManager::Instance();
    for (auto _ : state) {
        const std::unique_ptr<ImageData> image(manager->LoadImage(path.c_str()));
        // Without this check a failed load would be timed as a very fast one.
        if (image == nullptr) {
            state.SkipWithError("the file did not load");
            break;
        }
        benchmark::DoNotOptimize(image.get());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(LoadRunLengthTarga)->Unit(benchmark::kMillisecond);

} // namespace
