#pragma once

// The C library's number texts, independent of the process's locale: the
// settings store reads and writes numbers in these forms whatever locale a
// plug-in or a library may have switched to.

#include <cstdint>
#include <string>

namespace VQ::detail {

// strtod's grammar: leading white space, a sign, a decimal or hexadecimal
// number, "inf" or "nan"; 0 when no number begins the text.
double StandardToDouble(const std::string& text);

// The value with 30 significant digits, correctly rounded: fixed notation for
// decimal exponents -1 to 29, else "d.ddde+NN". Zeros ending the fraction are
// dropped and the point stays: 0.5 -> "0.5", 100 -> "100.", 0 -> "0.".
std::string SignificantDigitsText(double value);

} // namespace VQ::detail
