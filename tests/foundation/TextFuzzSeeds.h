#pragma once

// The fuzz target over the text utilities is seeded from these tables: each
// parser text, format text and path pair ("first\nsecond") is one seed.

#include "support/TestFlags.h"

#include <string>

namespace VQ::test {

inline void WriteTextSeed(const std::string& kind, size_t row, const std::string& bytes) {
    quarnel::test::WriteFuzzSeed("text_utils", kind + "-" + std::to_string(row), bytes);
}

} // namespace VQ::test
