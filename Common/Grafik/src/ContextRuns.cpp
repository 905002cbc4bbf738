/*
 * Copies rectangles whose rows are described by a list of coded runs, each run being copied,
 * blended or skipped. Both public methods pass a callable to ClippedWalk, which clips the area,
 * obtains a stable source to read from, and lets WalkRuns decode the list. WalkRuns reports only
 * the visible part of each run, in coordinates relative to the clipped area. The callable then
 * adds the offsets for source, target and alpha context, which differ once clipping has moved the
 * corner.
 */
#include "ContextAreas.h"
#include "ContextRoutines.h"
#include "PixelBytes.h"
#include "foundation/DebugLog.h"
#include "grafik/ContextDescriptor.h"
#include "grafik/PackedColor.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace VQ::Graphic {

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// These are the top two bits of a run byte. The plain copy skips kAlphaWhenTinted, while the
// tinted copy draws it.
enum RunType : uint32_t { kOpaque = 0, kAlpha = 1, kTransparent = 2, kAlphaWhenTinted = 3 };

// Calls apply (type, first visible column, length, visible row) for every
// run part that shows in the clipped area; ox and oy are how far the
// visible area lies from the area the list describes.
template <typename Apply>
void WalkRuns(const uint8_t* list, int32_t sourceWidth, const Area& visible, int32_t ox, int32_t oy,
              Apply apply) {
    // Each row is a 16-bit count followed by that many run bytes.
    const uint8_t* row = list;
    for (int32_t r = 0; r < oy; ++r) {
        // The list has no row index, so hidden rows are stepped over one by one. It carries no
        // total length either, and must hold at least oy plus the visible height in rows.
        row += 2 + Load16(row);
    }
    for (int32_t r = 0; r < visible.height; ++r) {
        const uint32_t count = Load16(row);
        const uint8_t* runs = row + 2;
        int64_t skip = ox;
        int64_t left = visible.width;
        int64_t k = 0;
        for (uint32_t i = 0; i < count && left > 0; ++i) {
            // The low six bits are the length and the top two the type: 0x45 is a run of type 1
            // and length 5. Length 0 stands for the full source width.
            const uint32_t length = runs[i] & 0x3F;
            int64_t len = length == 0 ? sourceWidth : length;
            // Takes the columns hidden on the left out of the runs. With ox = 7 and runs of 5 and
            // 10, the first vanishes and the second loses 2, leaving 8 columns that start at k =
            // 0.
            const int64_t dropped = std::min(skip, len);
            skip -= dropped;
            len -= dropped;
            if (len <= 0) {
                continue;
            }
            len = std::min(len, left);
            left -= len;
            apply(static_cast<uint32_t>(runs[i] >> 6), static_cast<int32_t>(k),
                  static_cast<int32_t>(len), r);
            k += len;
        }
        // Uses the count, not i, because the loop can stop early once the visible width is filled.
        row = runs + count;
    }
}

// Alpha values above 255 count as 255.
uint32_t AlphaAt(const ContextDescriptor* alphaContext, int32_t x, int32_t y) {
    return alphaContext == nullptr ? 255
                                   : std::min<uint32_t>(alphaContext->GetDirectPixel(x, y), 255);
}

// Clips and takes a snapshot, then walks the list with apply (reader,
// visible area, ox, oy, type, k, len, r).
template <typename Apply>
void ClippedWalk(ContextDescriptor& source, ContextDescriptor& target, Area area,
                 const uint8_t* list, Apply apply) {
    // The corner is saved before ClipArea moves it, since ox and oy are the distance between the
    // two.
    const int32_t x = area.x;
    const int32_t y = area.y;
    if (!ClipArea(source, target, area)) {
        return;
    }
    // Owns the snapshot if one is made, so it has to outlive the walk that reads through from.
    std::unique_ptr<ContextDescriptor> copy;
    const ContextDescriptor* from = Snapshot(source, target, copy);
    if (from == nullptr) {
        return;
    }
    const int32_t ox = area.x - x;
    const int32_t oy = area.y - y;
    WalkRuns(list, source.Width(), area, ox, oy,
             [&](uint32_t type, int32_t k, int32_t len, int32_t r) {
                 apply(*from, area, ox, oy, type, k, len, r);
             });
}

bool HasList(const uint8_t* const* list) { return list != nullptr && *list != nullptr; }

} // namespace

void ContextDescriptor::CopyAreaCompressed(int32_t x, int32_t y, int32_t areaWidth,
                                           int32_t areaHeight, int32_t dx, int32_t dy,
                                           const uint8_t* const* list,
                                           const ContextDescriptor* alphaContext,
                                           ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    // The conversion acts on this context itself and comes before the list is tested, so a call
    // without a list may still change its format.
    if (format != to.format && !ConvertSelfTo(to.format, 0, false, 0, 0, 0, 0, 0)) {
        LogToViewer("ContextDescriptor::CopyAreaCompressed Conversion from %d to %d failed",
                    static_cast<int>(format), static_cast<int>(to.format));
        return;
    }
    if (!HasList(list)) {
        return;
    }
    // Fetched after the conversion, because the table depends on the depth.
    const ContextRoutines& routines = *m_Routines;
    // Below 15 bits there is no native blend: alpha runs copy.
    const bool blends = alphaContext != nullptr && routines.BlendPixelRoutine != nullptr;
    ClippedWalk(*this, to, Area{x, y, areaWidth, areaHeight, dx, dy}, *list,
                [&](const ContextDescriptor& from, const Area& a, int32_t ox, int32_t oy,
                    uint32_t type, int32_t k, int32_t len, int32_t r) {
                    // An opaque run moves as one CopyRow call. Types 2 and 3 fall through to the
                    // return below and leave the target untouched.
                    if (type == kOpaque || (type == kAlpha && !blends)) {
                        routines.CopyRow(from, a.x + k, a.y + r, len, a.dx + k, a.dy + r, to);
                        return;
                    }
                    if (type != kAlpha) {
                        return;
                    }
                    // The alpha context is aligned with the unclipped corner of the area, hence ox
                    // and oy. If clipping removes 4 columns, the first visible pixel reads alpha
                    // column 4.
                    for (int32_t j = 0; j < len; ++j) {
                        to.BlendPixelAt(
                            to.PixelData(a.dx + k + j, a.dy + r),
                            from.PixelData(a.x + k + j, a.y + r),
                            static_cast<int32_t>(AlphaAt(alphaContext, ox + k + j, oy + r)));
                    }
                });
}

void ContextDescriptor::CopyAreaCompressedTinted(int32_t x, int32_t y, int32_t areaWidth,
                                                 int32_t areaHeight, int32_t dx, int32_t dy,
                                                 const uint8_t* const* list, uint32_t tint,
                                                 const ContextDescriptor* alphaContext,
                                                 ContextDescriptor* target) {
    // A tint of all ones takes the plain copy, so kAlphaWhenTinted runs are then skipped.
    if (tint == kNoTint) {
        CopyAreaCompressed(x, y, areaWidth, areaHeight, dx, dy, list, alphaContext, target);
        return;
    }
    if (!HasList(list)) {
        return;
    }
    ContextDescriptor& to = target != nullptr ? *target : *this;
    ClippedWalk(*this, to, Area{x, y, areaWidth, areaHeight, dx, dy}, *list,
                [&](const ContextDescriptor& from, const Area& a, int32_t ox, int32_t oy,
                    uint32_t type, int32_t k, int32_t len, int32_t r) {
                    // Only this type is skipped. Opaque runs are blended with the alpha context
                    // too, unlike in the plain copy.
                    if (type == kTransparent) {
                        return;
                    }
                    // Pixels travel as colours through GetPixel and BlendPixel, not as native
                    // bytes, so no format conversion precedes the walk.
                    for (int32_t j = 0; j < len; ++j) {
                        to.BlendPixel(
                            a.dx + k + j, a.dy + r,
                            ModulateColors(tint, from.GetPixel(a.x + k + j, a.y + r)),
                            static_cast<int32_t>(AlphaAt(alphaContext, ox + k + j, oy + r)));
                    }
                });
}

} // namespace VQ::Graphic
