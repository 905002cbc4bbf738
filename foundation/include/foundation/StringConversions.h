#pragma once

// Conversions between 8-bit and wide text and between text and numbers, in
// the program's own number grammar: every number held as text (settings, XML
// attributes, console values) is read and written through these.
//
// Wide text is std::wstring holding one 16-bit unit per element. No function
// keeps state or consults the locale; a byte widens to its unsigned value, as
// the "C" locale does.

#include <cstddef>
#include <cstdint>
#include <string>

namespace VQ {

std::wstring ToWString(const std::string& text);
std::wstring ToWString(const char* text); // null gives ""
std::wstring ToWString(const std::wstring& text);

std::string ToString(const char* text); // null gives ""
std::string ToString(const std::string& text);
std::string ToString(const std::wstring& text);

// Each unit becomes its low byte.
std::string WStringToString(const std::wstring& text);

// Decimal text of the whole signed range.
std::string Int64ToString(int64_t value);
std::wstring Int64ToWString(int64_t value);
std::string IntToString(int64_t value);

// Integer part truncated toward zero ("-" when the value is below 0, so
// -0.5 gives "-0"), a point and six fraction digits, truncated. NaN gives
// "0.000000"; values beyond the 64-bit range saturate.
std::string DoubleToString(double value);
std::wstring DoubleToWString(double value);

// Two upper-case digits per byte, in order.
std::string BytesToHex(const uint8_t* bytes, size_t count);
std::wstring BytesToHexW(const uint8_t* bytes, size_t count);

// Whole bytes of upper-case digits, padded with "0" to at least minDigits;
// with minDigits 0 the leading zeros go ("0" for 0).
std::string UInt64ToHex(uint64_t value, unsigned minDigits);
std::wstring UInt64ToHexW(uint64_t value, unsigned minDigits);

// Reads a number up to the first character that does not belong to it: '-'
// toggles the sign wherever it stands (except right after 'e', where it and
// '+' sign the exponent), blanks are skipped anywhere, '.' starts the
// fraction, 'e' or 'E' the exponent. Too large a value gives infinity.
double StringToDouble(const std::string& text);
double StringToDouble(const std::wstring& text);
float StringToFloat(const std::string& text);
float StringToFloat(const std::wstring& text);

// "0x" (lower-case, at index 0) or a leading '#' selects base 16, as does a
// base of 16; every other base is decimal. Leading blanks are skipped; only a
// '-' at index 0 negates, a later one is passed over. Digits beyond the
// 64-bit range wrap.
int64_t StringToInt64(const std::string& text, int base = 10);
int64_t StringToInt64(const std::wstring& text, int base = 10);

// As StringToInt64, but a '-' at index 0 gives the two's-complement negation
// and any later '-' ends the number.
uint64_t StringToUInt64(const std::string& text, int base = 10);
uint64_t StringToUInt64(const std::wstring& text, int base = 10);

// The C library's atoi grammar: leading white space, an optional '+' or '-',
// then decimal digits up to the first other character; 0 when there are none.
// Saturates at the 32-bit limits instead of overflowing. Texts that users type
// as plain numbers (edit fields, IDs) read this way, so " -7" is -7 and "+7" is 7.
int32_t StandardToInt(const std::string& text);

// The narrower readers keep the low bits of the 64-bit result.
int32_t StringToInt(const std::string& text, int base = 10);
int32_t StringToInt(const std::wstring& text, int base = 10);
int32_t StringToLong(const std::string& text, int base = 10);
int32_t StringToLong(const std::wstring& text, int base = 10);
int16_t StringToShort(const std::string& text, int base = 10);
int16_t StringToShort(const std::wstring& text, int base = 10);
char StringToChar(const std::string& text, int base = 10);
char StringToChar(const std::wstring& text, int base = 10);
uint32_t StringToUInt(const std::string& text, int base = 10);
uint32_t StringToUInt(const std::wstring& text, int base = 10);
uint16_t StringToUShort(const std::string& text, int base = 10);
uint16_t StringToUShort(const std::wstring& text, int base = 10);
unsigned char StringToUChar(const std::string& text, int base = 10);
unsigned char StringToUChar(const std::wstring& text, int base = 10);

} // namespace VQ
