#pragma once

// Number writing shared by the conversions and the placeholder formatter, so
// both print a double the same way.

#include <cstdint>
#include <string>

namespace VQ::detail {

std::string UInt64ToDecimal(uint64_t value);

// Magnitude of a signed value, INT64_MIN included.
uint64_t Magnitude(int64_t value);

// The value truncated toward zero; NaN gives 0 and values beyond the 64-bit
// range saturate, where a plain cast would be undefined.
int64_t SaturatingTruncate(double value);

// "-" when the value is below 0, then the magnitude of its truncated integer
// part in decimal.
std::string TruncatedIntegerText(double value);

// `count` digits: starting from the magnitude, each step multiplies by ten
// and takes the units digit, so the fraction is truncated, not rounded.
std::string FractionDigits(double value, int count);

// Every byte widened to its unsigned value.
std::wstring WidenBytes(const std::string& text);

} // namespace VQ::detail
