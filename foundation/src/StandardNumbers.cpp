/*
 * Converts between numbers and text by fixed rules that do not follow the process's locale.
 * Reading a double goes through strtod_l with a private "C" locale, while integers are read by
 * hand and clamped to 32 bits. Writing a double prints it once in exponent form, then takes the
 * digits and the exponent apart and sets the point anew.
 */
#include "StandardNumbers.h"

#include "foundation/StringConversions.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace VQ::detail {
namespace {

constexpr int kSignificantDigits = 30;
constexpr int kLastFixedExponent = 29;

// Made once and never freed; the "C" locale cannot fail to be made.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The exponent of a "%e" text after its 'e': a sign and decimal digits.
int ExponentOf(const std::string& text, size_t e) {
    // The sign character is stepped over without a check, as "%e" always prints one: "e-02" gives
    // -2.
    const bool negative = e + 1 < text.size() && text[e + 1] == '-';
    int exponent = 0;
    for (size_t i = e + 2; i < text.size() && IsDigit(text[i]); ++i) {
        exponent = exponent * 10 + (text[i] - '0');
    }
    return negative ? -exponent : exponent;
}

} // namespace

double StandardToDouble(const std::string& text) {
    const locale_t locale = CLocale();
    return locale == nullptr ? 0.0 : strtod_l(text.c_str(), nullptr, locale);
}

std::string SignificantDigitsText(double value) {
    // The longest finite text has a sign, 30 digits, a one-byte point and an exponent such as
    // "e-308", 37 characters in all.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, value);
    const std::string printed(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    const size_t e = printed.find('e');
    if (e == std::string::npos) {
        return printed; // inf, nan
    }
    const size_t sign = printed[0] == '-' ? 1 : 0;
    // The first digit and those after the point, whatever the point is.
    std::string digits = printed.substr(sign, 1) + printed.substr(sign + 2, e - sign - 2);
    // One digit must stay, or zero would have nothing to put before the point.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int exponent = ExponentOf(printed, e);
    std::string text = printed.substr(0, sign);
    // 0.03125 prints as 3.125 with "e-02"; its exponent is below -1, so the result is "3.125e-02"
    // with the printed exponent copied as it stands.
    if (exponent < -1 || exponent > kLastFixedExponent) {
        return text + digits.substr(0, 1) + "." + digits.substr(1) + printed.substr(e);
    }
    if (exponent == -1) {
        return text + "0." + digits;
    }
    // The exponent tells how many digits stand before the point. For 12.5 the digits are "125" and
    // the exponent is 1, so two go before it; for 100 the lone "1" is first filled up to "100".
    const auto whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() < whole) {
        digits.append(whole - digits.size(), '0');
    }
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace VQ::detail

namespace VQ {

// Reads blanks, one optional sign and digits, and stops at the first other character: " -12abc"
// gives -12, and a text without digits gives 0. Values out of range are clamped, so "-2147483649"
// gives -2147483648.
int32_t StandardToInt(const std::string& text) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    size_t i = 0;
    while (i < text.size() && detail::IsCSpace(text[i])) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < text.size() && detail::IsDigit(text[i]); ++i) {
        // One past the range is enough to clamp either sign.
        if (magnitude <= kMax) {
            magnitude = magnitude * 10 + (text[i] - '0');
        }
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(value > kMax ? kMax : value < kMin ? kMin : value);
}

} // namespace VQ
