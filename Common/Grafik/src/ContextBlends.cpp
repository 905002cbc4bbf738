/*
 * Draws one raster context onto another by weight: one alpha for the whole area, optionally with a
 * colour key, or an alpha scaled by the bytes of an 8-bit mask. Most calls pass through
 * ClippedRows, which matches the formats, clips the area and takes a snapshot if source and target
 * are the same context, before a routine chosen by depth blends the pixels. The routines named as
 * rows do not clip, so they must be given an area that already lies inside both contexts. Matching
 * formats converts the source for good, so drawing can change the source context too.
 */
#include "ContextAreas.h"
#include "ContextRoutines.h"
#include "PixelBytes.h"
#include "grafik/ContextDescriptor.h"
#include "grafik/PackedColor.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace VQ::Graphic {

namespace {

// The weight a belongs to s and must not exceed 255, or 255 - a would wrap around. The result
// rounds down: s 200, d 100 and a 128 give 38300 / 255 = 150.
uint32_t Mix255(uint32_t s, uint32_t d, uint32_t a) { return (a * s + (255 - a) * d) / 255; }

// Alpha arguments above 255 count as 255.
int32_t HeldAlpha(int32_t alpha) { return std::min(alpha, 255); }

uint32_t MaskByte(const ContextDescriptor& mask, int32_t x, int32_t y) {
    return *mask.PixelData(x, y);
}

// Calls visit (source x, source y, target x, target y) for every pixel of an
// area that lies inside both contexts.
template <typename Visit> void ForEachOfArea(const Area& a, Visit visit) {
    for (int32_t i = 0; i < a.height; ++i) {
        for (int32_t j = 0; j < a.width; ++j) {
            visit(a.x + j, a.y + i, a.dx + j, a.dy + i);
        }
    }
}

// The masked row walk: blend (target pixel, source pixel, f) for every
// pixel whose weight f = alpha x mask / 255 passes `skip`.
template <typename Blend, typename Skip>
void MaskRows(ContextDescriptor& source, const Area& area, int32_t alpha,
              const ContextDescriptor& mask, ContextDescriptor& target, Skip skip, Blend blend) {
    // The alpha must already be held to 0 to 255. The mask is read at the source position, not the
    // target position, so it travels with the source pixels. Alpha 128 with mask byte 200 gives f
    // = 25600 / 255 = 100.
    const auto a = static_cast<uint32_t>(alpha);
    ForEachOfArea(area, [&](int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
        const uint32_t m = MaskByte(mask, sx, sy);
        const uint32_t f = a * m / 255;
        if (!skip(m, f)) {
            blend(target.PixelData(tx, ty), source.PixelData(sx, sy), f);
        }
    });
}

// Looks at the mask byte, not at the weight: alpha 1 with mask 100 rounds to f = 0 and still
// reaches the blend, which must then leave the target pixel's colour as it was.
bool MaskIsZero(uint32_t m, uint32_t /*f*/) { return m == 0; }

// A 5- or 6-bit field widened to 8 bits, blended and narrowed again.
uint32_t MixField(uint32_t s, uint32_t d, uint32_t f, uint32_t maximum, int narrow) {
    // The ends are exact. With f 0, a target field of 5 out of 31 widens to 41 and narrows back to
    // 5, and f 255 returns the source field in the same way. In between, s 31 over d 0 with f 128
    // gives 128, then 128 >> 3 = 16.
    return Mix255(s * 255 / maximum, d * 255 / maximum, f) >> narrow;
}

template <int RedShift, uint32_t GreenMax>
void MaskBlendWord(uint8_t* destination, const uint8_t* source, uint32_t f) {
    // RedShift 10 with GreenMax 31 describes 5-5-5 pixels, 11 with 63 describes 5-6-5. In the
    // 5-5-5 layout bit 15 is not read and comes out clear.
    const uint32_t s = Load16(source);
    const uint32_t d = Load16(destination);
    const int greenNarrow = GreenMax == 63 ? 2 : 3;
    const uint32_t red = MixField(s >> RedShift & 0x1F, d >> RedShift & 0x1F, f, 31, 3);
    const uint32_t green = MixField(s >> 5 & GreenMax, d >> 5 & GreenMax, f, GreenMax, greenNarrow);
    const uint32_t blue = MixField(s & 0x1F, d & 0x1F, f, 31, 3);
    Store16(destination, red << RedShift | green << 5 | blue);
}

template <int RedShift, uint32_t GreenMax>
void WordMaskAlphaRows(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                       const ContextDescriptor* mask, ContextDescriptor* target) {
    MaskRows(source, Area{x, y, width, height, dx, dy}, alpha, *mask, *target, MaskIsZero,
             MaskBlendWord<RedShift, GreenMax>);
}

// Clips, matches the formats and takes a snapshot for the entries that call
// a row routine; calls rows (reader, clipped area) when something is left.
template <typename Rows>
void ClippedRows(ContextDescriptor& source, ContextDescriptor& target, Area area, Rows rows) {
    // Formats are matched before anything else because the native routines read source bytes as
    // pixels of the target's format. The conversion stays even when clipping then leaves nothing
    // to draw.
    if (!MatchFormat(source, target, Matching::Silent) || !ClipArea(source, target, area)) {
        return;
    }
    std::unique_ptr<ContextDescriptor> copy;
    // The snapshot covers the whole context, so the clipped coordinates stay valid in it and mask
    // positions still line up.
    if (ContextDescriptor* from = Snapshot(source, target, copy)) {
        rows(*from, area);
    }
}

} // namespace

// Works on the colours of GetPixel and PutPixel, so it does not depend on one pixel layout. An
// alpha of 255 or more becomes a plain copy, which need not read the target.
void GenericAlphaArea(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                      ContextDescriptor* target) {
    if (!MatchFormat(source, *target, Matching::Silent) || source.NoData() || alpha <= 0) {
        return;
    }
    if (alpha >= 255) {
        source.CopyArea(x, y, width, height, dx, dy, target);
        return;
    }
    ClippedRows(source, *target, Area{x, y, width, height, dx, dy},
                [&](const ContextDescriptor& from, const Area& area) {
                    ForEachOfArea(area, [&](int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
                        target->PutPixel(
                            tx, ty,
                            BlendColors(from.GetPixel(sx, sy), target->GetPixel(tx, ty), alpha));
                    });
                });
}

// Blends stored bytes in place through the target's BlendPixelAt, which is why both contexts must
// have the same format by then. It does not limit alpha itself; CopyAreaAlpha passes 1 to 255.
void NativeAlphaArea(ContextDescriptor& source, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t dx, int32_t dy, int32_t alpha, ContextDescriptor* target) {
    ClippedRows(source, *target, Area{x, y, width, height, dx, dy},
                [&](const ContextDescriptor& from, const Area& area) {
                    ForEachOfArea(area, [&](int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
                        target->BlendPixelAt(target->PixelData(tx, ty), from.PixelData(sx, sy),
                                             alpha);
                    });
                });
}

void NativeKeyedAlphaRows(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t dx, int32_t dy, int32_t alpha, uint32_t key,
                          ContextDescriptor* target) {
    // The key is converted once and compared with stored pixels, so all colours that convert to
    // the same native value count as the key.
    const uint32_t nativeKey = source.ToNativeColor(key);
    ForEachOfArea(
        Area{x, y, width, height, dx, dy}, [&](int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
            if (LoadNative(source, sx, sy) != nativeKey) {
                target->BlendPixelAt(target->PixelData(tx, ty), source.PixelData(sx, sy), alpha);
            }
        });
}

void ByteMaskAlphaRows(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                       const ContextDescriptor* mask, ContextDescriptor* target) {
    // For pixels of one byte, which are mixed as plain numbers without a palette lookup. Weights 0
    // and 255 are handled without Mix255, which would give the same bytes.
    MaskRows(
        source, Area{x, y, width, height, dx, dy}, alpha, *mask, *target,
        [](uint32_t /*m*/, uint32_t f) { return f == 0; },
        [](uint8_t* destination, const uint8_t* from, uint32_t f) {
            *destination = static_cast<uint8_t>(f == 255 ? *from : Mix255(*from, *destination, f));
        });
}

void MaskAlphaRows555(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                      const ContextDescriptor* mask, ContextDescriptor* target) {
    WordMaskAlphaRows<10, 0x1F>(source, x, y, width, height, dx, dy, alpha, mask, target);
}

void MaskAlphaRows565(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                      const ContextDescriptor* mask, ContextDescriptor* target) {
    WordMaskAlphaRows<11, 0x3F>(source, x, y, width, height, dx, dy, alpha, mask, target);
}

void ColourBytesMaskAlphaRows(ContextDescriptor& source, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t dx, int32_t dy, int32_t alpha,
                              const ContextDescriptor* mask, ContextDescriptor* target) {
    // Leaves the mixing to the target's BlendPixelAt, with the mask already worked into the alpha
    // it receives.
    MaskRows(source, Area{x, y, width, height, dx, dy}, alpha, *mask, *target, MaskIsZero,
             [&](uint8_t* destination, const uint8_t* from, uint32_t f) {
                 target->BlendPixelAt(destination, from, static_cast<int32_t>(f));
             });
}

void ContextDescriptor::CopyAreaAlpha(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                      int32_t dx, int32_t dy, int32_t alpha,
                                      ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    // Alpha is tested first, so a draw that would show nothing does not convert the source.
    if (alpha <= 0 || !MatchFormat(*this, to, Matching::Silent)) {
        return;
    }
    m_Routines->AlphaCopyArea(*this, x, y, areaWidth, areaHeight, dx, dy, HeldAlpha(alpha), &to);
}

void ContextDescriptor::CopyAreaKeyedAlpha(int32_t x, int32_t y, int32_t areaWidth,
                                           int32_t areaHeight, int32_t dx, int32_t dy,
                                           int32_t alpha, uint32_t key, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    if (alpha <= 0) {
        return;
    }
    ClippedRows(*this, to, Area{x, y, areaWidth, areaHeight, dx, dy},
                [&](ContextDescriptor& from, const Area& a) {
                    // The routine is looked up here, after the formats were matched, so it fits
                    // the depth the source has now. A depth without such a routine draws nothing.
                    if (const auto rows = RoutinesOfDepth(from.Depth()).KeyedAlphaRows) {
                        rows(from, a.x, a.y, a.width, a.height, a.dx, a.dy, HeldAlpha(alpha), key,
                             &to);
                    }
                });
}

void ContextDescriptor::CopyAreaMasked(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                       int32_t dx, int32_t dy, int32_t alpha,
                                       const ContextDescriptor* mask, ContextDescriptor* target) {
    // The mask must be as large as this whole context, not as the area. The row routines read it
    // at source coordinates, so an area clipped to the source then also lies inside the mask.
    if (mask == nullptr || mask->Depth() != 8 || !Usable(*mask) || mask->Width() != width ||
        mask->Height() != height || alpha <= 0) {
        return;
    }
    ContextDescriptor& to = target != nullptr ? *target : *this;
    ClippedRows(*this, to, Area{x, y, areaWidth, areaHeight, dx, dy},
                [&](ContextDescriptor& from, const Area& a) {
                    if (const auto rows = RoutinesOfDepth(from.Depth()).MaskAlphaRows) {
                        rows(from, a.x, a.y, a.width, a.height, a.dx, a.dy, HeldAlpha(alpha), mask,
                             &to);
                    }
                });
}

void ContextDescriptor::CopyAreaMaskedTinted(int32_t x, int32_t y, int32_t areaWidth,
                                             int32_t areaHeight, int32_t dx, int32_t dy,
                                             int32_t alpha, uint32_t /*tint*/,
                                             const ContextDescriptor* mask,
                                             ContextDescriptor* target) {
    // Callers get the masked copy with any tint; MaskRowsTinted applies one.
    CopyAreaMasked(x, y, areaWidth, areaHeight, dx, dy, alpha, mask, target);
}

// Unlike CopyAreaMasked, this neither matches formats nor clips to the contexts: colours pass
// through GetPixel and PutPixel, and the mask may differ in size from the source. The walk is
// bounded by the mask instead.
void ContextDescriptor::MaskRowsTinted(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight,
                                       int32_t dx, int32_t dy, int32_t alpha, uint32_t tint,
                                       const ContextDescriptor* mask, ContextDescriptor* target) {
    if (mask == nullptr || mask->Depth() != 8) {
        return;
    }
    ContextDescriptor& to = target != nullptr ? *target : *this;
    std::unique_ptr<ContextDescriptor> copy;
    const ContextDescriptor* from = Snapshot(*this, to, copy);
    if (from == nullptr) {
        return;
    }
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    // Outside the mask every byte counts as 0, so only its pixels are visited.
    const int64_t top = std::max<int64_t>(y, 0);
    // The sum is formed in 64 bits, because a large x plus areaWidth could overflow 32.
    const int64_t bottom = std::min<int64_t>(int64_t{y} + areaHeight, mask->Height());
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + areaWidth, mask->Width());
    for (int64_t sy = top; sy < bottom; ++sy) {
        for (int64_t sx = left; sx < right; ++sx) {
            const auto mx = static_cast<int32_t>(sx);
            const auto my = static_cast<int32_t>(sy);
            const uint32_t m = mask->GetDirectPixel(mx, my);
            const int64_t tx = dx + (sx - x);
            const int64_t ty = dy + (sy - y);
            // Target positions are also computed in 64 bits and must fit 32 before the casts
            // below, or a far-off pixel could wrap around to a visible place.
            if (m == 0 || tx < INT32_MIN || tx > INT32_MAX || ty < INT32_MIN || ty > INT32_MAX) {
                continue;
            }
            const uint32_t h = ModulateColors(from->GetPixel(mx, my), tint);
            // Alpha, mask and the tinted colour's own top byte multiply, dividing by 255 after
            // each product: 255, 128 and 128 give 128 * 128 / 255 = 64. The result cannot exceed
            // 255, so it fits the top byte.
            const uint32_t topByte = a * m / 255 * (h >> 24) / 255;
            to.PutPixel(static_cast<int32_t>(tx), static_cast<int32_t>(ty),
                        (h & 0xFFFFFF) | topByte << 24);
        }
    }
}

// This context is the mask here and the target receives one flat colour, so a null target does not
// fall back to the context itself.
void ContextDescriptor::PaintThroughMask(int32_t x, int32_t y, int32_t areaWidth,
                                         int32_t areaHeight, int32_t dx, int32_t dy,
                                         uint32_t colour, ContextDescriptor* target) {
    // Only the depths of 15 bits and more blend native pixels.
    if (target == nullptr || m_Depth != 8 || m_NoData ||
        RoutinesOfDepth(target->Depth()).BlendPixelRoutine == nullptr) {
        return;
    }
    Area area{x, y, areaWidth, areaHeight, dx, dy};
    if (!ClipArea(*this, *target, area)) {
        return;
    }
    uint8_t native[4];
    // The colour is converted once into target pixel bytes, and this buffer then acts as the
    // source pixel of each blend, with the mask byte as its alpha.
    Store32(native, target->ToNativeColor(colour));
    ForEachOfArea(area, [&](int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
        target->BlendPixelAt(target->PixelData(tx, ty), native,
                             static_cast<int32_t>(MaskByte(*this, sx, sy)));
    });
}

} // namespace VQ::Graphic
