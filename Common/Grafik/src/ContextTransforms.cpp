/*
 * Draws rotated and scaled copies by inverse mapping: each target pixel of a clipped box is traced
 * back to one source pixel, without filtering. Rotate and Scale own the loops and step source
 * positions in 16.16 fixed point, while the public methods supply a callable that says what to do
 * with each pair of pixels. Formats are matched first, because native keys and raw pixel copies
 * depend on it. The snapshot is taken before the first write, so a context copied onto itself does
 * not read pixels it has just drawn.
 */
#include "ContextAreas.h"
#include "ContextRoutines.h"
#include "PixelBytes.h"
#include "grafik/ContextDescriptor.h"
#include "grafik/PackedColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace VQ::Graphic {

namespace {

// Passed by the untinted rotated copies to helpers that expect a tint.
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// A float truncated toward zero, held to the 64-bit range first.
int64_t Truncated(float value) {
    // Converting a float outside the integer range is undefined behaviour. The limit lies a little
    // below 2^63, about 9.223e18, which leaves room to add a 32-bit coordinate to the result.
    constexpr float kLimit = 9.2e18f;
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

// A 16.16 step that fits 32 bits, or nothing.
std::optional<int64_t> Step(float value) {
    // Both bounds are excluded, so a step can also be negated within 32 bits. An infinite value or
    // NaN gives nothing, and the whole copy is then dropped.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f) {
        return std::nullopt;
    }
    return static_cast<int64_t>(value);
}

// The inverse mapping of a rotated and scaled copy onto the target's clip
// rectangle: the target box, the start values and the 16.16 steps.
// Positions are summed modulo 2^64: the terms of the start values may be
// far beyond 32 bits, the positions inside the box are not.
struct Rotation {
    // The box includes both ends. When x0 exceeds x1 or y0 exceeds y1 it is empty and the loops do
    // not run.
    int64_t x0, y0, x1, y1;
    // The 16.16 source position that belongs to target pixel (x0, y0).
    uint64_t ur, vr;
    // a and d move u and v by one target row; b and c move them by one target column.
    int64_t a, b, c, d;
};

uint64_t Wrapped(int64_t value) { return static_cast<uint64_t>(value); }
// Multiplies as unsigned, where overflow wraps instead of being undefined. The product of -1 and
// 65536 wraps to 2^64 - 65536, which reads back as -65536 once cast to signed.
uint64_t Product(int64_t a, int64_t b) { return Wrapped(a) * Wrapped(b); }

std::optional<Rotation> RotationOf(const ContextDescriptor& source, const ContextDescriptor& target,
                                   int32_t x, int32_t y, float angle, float sx, float sy) {
    // A scale of 0 would divide by zero in the steps. Negative scales pass and mirror the image.
    if (!std::isfinite(angle) || !std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0f ||
        sy == 0.0f) {
        return std::nullopt;
    }
    // The angle is in degrees, and its sign is turned before the conversion to radians.
    const auto theta = static_cast<float>(-double{angle} * 3.141592502593994 / 180.0);
    const float sine = std::sin(theta);
    const float cosine = std::cos(theta);
    // The steps divide by the scale because they run from target to source. At angle 0 and sx = 2,
    // b is 32768, half a source pixel per target column. At 90 degrees and scale 1, a is -65536
    // and the final c is 65536, so a step along a target row walks down a source column.
    const auto a = Step(sine * 65536.0f / sx);
    const auto d = Step(cosine * 65536.0f / sy);
    const auto b = Step(cosine * 65536.0f / sx);
    const auto c = Step(sine * 65536.0f / sy);
    if (!a || !b || !c || !d) {
        return std::nullopt;
    }
    Rotation r{};
    r.a = *a;
    r.b = *b;
    r.c = -*c;
    r.d = *d;

    // The box uses a degree factor slightly larger than the one behind the steps, so the two
    // angles can differ in their last bits. Sharing one angle could shift pixels at the edges.
    const auto theta2 = static_cast<float>(-double{angle} * 0.01745329238474369);
    const float s = std::sin(theta2);
    const float co = std::cos(theta2);
    // Halved as integers: a width of 5 counts as 2 here, while the centre further down uses 2.5.
    const auto w2 = static_cast<float>(source.Width() / 2);
    const auto h2 = static_cast<float>(source.Height() / 2);
    const float p = w2 * co * sx;
    const float q = h2 * co * sy;
    const float rr = w2 * s * sx;
    const float ss = h2 * s * sy;
    // Gives the reach of the rotated corners along one axis, rounded up and at least 1. The sum
    // and the difference stand for the two pairs of opposite corners: 3 and -4.5 give the larger
    // of 1.5 and 7.5, which becomes 8.
    const auto half = [](float one, float other) {
        const float extent = std::max(std::fabs(one + other), std::fabs(one - other));
        return extent > 1.0f ? Truncated(std::ceil(extent)) : int64_t{1};
    };
    const int64_t hx = half(p, ss);
    const int64_t hy = half(rr, q);
    // The point (x, y) is where the source centre lands, so the box extends equally to both sides
    // before it is clipped.
    r.x0 = std::max<int64_t>(int64_t{x} - hx, target.ClipLeft());
    r.x1 = std::min<int64_t>(int64_t{x} + hx, target.ClipRight());
    r.y0 = std::max<int64_t>(int64_t{y} - hy, target.ClipTop());
    r.y1 = std::min<int64_t>(int64_t{y} + hy, target.ClipBottom());

    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const float fw = static_cast<float>(source.Width()) / 2.0f;
    const float fh = static_cast<float>(source.Height()) / 2.0f;
    // Starts at the source centre, subtracts the mapped (x, y) and adds the mapped box corner. For
    // a source 4 wide at x = 10, unrotated and unscaled, the box starts at x0 = 8 and u is 131072
    // - 655360 + 524288 = 0, the first source column.
    r.ur = Wrapped(Truncated(fw * 65536.0f)) -
           Wrapped(Truncated(static_cast<float>(r.a) * fy + static_cast<float>(r.b) * fx)) +
           Product(r.x0, r.b) + Product(r.y0, r.a);
    // The same sum for the vertical position, with c per column and d per row.
    r.vr = Wrapped(Truncated(fh * 65536.0f)) -
           Wrapped(Truncated(static_cast<float>(r.d) * fy + static_cast<float>(r.c) * fx)) +
           Product(r.x0, r.c) + Product(r.y0, r.d);
    return r;
}

// Calls apply (reader, target x, target y, source x, source y) for every
// target pixel whose traced position lies inside the source. The source
// takes the target's format first; a copy into the source reads a snapshot.
template <typename Apply>
void Rotate(ContextDescriptor& source, ContextDescriptor* targetOrNull, int32_t x, int32_t y,
            float angle, float sx, float sy, Apply apply) {
    // A null target means the source is drawn onto itself.
    ContextDescriptor& target = targetOrNull != nullptr ? *targetOrNull : source;
    if (!MatchFormat(source, target, Matching::Silent) || !Usable(source) || !Usable(target)) {
        return;
    }
    // Worked out before the snapshot, so refused parameters cost no copy of the image.
    const std::optional<Rotation> r = RotationOf(source, target, x, y, angle, sx, sy);
    if (!r) {
        return;
    }
    // Holds the snapshot, if one is needed, until the loops have finished reading through from.
    std::unique_ptr<ContextDescriptor> copy;
    const ContextDescriptor* from = Snapshot(source, target, copy);
    if (from == nullptr) {
        return;
    }
    const int64_t w = from->Width();
    const int64_t h = from->Height();
    uint64_t ur = r->ur;
    uint64_t vr = r->vr;
    // The row starts advance separately from u and v, so each row begins from an exact multiple of
    // the steps and not from where the previous row ended.
    for (int64_t ty = r->y0; ty <= r->y1; ++ty, ur += Wrapped(r->a), vr += Wrapped(r->d)) {
        uint64_t u = ur;
        uint64_t v = vr;
        for (int64_t tx = r->x0; tx <= r->x1; ++tx, u += Wrapped(r->b), v += Wrapped(r->c)) {
            // Arithmetic shifts of the signed positions.
            const int64_t su = static_cast<int64_t>(u) >> 16;
            // The shift rounds down, so a position just left of or above the source becomes -1 and
            // is rejected. A division would round it to 0 and smear the edge.
            const int64_t sv = static_cast<int64_t>(v) >> 16;
            // The box encloses the rotated image, so pixels near its corners can trace to places
            // outside the source. They keep their old contents.
            if (su >= 0 && su < w && sv >= 0 && sv < h) {
                apply(*from, static_cast<int32_t>(tx), static_cast<int32_t>(ty),
                      static_cast<int32_t>(su), static_cast<int32_t>(sv));
            }
        }
    }
}

// The inverse mapping of a scaled copy, clipped to the target.
template <typename Apply>
void Scale(ContextDescriptor& source, ContextDescriptor& target, int32_t sourceWidth,
           int32_t sourceHeight, int32_t dx, int32_t dy, int32_t width, int32_t height,
           Apply apply) {
    // Rejects empty sizes before the ratios below divide by them.
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0 || !Usable(source) ||
        !Usable(target)) {
        return;
    }
    const float rx = static_cast<float>(width) / static_cast<float>(sourceWidth);
    const float ry = static_cast<float>(height) / static_cast<float>(sourceHeight);
    // Source distance per target pixel: 100 columns drawn 200 wide give a ratio of 2 and a step of
    // 32768. Extreme reductions fail here: 40000 columns drawn 1 wide need a step of 2621440000,
    // which exceeds 32 bits, and nothing is copied.
    const auto stepX = Step(65536.0f / rx);
    const auto stepY = Step(65536.0f / ry);
    if (!stepX || !stepY) {
        return;
    }
    // The edges are computed in 64 bits, so dx + width cannot overflow, and right and bottom are
    // the last pixels included.
    const int64_t left = std::max<int64_t>(dx, target.ClipLeft());
    const int64_t top = std::max<int64_t>(dy, target.ClipTop());
    const int64_t right = std::min<int64_t>(int64_t{dx} + width - 1, target.ClipRight());
    const int64_t bottom = std::min<int64_t>(int64_t{dy} + height - 1, target.ClipBottom());
    if (left > right || top > bottom) {
        return;
    }
    // Made only once some target pixel is known to be visible.
    std::unique_ptr<ContextDescriptor> copy;
    const ContextDescriptor* from = Snapshot(source, target, copy);
    if (from == nullptr) {
        return;
    }
    // Both offsets are below the target size, so no product leaves 63 bits.
    const int64_t ur = (left - dx) * *stepX;
    const int64_t w = from->Width();
    const int64_t h = from->Height();
    // Rows cut off at the top still count. With dy = -10, a clip top of 0 and a step of 32768, v
    // starts at 327680, which is source row 5.
    int64_t v = (top - dy) * *stepY;
    for (int64_t ty = top; ty <= bottom; ++ty, v += *stepY) {
        int64_t u = ur;
        for (int64_t tx = left; tx <= right; ++tx, u += *stepX) {
            // The given source size only sets the ratio and may exceed the real image. Positions
            // past the real width or height are skipped and leave the target as it was.
            if (u >= 0 && v >= 0 && u >> 16 < w && v >> 16 < h) {
                apply(*from, static_cast<int32_t>(tx), static_cast<int32_t>(ty),
                      static_cast<int32_t>(u >> 16), static_cast<int32_t>(v >> 16));
            }
        }
    }
}

// Writes a colour with weight a: 255 alone, 1..254 blended, 0 nothing.
void PutWeighted(ContextDescriptor& target, int32_t x, int32_t y, uint32_t colour, uint32_t a) {
    if (a >= 255) {
        // Full weight replaces the pixel without mixing in the old one.
        target.PutPixel(x, y, colour);
    } else if (a > 0) {
        target.BlendPixel(x, y, colour, static_cast<int32_t>(a));
    }
}

// A mask the rotated copies may read at every source position.
bool CoversSource(const ContextDescriptor* mask, const ContextDescriptor& source) {
    // The mask is read one byte per pixel at source coordinates, so it must have 8 bits and be at
    // least as large as the source. ScaledMask is stricter and wants equal sizes.
    return mask != nullptr && mask->Depth() == 8 && Usable(*mask) &&
           mask->Width() >= source.Width() && mask->Height() >= source.Height();
}

void RotateMasked(ContextDescriptor& source, int32_t x, int32_t y, float angle, float sx, float sy,
                  int32_t alpha, uint32_t tint, const ContextDescriptor* mask,
                  ContextDescriptor* target) {
    // Tested before Rotate matches the formats, so a call refused here does not convert the
    // source.
    if (alpha <= 0 || !CoversSource(mask, source)) {
        return;
    }
    const auto held = static_cast<uint32_t>(std::min(alpha, 255));
    // Resolves the target the same way Rotate does, so the callable writes to the context whose
    // clip rectangle bounds the loop.
    ContextDescriptor& to = target != nullptr ? *target : source;
    Rotate(source, target, x, y, angle, sx, sy,
           [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
               // Scales the mask by the overall alpha: 128 and 128 give 16384 / 255 = 64. Both
               // factors are at most 255, so the weight is too.
               const uint32_t a = held * *mask->PixelData(su, sv) / 255;
               PutWeighted(to, tx, ty, ModulateColors(from.GetPixel(su, sv), tint), a);
           });
}

// The key in the format the source has after matching it to the target.
std::optional<uint32_t> MatchedKey(ContextDescriptor& source, const ContextDescriptor* target,
                                   uint32_t key) {
    // Matching must come before the key is converted, since ToNativeColor works in the format the
    // source has at that moment. Rotate matches again, by which time the formats agree.
    if (!MatchFormat(source, target != nullptr ? *target : source, Matching::Silent)) {
        return std::nullopt;
    }
    return source.ToNativeColor(key);
}

void RotateAddKeyed(ContextDescriptor& source, int32_t x, int32_t y, float angle, float sx,
                    float sy, uint32_t key, uint32_t tint, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : source;
    const std::optional<uint32_t> nativeKey = MatchedKey(source, target, key);
    if (!nativeKey) {
        return;
    }
    Rotate(source, target, x, y, angle, sx, sy,
           [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
               // The key test uses the stored native value, while the sum below works on colours
               // from GetPixel.
               if (from.GetDirectPixel(su, sv) != *nativeKey) {
                   // Each target pixel is visited once, so the source is added to it no more than
                   // once.
                   to.PutPixel(tx, ty,
                               AddSaturated(to.GetPixel(tx, ty),
                                            ModulateColors(from.GetPixel(su, sv), tint)));
               }
           });
}

// 32nds of the source over the target, held at 32.
uint32_t Weight32(uint32_t alpha, uint32_t m) { return std::min<uint32_t>(alpha * m / 255, 32); }
// The weights add up to 32, so the shift by 5 is the division. A weight of 32 returns s exactly
// and 0 returns d.
uint32_t Mix32(uint32_t s, uint32_t d, uint32_t w) { return (w * s + (32 - w) * d) >> 5; }

template <typename Blend>
void ScaledMask(ContextDescriptor& source, int32_t sourceWidth, int32_t sourceHeight, int32_t dx,
                int32_t dy, int32_t width, int32_t height, int32_t alpha,
                const ContextDescriptor* mask, ContextDescriptor* target, Blend blend) {
    // The format match stands last, so a refused mask or alpha leaves the source unconverted. The
    // target is dereferenced untested and must not be null.
    if (mask == nullptr || mask->Depth() != 8 || !Usable(*mask) ||
        mask->Width() != source.Width() || mask->Height() != source.Height() || alpha <= 0 ||
        !MatchFormat(source, *target, Matching::Silent)) {
        return;
    }
    const auto a = static_cast<uint32_t>(std::min(alpha, 255));
    Scale(source, *target, sourceWidth, sourceHeight, dx, dy, width, height,
          [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
              // The mask is looked up at the source position, not the target position. Alpha 255
              // with a mask value of 16 gives 16, an even mix, and any product that reaches 32
              // gives the source alone.
              const uint32_t w = Weight32(a, *mask->PixelData(su, sv));
              if (w != 0) {
                  blend(target->PixelData(tx, ty), from.PixelData(su, sv), w);
              }
          });
}

} // namespace

void ScaledMaskAlpha555(ContextDescriptor& source, int32_t sourceWidth, int32_t sourceHeight,
                        int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t alpha,
                        const ContextDescriptor* mask, ContextDescriptor* target) {
    ScaledMask(source, sourceWidth, sourceHeight, dx, dy, width, height, alpha, mask, target,
               [](uint8_t* destination, const uint8_t* from, uint32_t w) {
                   // One weighted sum of the spread words; no channel carries.
                   const uint32_t sum =
                       w * Spread555(Load16(from)) + (32 - w) * Spread555(Load16(destination));
                   // Weighting by up to 32 lifts each channel five bits, so they are picked up at
                   // bits 5, 15 and 25 and packed back at 0, 5 and 10. A channel reaches at most
                   // 31 * 32 = 992, which fits the ten bits between neighbours.
                   Store16(destination,
                           (sum >> 25 & 0x1F) << 10 | (sum >> 15 & 0x1F) << 5 | (sum >> 5 & 0x1F));
               });
}

void ColourBytesScaledMaskAlpha(ContextDescriptor& source, int32_t sourceWidth,
                                int32_t sourceHeight, int32_t dx, int32_t dy, int32_t width,
                                int32_t height, int32_t alpha, const ContextDescriptor* mask,
                                ContextDescriptor* target) {
    ScaledMask(source, sourceWidth, sourceHeight, dx, dy, width, height, alpha, mask, target,
               [](uint8_t* destination, const uint8_t* from, uint32_t w) {
                   // Stops after three bytes, so a 32-bit target keeps its fourth byte.
                   for (int i = 0; i < 3; ++i) {
                       destination[i] = static_cast<uint8_t>(Mix32(from[i], destination[i], w));
                   }
               });
}

void ContextDescriptor::CopyRotated(int32_t x, int32_t y, float angle, float sx, float sy,
                                    ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    Rotate(*this, target, x, y, angle, sx, sy,
           [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
               // Copying raw bytes works because Rotate has already brought the source to the
               // target's format.
               from.CopyPixelAt(to.PixelData(tx, ty), from.PixelData(su, sv));
           });
}

void ContextDescriptor::CopyRotatedKeyed(int32_t x, int32_t y, float angle, float sx, float sy,
                                         uint32_t key, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    // Matches the formats early to obtain a native key; the comparison in the callable would fail
    // with an unconverted colour.
    const std::optional<uint32_t> nativeKey = MatchedKey(*this, target, key);
    if (!nativeKey) {
        return;
    }
    Rotate(*this, target, x, y, angle, sx, sy,
           [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
               if (from.GetDirectPixel(su, sv) != *nativeKey) {
                   from.CopyPixelAt(to.PixelData(tx, ty), from.PixelData(su, sv));
               }
           });
}

void ContextDescriptor::CopyRotatedBlend(int32_t x, int32_t y, float angle, float sx, float sy,
                                         int32_t alpha, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    Rotate(*this, target, x, y, angle, sx, sy,
           [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
               // Alpha applies evenly to all traced pixels, as this copy has no mask.
               from.BlendPixelAt(to.PixelData(tx, ty), from.PixelData(su, sv), alpha);
           });
}

void ContextDescriptor::CopyRotatedMasked(int32_t x, int32_t y, float angle, float sx, float sy,
                                          int32_t alpha, const ContextDescriptor* mask,
                                          ContextDescriptor* target) {
    // Shares the tinted path, with the neutral constant in place of a tint.
    RotateMasked(*this, x, y, angle, sx, sy, alpha, kNoTint, mask, target);
}

void ContextDescriptor::CopyRotatedMaskedTinted(int32_t x, int32_t y, float angle, float sx,
                                                float sy, int32_t alpha, uint32_t tint,
                                                const ContextDescriptor* mask,
                                                ContextDescriptor* target) {
    RotateMasked(*this, x, y, angle, sx, sy, alpha, tint, mask, target);
}

void ContextDescriptor::CopyRotatedAddKeyed(int32_t x, int32_t y, float angle, float sx, float sy,
                                            uint32_t key, ContextDescriptor* target) {
    RotateAddKeyed(*this, x, y, angle, sx, sy, key, kNoTint, target);
}

void ContextDescriptor::CopyRotatedAddKeyedTinted(int32_t x, int32_t y, float angle, float sx,
                                                  float sy, uint32_t key, uint32_t tint,
                                                  ContextDescriptor* target) {
    RotateAddKeyed(*this, x, y, angle, sx, sy, key, tint, target);
}

void ContextDescriptor::CopyScaled(int32_t sourceWidth, int32_t sourceHeight, int32_t dx,
                                   int32_t dy, int32_t areaWidth, int32_t areaHeight,
                                   ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    // Scale does not match formats itself, unlike Rotate, so each scaled copy does it first.
    if (MatchFormat(*this, to, Matching::Silent)) {
        Scale(*this, to, sourceWidth, sourceHeight, dx, dy, areaWidth, areaHeight,
              [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
                  from.CopyPixelAt(to.PixelData(tx, ty), from.PixelData(su, sv));
              });
    }
}

void ContextDescriptor::CopyScaledKeyed(int32_t sourceWidth, int32_t sourceHeight, int32_t dx,
                                        int32_t dy, int32_t areaWidth, int32_t areaHeight,
                                        uint32_t key, ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    if (!MatchFormat(*this, to, Matching::Silent)) {
        return;
    }
    // Converted only after the match, so that the key is in the format GetDirectPixel reads.
    const uint32_t nativeKey = ToNativeColor(key);
    Scale(*this, to, sourceWidth, sourceHeight, dx, dy, areaWidth, areaHeight,
          [&](const ContextDescriptor& from, int32_t tx, int32_t ty, int32_t su, int32_t sv) {
              // As a keyed line of one pixel: inside the source's clip rectangle.
              if (su >= from.ClipLeft() && su <= from.ClipRight() && sv >= from.ClipTop() &&
                  sv <= from.ClipBottom() && from.GetDirectPixel(su, sv) != nativeKey) {
                  from.CopyPixelAt(to.PixelData(tx, ty), from.PixelData(su, sv));
              }
          });
}

void ContextDescriptor::CopyScaledMasked(int32_t sourceWidth, int32_t sourceHeight, int32_t dx,
                                         int32_t dy, int32_t areaWidth, int32_t areaHeight,
                                         int32_t alpha, const ContextDescriptor* mask,
                                         ContextDescriptor* target) {
    ContextDescriptor& to = target != nullptr ? *target : *this;
    // The routine of the depth the source has once it matches the target.
    if (MatchFormat(*this, to, Matching::Silent) && m_Routines->ScaledMaskAlpha != nullptr) {
        // Passes the resolved target, never null, because the routine dereferences it. Depths
        // whose table has no such entry draw nothing.
        m_Routines->ScaledMaskAlpha(*this, sourceWidth, sourceHeight, dx, dy, areaWidth, areaHeight,
                                    alpha, mask, &to);
    }
}

} // namespace VQ::Graphic
