/*
 * Builds icons and regions from bitmaps, and opens resources as streams. The pixel work goes
 * through one form: ReadPixels fetches a bitmap as top-down 32-bit values, the code changes or
 * scans them in memory, and WritePixels stores them into a bitmap of possibly another depth.
 * Intermediate bitmaps and regions are deleted here, while the icons and regions returned belong
 * to the caller.
 */
#include "frame/CWinUtils.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Brakko {
namespace {

// A bitmap's pixels as 0x00RRGGBB (the raw 32-bit DIB value), row by row
// from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> values;
    uint32_t& At(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
};

// The negative height makes row 0 the top one. Rows of 32 bits need no padding, so a buffer of
// width times height values fits exactly.
plat::BITMAPINFO TopDown32(int width, int height) {
    plat::BITMAPINFO info{};
    info.bmiHeader = {sizeof(plat::BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return info;
}

bool ReadPixels(plat::HBITMAP bitmap, Pixels& out) {
    plat::BITMAP size{};
    if (plat::GetObjectA(bitmap, sizeof size, &size) == 0) {
        return false;
    }
    out.width = size.bmWidth;
    out.height = size.bmHeight;
    out.values.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    plat::BITMAPINFO info = TopDown32(out.width, out.height);
    // GetDIBits returns the number of rows copied; anything short of the full height counts as
    // failure, though `out` has been resized by then.
    return plat::GetDIBits(nullptr, bitmap, 0, static_cast<plat::UINT>(out.height),
                           out.values.data(), &info, plat::DIB_RGB_COLORS) == out.height;
}

bool WritePixels(plat::HBITMAP bitmap, const Pixels& pixels) {
    const plat::BITMAPINFO info = TopDown32(pixels.width, pixels.height);
    return plat::SetDIBits(nullptr, bitmap, 0, static_cast<plat::UINT>(pixels.height),
                           pixels.values.data(), &info, plat::DIB_RGB_COLORS) == pixels.height;
}

// The integer part of 0.299 R + 0.587 G + 0.114 B, without rounding errors.
uint32_t Grey(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF;
    const uint32_t g = (rgb >> 8) & 0xFF;
    const uint32_t b = rgb & 0xFF;
    // The weights add up to 1000, so white stays 255. Pure red gives 299 * 255 / 1000 = 76.
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// A COLORREF keeps red in its lowest byte, the pixel values keep blue there: 0x000000FF, pure red,
// becomes 0x00FF0000.
uint32_t RawOf(plat::COLORREF colour) {
    return uint32_t{plat::GetRValue(colour)} << 16 | uint32_t{plat::GetGValue(colour)} << 8 |
           plat::GetBValue(colour);
}

void DeleteParts(const plat::ICONINFO& info) {
    plat::DeleteObject(info.hbmMask);
    plat::DeleteObject(info.hbmColor);
}

// The grey copy of `colour`, `width` x `height` from its top-left corner.
plat::HBITMAP GreyBitmap(plat::HBITMAP colour, int width, int height, bool flat) {
    plat::BITMAP format{};
    Pixels source;
    if (plat::GetObjectA(colour, sizeof format, &format) == 0 || !ReadPixels(colour, source)) {
        return nullptr;
    }
    const plat::HBITMAP grey =
        plat::CreateBitmap(width, height, format.bmPlanes, format.bmBitsPixel, nullptr);
    Pixels result{width, height,
                  std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    for (int y = 0; y < std::min(height, source.height); ++y) {
        for (int x = 0; x < std::min(width, source.width); ++x) {
            const uint32_t rgb = source.At(x, y) & 0xFFFFFF;
            // Black stays black, because an icon's transparent pixels are black in the colour
            // bitmap and a grey there would show through the mask. Other pixels become 128 when
            // `flat` is set, or else their own brightness.
            const uint32_t level = rgb == 0 ? 0 : flat ? 128 : Grey(rgb);
            result.At(x, y) = level << 16 | level << 8 | level;
        }
    }
    if (grey != nullptr && !WritePixels(grey, result)) {
        plat::DeleteObject(grey);
        return nullptr;
    }
    return grey;
}

// A region of the rectangles so far, joined to `result` (which it becomes
// when there is none yet).
bool FlushBatch(std::vector<plat::RECT>& batch, const plat::RECT& bound, plat::HRGN& result) {
    // ExtCreateRegion expects the header and the rectangles in one contiguous block. An empty
    // batch gives a block with the header alone.
    std::vector<unsigned char> data(sizeof(plat::RGNDATAHEADER) +
                                    batch.size() * sizeof(plat::RECT));
    const plat::RGNDATAHEADER header{
        sizeof header, plat::RDH_RECTANGLES, static_cast<plat::DWORD>(batch.size()),
        static_cast<plat::DWORD>(batch.size() * sizeof(plat::RECT)), bound};
    std::memcpy(data.data(), &header, sizeof header);
    if (!batch.empty()) {
        std::memcpy(data.data() + sizeof header, batch.data(), batch.size() * sizeof(plat::RECT));
    }
    const plat::HRGN part =
        plat::ExtCreateRegion(nullptr, static_cast<plat::DWORD>(data.size()),
                              reinterpret_cast<const plat::RGNDATA*>(data.data()));
    batch.clear();
    if (part == nullptr) {
        return false;
    }
    // The first part becomes `result` and must survive; later parts are merged into it and then
    // deleted.
    if (result == nullptr) {
        result = part;
        return true;
    }
    plat::CombineRgn(result, result, part, plat::RGN_OR);
    plat::DeleteObject(part);
    return true;
}

} // namespace

plat::HICON CWinUtils::CreateGreyIcon(plat::HICON icon, bool flat) {
    plat::ICONINFO info{};
    if (!plat::GetIconInfo(icon, &info)) {
        return nullptr;
    }
    // The hot spot of an icon is its centre.
    const auto width = static_cast<int>(info.xHotspot * 2);
    const auto height = static_cast<int>(info.yHotspot * 2);
    const plat::HBITMAP grey = GreyBitmap(info.hbmColor, width, height, flat);
    plat::HICON made = nullptr;
    if (grey != nullptr) {
        // The original mask is reused, so the grey icon keeps the shape of the old one.
        // CreateIconIndirect copies both bitmaps, which is why they can be deleted afterwards.
        plat::ICONINFO greyInfo{plat::TRUE, 0, 0, info.hbmMask, grey};
        made = plat::CreateIconIndirect(&greyInfo);
        plat::DeleteObject(grey);
    }
    DeleteParts(info);
    return made;
}

// Fills `info` with a mask and a colour bitmap that the caller must delete. The return value is 1
// even when the pixels cannot be read; both handles are null then.
int CWinUtils::CreateIconParts(plat::HDC /*hdc*/, plat::HBITMAP bitmap, plat::ICONINFO* info,
                               plat::COLORREF transparent) {
    *info = {plat::TRUE, 0, 0, nullptr, nullptr};
    Pixels pixels;
    if (!ReadPixels(bitmap, pixels)) {
        return 1;
    }
    info->hbmMask = plat::CreateBitmap(pixels.width, pixels.height, 1, 1, nullptr);
    info->hbmColor = static_cast<plat::HBITMAP>(
        plat::CopyImage(bitmap, plat::IMAGE_BITMAP, 0, 0, plat::LR_CREATEDIBSECTION));
    Pixels mask{pixels.width, pixels.height, std::vector<uint32_t>(pixels.values.size())};
    const uint32_t key = RawOf(transparent);
    for (size_t i = 0; i < pixels.values.size(); ++i) {
        const bool clear = (pixels.values[i] & 0xFFFFFF) == key;
        // Drawing an icon ANDs the mask and XORs the colour. White in the mask keeps the screen
        // and black in the colour leaves it unchanged, so a transparent pixel needs both.
        mask.values[i] = clear ? 0xFFFFFF : 0;
        if (clear) {
            pixels.values[i] = 0;
        }
    }
    WritePixels(info->hbmMask, mask);
    WritePixels(info->hbmColor, pixels);
    return 1;
}

plat::HICON CWinUtils::CreateIconFromBitmap(plat::HDC hdc, plat::HBITMAP bitmap,
                                            plat::COLORREF transparent) {
    plat::ICONINFO info{};
    CreateIconParts(hdc, bitmap, &info, transparent);
    const plat::HICON icon = plat::CreateIconIndirect(&info);
    DeleteParts(info);
    return icon;
}

plat::HRGN CWinUtils::CreateRegionFromBitmap(plat::HBITMAP bitmap, plat::COLORREF colour) {
    Pixels pixels;
    if (bitmap == nullptr || !ReadPixels(bitmap, pixels)) {
        return nullptr;
    }
    constexpr size_t kBatch = 2000;
    constexpr size_t kGrowth = 100;
    std::vector<plat::RECT> batch;
    batch.reserve(kGrowth);
    plat::RECT bound{};
    plat::HRGN result = nullptr;
    bool made = true;
    for (int y = 0; y < pixels.height && made; ++y) {
        for (int x = 0; x < pixels.width && made;) {
            if (pixels.At(x, y) == colour) {
                ++x;
                continue;
            }
            // Collects one horizontal run of pixels that differ from `colour`. In a row of 6 with
            // matches at 0 and 4, the runs are 1 to 4 and 5 to 6, the right end exclusive.
            const int start = x;
            while (x < pixels.width && pixels.At(x, y) != colour) {
                ++x;
            }
            if (batch.size() == batch.capacity()) {
                batch.reserve(batch.size() + kGrowth);
            }
            batch.push_back({start, y, x, y + 1});
            // The first rectangle of a batch restarts the bound. Rows only go downwards, so the
            // top stays and y + 1 is the lowest edge so far.
            bound = batch.size() == 1 ? batch.back()
                                      : plat::RECT{std::min(bound.left, start), bound.top,
                                                   std::max(bound.right, x), y + 1};
            if (batch.size() == kBatch) {
                made = FlushBatch(batch, bound, result);
            }
        }
    }
    // The last flush takes the rectangles left over from the full batches. On failure the region
    // built so far is deleted.
    if (!made || !FlushBatch(batch, bound, result)) {
        plat::DeleteObject(result);
        return nullptr;
    }
    return result;
}

VQ::IO::MemoryStream CWinUtils::OpenResourceStream(plat::HMODULE module, const char* name,
                                                   const char* type) {
    const plat::HRSRC resource = plat::FindResourceA(module, name, type);
    const void* bytes =
        resource != nullptr ? plat::LockResource(plat::LoadResource(module, resource)) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    // Resource memory needs no unlock or free; it stays valid while the module is loaded.
    return VQ::IO::MemoryStream(bytes, plat::SizeofResource(module, resource), 1);
}

} // namespace Brakko
