// Every pixel-format conversion pair through ConvertInto, 1024 x 1024 into a
// target made beforehand; the baseline is RasterBench's memcpy of the
// target's byte size (Memcpy/<target bits>) in the same run. Rows named
// "Keyed" run with colour-key mode on: the pairs whose rule looks at the
// mode, and the same-format pairs that convert only in that mode.

#include "grafik/ImageData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using VQ::Graphic::ImageData;

constexpr int32_t kSide = 1024;
constexpr uint32_t kKey = 0x00FF00FF;

struct Pair {
    uint32_t from;
    uint32_t to;
    bool keyed;
};

// The conversion table's pairs, then the key-mode rows.
constexpr Pair kPairs[] = {
    {1, 2, false},  {1, 3, false},  {1, 4, false},  {1, 5, false},  {1, 6, false},  {1, 7, false},
    {2, 2, true},   {2, 3, false},  {2, 4, false},  {3, 2, false},  {3, 3, true},   {3, 4, false},
    {3, 5, false},  {3, 6, false},  {3, 7, false},  {3, 9, false},  {4, 2, false},  {4, 3, false},
    {5, 2, false},  {5, 3, false},  {5, 4, false},  {5, 6, false},  {5, 7, false},  {6, 2, false},
    {6, 3, false},  {6, 4, false},  {6, 5, false},  {6, 7, false},  {6, 8, false},  {6, 9, false},
    {7, 2, false},  {7, 3, false},  {7, 4, false},  {7, 5, false},  {7, 7, true},   {7, 8, false},
    {7, 9, false},  {8, 3, false},  {8, 4, false},  {8, 7, false},  {8, 8, true},   {11, 1, false},
    {11, 3, false}, {11, 4, false}, {11, 5, false}, {11, 6, false}, {12, 1, false}, {12, 3, false},
    {12, 4, false}, {12, 5, false}, {12, 6, false}, {1, 2, true},   {3, 2, true},   {3, 6, true},
    {3, 7, true},   {4, 2, true},   {5, 7, true},   {6, 2, true},   {6, 7, true},   {6, 8, true},
    {6, 9, true},   {7, 2, true},   {7, 8, true},
};

uint32_t Next(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// The key as the source format stores it, `bytes` long (0 for the indexed
// and alpha formats, which mark their key pixels themselves).
uint32_t KeyValue(uint32_t format) {
    switch (format) {
    case ImageData::IF_A1R5G5B5:
    case ImageData::IF_X1R5G5B5:
        return 0x7C1F;
    case ImageData::IF_R5G6B5:
        return 0xF81F;
    default:
        return kKey;
    }
}

// A palette whose last entry is the key colour, the others not.
void KeyPalette(ImageData& image, uint32_t entries) {
    VQ::Graphic::Palette palette(entries);
    for (uint32_t i = 0; i + 1 < entries; ++i) {
        palette.SetColor(i, static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5 + 1),
                         static_cast<uint8_t>(i * 7));
    }
    palette.SetColor(entries - 1, 0xFF, 0x00, 0xFF);
    image.SetPalette(palette);
}

// Fixed-seed noise with one pixel in eight equal to the key.
std::unique_ptr<ImageData> Source(uint32_t format) {
    auto image = std::make_unique<ImageData>();
    image->CreateData(kSide, kSide, format);
    uint32_t seed = 4711;
    uint8_t* bytes = image->Data();
    const int64_t size = image->DataSize();
    if (format == ImageData::IF_PALETTED_1) {
        // Eight pixels a byte: exactly one of them the key's index 1.
        KeyPalette(*image, 2);
        for (int64_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<uint8_t>(0x80u >> Next(seed) % 8);
        }
        return image;
    }
    if (format == ImageData::IF_PALETTED_4) {
        KeyPalette(*image, 16);
        for (int64_t i = 0; i < size; ++i) {
            const uint32_t high = i % 4 == 0 ? 15 : Next(seed) % 15;
            bytes[i] = static_cast<uint8_t>(high << 4 | Next(seed) % 15);
        }
        return image;
    }
    if (format == ImageData::IF_PALETTED_8) {
        KeyPalette(*image, 256);
    }
    for (int64_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(Next(seed));
    }
    const int32_t bytesPerPixel = image->BytesPerPixel();
    const uint32_t key = format == ImageData::IF_PALETTED_8 ? 255 : KeyValue(format);
    for (int64_t pixel = 0; pixel < size / bytesPerPixel; pixel += 8) {
        for (int32_t b = 0; b < bytesPerPixel && b < 3; ++b) {
            bytes[pixel * bytesPerPixel + b] = static_cast<uint8_t>(key >> (8 * b));
        }
    }
    return image;
}

void Convert(benchmark::State& state, Pair pair) {
    const auto source = Source(pair.from);
    ImageData target;
    if (!target.CreateData(kSide, kSide, pair.to) ||
        !source->ConvertInto(&target, pair.keyed, kKey)) {
        std::fprintf(stderr, "bench: conversion %u->%u: no conversion\n", pair.from, pair.to);
        std::exit(1);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(source->ConvertInto(&target, pair.keyed, kKey));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * target.DataSize());
    state.counters["target_bits"] = target.BytesPerPixel() * 8;
}

const int kRegistered = [] {
    for (const Pair& pair : kPairs) {
        const std::string name = std::string(pair.keyed ? "ConvertKeyed/" : "Convert/") +
                                 std::to_string(pair.from) + "->" + std::to_string(pair.to);
        benchmark::RegisterBenchmark(name.c_str(), Convert, pair);
    }
    return 0;
}();

} // namespace
