#pragma once

// Drawing objects for tests: icon resources as a resource compiler lays
// them out (an RT_GROUP_ICON directory naming RT_ICON images, each a
// 40-byte header of twice the icon's height, the colour table, the colour
// rows and the 1-bit mask rows, all from the bottom), and the pixels of
// bitmaps and rectangles of regions read back.

#include "platform/gdi.h"
#include "platform/resources.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quarnel::test {

// A 32-bit icon image; `clear` marks the transparent pixels (mask bit 1).
// Pixels are 0xAARRGGBB (alpha all 0: the image has none), row by row from
// the top.
inline std::string IconImage32(int width, int height, const std::vector<uint32_t>& pixels,
                               const std::vector<bool>& clear) {
    const uint32_t header[10] = {40,
                                 static_cast<uint32_t>(width),
                                 static_cast<uint32_t>(height * 2),
                                 1u | 32u << 16,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
    std::string bytes(40, '\0');
    std::memcpy(bytes.data(), header, 40);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            bytes += {static_cast<char>(p), static_cast<char>(p >> 8), static_cast<char>(p >> 16),
                      static_cast<char>(p >> 24)};
        }
    }
    const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (clear[static_cast<size_t>(y) * width + x]) {
                row[static_cast<size_t>(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        bytes += row;
    }
    return bytes;
}

struct IconEntry {
    int width; // 256 is written as 0
    int height;
    int bits;
    uint16_t id; // of the RT_ICON image
};

inline std::string IconGroup(const std::vector<IconEntry>& entries) {
    std::string bytes{'\0',
                      '\0',
                      '\x01',
                      '\0',
                      static_cast<char>(entries.size()),
                      static_cast<char>(entries.size() >> 8)};
    for (const IconEntry& e : entries) {
        const char entry[14] = {static_cast<char>(e.width & 0xFF),
                                static_cast<char>(e.height & 0xFF),
                                0,
                                0,
                                1,
                                0,
                                static_cast<char>(e.bits),
                                0,
                                0,
                                0,
                                0,
                                0,
                                static_cast<char>(e.id & 0xFF),
                                static_cast<char>(e.id >> 8)};
        bytes.append(entry, sizeof entry);
    }
    return bytes;
}

// Registers a group `groupId` with one 32-bit image `imageId`.
inline void RegisterIcon32(plat::HMODULE module, uint16_t groupId, uint16_t imageId, int width,
                           int height, const std::vector<uint32_t>& pixels,
                           const std::vector<bool>& clear) {
    plat::RegisterResource(module, plat::RT_ICON, plat::MAKEINTRESOURCEA(imageId), 0,
                           IconImage32(width, height, pixels, clear));
    plat::RegisterResource(module, plat::RT_GROUP_ICON, plat::MAKEINTRESOURCEA(groupId), 0,
                           IconGroup({{width, height, 32, imageId}}));
}

// Every pixel of a bitmap as 0x00RRGGBB, row by row from the top; empty
// for anything but a bitmap.
inline std::vector<uint32_t> PixelsOf(plat::HBITMAP bitmap) {
    plat::BITMAP size{};
    if (plat::GetObjectA(bitmap, sizeof size, &size) == 0) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(size.bmWidth) * size.bmHeight);
    plat::BITMAPINFO info{};
    info.bmiHeader = {40, size.bmWidth, -size.bmHeight, 1, 32, plat::BI_RGB, 0, 0, 0, 0, 0};
    if (plat::GetDIBits(nullptr, bitmap, 0, static_cast<plat::UINT>(size.bmHeight), pixels.data(),
                        &info, plat::DIB_RGB_COLORS) != size.bmHeight) {
        return {};
    }
    return pixels;
}

// A region's rectangles as GetRegionData gives them.
inline std::vector<plat::RECT> RectsOf(plat::HRGN region) {
    const plat::DWORD size = plat::GetRegionData(region, 0, nullptr);
    if (size < sizeof(plat::RGNDATAHEADER)) {
        return {};
    }
    std::vector<unsigned char> bytes(size);
    auto* data = reinterpret_cast<plat::RGNDATA*>(bytes.data());
    if (plat::GetRegionData(region, size, data) != size) {
        return {};
    }
    std::vector<plat::RECT> rects(data->rdh.nCount);
    if (!rects.empty()) {
        std::memcpy(rects.data(), bytes.data() + sizeof(plat::RGNDATAHEADER),
                    rects.size() * sizeof(plat::RECT));
    }
    return rects;
}

} // namespace quarnel::test
