/*
 * Renders format strings with numbered placeholders and compares the text with fixed expectations,
 * once through the narrow formatter and once through the wide one. WithArgs folds a row's
 * arguments into a formatter one by one, and Result then renders them. Further tests look at how
 * different argument types are stored and at how far oversized field numbers, widths and decimals
 * are allowed to grow the output.
 */
#include "foundation/Formatter.h"

#include "TextFuzzSeeds.h"
#include "foundation/StringConversions.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace VQ {
namespace {

using Value = std::variant<std::string, int, double, bool>;

// Each FormatArg call returns a formatter holding one more argument, so the first element of args
// becomes %1%, the second %2%. All visitor branches must return F, because std::visit needs one
// common type.
template <class F> F WithArgs(F formatter, const std::vector<Value>& args) {
    for (const Value& arg : args) {
        formatter = std::visit(
            [&](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                    // The wide formatter takes text as a wide string, so the narrow argument is
                    // converted first; numbers and bools need no such step.
                    if constexpr (std::is_same_v<F, FormatterW>) {
                        return FormatArg(formatter, ToWString(v));
                    } else {
                        return FormatArg(formatter, v);
                    }
                } else {
                    return FormatArg(formatter, v);
                }
            },
            arg);
    }
    return formatter;
}

// A positive width pads and a negative one also cuts: "%1:-3%" turns "abcdef" into "def" but pads
// "ab" to "ab ". The sign counts towards the width, so "%01:4%" with -42 gives "-042".
struct Case {
    const char* format;
    std::vector<Value> args;
    const char* expected;
};

// Each row renders through the narrow and the wide formatter alike.
const Case kCases[] = {
    {"%%", {}, "%"},
    {"100%", {}, "100"},
    {"%1%", {}, ""},
    {"ab%1", {std::string("x")}, "ab"},
    {"%1%%2%", {std::string("a"), std::string("b")}, "ab"},
    {"%2% %1%", {std::string("a"), std::string("b")}, "b a"},
    {"%0%", {std::string("a")}, ""},
    {"%-1%", {std::string("a")}, ""},
    {"%1:5%", {std::string("ab")}, "ab   "},
    {"% 1:5%", {std::string("ab")}, "   ab"},
    {"%*1:5%", {std::string("ab")}, "***ab"},
    {"%1:-3%", {std::string("abcdef")}, "def"},
    {"%1:-3%", {std::string("ab")}, "ab "},
    {"%01:4%", {42}, "0042"},
    {"%01:4%", {-42}, "-042"},
    {"%01:2%", {123}, "123"},
    {"%1x%", {255}, "FF"},
    {"%1:4x%", {255}, "00FF"},
    {"%1x%", {5}, "5"},
    {"%1:1x%", {5}, "05"},
    {"%1:-2x%", {4095}, "FF"},
    {"%1:8x%", {-1}, "FFFFFFFFFFFFFFFF"},
    {"%1:4x%", {1.5}, "1   "}, // numbers ignore the hex option
    {"%1:0:2%", {3.25}, "3.25"},
    {"%1:0:2%", {2.999}, "2.99"},
    {"%1%", {3.25}, "3"},
    {"%1:0:3%", {0.5}, "0.500"},
    {"%1:0:1%", {-0.5}, "-0.5"},
    {"%01:4:1%", {-2.5}, "-002.5"},
    {"%1:3%", {-2.5}, "-2 "},
    {"%1:0:-2%", {3.25}, "3"},
    {"%1%", {true}, "1"},
    {"%1%", {false}, "0"},
    {"%01:4%-%02:2%-%03:2%T%04:2%:%05:2%:%06:2%", {2012, 8, 5, 9, 3, 7}, "2012-08-05T09:03:07"},
};

TEST(Formatter, RendersPlaceholders) {
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.format);
        EXPECT_EQ(WithArgs(MakeFormatter(std::string(c.format)), c.args).Result(), c.expected);
        EXPECT_EQ(WithArgs(MakeFormatter(ToWString(c.format)), c.args).Result(),
                  ToWString(c.expected));
        test::WriteTextSeed("format", i, c.format);
    }
}

TEST(Formatter, StoresArgumentsByKind) {
    const Formatter f = FormatArg(FormatArg(FormatArg(MakeFormatter("%1%"), 0.5), 7ull),
                                  static_cast<const char*>(nullptr));
    // This is the largest 64-bit unsigned value; stored as a signed number it would print as -1.
    // The next value, 4000000000, likewise does not fit a signed 32-bit int.
    EXPECT_EQ(FormatArg(MakeFormatter("%1%"), 18446744073709551615ull).Result(),
              "18446744073709551615");
    EXPECT_EQ(FormatArg(MakeFormatter("%1%"), 4000000000u).Result(), "4000000000");
    EXPECT_EQ(FormatArg(MakeFormatter("%1%"), -5L).Result(), "-5");
    // Rendering leaves the formatter as it was.
    EXPECT_EQ(f.Result(), "0");
    EXPECT_EQ(f.Result(), "0");
    Formatter g = f;
    // The second argument was 7, yet the result is empty, so setting a new format must also drop
    // the arguments gathered so far.
    g.SetFormat("%2%%3%");
    EXPECT_EQ(g.Result(), "");
}

TEST(Formatter, HostileFieldsRenderBounded) {
    // The field number does not fit 32 bits and has to count as a missing argument instead of
    // wrapping round to an existing one.
    EXPECT_EQ(FormatArg(MakeFormatter("%999999999999%"), "a").Result(), "");
    EXPECT_EQ(FormatArg(MakeFormatter("%1:99999999%"), "a").Result().size(), 4096u);
    EXPECT_EQ(FormatArg(MakeFormatter("%1:-99999999x%"), 1).Result().size(), 4096u);
    // 1e300 has 301 digits before the point, but 19 are expected, followed by the point and 4096
    // decimals: the whole part is bounded as well as the decimals.
    EXPECT_EQ(FormatArg(MakeFormatter("%1:1:99999999%"), 1e300).Result().size(), 19u + 1u + 4096u);
    test::WriteTextSeed("format-hostile", 0, "%999999999999%");
    test::WriteTextSeed("format-hostile", 1, "%1:99999999%");
}

} // namespace
} // namespace VQ
