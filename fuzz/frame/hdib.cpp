// Any bytes as a DIB in global memory: a block the reader takes must give
// an image that goes out as a DIB and comes back with the same pixels.

#include "Harness.h"
#include "frame/CWinUtils.h"
#include "platform/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using VQ::Graphic::ImageData;

bool SameRows(const ImageData& a, const ImageData& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return false;
    }
    const int64_t bytes =
        (int64_t{ImageData::BitsPerPixelOfFormat(a.ImageFormat())} * a.Width() + 7) / 8;
    for (int32_t y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.RowData(y), b.RowData(y), static_cast<size_t>(bytes)) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) {
        return 0;
    }
    const plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE, size);
    if (block == nullptr) {
        return 0;
    }
    if (size != 0) {
        std::memcpy(plat::GlobalLock(block), data, size);
        plat::GlobalUnlock(block);
    }
    const ImageData image = Brakko::CWinUtils::CreateImageFromHDIB(block);
    plat::GlobalFree(block);
    if (image.Width() == 0) {
        return 0;
    }
    // An allocation the footer makes fail may leave either copy empty.
    const plat::HGLOBAL again = Brakko::CWinUtils::CreateHDIBFromImage(image);
    if (again == nullptr) {
        if (quarnel::fuzz::AnAllocationFails()) {
            return 0;
        }
        std::abort();
    }
    const ImageData back = Brakko::CWinUtils::CreateImageFromHDIB(again);
    plat::GlobalFree(again);
    if (back.Width() == 0 && quarnel::fuzz::AnAllocationFails()) {
        return 0;
    }
    if (!SameRows(image, back)) {
        std::abort();
    }
    return 0;
}
