#pragma once

// Little- and big-endian byte access, byte by byte, so no value is ever read
// through a cast onto stored bytes.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace VQ::ByteOrder {

template <typename T> T LoadLE(const uint8_t* bytes) {
    T value = 0;
    for (size_t i = sizeof(T); i-- > 0;) {
        value = static_cast<T>((value << 8) | bytes[i]);
    }
    return value;
}

template <typename T> T LoadBE(const uint8_t* bytes) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        value = static_cast<T>((value << 8) | bytes[i]);
    }
    return value;
}

template <typename T> void StoreLE(uint8_t* bytes, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

template <typename T> void StoreBE(uint8_t* bytes, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        bytes[sizeof(T) - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace VQ::ByteOrder
