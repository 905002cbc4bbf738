#include "grafik/Palette.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using test::LogCapture;

struct Rgb {
    uint8_t r, g, b;
};

Palette Make(const std::vector<Rgb>& colors) {
    Palette p(static_cast<uint32_t>(colors.size()));
    for (uint32_t i = 0; i < colors.size(); ++i) {
        p.SetColor(i, colors[i].r, colors[i].g, colors[i].b);
    }
    return p;
}

void ExpectColor(const Palette& p, uint32_t i, Rgb c) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(p.Red(i), c.r);
    EXPECT_EQ(p.Green(i), c.g);
    EXPECT_EQ(p.Blue(i), c.b);
}

TEST(Palette, DefaultHas256BlackEntriesWhileZeroHasNoMemory) {
    const Palette full;
    ASSERT_EQ(full.Entries(), 256u);
    ExpectColor(full, 0, {0, 0, 0});
    ExpectColor(full, 255, {0, 0, 0});
    const Palette none(0);
    EXPECT_EQ(none.Entries(), 0u);
    EXPECT_EQ(none.Data(), nullptr);
    Palette created;
    created.Create(0);
    EXPECT_EQ(created.Entries(), 0u);
    EXPECT_NE(created.Data(), nullptr);
}

TEST(Palette, IndexErrorsLogAndChangeNothing) {
    LogCapture log;
    Palette p;
    EXPECT_FALSE(p.SetColor(256, 1, 2, 3));
    EXPECT_EQ(p.Red(300), 0);
    EXPECT_EQ(p.Green(256), 0);
    EXPECT_EQ(p.Blue(1000), 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Palette::SetColor Index out of bounds (256>256)\n",
                               "Palette::Red Index out of bounds (300 > 256)",
                               "Palette::Green Index out of bounds (256 > 256)",
                               "Palette::Blue Index out of bounds (1000 > 256)",
                           }));
    EXPECT_EQ(p, Palette());
}

TEST(Palette, AssignmentCopiesEntriesAndAnEmptySourceEmptiesTheTarget) {
    const Palette colors = Make({{1, 2, 3}, {4, 5, 6}});
    Palette target;
    target = colors;
    EXPECT_EQ(target, colors);
    ExpectColor(target, 1, {4, 5, 6});
    target = target;
    EXPECT_EQ(target, colors);
    const Palette copy(colors);
    EXPECT_EQ(copy, colors);
    target = Palette(0);
    EXPECT_EQ(target.Entries(), 0u);
    EXPECT_EQ(target.Data(), nullptr);
}

TEST(Palette, EqualityNeedsTheSameCountAndColours) {
    EXPECT_EQ(Palette(0), Palette(0));
    EXPECT_EQ(Make({{1, 2, 3}}), Make({{1, 2, 3}}));
    EXPECT_FALSE(Make({{1, 2, 3}}) == Make({{1, 2, 4}}));
    EXPECT_FALSE(Palette(16) == Palette(256));
}

TEST(Palette, FindNearestColorTakesOnlyCloseEntries) {
    struct Case {
        const char* what;
        std::vector<Rgb> colors;
        uint32_t rgb;
        int32_t expected;
    };
    const Case cases[] = {
        {"near red wins", {{0, 0, 0}, {250, 0, 0}}, 0x00FF0000, 1},
        {"grey too far, fallback 0", {{0, 0, 0}, {100, 100, 100}}, 0x00FF0000, 0},
        {"both 1530 away", {{0, 0, 255}, {0, 255, 0}}, 0x00FF0000, 0},
        {"exact match first", {{9, 9, 9}, {1, 2, 3}, {1, 2, 3}}, 0x00010203, 1},
        {"ties go to the lower index", {{200, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 0x00000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Make(c.colors).FindNearestColor(c.rgb), c.expected);
    }
}

TEST(Palette, GreyRampsSpreadFromBlackToWhite) {
    const Palette* two = Palette::GreyPalette(2);
    ASSERT_EQ(two->Entries(), 2u);
    ExpectColor(*two, 0, {0, 0, 0});
    ExpectColor(*two, 1, {255, 255, 255});
    const Palette* full = Palette::GreyPalette(256);
    EXPECT_EQ(full, two) << "one shared palette";
    ExpectColor(*full, 128, {128, 128, 128});
    const Palette* one = Palette::GreyPalette(1);
    ASSERT_EQ(one->Entries(), 1u);
    ExpectColor(*one, 0, {0, 0, 0});
    EXPECT_EQ(Palette::GreyPalette(0)->Entries(), 0u);
}

} // namespace
} // namespace VQ::Graphic
