// Seeded random blended, run-list, rotated and scaled copies: every call
// returns, no byte outside a context's rows (guards and row padding) and no
// target pixel outside its clip rectangle changes, and the cases without
// blending, rotation or scaling agree with a plain per-pixel reference.

#include "RandomCases.h"
#include "grafik/ContextDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace VQ::Graphic {
namespace {

using Bytes = std::vector<uint8_t>;

// Each case runs one of 18 operations, so an operation gets about 4000 / 18 = 222 cases.
constexpr int kCases = 4000;
using test::kGuard;
using test::kGuardByte;
// Indexed by dice(0, 6) in two places; a format added here is never drawn until both upper bounds
// grow with the table.
const uint32_t kFormats[] = {12, 11, 1, 3, 4, 5, 6};
constexpr uint32_t kAllBits = 0xFFFFFFFFu;

// A context over foreign rows with guard bytes around them and padding
// between them.
class Guarded {
public:
    // Gives only the packed bytes of each row random values from the caller's engine; guards and
    // padding keep kGuardByte, which is what GuardsIntact looks for later.
    Guarded(uint32_t format, int32_t width, int32_t height, int32_t padding, std::mt19937& engine)
        : m_Height(height) {
        const int bits = ImageData::BitsPerPixelOfFormat(format);
        // Rounds up to whole bytes: 3 pixels of 4 bits are 12 bits, and (12 + 7) / 8 gives 2
        // bytes.
        m_Packed = (width * bits + 7) / 8;
        m_Stride = m_Packed + padding;
        // One guard goes before the rows and one after them: a stride of 6 and 2 rows make 128 +
        // 12 = 140 bytes.
        m_Buffer.assign(2 * kGuard + static_cast<size_t>(m_Stride) * height, kGuardByte);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t i = 0; i < m_Packed; ++i) {
                m_Buffer[Offset(y) + i] = static_cast<uint8_t>(engine());
            }
        }
        // The context works on m_Buffer's own memory, so the vector must not be resized while the
        // context is in use.
        m_Context.SetData(width, height, m_Stride, format, m_Buffer.data() + kGuard);
    }
    ContextDescriptor& Context() { return m_Context; }
    // Guards and padding as they were made.
    bool GuardsIntact() const {
        for (size_t i = 0; i < m_Buffer.size(); ++i) {
            // The test for i >= kGuard has to come first, because i - kGuard is unsigned and would
            // wrap below it. With 3 packed bytes and a stride of 7, offsets 0 to 2 of each row may
            // change and offsets 3 to 6 are padding that must not.
            const bool inRow = i >= kGuard &&
                               i < kGuard + static_cast<size_t>(m_Stride) * m_Height &&
                               static_cast<int32_t>((i - kGuard) % m_Stride) < m_Packed;
            if (!inRow && m_Buffer[i] != kGuardByte) {
                return false;
            }
        }
        return true;
    }

private:
    size_t Offset(int32_t y) const { return kGuard + static_cast<size_t>(y) * m_Stride; }

    Bytes m_Buffer;
    int32_t m_Height;
    int32_t m_Packed = 0;
    int32_t m_Stride = 0;
    ContextDescriptor m_Context;
};

using test::Natives;

// A snapshot in which pixel (x, y) sits at index y * Width() + x. AreaReference and the final clip
// check compute their indices the same way.
Natives NativesOf(const ContextDescriptor& c) {
    return test::ReadAll(c.Width(), c.Height(),
                         [&](int32_t x, int32_t y) { return c.GetDirectPixel(x, y); });
}

// Both edges belong to the rectangle: left 2 and right 4 admit three columns.
bool InClip(const ContextDescriptor& c, int64_t x, int64_t y) {
    return x >= c.ClipLeft() && x <= c.ClipRight() && y >= c.ClipTop() && y <= c.ClipBottom();
}

// Pixel bytes, sizes and parameters all come from the one inherited engine, so adding, removing or
// moving a draw changes the cases that follow it.
class Dice : public test::SeededDice {
public:
    std::unique_ptr<Guarded> Context(uint32_t format, int32_t width, int32_t height) {
        // Padding in whole 4-byte steps, as page and image rows have.
        auto guarded =
            std::make_unique<Guarded>(format, width, height, 4 * (*this)(0, 2), Engine());
        // About a third of the contexts get a clip rectangle. Its edges are drawn independently
        // from -3 to two past the size, so they can lie outside the image or come in reversed
        // order.
        if ((*this)(0, 2) == 0) {
            guarded->Context().SetClipRect((*this)(-3, width + 2), (*this)(-3, height + 2),
                                           (*this)(-3, width + 2), (*this)(-3, height + 2));
        }
        return guarded;
    }
    // `rows` rows of up to six runs of any length and type.
    Bytes RunList(int32_t rows) {
        // Each row is a count byte, a zero byte and then one byte per run, so a row with two runs
        // takes 4 bytes. RowTypes finds later rows by these counts and must change along with this
        // layout.
        Bytes list;
        for (int32_t r = 0; r < rows; ++r) {
            const int count = (*this)(0, 6);
            list.push_back(static_cast<uint8_t>(count));
            list.push_back(0);
            for (int i = 0; i < count; ++i) {
                // The type goes into the top two bits and the length into the low six: type 1 with
                // length 9 is 0x49. RowTypes reads a length of 0 as the width of the source.
                list.push_back(static_cast<uint8_t>((*this)(0, 3) << 6 | (*this)(0, 9)));
            }
        }
        return list;
    }
};

// The area copy's reference: (dx + k, dy + i) gets (x + k, y + i) where both
// lie inside their clip rectangles (the source's whole image unless
// `sourceClipped`) and `copies` (k, i) holds: the `copied` bits of the
// source pixel and the `kept` bits of the target pixel.
template <typename Copies>
void AreaReference(const ContextDescriptor& source, bool sourceClipped, const Natives& from,
                   const ContextDescriptor& target, Natives& to, int32_t x, int32_t y,
                   int32_t width, int32_t height, int32_t dx, int32_t dy, uint32_t copied,
                   uint32_t kept, Copies copies) {
    // A width or height of zero or less runs no iteration and leaves `to` as it was, which is the
    // expected result for such copies.
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t k = 0; k < width; ++k) {
            const int64_t sx = int64_t{x} + k, sy = int64_t{y} + i;
            const int64_t tx = int64_t{dx} + k, ty = int64_t{dy} + i;
            const bool inSource =
                sourceClipped ? InClip(source, sx, sy)
                              : sx >= 0 && sy >= 0 && sx < source.Width() && sy < source.Height();
            // `copies` is asked last, so it only sees columns and rows of the area whose source
            // and target pixels both passed their limits.
            if (inSource && InClip(target, tx, ty) && copies(k, i)) {
                // InClip is the only bounds check before this index, so the target's clip
                // rectangle must lie within its image.
                uint32_t& pixel = to[static_cast<size_t>(ty * target.Width() + tx)];
                // The source pixel comes from the snapshot `from` and not from `to`, so a copy
                // onto itself sees no pixel already replaced. With copied 0x00FFFFFF and kept
                // 0xFF000000, source 0xBB445566 over target 0xAA112233 gives 0xAA445566.
                pixel =
                    (pixel & kept) | (from[static_cast<size_t>(sy * source.Width() + sx)] & copied);
            }
        }
    }
}

// Run type of each area column of a row of the list (2: no run).
std::vector<int> RowTypes(const Bytes& list, int32_t row, int32_t width, int32_t sourceWidth) {
    size_t at = 0;
    // Rows differ in length, so the earlier ones have to be stepped over one at a time, each by
    // its two leading bytes plus its count.
    for (int32_t r = 0; r < row; ++r) {
        at += 2 + list[at];
    }
    // A negative width gives an empty vector. Columns that no run reaches keep type 2 and so count
    // the same as a run of type 2.
    std::vector<int> types(static_cast<size_t>(std::max(width, 0)), 2);
    int64_t column = 0;
    for (int i = 0; i < list[at]; ++i) {
        const uint8_t run = list[at + 2 + i];
        // Runs 0x02 and 0x43 over six columns give the types 0, 0, 1, 1, 1, 2: two columns of type
        // 0, three of type 1 and one without a run.
        const int64_t len = (run & 0x3F) == 0 ? sourceWidth : run & 0x3F;
        for (int64_t c = column; c < column + len && c < width; ++c) {
            types[static_cast<size_t>(c)] = run >> 6;
        }
        column += len;
    }
    return types;
}

// Each case draws its contexts and parameters first, takes snapshots, runs one operation and then
// checks the result. Nothing is drawn inside the switch, so changing the checks of one operation
// does not alter the cases of the others.
TEST(RasterCopiesRandom, CopiesStayInsideTheirContextsAndAgreeWithAPlainReference) {
    Dice dice;
    for (int n = 0; n < kCases; ++n) {
        const uint32_t format = kFormats[dice(0, 6)];
        const uint32_t targetFormat = dice(0, 4) == 0 ? kFormats[dice(0, 6)] : format;
        auto source = dice.Context(format, dice(1, 24), dice(1, 8));
        auto other = dice.Context(targetFormat, dice(1, 24), dice(1, 8));
        // In one case of five the source is also the target. The copy is then given a null target,
        // while `t` refers to `s` so that the snapshots and checks look at the right context.
        const bool self = dice(0, 4) == 0;
        ContextDescriptor& s = source->Context();
        ContextDescriptor& t = self ? s : other->Context();
        ContextDescriptor* target = self ? nullptr : &t;
        // Three masks in four have the size of the source; the rest can be smaller or larger than
        // the area they are used for.
        const bool fullMask = dice(0, 3) != 0;
        auto mask = dice.Context(ImageData::IF_PALETTED_8, fullMask ? s.Width() : dice(1, 24),
                                 fullMask ? s.Height() : dice(1, 8));
        auto alphaContext = dice.Context(ImageData::IF_PALETTED_8, dice(1, 24), dice(1, 8));
        const ContextDescriptor* alphaOrNull = dice(0, 1) == 0 ? &alphaContext->Context() : nullptr;
        // Positions around the contexts, so that most copies draw something.
        const int32_t x = dice(-2, s.Width() - 1), y = dice(-2, s.Height() - 1);
        // Sizes run from -1 to a few pixels past the source, which covers empty, negative and
        // overhanging areas.
        const int32_t w = dice(-1, s.Width() + 4), h = dice(-1, s.Height() + 3);
        const int32_t dx = dice(-2, t.Width() - 1), dy = dice(-2, t.Height() - 1);
        const int32_t alphaChoices[] = {-5, 0, 128, 255, 300, dice(1, 254)};
        const int32_t alpha = alphaChoices[dice(0, 5)];
        const uint32_t key = static_cast<uint32_t>(dice(0, 1) == 0 ? 0 : dice(0, 0xFFFFFF));
        const uint32_t tint =
            dice(0, 2) == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(dice(0, INT32_MAX));
        // A third of the cases use angle 0, scales of 1 and equal source and target sizes. Only
        // these rotated and scaled copies can be compared with AreaReference; about a tenth of the
        // others take an odd value for the angle or the x scale.
        const bool plain = dice(0, 2) == 0;
        const float angle = plain ? 0.0f : dice(0, 9) == 0 ? dice.Odd() : dice.Real(-720, 720);
        const float sx = plain ? 1.0f : dice(0, 9) == 0 ? dice.Odd() : dice.Real(0.1f, 4);
        const float sy = plain ? 1.0f : dice.Real(-3, 3);
        const int32_t srcW = dice(-1, 26), srcH = dice(-1, 10);
        const int32_t dstW = plain ? srcW : dice(-1, 40), dstH = plain ? srcH : dice(-1, 16);
        const Bytes list = dice.RunList(std::max(h, 0));
        // An empty list may have a null data() as well, so operations 6 and 7 can get no list even
        // when the dice did not ask for that.
        const uint8_t* listPointer = dice(0, 9) == 0 ? nullptr : list.data();
        const int operation = dice(0, 17);
        SCOPED_TRACE(testing::Message()
                     << "case " << n << " operation " << operation << " format " << format << " -> "
                     << targetFormat << (self ? " self" : ""));

        // Both snapshots have to be taken before the operation writes anything, above all when
        // source and target are the same context.
        const Natives from = NativesOf(s);
        const Natives before = NativesOf(t);
        // Stays empty where no plain reference applies; such a case is still held to the guard and
        // clip checks.
        std::optional<Natives> expected;
        const bool sameFormat = format == targetFormat;
        const int bits = ImageData::BitsPerPixelOfFormat(format);
        switch (operation) {
        case 0:
            s.CopyAreaAlpha(x, y, w, h, dx, dy, alpha, target);
            if (sameFormat && alpha >= 255) {
                expected = before;
                // Blends, even at 255, keep the target's 32-bit top byte
                // and clear the unused 15-bit top bit.
                const uint32_t copied = bits == 32                         ? 0x00FFFFFFu
                                        : format == ImageData::IF_X1R5G5B5 ? 0x7FFFu
                                                                           : kAllBits;
                AreaReference(s, true, from, t, *expected, x, y, w, h, dx, dy, copied,
                              bits == 32 ? 0xFF000000u : 0u, [](int32_t, int32_t) { return true; });
            } else if (alpha <= 0) {
                expected = before;
            }
            break;
        case 1:
            s.CopyAreaKeyedAlpha(x, y, w, h, dx, dy, alpha, key, target);
            break;
        case 2:
            s.CopyAreaMasked(x, y, w, h, dx, dy, alpha, &mask->Context(), target);
            break;
        case 3:
            s.CopyAreaMaskedTinted(x, y, w, h, dx, dy, alpha, tint, &mask->Context(), target);
            break;
        case 4:
            s.MaskRowsTinted(x, y, w, h, dx, dy, alpha, tint, &mask->Context(), target);
            break;
        case 5:
            // Called on the mask, so it is passed &t itself and not `target`, which is null for a
            // self copy.
            mask->Context().PaintThroughMask(x, y, w, h, dx, dy, key, &t);
            break;
        case 6:
            s.CopyAreaCompressed(x, y, w, h, dx, dy, listPointer ? &listPointer : nullptr,
                                 alphaOrNull, target);
            // With an alpha context at 15 bits or more the result is not compared, since the
            // reference knows only whole pixels copied or left alone.
            if (sameFormat && listPointer != nullptr && (alphaOrNull == nullptr || bits < 15)) {
                expected = before;
                AreaReference(s, true, from, t, *expected, x, y, w, h, dx, dy, kAllBits, 0,
                              [&](int32_t k, int32_t i) {
                                  // List rows count from the top of the unclipped area: with y =
                                  // -2, source row 0 uses row 2 of the list. Types 0 and 1 copy
                                  // the pixel; 2 and 3 leave the target as it is.
                                  const int type = RowTypes(list, i, w, s.Width())[k];
                                  return type == 0 || type == 1;
                              });
            }
            break;
        case 7:
            s.CopyAreaCompressedTinted(x, y, w, h, dx, dy, listPointer ? &listPointer : nullptr,
                                       tint, alphaOrNull, target);
            break;
        case 8:
            s.CopyRotated(dx, dy, angle, sx, sy, target);
            // The target position is the centre of the image: a source 5 wide at dx 10 starts at
            // 10 - 5 / 2 = 8. The source's clip rectangle plays no part here, only its full size.
            if (sameFormat && plain && bits >= 8) {
                expected = before;
                AreaReference(s, false, from, t, *expected, 0, 0, s.Width(), s.Height(),
                              dx - s.Width() / 2, dy - s.Height() / 2, kAllBits, 0,
                              [](int32_t, int32_t) { return true; });
            }
            break;
        case 9:
            s.CopyRotatedKeyed(dx, dy, angle, sx, sy, key, target);
            break;
        case 10:
            s.CopyRotatedBlend(dx, dy, angle, sx, sy, alpha, target);
            break;
        case 11:
            s.CopyRotatedMasked(dx, dy, angle, sx, sy, alpha, &mask->Context(), target);
            break;
        case 12:
            s.CopyRotatedMaskedTinted(dx, dy, angle, sx, sy, alpha, tint, &mask->Context(), target);
            break;
        case 13:
            s.CopyRotatedAddKeyed(dx, dy, angle, sx, sy, key, target);
            break;
        case 14:
            s.CopyRotatedAddKeyedTinted(dx, dy, angle, sx, sy, key, tint, target);
            break;
        case 15:
            s.CopyScaled(srcW, srcH, dx, dy, dstW, dstH, target);
            if (sameFormat && plain && bits >= 8) {
                expected = before;
                // An empty source size must leave the target unchanged. Larger sizes are cut to
                // the image, so srcW 26 on a source 24 wide copies 24 columns.
                if (srcW > 0 && srcH > 0) {
                    AreaReference(s, false, from, t, *expected, 0, 0, std::min(srcW, s.Width()),
                                  std::min(srcH, s.Height()), dx, dy, kAllBits, 0,
                                  [](int32_t, int32_t) { return true; });
                }
            }
            break;
        case 16:
            s.CopyScaledKeyed(srcW, srcH, dx, dy, dstW, dstH, key, target);
            break;
        default:
            s.CopyScaledMasked(srcW, srcH, dx, dy, dstW, dstH, alpha, &mask->Context(), target);
            break;
        }
        // All four contexts are checked, including those the operation had no reason to touch.
        ASSERT_TRUE(source->GuardsIntact());
        ASSERT_TRUE(other->GuardsIntact());
        ASSERT_TRUE(mask->GuardsIntact());
        ASSERT_TRUE(alphaContext->GuardsIntact());
        const Natives after = NativesOf(t);
        for (int32_t ty = 0; ty < t.Height(); ++ty) {
            for (int32_t tx = 0; tx < t.Width(); ++tx) {
                const auto at = static_cast<size_t>(ty * t.Width() + tx);
                // Holds for all 18 operations, with or without a reference.
                ASSERT_TRUE(InClip(t, tx, ty) || after[at] == before[at]) << tx << "," << ty;
            }
        }
        if (expected) {
            ASSERT_EQ(after, *expected);
        }
    }
}

} // namespace
} // namespace VQ::Graphic
