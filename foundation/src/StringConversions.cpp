/*
 * Converts numbers, bytes and wide or narrow strings into each other without using the locale. The
 * public readers are thin wrappers over the templates ParseInt64, ParseUInt64 and ParseDouble,
 * which serve both character widths; the narrower integer types then cut the 64-bit result down.
 * Parsing reports no errors: it stops at the first character it cannot use and returns what it
 * has, or 0. In the other direction the text is built narrow, and the wide variants widen the
 * finished result byte by byte.
 */
#include "foundation/StringConversions.h"

#include "NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace VQ {

namespace detail {

std::string UInt64ToDecimal(uint64_t value) {
    std::string text;
    // Testing after the first digit makes 0 come out as "0". Digits arrive lowest first, so 120 is
    // collected as "021" and then reversed.
    do {
        text.push_back(static_cast<char>('0' + value % 10));
        value /= 10;
    } while (value != 0);
    std::reverse(text.begin(), text.end());
    return text;
}

namespace {

// 2^63 is exact as a double, whereas the largest int64_t is not and would round up to it.
constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

// Casting a double that does not fit is undefined, so the limits are tested first. -2^63 itself
// fits, which is why the lower test is strict and the upper one is not.
int64_t SaturatingTruncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= kTwoTo63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value < -kTwoTo63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

// Negating in unsigned arithmetic gives 2^63 for the smallest int64_t, where a signed negation
// would overflow.
uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

std::string TruncatedIntegerText(double value) {
    const std::string digits = UInt64ToDecimal(Magnitude(SaturatingTruncate(value)));
    // The sign comes from the value and not from the truncated number, so -0.5 gives "-0" and
    // DoubleToString can put the fraction after it.
    return value < 0 ? "-" + digits : digits;
}

// Cuts off rather than rounds. The whole part is never removed; fmod picks the last whole digit
// after each step: 1.25 goes to 12.5, 125 and 1250, which gives "250".
std::string FractionDigits(double value, int count) {
    std::string digits;
    double product = std::fabs(value);
    // Saturated values (NaN, infinities, whole numbers past 2^63) have no
    // fraction to show.
    if (!(product < kTwoTo63)) {
        // The clamp keeps a negative count from turning into a huge size.
        return std::string(static_cast<size_t>(std::max(count, 0)), '0');
    }
    for (int i = 0; i < count; ++i) {
        product *= 10.0;
        const int digit = std::isfinite(product) ? static_cast<int>(std::fmod(product, 10.0)) : 0;
        digits.push_back(static_cast<char>('0' + digit));
    }
    return digits;
}

std::wstring WidenBytes(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // the unit 0x00E9.
    std::transform(text.begin(), text.end(), wide.begin(),
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
    return wide;
}

} // namespace detail

namespace {

constexpr int kDoubleFractionDigits = 6;
// Past this every exponent over- or underflows a double; saturating keeps
// the accumulation defined for any number of digits.
constexpr int64_t kMaxExponent = 100000;

template <class Char> bool IsDecimalDigit(Char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit of either case, or -1.
template <class Char> int HexDigitValue(Char c) {
    if (IsDecimalDigit(c)) {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a') + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A') + 10;
    }
    return -1;
}

// Applies the "0x" and '#' prefixes (switching `base` to 16) and skips the
// blanks after them; returns the position of the first character to read.
template <class Char> size_t SkipPrefix(const std::basic_string<Char>& text, int& base) {
    size_t pos = 0;
    // A prefix overrides the base the caller asked for. Just the lower-case 'x' counts: with base
    // 10, "0X1F" is read as 0 and ends at the 'X'.
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') {
        pos = 2;
        base = 16;
    } else if (!text.empty() && text[0] == '#') {
        pos = 1;
        base = 16;
    }
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

// Stops at the first character that is no hex digit, so "1Fg" gives 31. Beyond 16 significant
// digits the upper ones are shifted out and the low 64 bits remain.
template <class Char> uint64_t ReadHex(const std::basic_string<Char>& text, size_t pos) {
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexDigitValue(text[pos]);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
}

template <class Char> int64_t ParseInt64(const std::basic_string<Char>& text, int base) {
    size_t pos = SkipPrefix(text, base);
    if (pos < text.size()) {
        const Char c = text[pos];
        // A minus passes this test in base 16 too, but ReadHex then stops at it and gives 0.
        if (!IsDecimalDigit(c) && c != '-' && !(base == 16 && HexDigitValue(c) >= 0)) {
            return 0;
        }
    }
    // Any base other than 16 is read as decimal below.
    if (base == 16) {
        return static_cast<int64_t>(ReadHex(text, pos));
    }
    // Gathered unsigned, so that too many digits wrap around instead of overflowing a signed type.
    uint64_t value = 0;
    bool negative = false;
    for (; pos < text.size(); ++pos) {
        const Char c = text[pos];
        if (IsDecimalDigit(c)) {
            value = value * 10 + static_cast<uint64_t>(c - '0');
        } else if (c == '-') {
            // A minus sets the sign at position 0; anywhere later it is passed over, so "1-2"
            // reads as 12.
            negative = negative || pos == 0;
        } else {
            break;
        }
    }
    return static_cast<int64_t>(negative ? 0 - value : value);
}

// Unlike in ParseInt64, a minus after the first position ends the number, so "1-2" gives 1. A
// leading one negates modulo 2^64: "-1" gives the largest uint64_t.
template <class Char> uint64_t ParseUInt64(const std::basic_string<Char>& text, int base) {
    size_t pos = SkipPrefix(text, base);
    if (base == 16) {
        return ReadHex(text, pos);
    }
    uint64_t value = 0;
    bool negative = false;
    for (; pos < text.size(); ++pos) {
        const Char c = text[pos];
        if (IsDecimalDigit(c)) {
            value = value * 10 + static_cast<uint64_t>(c - '0');
        } else if (c == '-' && pos == 0) {
            negative = true;
        } else {
            break;
        }
    }
    return negative ? 0 - value : value;
}

// Scales by a power of ten; division keeps negative powers exact where the
// power itself is exact.
double ApplyExponent(double value, int64_t exponent, bool negative) {
    // Zero must leave early: for "0e400" the power is infinite, and zero times infinity would be
    // NaN.
    if (value == 0.0 || exponent == 0) {
        return value;
    }
    const double power = std::pow(10.0, static_cast<double>(exponent));
    return negative ? value / power : value * power;
}

// Reads in one pass, with the mode telling where a digit belongs. In "1.25e-2" the value grows
// from 1 to 1.2 and 1.25, the exponent becomes 2 with its own sign, and 1.25 / 100 gives 0.0125.
// Spaces are skipped wherever they stand, so "1 000" is 1000.
template <class Char> double ParseDouble(const std::basic_string<Char>& text) {
    enum class Mode { Whole, Fraction, Exponent };
    Mode mode = Mode::Whole;
    double value = 0.0;
    double scale = 0.1;
    bool negative = false;
    int64_t exponent = 0;
    bool exponentNegative = false;
    bool afterE = false;
    for (const Char c : text) {
        // A sign belongs to the exponent just when it directly follows the 'e'. Any other minus
        // flips the sign of the number, and any other plus ends the reading.
        const bool signsExponent = afterE && (c == '-' || c == '+');
        afterE = false;
        if (signsExponent) {
            exponentNegative = c == '-';
        } else if (c == '-') {
            negative = !negative;
        } else if (c == ' ') {
            continue;
        } else if (c == '.') {
            // Later points are ignored and do not restart the fraction: "1.2.3" reads as 1.23.
            if (mode == Mode::Whole) {
                mode = Mode::Fraction;
            }
        } else if (c == 'e' || c == 'E') {
            mode = Mode::Exponent;
            afterE = true;
        } else if (IsDecimalDigit(c)) {
            const int digit = static_cast<int>(c - '0');
            if (mode == Mode::Whole) {
                value = value * 10.0 + digit;
            } else if (mode == Mode::Fraction) {
                value += digit * scale;
                scale *= 0.1;
            } else {
                exponent = std::min(exponent * 10 + digit, kMaxExponent);
            }
        } else {
            break;
        }
    }
    value = ApplyExponent(value, exponent, exponentNegative);
    return negative ? -value : value;
}

// Casting a double beyond the float range is undefined, so such values become infinities by hand.
// NaN fails both comparisons and passes through the cast.
float NarrowToFloat(double value) {
    if (value > FLT_MAX) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -FLT_MAX) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends two digits for each byte, high half first, so 0x0A gives "0A"; UInt64ToHex counts on
// this even width.
void AppendHexByte(std::string& text, unsigned byte) {
    text.push_back(kHexDigits[(byte >> 4) & 0xF]);
    text.push_back(kHexDigits[byte & 0xF]);
}

} // namespace

std::wstring ToWString(const std::string& text) { return detail::WidenBytes(text); }

// Goes through ToString so that a null pointer gives an empty text.
std::wstring ToWString(const char* text) { return detail::WidenBytes(ToString(text)); }

std::wstring ToWString(const std::wstring& text) { return text; }

std::string ToString(const char* text) { return text != nullptr ? std::string(text) : ""; }

std::string ToString(const std::string& text) { return text; }

std::string ToString(const std::wstring& text) { return WStringToString(text); }

// Keeps the low eight bits of each unit, so units up to 0xFF survive a round trip through
// WidenBytes while 0x0141 turns into 0x41, an 'A'.
std::string WStringToString(const std::wstring& text) {
    std::string narrow(text.size(), '\0');
    std::transform(text.begin(), text.end(), narrow.begin(), [](wchar_t unit) {
        return static_cast<char>(static_cast<unsigned char>(unit & 0xFF));
    });
    return narrow;
}

std::string Int64ToString(int64_t value) {
    const std::string digits = detail::UInt64ToDecimal(detail::Magnitude(value));
    return value < 0 ? "-" + digits : digits;
}

std::wstring Int64ToWString(int64_t value) { return detail::WidenBytes(Int64ToString(value)); }

std::string IntToString(int64_t value) { return Int64ToString(value); }

// The integer part carries the sign and the fraction is made from the absolute value. NaN gives
// "0.000000", and positive infinity gives "9223372036854775807.000000".
std::string DoubleToString(double value) {
    return detail::TruncatedIntegerText(value) + "." +
           detail::FractionDigits(value, kDoubleFractionDigits);
}

std::wstring DoubleToWString(double value) { return detail::WidenBytes(DoubleToString(value)); }

std::string BytesToHex(const uint8_t* bytes, size_t count) {
    std::string text;
    if (bytes == nullptr) {
        return text;
    }
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        AppendHexByte(text, bytes[i]);
    }
    return text;
}

std::wstring BytesToHexW(const uint8_t* bytes, size_t count) {
    return detail::WidenBytes(BytesToHex(bytes, count));
}

// With minDigits 0 leading zeros are removed; otherwise whole bytes are kept and filled up on the
// left. 0xABC gives "ABC" for 0, "0ABC" for 1 and "000ABC" for 6.
std::string UInt64ToHex(uint64_t value, unsigned minDigits) {
    int bytes = 1;
    // The limit of 8 is tested first, because shifting a 64-bit value by 64 is undefined.
    while (bytes < 8 && (value >> (8 * bytes)) != 0) {
        ++bytes;
    }
    std::string text;
    for (int i = bytes - 1; i >= 0; --i) {
        AppendHexByte(text, static_cast<unsigned>(value >> (8 * i)) & 0xFF);
    }
    if (minDigits > 0) {
        if (text.size() < minDigits) {
            text.insert(0, minDigits - text.size(), '0');
        }
        return text;
    }
    const size_t first = text.find_first_not_of('0');
    // Zero consists of nothing but zeros, so one is given back explicitly.
    return first == std::string::npos ? "0" : text.substr(first);
}

std::wstring UInt64ToHexW(uint64_t value, unsigned minDigits) {
    return detail::WidenBytes(UInt64ToHex(value, minDigits));
}

double StringToDouble(const std::string& text) { return ParseDouble(text); }
double StringToDouble(const std::wstring& text) { return ParseDouble(text); }
float StringToFloat(const std::string& text) { return NarrowToFloat(ParseDouble(text)); }
float StringToFloat(const std::wstring& text) { return NarrowToFloat(ParseDouble(text)); }

int64_t StringToInt64(const std::string& text, int base) { return ParseInt64(text, base); }
int64_t StringToInt64(const std::wstring& text, int base) { return ParseInt64(text, base); }
uint64_t StringToUInt64(const std::string& text, int base) { return ParseUInt64(text, base); }
uint64_t StringToUInt64(const std::wstring& text, int base) { return ParseUInt64(text, base); }

// The narrow readers: C++20 conversions keep the low bits.
int32_t StringToInt(const std::string& text, int base) {
    // Wraps where StandardToInt clamps: "4294967295" gives -1.
    return static_cast<int32_t>(StringToInt64(text, base));
}
int32_t StringToInt(const std::wstring& text, int base) {
    return static_cast<int32_t>(StringToInt64(text, base));
}
int32_t StringToLong(const std::string& text, int base) { return StringToInt(text, base); }
int32_t StringToLong(const std::wstring& text, int base) { return StringToInt(text, base); }
int16_t StringToShort(const std::string& text, int base) {
    return static_cast<int16_t>(StringToInt64(text, base));
}
int16_t StringToShort(const std::wstring& text, int base) {
    return static_cast<int16_t>(StringToInt64(text, base));
}
// The text is read as a number and not as a character: "65" gives 'A'.
char StringToChar(const std::string& text, int base) {
    return static_cast<char>(StringToInt64(text, base));
}
char StringToChar(const std::wstring& text, int base) {
    return static_cast<char>(StringToInt64(text, base));
}
uint32_t StringToUInt(const std::string& text, int base) {
    // The minus is applied in 64 bits before the cut, so "-1" gives 4294967295.
    return static_cast<uint32_t>(StringToUInt64(text, base));
}
uint32_t StringToUInt(const std::wstring& text, int base) {
    return static_cast<uint32_t>(StringToUInt64(text, base));
}
uint16_t StringToUShort(const std::string& text, int base) {
    // "65537" gives 1, as the upper bits are dropped.
    return static_cast<uint16_t>(StringToUInt64(text, base));
}
uint16_t StringToUShort(const std::wstring& text, int base) {
    return static_cast<uint16_t>(StringToUInt64(text, base));
}
unsigned char StringToUChar(const std::string& text, int base) {
    return static_cast<unsigned char>(StringToUInt64(text, base));
}
unsigned char StringToUChar(const std::wstring& text, int base) {
    return static_cast<unsigned char>(StringToUInt64(text, base));
}

} // namespace VQ
