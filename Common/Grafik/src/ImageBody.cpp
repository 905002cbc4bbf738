/*
 * Holds the steps that the image formats have in common: which depths exist, how long a row is,
 * and how a body of sides, transparent colour and packed rows is read and written. The read
 * functions take the sides first, check the pixel size against what is left, and then let
 * Image::Create make the buffer they fill. Numbers are written low byte first.
 */
#include "ImageBody.h"

#include "platform/file.h"

#include <algorithm>

namespace VQ::Graphic {
namespace {

bool ReadRows(BoundedReader& in, uint16_t width, uint16_t height, uint8_t depth,
              uint32_t transparentColor, Image& image) {
    const uint64_t size = uint64_t{LineBytesOf(width, depth)} * height;
    // The size is checked before Create, so sides that promise more than the source holds cost no
    // memory.
    if (size > in.Left() || !image.Create(width, height, depth, nullptr, transparentColor)) {
        return false;
    }
    return in.Read(image.GetData(), size);
}

} // namespace

bool IsImageDepth(uint32_t depth) {
    switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// Returns 0 for a format without a matching depth, which Image's constructor takes as a refusal.
uint8_t DepthOfImageFormat(uint32_t format) {
    switch (format) {
    case ImageData::IF_PALETTED_8:
    case ImageData::IF_ALPHA_8:
        return 8;
    case ImageData::IF_A1R5G5B5:
    case ImageData::IF_R5G6B5:
        return 16;
    case ImageData::IF_X1R5G5B5:
        return 15;
    case ImageData::IF_R8G8B8:
        return 24;
    case ImageData::IF_X8R8G8B8:
    case ImageData::IF_A8R8G8B8:
        return 32;
    case ImageData::IF_PALETTED_4:
        return 4;
    case ImageData::IF_PALETTED_1:
        return 1;
    case ImageData::IF_PALETTED_2:
        return 2;
    default:
        return 0;
    }
}

uint32_t LineBytesOf(uint32_t width, uint32_t depth) {
    // Wide enough that width x depth cannot wrap before the division.
    const uint64_t bits = uint64_t{width} * (depth == 15 ? 16 : depth);
    // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes. Depth 15 counts as
    // 16 because its pixels fill two bytes.
    return static_cast<uint32_t>((bits + 7) / 8);
}

bool ReadImageBody(BoundedReader& in, uint8_t depth, Image& image) {
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t transparentColor = 0;
    return in.U16(width) && in.U16(height) && in.U32(transparentColor) &&
           ReadRows(in, width, height, depth, transparentColor, image);
}

bool ReadBtnBody(BoundedReader& in, uint8_t depth, Image& image) {
    uint16_t width = 0;
    uint16_t height = 0;
    return in.U16(width) && in.U16(height) && ReadRows(in, width, height, depth, 0, image);
}

bool WriteAll(IO::IIOStream& out, const void* bytes, uint64_t count) {
    const auto* next = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // WriteBlock takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB; 2.5
        // GiB takes three calls.
        const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(count, uint32_t{1} << 30));
        if (out.WriteBlock(next, chunk) != chunk) {
            return false;
        }
        next += chunk;
        count -= chunk;
    }
    return true;
}

bool WriteImageBody(IO::IIOStream& out, const Image& image) {
    const uint16_t width = image.GetWidth();
    const uint16_t height = image.GetHeight();
    // The native colour is stored, not RGB, since ReadImageBody passes it straight to Create.
    const uint32_t color = image.GetNativeTransparentColor();
    const uint8_t header[8] = {
        static_cast<uint8_t>(width),       static_cast<uint8_t>(width >> 8),
        static_cast<uint8_t>(height),      static_cast<uint8_t>(height >> 8),
        static_cast<uint8_t>(color),       static_cast<uint8_t>(color >> 8),
        static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 24)};
    return WriteAll(out, header, sizeof header) &&
           (image.GetData() == nullptr || WriteAll(out, image.GetData(), image.GetDataSize()));
}

plat::HANDLE OpenForReading(const char* path) {
    return plat::CreateFileA(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                             plat::OPEN_EXISTING, plat::FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

HandleCloser::~HandleCloser() {
    // Lets the closer be made on a handle that failed to open.
    if (m_File != plat::INVALID_HANDLE_VALUE) {
        plat::CloseHandle(m_File);
    }
}

} // namespace VQ::Graphic
