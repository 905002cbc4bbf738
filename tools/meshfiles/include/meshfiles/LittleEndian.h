#pragma once

// Appends and patches little-endian values in a byte string.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarnel::meshfiles {

void AppendU16(std::string& bytes, uint16_t value);
void AppendU32(std::string& bytes, uint32_t value);
void AppendI32(std::string& bytes, int32_t value);
void AppendI16(std::string& bytes, int16_t value);
void AppendF32(std::string& bytes, float value);
// `count` bytes of `text`, cut or padded with zeros.
void AppendFixed(std::string& bytes, const std::string& text, size_t count);

// Overwrites four bytes at `offset`, which must lie inside `bytes`.
void PutI32(std::string& bytes, size_t offset, int32_t value);

} // namespace quarnel::meshfiles
