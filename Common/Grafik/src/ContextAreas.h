#pragma once

// The clipping, format matching and reading rules every area copy of the
// raster context shares.

#include "grafik/ContextDescriptor.h"

#include <cstdint>
#include <memory>

namespace VQ::Graphic {

inline bool Usable(const ContextDescriptor& context) {
    return !context.NoData() && context.Data() != nullptr;
}

// A copy of `width` x `height` pixels from (x, y) of the source to (dx, dy)
// of the target.
struct Area {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t dx;
    int32_t dy;
};

// Cuts the area so that every pixel pair lies inside both clip rectangles;
// false when nothing is left or either context is not drawable. Mirrored,
// the area keeps the source pixels that the mirrored target still shows.
bool ClipArea(const ContextDescriptor& source, const ContextDescriptor& target, Area& area,
              bool mirrorX = false, bool mirrorY = false);

enum class Matching {
    Silent,
    // Reports only a failure.
    Full,
    // Reports the conversion and its outcome.
    Logged,
};

// Converts the source for good into the target's format when they differ.
bool MatchFormat(ContextDescriptor& source, const ContextDescriptor& target, Matching how);

// Where a copy reads: the source itself, or, when it writes into the source,
// a copy of the whole source with its clip rectangle taken first, so that
// every read sees the pixels as they were. Null when the copy cannot be made.
ContextDescriptor* Snapshot(ContextDescriptor& source, const ContextDescriptor& target,
                            std::unique_ptr<ContextDescriptor>& copy);

// Each byte of both colours added, held at 255.
uint32_t AddSaturated(uint32_t a, uint32_t b);

} // namespace VQ::Graphic
