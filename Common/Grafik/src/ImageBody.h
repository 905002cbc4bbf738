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

// IGF kinds: 1 plain, 5 with list, 6 with palette, 7 with both.
inline constexpr uint8_t kIgfPlain = 1;
inline constexpr uint8_t kIgfWithList = 5;
inline constexpr uint8_t kIgfWithPalette = 6;
inline constexpr uint8_t kIgfWithListAndPalette = 7;
// The 0 byte ahead of the palette and 256 colours.
inline constexpr uint32_t kIgfPaletteBytes = 1 + 768;

inline bool IgfHasList(uint8_t kind) {
    return kind == kIgfWithList || kind == kIgfWithListAndPalette;
}
inline bool IgfHasPalette(uint8_t kind) {
    return kind == kIgfWithPalette || kind == kIgfWithListAndPalette;
}
inline bool IsIgfKind(uint8_t kind) {
    return kind == kIgfPlain || IgfHasList(kind) || IgfHasPalette(kind);
}

// 1, 2, 4, 8, 15, 16, 24 or 32.
bool IsImageDepth(uint32_t depth);
// The depth whose pixels have the format's layout; 0 for formats without
// one (9 and the unknown codes).
uint8_t DepthOfImageFormat(uint32_t format);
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
