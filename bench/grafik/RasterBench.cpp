/*
 * Times copies and fills of 1024 x 1024 pixel contexts, with a plain memcpy and memset beside them
 * as the bound to read them against. Contexts and buffers are made before the timed loops, except
 * in the converting copy, which needs a new source on each pass. That row counts pixels; the
 * others count bytes.
 */
#include "grafik/ContextDescriptor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using VQ::Graphic::ContextDescriptor;
using VQ::Graphic::ImageData;

constexpr int32_t kSide = 1024;

ContextDescriptor Noise(uint32_t format) {
    ContextDescriptor context;
    context.CreateData(kSide, kSide, format);
    uint32_t seed = 12345;
    for (int64_t i = 0; i < context.DataSize(); ++i) {
        seed = seed * 1103515245 + 12345;
        context.Data()[i] = static_cast<uint8_t>(seed >> 16);
    }
    return context;
}

// A whole 1024 x 1024 area between two contexts of one format.
void CopyArea(benchmark::State& state, uint32_t format) {
    ContextDescriptor source = Noise(format);
    ContextDescriptor target;
    target.CreateData(kSide, kSide, format);
    for (auto _ : state) {
        source.CopyArea(0, 0, kSide, kSide, 0, 0, &target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * source.DataSize());
}
// The second argument names the row, as in CopyArea/8, and the third picks the format. Memcpy uses
// the same four names, so the rows pair up by bits per pixel.
BENCHMARK_CAPTURE(CopyArea, 8, ImageData::IF_PALETTED_8);
BENCHMARK_CAPTURE(CopyArea, 16, ImageData::IF_R5G6B5);
BENCHMARK_CAPTURE(CopyArea, 24, ImageData::IF_R8G8B8);
BENCHMARK_CAPTURE(CopyArea, 32, ImageData::IF_X8R8G8B8);

// The bound for the copies above: one memcpy of the same bytes.
void Memcpy(benchmark::State& state, int32_t bytesPerPixel) {
    // The cast comes first so that the whole product is computed in size_t; with 3 bytes a pixel
    // it is 3,145,728.
    const std::vector<uint8_t> source(static_cast<size_t>(kSide) * kSide * bytesPerPixel, 7);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK_CAPTURE(Memcpy, 8, 1);
BENCHMARK_CAPTURE(Memcpy, 16, 2);
BENCHMARK_CAPTURE(Memcpy, 24, 3);
BENCHMARK_CAPTURE(Memcpy, 32, 4);

// A 24-bit image cut into a 16-bit tile: the source converts itself first.
void CopyAreaConverting(benchmark::State& state) {
    const ContextDescriptor original = Noise(ImageData::IF_R8G8B8);
    ContextDescriptor target;
    target.CreateData(kSide, kSide, ImageData::IF_R5G6B5);
    for (auto _ : state) {
        state.PauseTiming();
        // CopyArea leaves the source converted, so one reused on the next pass would already be
        // 16-bit and the row would time a plain copy. The new source is made with the clock
        // stopped, but its destruction at the end of the pass is timed.
        ContextDescriptor source(original);
        state.ResumeTiming();
        source.CopyArea(0, 0, kSide, kSide, 0, 0, &target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(CopyAreaConverting);

void FillRect(benchmark::State& state) {
    ContextDescriptor context = Noise(ImageData::IF_PALETTED_8);
    VQ::Graphic::Palette palette(2);
    // Entry 1 is the white that FillRect is asked for below, and 1 is also the byte Memset writes,
    // over the same 1,048,576 pixels.
    palette.SetColor(1, 255, 255, 255);
    context.SetPalette(palette);
    for (auto _ : state) {
        context.FillRect(0, 0, kSide, kSide, 0xFFFFFF);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * context.DataSize());
}
BENCHMARK(FillRect);

void Memset(benchmark::State& state) {
    std::vector<uint8_t> target(static_cast<size_t>(kSide) * kSide);
    for (auto _ : state) {
        std::memset(target.data(), 1, target.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(target.size()));
}
BENCHMARK(Memset);

} // namespace
