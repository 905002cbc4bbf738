/*
 * Encodes numbers one byte at a time by shifting, lowest byte first whatever the machine's own
 * order; signed values and floats go through their unsigned bit patterns.
 */
#include "meshfiles/LittleEndian.h"

#include <cstring>

namespace quarnel::meshfiles {
namespace {

template <typename T> void AppendUnsigned(std::string& bytes, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

void AppendU16(std::string& bytes, uint16_t value) { AppendUnsigned(bytes, value); }

void AppendU32(std::string& bytes, uint32_t value) { AppendUnsigned(bytes, value); }

void AppendI32(std::string& bytes, int32_t value) {
    AppendUnsigned(bytes, static_cast<uint32_t>(value));
}

void AppendI16(std::string& bytes, int16_t value) {
    AppendUnsigned(bytes, static_cast<uint16_t>(value));
}

void AppendF32(std::string& bytes, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AppendUnsigned(bytes, bits);
}

// Adds exactly count bytes: longer text is cut, shorter text padded with zeros, and text that
// fills the field gets no terminating zero.
void AppendFixed(std::string& bytes, const std::string& text, size_t count) {
    std::string field = text.substr(0, count);
    field.resize(count, '\0');
    bytes += field;
}

// Overwrites four existing bytes; nearer the end than that, replace would lengthen the string.
void PutI32(std::string& bytes, size_t offset, int32_t value) {
    std::string encoded;
    AppendI32(encoded, value);
    bytes.replace(offset, encoded.size(), encoded);
}

} // namespace quarnel::meshfiles
