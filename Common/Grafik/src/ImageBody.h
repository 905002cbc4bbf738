#pragma once

// What IGF files, animation files and BTN files share: the image body
// (u16 width, u16 height, u32 transparent colour, packed rows) and the
// rules of depth codes and row sizes.

#include "BoundedReader.h"
#include "foundation/IIOStream.h"
#include "grafik/Image.h"
#include "platform/types.h"

#include <cstdint>

namespace VQ::Graphic {

// 1, 2, 4, 8, 15, 16, 24 or 32.
bool IsImageDepth(uint32_t depth);
// Depth 15 takes 2 bytes a pixel; below 8 the bits round up to bytes.
uint32_t LineBytesOf(uint32_t width, uint32_t depth);

// Size, transparent colour and rows, checked against the bytes left
// before anything is allocated.
bool ReadImageBody(BoundedReader& in, uint8_t depth, Image& image);
// Size and rows only: the BTN form.
bool ReadBtnBody(BoundedReader& in, uint8_t depth, Image& image);
// False when a write came back short.
bool WriteImageBody(IO::IIOStream& out, const Image& image);
bool WriteAll(IO::IIOStream& out, const void* bytes, uint64_t count);

// Read access with sharing and the sequential-scan hint.
plat::HANDLE OpenForReading(const char* path);

// Closes the handle when it goes.
class HandleCloser {
public:
    explicit HandleCloser(plat::HANDLE file) : m_File(file) {}
    ~HandleCloser();
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    plat::HANDLE m_File;
};

} // namespace VQ::Graphic
