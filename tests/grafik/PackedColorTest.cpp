/*
 * Checks arithmetic on colours packed into one 32-bit value: scaling, multiplying, mixing,
 * blending, converting 16-bit colours and splitting into bytes. A single table covers the helpers
 * that return a packed value, with a label, a call and the exact result in a row. SplitRGB returns
 * through references and so has its own test.
 */
#include "grafik/PackedColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace VQ::Graphic {
namespace {

// (byte 3, red, green, blue)
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    // Nothing is masked, so a channel above 255 would spill into its neighbour.
    return a << 24 | r << 16 | g << 8 | b;
}

TEST(PackedColor, HelpersTakeTheirChannelsApartAndTogether) {
    struct Case {
        const char* what;
        std::function<uint32_t()> call;
        uint32_t expected;
    };
    // Four different bytes, so a swapped or lost channel changes the value.
    const uint32_t someColour = Argb(12, 34, 56, 78);
    // Results round down and stop at 255: 255 scaled by 50 percent is 127.5 and gives 127, while
    // by 300 percent it would be 765 and stays 255. Scaling leaves byte 3 at 128. Blend alpha runs
    // to 255, so 51 is a fifth and takes 255 over 0 to 51.
    const Case cases[] = {
        {"scale by 50", [] { return ScaleColor(Argb(128, 255, 64, 32), 50); },
         Argb(128, 127, 32, 16)},
        {"scale by 300 holds red", [] { return ScaleColor(Argb(128, 255, 64, 32), 300); },
         Argb(128, 255, 192, 96)},
        {"modulate",
         [] { return ModulateColors(Argb(128, 255, 128, 0), Argb(255, 128, 128, 128)); },
         Argb(128, 128, 64, 0)},
        {"modulate by all ones", [=] { return ModulateColors(someColour, 0xFFFFFFFF); },
         someColour},
        {"all ones modulated", [=] { return ModulateColors(0xFFFFFFFF, someColour); }, someColour},
        {"mix halfway", [] { return MixColors(0, Argb(0, 100, 100, 100), 50); },
         Argb(0, 50, 50, 50)},
        {"mix beyond 100 is b", [=] { return MixColors(0, someColour, 250); }, someColour},
        {"mix below 0 is a", [=] { return MixColors(someColour, 0, -5); }, someColour},
        {"spread 555", [] { return Spread555(0x7FFF); }, 0x01F07C1F},
        {"spread 565", [] { return Spread565(0xFFFF); }, 0x01F07C1F},
        {"spread 565 drops the low green bit", [] { return Spread565(0x0020); }, 0},
        {"expand 555 white", [] { return Expand555(0x7FFF); }, 0x00FFFFFF},
        {"expand 565 green", [] { return Expand565(0x07E0); }, 0x0000FF00},
        {"blend alpha 0", [=] { return BlendColors(0x00FFFFFF, someColour, 0); }, someColour},
        {"blend alpha 255", [=] { return BlendColors(someColour, 0, 255); }, someColour},
        {"blend equal colours", [=] { return BlendColors(someColour, someColour, 77); },
         someColour},
        {"blend halfway", [] { return BlendColors(Argb(255, 255, 255, 255), 0, 51); },
         Argb(51, 51, 51, 51)},
        {"blend above 255 is the source", [=] { return BlendColors(someColour, 0, 900); },
         someColour},
        {"blend below 0 is the destination", [=] { return BlendColors(0, someColour, -3); },
         someColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST(PackedColor, SplitGivesRedGreenAndBlue) {
    uint8_t r = 0, g = 0, b = 0;
    // The top byte 0xAA must not turn up in an output.
    SplitRGB(0xAA123456, r, g, b);
    EXPECT_EQ(r, 0x12);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x56);
}

} // namespace
} // namespace VQ::Graphic
