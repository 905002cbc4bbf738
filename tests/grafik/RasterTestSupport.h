#pragma once

// Small pages and raster contexts for the drawing and copy tests.

#include "grafik/ContextDescriptor.h"
#include "grafik/GFXPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace VQ::Graphic::test {

using Bytes = std::vector<uint8_t>;

// A page over pitch x height bytes of its own, zeroed.
class MemoryPage : public GFXPage {
public:
    MemoryPage(uint32_t width, uint32_t height, uint8_t depth) {
        Setup(nullptr, width, height, depth);
        // At least one byte, so that even a depth without pixels has memory.
        m_Memory.assign(std::max<size_t>(size_t{GetPitch()} * height, 1), 0);
        SetData(m_Memory.data());
    }
    Bytes& Memory() { return m_Memory; }
    // The bytes of one row without its padding to 4 bytes.
    Bytes Row(int32_t y, size_t bytes) const {
        const auto start = m_Memory.begin() + static_cast<std::ptrdiff_t>(y) * GetPitch();
        return Bytes(start, start + static_cast<std::ptrdiff_t>(bytes));
    }

private:
    Bytes m_Memory;
};

// A context of its own pixels, filled from `bytes` (the rest stays 0).
inline ContextDescriptor MakeContext(uint32_t format, int32_t width, int32_t height,
                                     const Bytes& bytes = {}) {
    ContextDescriptor context;
    EXPECT_TRUE(context.CreateData(width, height, format));
    if (!bytes.empty()) {
        std::memcpy(context.Data(), bytes.data(),
                    std::min(bytes.size(), static_cast<size_t>(context.DataSize())));
    }
    return context;
}

// All stored bytes, padding included.
inline Bytes AllBytes(const ImageData& image) {
    return Bytes(image.Data(), image.Data() + image.DataSize());
}

inline Bytes RowOf(const ImageData& image, int32_t y) {
    return Bytes(image.RowData(y), image.RowData(y) + image.PackedBytesPerLine());
}

} // namespace VQ::Graphic::test
