#pragma once

// Pieces of little-endian stream forms for fixtures built in the tests.

#include <cstdint>
#include <string>

namespace VQ::test {

inline std::string U32(uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes;
}

// A string as the streams write it: u32 length, then the bytes.
inline std::string Str(const std::string& text) {
    return U32(static_cast<uint32_t>(text.size())) + text;
}

} // namespace VQ::test
