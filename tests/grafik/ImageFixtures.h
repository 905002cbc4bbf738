#pragma once

// Byte builders for IGF, animation and BTN fixtures: little-endian fields
// appended to a std::string, so tests state files field by field.

#include "grafik/Image.h"

#include <cstdint>
#include <string>

namespace VQ::Graphic::test {

inline std::string U8(uint32_t v) { return std::string(1, static_cast<char>(v)); }
inline std::string U16(uint32_t v) { return U8(v) + U8(v >> 8); }
inline std::string U32(uint32_t v) { return U16(v) + U16(v >> 16); }

// Width, height, transparent colour and rows as IGF and animation files
// hold them.
inline std::string Body(uint16_t width, uint16_t height, uint32_t color, const std::string& rows) {
    return U16(width) + U16(height) + U32(color) + rows;
}

// Kind, depth, the spare word 1 and the body.
inline std::string Igf(uint8_t kind, uint8_t depth, uint16_t width, uint16_t height, uint32_t color,
                       const std::string& rows) {
    return U8(kind) + U8(depth) + U32(1) + Body(width, height, color, rows);
}

inline std::string Pixels(const Image& image) {
    if (image.GetData() == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(image.GetData()),
                       static_cast<size_t>(image.GetDataSize()));
}

inline std::string List(const Image& image) {
    if (image.GetCompressList() == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(image.GetCompressList()),
                       static_cast<size_t>(image.GetCompressListSize()));
}

} // namespace VQ::Graphic::test
