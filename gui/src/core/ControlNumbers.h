#pragma once

// Numbers of the controls that come from documents and callers: sums and
// products run in 64 bits and are held to the 32-bit range before they are
// stored, and document attributes are read and written as decimal text.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace VQ::Strings {
class XMLElement;
}

namespace gui_numbers {

inline int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// a x b / c, held to the 32-bit range; 0 when c is 0. Both factors are
// 32-bit values or differences of two, so the product fits in 64 bits.
inline int32_t ScaledClamp32(int64_t a, int64_t b, int64_t c) {
    return c == 0 ? 0 : Clamp32(a * b / c);
}

// An unsigned decimal attribute taken as int32 by wrapping: "4294967295"
// is -1. A missing or empty attribute reads 0.
int32_t ReadWrappedNumber(const VQ::Strings::XMLElement& element, const std::string& name);
void WriteNumber(VQ::Strings::XMLElement& element, const std::string& name, int32_t value);

} // namespace gui_numbers
