// Seeded random draws of images onto pages and copies back: every call
// returns, no byte outside a page's rows (guards and row padding) changes,
// a draw changes no page pixel outside the clip rectangle, and the plain,
// keyed, mirrored, run-list and unscaled cases agree with a per-pixel
// reference.

#include "RandomCases.h"
#include "grafik/GFXPage.h"
#include "grafik/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace VQ::Graphic {
namespace {

using Bytes = std::vector<uint8_t>;

using test::kGuard;
using test::kGuardByte;
// Drawn by index with dice(0, 6), so those bounds must follow any change in the length of this
// array. Depths 1 and 4 pack several pixels into a byte, which keeps them out of the per-pixel
// comparisons.
const uint8_t kPageDepths[] = {1, 4, 8, 15, 16, 24, 32};
// The depths whose pixels fill whole bytes, with 15 bits held in two. The index comes from dice(0,
// 4), so the two change together.
const uint8_t kWholeDepths[] = {8, 15, 16, 24, 32};
const uint32_t kFlags[] = {Image::PI_TRANSPARENT, Image::PI_MIRROR_X,    Image::PI_MIRROR_Y,
                           Image::PI_SHADOW_MASK, Image::PI_ALPHA_MASK,  Image::PI_HALF_BLEND,
                           Image::PI_COMPRESSED,  Image::PI_ALPHA_COLOR, Image::PI_AUTO};

// ForRandomPages ties its minimum to this number: of 4000 cases more than 200 must reach a
// comparison with the reference.
constexpr int kCases = 4000;

// Plain division would give 15 bits one byte (15 / 8 = 1), so that depth is set to 2 by hand.
// Depths 1 and 4 give 0, so callers must stay at 8 bits and above.
uint32_t BytesPerPixel(uint8_t depth) { return depth == 15 ? 2 : depth / 8; }

// Depth 32 is answered first because shifting a 32-bit one by 32 is undefined. Smaller depths give
// that many low bits: 4 gives 0xF, 15 gives 0x7FFF.
uint32_t DepthMask(uint8_t depth) {
    return depth >= 32 ? 0xFFFFFFFFu : (1u << (depth == 15 ? 15 : depth)) - 1;
}

// A page over rows of its own with guard bytes around them and padding
// between them.
class GuardedPage : public GFXPage {
public:
    // The order matters: Setup fixes the pitch, SetPitch widens it by the padding, and the buffer
    // is sized from the widened pitch. The engine comes by reference, so the pixels drawn here
    // advance the same sequence as the rest of the case.
    GuardedPage(uint32_t width, uint32_t height, uint8_t depth, uint32_t padding,
                std::mt19937& engine) {
        Setup(nullptr, width, height, depth);
        SetPitch(GetPitch() + padding);
        // Bytes of a row that hold pixels, rounded up: 9 pixels of 1 bit take 2 bytes, 3 pixels of
        // 4 bits take (12 + 7) / 8 = 2. What lies between this and the pitch counts as padding.
        m_RowBytes = (width * (depth == 15 ? 16 : depth) + 7) / 8;
        // The whole buffer starts as guard bytes, and the loop below then overwrites pixel bytes
        // alone. That leaves the padding holding the guard value too, so one check covers both.
        m_Buffer.assign(2 * kGuard + size_t{GetPitch()} * height, kGuardByte);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t i = 0; i < m_RowBytes; ++i) {
                m_Buffer[kGuard + y * GetPitch() + i] = static_cast<uint8_t>(engine());
            }
        }
        // The page draws straight into m_Buffer behind the leading guard. The vector must not be
        // resized after this, or the page would keep a dangling pointer.
        SetData(m_Buffer.data() + kGuard);
    }
    const Bytes& Buffer() const { return m_Buffer; }
    // Sorts each byte by its offset in the row: with a pitch of 12 and 8 row bytes, offsets 8 to
    // 11 are padding. The test i >= kGuard comes first so that the unsigned subtraction can't
    // wrap. A stray write of the guard value itself goes unnoticed.
    bool GuardsIntact() const {
        for (size_t i = 0; i < m_Buffer.size(); ++i) {
            const bool inRow = i >= kGuard && i < m_Buffer.size() - kGuard &&
                               (i - kGuard) % GetPitch() < m_RowBytes;
            if (!inRow && m_Buffer[i] != kGuardByte) {
                return false;
            }
        }
        return true;
    }
    // The native pixel of a depth of whole bytes, at absolute (x, y).
    uint32_t Native(int32_t x, int32_t y) const {
        // Puts the bytes together with the lowest first, so 60 40 20 in memory becomes 0x204060.
        // There is no bounds check, so x and y must lie on the page. Below 8 bits n is 0 and the
        // result would be 0 whatever the page holds.
        const uint32_t n = BytesPerPixel(GetDepth());
        const uint8_t* p = m_Buffer.data() + kGuard + size_t(y) * GetPitch() + size_t(x) * n;
        uint32_t value = 0;
        for (uint32_t i = 0; i < n; ++i) {
            value |= uint32_t{p[i]} << (8 * i);
        }
        return value;
    }
    // Both edges belong to the rectangle. The parameters are 64 bits wide so that Reference can
    // pass its sums without narrowing them.
    bool InClip(int64_t x, int64_t y) const {
        return x >= GetClipLeft() && x <= GetClipRight() && y >= GetClipTop() &&
               y <= GetClipBottom();
    }

private:
    Bytes m_Buffer;
    uint32_t m_RowBytes = 0;
};

using test::Natives;

// Reference and OutsideClip index the result as y * width + x, so it has to list the pixels row by
// row. It needs a page of 8 bits or more, because Native reads whole bytes.
Natives NativesOf(const GuardedPage& page) {
    return test::ReadAll(page.GetWidth(), page.GetHeight(),
                         [&](int32_t x, int32_t y) { return page.Native(x, y); });
}

class Dice : public test::SeededDice {
public:
    // Pages stay small, at most 24 by 10, so that edges are hit often. The clip corners are drawn
    // independently, from two before the page to two past its largest size, so a right edge may be
    // given that lies left of the left one.
    std::unique_ptr<GuardedPage> Page(uint8_t depth) {
        auto page = std::make_unique<GuardedPage>((*this)(1, 24), (*this)(1, 10), depth,
                                                  4 * (*this)(0, 1), Engine());
        if (!OneIn(3)) {
            page->SetClipRect((*this)(-2, 26), (*this)(-2, 12), (*this)(-2, 26), (*this)(-2, 12));
        }
        if (OneIn(3)) {
            page->SetOrigin((*this)(-6, 6), (*this)(-6, 6));
        }
        return page;
    }
    // Pixels from a pool of three values, the first one the transparent
    // colour, so that keyed draws and run lists see both kinds.
    Image Picture(uint8_t depth, uint16_t width, uint16_t height) {
        // The three values may coincide, in which case an image can be wholly transparent. The
        // first goes to the constructor as the key, in the image's own depth.
        const uint32_t pool[] = {Value(depth), Value(depth), Value(depth)};
        Image image(width, height, depth, nullptr, pool[0]);
        // Packed depths are filled byte by byte and returned before the Compress step, so these
        // images come without a run list.
        if (depth < 8) {
            for (uint64_t i = 0; i < image.GetDataSize(); ++i) {
                image.GetData()[i] = static_cast<uint8_t>(Engine()());
            }
            return image;
        }
        for (uint16_t y = 0; y < height; ++y) {
            for (uint16_t x = 0; x < width; ++x) {
                image.SetPixel(x, y, pool[(*this)(0, 2)]);
            }
        }
        // Images with and without a list are both wanted: PutImage treats PI_AUTO differently for
        // the two, and the test tells them apart by GetCompressList.
        if (OneIn(2)) {
            image.Compress(true);
        }
        return image;
    }
    // Mixes two sources. The table holds the exact combinations that the reference can judge,
    // which random subsets of nine flags would seldom hit. The subsets then cover the odd
    // combinations, for which the caller checks bounds and the clip alone.
    uint32_t Flags() {
        const uint32_t single[] = {0,
                                   Image::PI_AUTO,
                                   Image::PI_ALPHA_COLOR,
                                   Image::PI_COMPRESSED,
                                   Image::PI_TRANSPARENT,
                                   Image::PI_TRANSPARENT | Image::PI_MIRROR_X,
                                   Image::PI_TRANSPARENT | Image::PI_MIRROR_Y,
                                   Image::PI_TRANSPARENT | Image::PI_MIRROR_X | Image::PI_MIRROR_Y};
        if (OneIn(3)) {
            return single[(*this)(0, 7)];
        }
        uint32_t flags = 0;
        for (const uint32_t flag : kFlags) {
            if (OneIn(3)) {
                flags |= flag;
            }
        }
        return flags;
    }

private:
    uint32_t Value(uint8_t depth) { return static_cast<uint32_t>(Engine()()) & DepthMask(depth); }
};

// What a plain, keyed or run-list draw of an image of the page's depth
// leaves: image column (mirrored from the right edge) and row at every
// page pixel inside the clip rectangle, unless keyed and transparent.
Natives Reference(const GuardedPage& page, const Natives& before, const Image& image, int64_t x,
                  int64_t y, bool keyed, bool mirrorX, bool mirrorY) {
    // Starts from the page as it was, so pixels that the draw must leave alone are compared as
    // well.
    Natives after = before;
    // GetPixel gives no bits above the depth, so the key loses them too before the two are
    // compared.
    const uint32_t key = image.GetNativeTransparentColor() & DepthMask(image.GetDepth());
    for (int32_t i = 0; i < image.GetHeight(); ++i) {
        for (int32_t j = 0; j < image.GetWidth(); ++j) {
            const int64_t px = x + j, py = y + i;
            // The page bounds are tested apart from the clip rectangle because the index into the
            // result is built from px and py.
            if (px < 0 || py < 0 || px >= page.GetWidth() || py >= page.GetHeight() ||
                !page.InClip(px, py)) {
                continue;
            }
            // A mirror changes where a pixel is read, not where it lands: in an image 5 wide,
            // target column 0 reads column 4. Cutting at the clip therefore stays the same for
            // mirrored draws.
            const uint32_t pixel = image.GetPixel(mirrorX ? image.GetWidth() - 1 - j : j,
                                                  mirrorY ? image.GetHeight() - 1 - i : i);
            if (!keyed || pixel != key) {
                after[size_t(py * page.GetWidth() + px)] = pixel;
            }
        }
    }
    return after;
}

// The pixels outside the clip rectangle, which no draw may change.
Natives OutsideClip(const GuardedPage& page, const Natives& natives) {
    // The number of pixels gathered depends on the clip rectangle, so both lists of a comparison
    // must be taken under the same one.
    Natives outside;
    for (int32_t y = 0; y < page.GetHeight(); ++y) {
        for (int32_t x = 0; x < page.GetWidth(); ++x) {
            if (!page.InClip(x, y)) {
                outside.push_back(natives[size_t(y * page.GetWidth() + x)]);
            }
        }
    }
    return outside;
}

// Runs `draw (dice, page)` on random pages of every depth, each case with its
// own trace; `draw` tells whether it held the result against a reference,
// which a fair share of the cases must.
template <typename Draw> void ForRandomPages(Draw draw) {
    // One sequence runs through all cases. An extra throw inside `draw` therefore shifts every
    // later case, and a case can't be repeated without those before it.
    Dice dice;
    int compared = 0;
    for (int n = 0; n < kCases; ++n) {
        auto page = dice.Page(kPageDepths[dice(0, 6)]);
        SCOPED_TRACE(testing::Message() << "case " << n << ": depth " << int{page->GetDepth()});
        compared += draw(dice, *page) ? 1 : 0;
    }
    // Guards against a test that passes by comparing nothing, say after a change to the flags or
    // depths that makes `draw` return false nearly throughout.
    EXPECT_GT(compared, kCases / 20);
}

TEST(ImageDrawRandom, PutImageStaysInsideThePageAndAgreesWithAPlainReference) {
    ForRandomPages([](Dice& dice, GuardedPage& page) {
        const uint8_t depth = page.GetDepth();
        // Pages below 8 bits keep an image of their own depth. The others get a foreign depth now
        // and then, so that conversion and refusal run too.
        const uint8_t imageDepth = depth >= 8 && dice.OneIn(4) ? kWholeDepths[dice(0, 4)] : depth;
        Image image = dice.Picture(imageDepth, uint16_t(dice(1, 20)), uint16_t(dice(1, 8)));
        // Masks of the image's own size are made on purpose, since two independent random sizes
        // would rarely match and the masked draws would mostly end at their size check.
        const bool ownMask = dice.OneIn(3);
        Image mask = dice.Picture(dice.OneIn(2) || imageDepth < 8 ? 8 : imageDepth,
                                  ownMask ? image.GetWidth() : uint16_t(dice(1, 20)),
                                  ownMask ? image.GetHeight() : uint16_t(dice(1, 8)));
        const uint32_t flags = dice.Flags();
        const int32_t x = dice(-22, 26), y = dice(-10, 12);
        SCOPED_TRACE(testing::Message() << "image " << int{imageDepth} << " flags " << flags);
        const Natives before = depth >= 8 ? NativesOf(page) : Natives{};
        // PutImage may convert the image to the page's depth for good, so the run-list question
        // and the reference both use this copy.
        const Image original = image;
        const int result = image.PutImage(&page, x, y, flags, dice.OneIn(4) ? nullptr : &mask);
        EXPECT_TRUE(result == 0 || result == 1);
        EXPECT_TRUE(page.GuardsIntact());
        if (depth < 8) {
            return false;
        }
        const Natives after = NativesOf(page);
        EXPECT_EQ(OutsideClip(page, after), OutsideClip(page, before));
        const bool listed = original.GetCompressList() != nullptr;
        const bool plain = flags == 0 || (flags == Image::PI_AUTO && !listed);
        const bool compressed =
            listed && (flags == Image::PI_COMPRESSED || flags == Image::PI_AUTO);
        // With the mirror bits removed, exactly PI_TRANSPARENT must remain. Any further flag may
        // blend or shade, which the reference doesn't model.
        const bool keyed =
            (flags & ~(Image::PI_MIRROR_X | Image::PI_MIRROR_Y)) == Image::PI_TRANSPARENT;
        if (imageDepth != depth || !(plain || compressed || keyed)) {
            return false;
        }
        // PutImage adds the page's origin, so it is added here as well. Run lists leave out
        // transparent pixels just as the key does, hence `keyed || compressed`, while the mirror
        // flags count for keyed draws alone.
        EXPECT_EQ(after, Reference(page, before, original, int64_t{x} + page.GetOriginX(),
                                   int64_t{y} + page.GetOriginY(), keyed || compressed,
                                   keyed && (flags & Image::PI_MIRROR_X) != 0,
                                   keyed && (flags & Image::PI_MIRROR_Y) != 0));
        return true;
    });
}

// Copies back leave the page as it was and take the pixels on the page.
bool CopyBack(Dice& dice, GuardedPage& page, int32_t x, int32_t y) {
    const uint8_t depth = page.GetDepth();
    // 15 and 16 bits are relabelled.
    const uint8_t imageDepth = dice.OneIn(4) ? kPageDepths[dice(0, 6)]
                               : depth == 15 ? 16
                               : depth == 16 ? 15
                                             : depth;
    const Bytes pageBefore = page.Buffer();
    Image copy = dice.Picture(imageDepth, uint16_t(dice(1, 20)), uint16_t(dice(1, 8)));
    const Image original = copy;
    const int got = copy.GetImage(&page, x, y);
    Image fresh;
    // Sizes from -1 up include zero and negative ones, which must be refused without harm. The
    // page is compared afterwards, guards and padding included, so it covers both copies.
    EXPECT_LE(fresh.GetNewImage(&page, x, y, dice(-1, 20), dice(-1, 8)), 1);
    EXPECT_EQ(page.Buffer(), pageBefore);
    if (got != 1) {
        return false;
    }
    for (int32_t i = 0; i < copy.GetHeight(); ++i) {
        for (int32_t j = 0; j < copy.GetWidth(); ++j) {
            // The origin is left out on purpose, because GetImage takes page coordinates. Image
            // pixels that fall off the page must keep what they held before the copy.
            const int64_t px = int64_t{x} + j, py = int64_t{y} + i;
            const bool onPage = px >= 0 && py >= 0 && px < page.GetWidth() && py < page.GetHeight();
            EXPECT_EQ(copy.GetPixel(j, i),
                      onPage ? page.Native(int32_t(px), int32_t(py)) : original.GetPixel(j, i));
        }
    }
    return true;
}

// Row scaling with odd tables and phases, bounded by the page alone.
void Scale(Dice& dice, GuardedPage& page, uint8_t imageDepth, int32_t x, int32_t y) {
    Image scaled = dice.Picture(imageDepth, uint16_t(dice(1, 20)), uint16_t(dice(1, 8)));
    // The table has 2 to 5 entries and the call passes the size less one, since PutImageScale
    // takes the number of intervals.
    std::vector<float> factors(size_t(dice(2, 5)));
    const bool unscaled = dice.OneIn(3);
    for (float& f : factors) {
        f = unscaled ? 1.0f : dice.OneIn(5) ? dice.Odd() : dice.Real(0.0f, 3.0f);
    }
    const float phase = dice.OneIn(4) ? dice.Odd() : dice.Real(-10.0f, 10.0f);
    const Natives before = page.GetDepth() >= 8 ? NativesOf(page) : Natives{};
    const int result =
        scaled.PutImageScale(&page, x, y, factors.data(), phase, uint32_t(factors.size() - 1), 0);
    EXPECT_TRUE(result == 0 || result == 1);
    EXPECT_TRUE(page.GuardsIntact());
    // A result of 1 is not enough: at 8, 24 and 32 bits PutImageScale returns 1 without drawing.
    // With all factors at 1.0 the phase makes no difference, so the plain reference holds.
    if (unscaled && result == 1 && (page.GetDepth() == 15 || page.GetDepth() == 16)) {
        // The reference keeps to the clip rectangle: make it the page.
        page.SetClipRect(-1, -1, -1, -1);
        EXPECT_EQ(NativesOf(page), Reference(page, before, scaled, x, y, false, false, false));
    }
}

TEST(ImageDrawRandom, SpecialDrawsAndCopiesBackStayInsideThePage) {
    ForRandomPages([](Dice& dice, GuardedPage& page) {
        const uint8_t depth = page.GetDepth();
        const uint8_t drawDepth = dice.OneIn(4) ? kPageDepths[dice(0, 6)] : depth;
        const int32_t x = dice(-22, 26), y = dice(-10, 12);
        // Copying comes first and leaves the page unchanged. Its answer alone decides whether the
        // case counts as compared.
        const bool compared = CopyBack(dice, page, x, y);
        Scale(dice, page, drawDepth, x, y);

        // Replacing draws keep to the clip rectangle.
        Image replaced = dice.Picture(drawDepth, uint16_t(dice(1, 20)), uint16_t(dice(1, 8)));
        // Taken after Scale, which draws on the page and may also reset its clip rectangle. An
        // earlier snapshot would blame those changes on the replacing draw.
        const Natives before = depth >= 8 ? NativesOf(page) : Natives{};
        const int swapped = replaced.PutImageReplaceColor(&page, x, y, uint32_t(dice(0, 255)), 7);
        EXPECT_TRUE(swapped == 0 || swapped == 1);
        EXPECT_TRUE(page.GuardsIntact());
        if (depth >= 8) {
            EXPECT_EQ(OutsideClip(page, NativesOf(page)), OutsideClip(page, before));
        }
        return compared;
    });
}

} // namespace
} // namespace VQ::Graphic
