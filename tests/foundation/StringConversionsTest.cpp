/*
 * Fixes the results of parsing numbers, writing them and converting between narrow and wide text.
 * The program's integer parsers judge a sign by its position and wrap on overflow, while
 * StandardToInt follows atoi and saturates, so the two are not interchangeable. Wide input and
 * expectations are mostly made with ToWString, which the last test checks directly. The signed
 * integer table and the table of doubles also hand their texts to WriteTextSeed.
 */
#include "foundation/StringConversions.h"

#include "TextFuzzSeeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace VQ {
namespace {

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// Every parser row runs on the narrow text and on its widened twin.
TEST(StringToInt64, ReadsPrefixesBlanksAndTheLeadingSign) {
    struct Case {
        const char* text;
        int base;
        int64_t expected;
    };
    // A '-' negates only at index 0; among decimal digits it is skipped, so "12-3" is 123. A "0x"
    // or '#' selects base 16 even when 10 is passed, and a prefix with no digit behind it gives 0.
    // Overflow wraps: 18446744073709551617 is 2^64 + 1 and leaves 1.
    const Case cases[] = {
        {"0x1F", 10, 31},
        {"#1f", 10, 31},
        {"  31", 10, 31},
        {"0X1F", 10, 0}, // the prefix is lower-case only: decimal, ends at 'X'
        {"-12", 10, -12},
        {" -12", 10, 12}, // the '-' is not at index 0
        {"12-3", 10, 123},
        {"12abc", 10, 12},
        {"abc", 10, 0},
        {"#", 10, 0},
        {"0x", 10, 0},
        {"#-5", 10, 0},
        {"", 10, 0},
        {"ff", 16, 255},
        {"ff", 10, 0},
        {"-9223372036854775808", 10, std::numeric_limits<int64_t>::min()},
        {"18446744073709551617", 10, 1}, // wraps past 2^64
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToInt64(c.text, c.base), c.expected);
        EXPECT_EQ(StringToInt64(ToWString(c.text), c.base), c.expected);
        test::WriteTextSeed("int", i, c.text);
    }
}

TEST(StringToUInt64, NegatesOnlyAtIndexZeroAndStopsAtALaterSign) {
    struct Case {
        const char* text;
        uint64_t expected;
    };
    // Unlike in the signed parser, a later '-' ends the number, so "12-3" is 12. At index 0 it
    // negates modulo 2^64, which turns "-1" into the largest value.
    const Case cases[] = {
        {"12-3", 12}, {"-1", kMax64}, {"#FFFFFFFFFFFFFFFF ", kMax64},
        {"0x10", 16}, {"x5", 0},      {" 7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToUInt64(c.text), c.expected);
        EXPECT_EQ(StringToUInt64(ToWString(c.text)), c.expected);
    }
}

TEST(StringToInt64, WideUnitsAreClassifiedWhole) {
    // 0x0131 and 0x0132 would read as '1' and '2' if narrowed first.
    EXPECT_EQ(StringToInt64(std::wstring(L"\x0131")), 0);
    EXPECT_EQ(StringToInt64(std::wstring(L"4\x0132")), 4);
    EXPECT_EQ(StringToUInt64(std::wstring(L"4\x0132")), 4u);
    // The low byte of 0x012E is '.', so narrowing first would give 4.5. The literal is split
    // because a '5' right behind the escape would be read as one more hex digit.
    EXPECT_EQ(StringToDouble(std::wstring(L"4\x012E"
                                          L"5")),
              4.0);
}

TEST(StringToInteger, NarrowReadersKeepTheLowBits) {
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1. Likewise 300 is 0x12C, whose low byte 0x2C
    // is 44, and 65535 has all 16 bits set, which is -1 as a short.
    EXPECT_EQ(StringToInt("4294967297"), 1);
    EXPECT_EQ(StringToLong(ToWString("-5")), -5);
    EXPECT_EQ(StringToShort("65535"), -1);
    EXPECT_EQ(StringToChar(ToWString("300")), 44);
    EXPECT_EQ(StringToUInt("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(StringToUShort(ToWString("65537")), 1);
    EXPECT_EQ(StringToUChar("-1"), 255);
}

// The typed-number grammar differs from the program's own where users notice:
// a blank before the sign and a '+' both count, and big values saturate.
TEST(StandardToInt, ReadsTheAtoiGrammarAndSaturates) {
    // A digit must follow the sign directly, so "- 3" is 0. There is no prefix either: "0x10"
    // stops at the 'x' after reading 0.
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {" -7", -7},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"\t\n 42", 42},
        {"- 3", 0},
        {"0x10", 0},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StandardToInt(c.text), c.expected) << c.text;
    }
}

TEST(StringToDouble, FollowsTheProgramsGrammar) {
    struct Case {
        const char* text;
        double expected;
    };
    // Each '-' in the mantissa flips the sign wherever it stands: "2.5-" is negative, "--2.5"
    // positive again. Blanks between digits and a second point are skipped, so "1.2.3" reads as
    // 1.23. The exponent has its own sign and counts as 0 without digits. A zero mantissa stays 0
    // under a huge exponent, where multiplying by infinity would give NaN.
    const Case cases[] = {
        {"2.5", 2.5},     {"--2.5", 2.5},    {"2.5-", -2.5},  {"1 000", 1000.0},
        {"2.5e2", 250.0}, {"3.5kg", 3.5},    {"1.2.3", 1.23}, {"", 0.0},
        {"1e", 1.0},      {"2.5e-2", 0.025}, {"1e+2", 100.0}, {"-2.5e-2", -0.025},
        {"0e99999", 0.0}, {"1e-99999", 0.0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        // Compares with a tolerance of a few units in the last place, since scaling by powers of
        // ten may round.
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.expected);
        EXPECT_DOUBLE_EQ(StringToDouble(ToWString(c.text)), c.expected);
        test::WriteTextSeed("double", i, c.text);
    }
}

TEST(StringToDouble, OutOfRangeValuesBecomeInfinite) {
    // The exponent itself does not fit a signed 64-bit integer, so it must not wrap round to a
    // small one.
    EXPECT_EQ(StringToDouble("1e99999999999999999999"), std::numeric_limits<double>::infinity());
    // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so it becomes
    // infinite only in the narrower type.
    EXPECT_EQ(StringToFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(StringToFloat(ToWString("-1e39")), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(StringToFloat("2.5"), 2.5f);
}

// Writers: the wide twin gives the same characters.
TEST(NumberWriters, WriteDecimalAndFixedText) {
    struct Case {
        std::string narrow;
        std::wstring wide;
        const char* expected;
    };
    // Doubles get six decimals. A magnitude beyond int64_t is held at that type's limits, so 1e300
    // and minus infinity end as its maximum and minimum, and NaN is written as zero. -0.5 checks
    // that the sign survives a whole part of 0.
    const Case cases[] = {
        {Int64ToString(0), Int64ToWString(0), "0"},
        {Int64ToString(-45), Int64ToWString(-45), "-45"},
        {Int64ToString(std::numeric_limits<int64_t>::min()),
         Int64ToWString(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {IntToString(123), ToWString(IntToString(123)), "123"},
        {DoubleToString(-0.5), DoubleToWString(-0.5), "-0.500000"},
        {DoubleToString(12.25), DoubleToWString(12.25), "12.250000"},
        {DoubleToString(std::nan("")), DoubleToWString(std::nan("")), "0.000000"},
        {DoubleToString(1e300), DoubleToWString(1e300), "9223372036854775807.000000"},
        {DoubleToString(-INFINITY), DoubleToWString(-INFINITY), "-9223372036854775808.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.narrow, c.expected);
        EXPECT_EQ(c.wide, ToWString(c.expected));
    }
}

TEST(NumberWriters, WriteHexadecimalInWholeBytes) {
    struct Case {
        uint64_t value;
        unsigned minDigits;
        const char* expected;
    };
    // With minDigits 0 there is no padding, and an odd length such as "ABC" may result. The other
    // rows pad to at least that many digits and to an even count: 0xABC with 2 gives "0ABC", and 0
    // with 1 gives "00".
    const Case cases[] = {
        {0, 0, "0"},
        {0, 1, "00"},
        {0xABC, 0, "ABC"},
        {0xABC, 2, "0ABC"},
        {0xABC, 6, "000ABC"},
        {5, 1, "05"},
        {kMax64, 0, "FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(UInt64ToHex(c.value, c.minDigits), c.expected);
        EXPECT_EQ(UInt64ToHexW(c.value, c.minDigits), ToWString(c.expected));
    }
    // 0x0A checks that each byte keeps its leading zero; otherwise the text could not be split
    // back into bytes.
    const uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(BytesToHex(bytes, 2), "0AFF");
    EXPECT_EQ(BytesToHexW(bytes, 2), L"0AFF");
}

TEST(TextConversions, WidenEachByteAndNarrowToTheLowByte) {
    // Where char is signed, 0xE4 is negative, and a direct conversion would carry the sign into
    // the upper bits instead of giving 0x00E4.
    EXPECT_EQ(ToWString("\xE4"), std::wstring(1, wchar_t(0x00E4)));
    // Null counts as empty text in both directions. The cast gives the bare nullptr a type, so the
    // overload for character pointers is chosen.
    EXPECT_EQ(ToWString(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(ToString(static_cast<const char*>(nullptr)), "");
    // Narrowing drops the upper byte without notice: 0x1234 becomes 0x34. Only units up to 0xFF
    // survive a round trip, as the next check does with 0xFF.
    EXPECT_EQ(WStringToString(std::wstring(L"a\x1234")), "a\x34");
    EXPECT_EQ(ToString(ToWString("\xFF"
                                 "b")),
              "\xFF"
              "b");
}

} // namespace
} // namespace VQ
