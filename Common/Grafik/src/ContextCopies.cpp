/*
 * Copies rectangles of pixels between raster contexts or within one: plain, keyed, blended by
 * alpha, added, tinted or mirrored. A null target means the context itself. Where an operation
 * needs equal formats, the source is converted first and stays converted; then the area is clipped
 * to both clip rectangles, and ReadFrom puts a copy in place of the source if the two areas
 * overlap in one context. After that, either a row routine chosen by depth moves whole rows, or
 * pixels pass one by one through GetPixel and PutPixel. The clipping, matching and snapshot
 * helpers also serve the blending methods.
 */
#include "ContextAreas.h"
#include "ContextRoutines.h"
#include "foundation/DebugLog.h"
#include "grafik/ContextDescriptor.h"
#include "grafik/PackedColor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace VQ::Graphic {

namespace {

// A tint with all four bytes at 255 stands for no tint. CopyAreaTinted turns it into a plain copy,
// and CopyAreaAddKeyed passes it on to share the tinted code.
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// Cuts one axis of a copy so that every pixel pair lies inside both clip
// ranges. Reversed, target position to + k takes source from + count - 1 - k.
bool ClipAxis(int32_t& from, int32_t& to, int32_t& count, bool reversed, int32_t fromLow,
              int32_t fromHigh, int32_t toLow, int32_t toHigh) {
    // Finds the offsets k, from low to high, that survive both ranges, whose limits are inclusive.
    // With from 0, to -3, count 10 and both ranges 0 to 99, k runs from 3 to 9: unreversed this
    // leaves from 3, to 0, count 7; reversed it leaves from 0, to 0, count 7, since the target's
    // first visible pixel takes source 6. A count of 0 or less makes high negative and so returns
    // false. The 64-bit sums keep extreme positions from overflowing.
    const int64_t last = int64_t{from} + count - 1;
    int64_t low = std::max<int64_t>(0, int64_t{toLow} - to);
    int64_t high = std::min<int64_t>(int64_t{count} - 1, int64_t{toHigh} - to);
    low = std::max(low, reversed ? last - fromHigh : int64_t{fromLow} - from);
    high = std::min(high, reversed ? last - fromLow : int64_t{fromHigh} - from);
    if (low > high) {
        return false;
    }
    // Inside both clip ranges, so every value fits again.
    from = static_cast<int32_t>(reversed ? last - high : from + low);
    to = static_cast<int32_t>(to + low);
    count = static_cast<int32_t>(high - low + 1);
    return true;
}

bool Overlaps(const Area& area) {
    // Both rectangles have the same size, so they overlap when their distance on each axis is
    // below that size: at width 10, a shift of 9 overlaps and one of 10 does not.
    return std::abs(int64_t{area.x} - area.dx) < area.width &&
           std::abs(int64_t{area.y} - area.dy) < area.height;
}

// Where a clipped copy reads: the source itself, or, when it writes onto an
// overlapping area of the same context, a copy of the area taken first (the
// area then starts at (0, 0) of that copy). Null when the copy cannot be made.
const ContextDescriptor* ReadFrom(const ContextDescriptor& source, const ContextDescriptor& target,
                                  Area& area, std::unique_ptr<ContextDescriptor>& copy) {
    // Without the copy, an overlapping move could read pixels it had already overwritten. Callers
    // must clip first, because the rows are copied without further checks.
    if (&source != &target || !Overlaps(area)) {
        return &source;
    }
    const auto copyRow = RoutinesOfDepth(source.Depth()).CopyRow;
    copy = std::make_unique<ContextDescriptor>();
    // Depths without a row routine cannot be copied this way, so the whole operation is given up.
    if (copyRow == nullptr || !copy->CreateData(area.width, area.height, source.ImageFormat())) {
        return nullptr;
    }
    // The copy needs the source's palette so that GetPixel finds the same colours in it.
    copy->SetPalette(*source.GetPalette());
    for (int32_t row = 0; row < area.height; ++row) {
        copyRow(source, area.x, area.y + row, area.width, 0, row, *copy);
    }
    // The caller's area is changed to match the copy, so it has to be used with the returned
    // context and not with the source.
    area.x = 0;
    area.y = 0;
    return copy.get();
}

// Calls visit (reader, source x, source y, target x, target y) for every
// pixel of the clipped area.
template <typename Visit>
void ForEachPixel(const ContextDescriptor& source, ContextDescriptor& target, Area area,
                  Visit visit) {
    if (!ClipArea(source, target, area)) {
        return;
    }
    std::unique_ptr<ContextDescriptor> copy;
    // The unique_ptr owns a possible copy and must live until the loop ends, because from may
    // point into it.
    const ContextDescriptor* from = ReadFrom(source, target, area, copy);
    if (from == nullptr) {
        return;
    }
    for (int32_t i = 0; i < area.height; ++i) {
        for (int32_t j = 0; j < area.width; ++j) {
            visit(*from, area.x + j, area.y + i, area.dx + j, area.dy + i);
        }
    }
}

// Calls copy (reader, clipped area) once.
template <typename Copy>
void WithClippedArea(const ContextDescriptor& source, ContextDescriptor& target, Area area,
                     bool mirrorX, bool mirrorY, Copy copyArea) {
    if (!ClipArea(source, target, area, mirrorX, mirrorY)) {
        return;
    }
    std::unique_ptr<ContextDescriptor> copy;
    if (const ContextDescriptor* from = ReadFrom(source, target, area, copy)) {
        copyArea(*from, area);
    }
}

void CopyRows(const ContextDescriptor& source, ContextDescriptor& target, const Area& area) {
    WithClippedArea(source, target, area, false, false,
                    [&](const ContextDescriptor& from, const Area& a) {
                        const auto copyRow = RoutinesOfDepth(from.Depth()).CopyRow;
                        if (copyRow == nullptr) {
                            return;
                        }
                        // Whole rows without padding follow each other: one copy.
                        const int64_t rowBytes = int64_t{a.width} * from.BytesPerPixel();
                        // Holds when the area spans complete rows of both contexts, for example
                        // 640 pixels of 4 bytes with 2560 bytes per line on each side. A rowBytes
                        // of 0 falls through to the row routine. ReadFrom has ruled out overlap,
                        // which memcpy does not allow.
                        if (rowBytes != 0 && rowBytes == from.BytesPerLine() &&
                            rowBytes == target.BytesPerLine()) {
                            std::memcpy(target.RowData(a.dy), from.RowData(a.y),
                                        static_cast<size_t>(rowBytes * a.height));
                            return;
                        }
                        for (int32_t i = 0; i < a.height; ++i) {
                            copyRow(from, a.x, a.y + i, a.width, a.dx, a.dy + i, target);
                        }
                    });
}

// The key must already be in the source's native format, since it is handed on to be compared with
// stored pixels.
void CopyRowsKeyed(const ContextDescriptor& source, ContextDescriptor& target, const Area& area,
                   uint32_t nativeKey) {
    WithClippedArea(source, target, area, false, false,
                    [&](const ContextDescriptor& from, const Area& a) {
                        const auto copyRow = RoutinesOfDepth(from.Depth()).CopyRowKeyed;
                        if (copyRow == nullptr) {
                            return;
                        }
                        for (int32_t i = 0; i < a.height; ++i) {
                            copyRow(from, a.x, a.y + i, a.width, a.dx, a.dy + i, nativeKey, target);
                        }
                    });
}

// The line copies use this instead of MatchFormat: they refuse differing depths with a log entry
// and leave the source unconverted.
bool DepthsMatch(const ContextDescriptor& source, const ContextDescriptor& target,
                 const char* operation) {
    if (source.Depth() == target.Depth()) {
        return true;
    }
    LogToViewer("ContextDescriptor::%s depths differ (%d != %d)", operation,
                static_cast<int>(source.Depth()), static_cast<int>(target.Depth()));
    return false;
}

// Mirrored copies: across the columns pixel by pixel, across the rows as
// spans of whole pixels (so neither below 8 bits).
void Mirror(ContextDescriptor& source, ContextDescriptor& target, const Area& area,
            bool acrossColumns) {
    if (!MatchFormat(source, target, Matching::Silent)) {
        return;
    }
    // The mirror flags must reach the clipping, because cutting the left of the target removes
    // pixels from the right of the source.
    WithClippedArea(source, target, area, acrossColumns, !acrossColumns,
                    [&](const ContextDescriptor& from, const Area& a) {
                        const int64_t spanBytes = int64_t{a.width} * from.BytesPerPixel();
                        for (int32_t i = 0; i < a.height; ++i) {
                            if (!acrossColumns) {
                                // The last source row goes to the first target row, and so on
                                // upwards. Pixels within a row keep their order, so each row is
                                // one memcpy.
                                std::memcpy(target.PixelData(a.dx, a.dy + i),
                                            from.PixelData(a.x, a.y + a.height - 1 - i),
                                            static_cast<size_t>(spanBytes));
                                continue;
                            }
                            for (int32_t k = 0; k < a.width; ++k) {
                                // At width 4, target column 0 takes source column 3. An area
                                // mirrored onto itself works because ReadFrom has put a copy
                                // behind from.
                                source.CopyPixelAt(target.PixelData(a.dx + k, a.dy + i),
                                                   from.PixelData(a.x + a.width - 1 - k, a.y + i));
                            }
                        }
                    });
}

} // namespace

// The tests stop at the first failure. If the rows fail after the columns were cut, the area is
// left half changed, so it must not be used when the result is false.
bool ClipArea(const ContextDescriptor& source, const ContextDescriptor& target, Area& area,
              bool mirrorX, bool mirrorY) {
    return Usable(source) && Usable(target) &&
           ClipAxis(area.x, area.dx, area.width, mirrorX, source.ClipLeft(), source.ClipRight(),
                    target.ClipLeft(), target.ClipRight()) &&
           ClipAxis(area.y, area.dy, area.height, mirrorY, source.ClipTop(), source.ClipBottom(),
                    target.ClipTop(), target.ClipBottom());
}

// Compares formats alone: two paletted contexts with different palettes count as matching, and
// their indices are copied as they are.
bool MatchFormat(ContextDescriptor& source, const ContextDescriptor& target, Matching how) {
    const uint32_t from = source.ImageFormat();
    const uint32_t to = target.ImageFormat();
    if (from == to) {
        return true;
    }
    if (how == Matching::Logged) {
        LogToViewer("ContextDescriptor::CopyArea  Format not matching  (%d != %d)",
                    static_cast<int>(from), static_cast<int>(to));
    }
    // On success the source keeps the new format, so later copies to the same kind of target skip
    // this step.
    if (!source.ConvertSelfTo(to, 0, false, 0, 0, 0, 0, 0)) {
        if (how != Matching::Silent) {
            LogToViewer("CopyArea: ConvertSelfTo failed");
        }
        if (how == Matching::Full) {
            LogToViewer("Format not matching  (%d != %d)", static_cast<int>(from),
                        static_cast<int>(to));
        }
        return false;
    }
    if (how == Matching::Logged) {
        LogToViewer("CopyArea - %x (%d,%d) Converted To %d!",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(&source)), source.Width(),
                    source.Height(), static_cast<int>(source.Depth()));
    }
    return true;
}

// Differs from ReadFrom in copying the whole context, even where the areas do not overlap. Source
// coordinates therefore stay valid, which masked copies need to find the right mask byte.
ContextDescriptor* Snapshot(ContextDescriptor& source, const ContextDescriptor& target,
                            std::unique_ptr<ContextDescriptor>& copy) {
    if (&source != &target) {
        return &source;
    }
    copy = std::make_unique<ContextDescriptor>(source);
    if (!Usable(*copy)) {
        return nullptr;
    }
    copy->SetClipRect(source.ClipLeft(), source.ClipTop(), source.ClipRight(), source.ClipBottom());
    return copy.get();
}

// Adding byte by byte keeps a sum from carrying into the next channel: 200 + 100 gives 255 in its
// own byte and leaves the neighbour alone. The top byte is added in the same way.
uint32_t AddSaturated(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        result |= std::min<uint32_t>((a >> shift & 0xFF) + (b >> shift & 0xFF), 255) << shift;
    }
    return result;
}

// A line is an area of height 1, so it shares the clipping and overlap handling of the area
// copies.
void ContextDescriptor::CopyLine(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                                 ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    if (DepthsMatch(*this, to, "CopyLine")) {
        CopyRows(*this, to, Area{x, y, count, 1, dx, dy});
    }
}

// Takes the key in native form, whereas CopyAreaKeyed takes a colour and converts it.
void ContextDescriptor::CopyLineKeyed(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                                      uint32_t nativeKey, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    if (DepthsMatch(*this, to, "CopyLineKeyed")) {
        CopyRowsKeyed(*this, to, Area{x, y, count, 1, dx, dy}, nativeKey);
    }
}

void ContextDescriptor::CopyArea(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                 int32_t dx, int32_t dy, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    if (MatchFormat(*this, to, Matching::Full)) {
        CopyRows(*this, to, Area{x, y, areaWidth, areaHeight, dx, dy});
    }
}

void ContextDescriptor::CopyAreaWithAlpha(int32_t x, int32_t y, int32_t areaWidth,
                                          int32_t areaHeight, int32_t dx, int32_t dy,
                                          ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    // Conversion is done only when the pixel sizes differ. Equal sizes with different formats are
    // left alone, so the source's alpha is still there for the blend below.
    if (BitsPerPixelOfFormat(format) != BitsPerPixelOfFormat(to.format) &&
        !MatchFormat(*this, to, Matching::Logged)) {
        return;
    }
    const Area area{x, y, areaWidth, areaHeight, dx, dy};
    // Blending is left for a source with alpha whose format differs from the target's at the same
    // pixel size. The others, including a source just converted to the target's format, are copied
    // row by row.
    if (!FormatHasAlpha(format) || format == to.format) {
        CopyRows(*this, to, area);
        return;
    }
    // Only a 32-bit pixel carries its alpha into the top byte of GetPixel.
    ForEachPixel(
        *this, to, area,
        [&](const ContextDescriptor& from, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
            // The source's own alpha is the weight, so a pixel with top byte 0 is passed on with
            // weight 0 and one with 255 at full weight.
            const uint32_t s = from.GetPixel(sx, sy);
            to.BlendPixel(tx, ty, s, static_cast<int32_t>(s >> 24));
        });
}

void ContextDescriptor::CopyAreaKeyed(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                      int32_t dx, int32_t dy, uint32_t key,
                                      ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    // The key is converted after the match, so it is in the format the source pixels have by then.
    if (MatchFormat(*this, to, Matching::Silent)) {
        CopyRowsKeyed(*this, to, Area{x, y, areaWidth, areaHeight, dx, dy}, ToNativeColor(key));
    }
}

void ContextDescriptor::CopyAreaAdd(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                    int32_t dx, int32_t dy, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    if (!MatchFormat(*this, to, Matching::Logged)) {
        return;
    }
    // Source and target colours are both fetched through GetPixel, so sums are formed per colour
    // byte even where stored fields are narrower.
    ForEachPixel(
        *this, to, Area{x, y, areaWidth, areaHeight, dx, dy},
        [&](const ContextDescriptor& from, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
            to.PutPixel(tx, ty, AddSaturated(from.GetPixel(sx, sy), to.GetPixel(tx, ty)));
        });
}

void ContextDescriptor::CopyAreaAddKeyed(int32_t x, int32_t y, int32_t areaWidth,
                                         int32_t areaHeight, int32_t dx, int32_t dy, uint32_t key,
                                         ContextDescriptor* target) {
    CopyAreaAddKeyedTinted(x, y, areaWidth, areaHeight, dx, dy, key, target, kNoTint);
}

void ContextDescriptor::CopyAreaAddKeyedTinted(int32_t x, int32_t y, int32_t areaWidth,
                                               int32_t areaHeight, int32_t dx, int32_t dy,
                                               uint32_t key, ContextDescriptor* target,
                                               uint32_t tint) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    if (!MatchFormat(*this, to, Matching::Logged)) {
        return;
    }
    // Taken after the match and once for the whole area, because the context's format no longer
    // changes during the loop.
    const uint32_t nativeKey = ToNativeColor(key);
    ForEachPixel(
        *this, to, Area{x, y, areaWidth, areaHeight, dx, dy},
        [&](const ContextDescriptor& from, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
            const uint32_t s = from.GetPixel(sx, sy);
            // The pixel's colour is converted back to native form so that it is compared at the
            // same precision as the key. The test comes before the tint, so the key refers to the
            // untinted source colour.
            if (ToNativeColor(s) != nativeKey) {
                to.PutPixel(tx, ty, AddSaturated(ModulateColors(s, tint), to.GetPixel(tx, ty)));
            }
        });
}

void ContextDescriptor::CopyAreaTinted(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                       int32_t dx, int32_t dy, uint32_t tint,
                                       ContextDescriptor* target) {
    // The two ways differ in their effect on the source: the plain copy may convert it to the
    // target's format, while the tinted loop works through GetPixel and PutPixel and leaves its
    // format unchanged.
    if (tint == kNoTint) {
        CopyArea(x, y, areaWidth, areaHeight, dx, dy, target);
        return;
    }
    ContextDescriptor& to = target != nullptr ? *target : *this;
    ForEachPixel(
        *this, to, Area{x, y, areaWidth, areaHeight, dx, dy},
        [&](const ContextDescriptor& from, int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
            to.PutPixel(tx, ty, ModulateColors(from.GetPixel(sx, sy), tint));
        });
}

// Swaps left and right within each row; CopyAreaMirrorY reverses the order of the rows.
void ContextDescriptor::CopyAreaMirrorX(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                        int32_t dx, int32_t dy, ContextDescriptor* target) {
    Mirror(*this, target != nullptr ? *target : *this, Area{x, y, areaWidth, areaHeight, dx, dy},
           true);
}

void ContextDescriptor::CopyAreaMirrorY(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                        int32_t dx, int32_t dy, ContextDescriptor* target) {
    Mirror(*this, target != nullptr ? *target : *this, Area{x, y, areaWidth, areaHeight, dx, dy},
           false);
}

} // namespace VQ::Graphic
