/*
 * Sets up a descriptor over pixel memory, either a buffer made by CreateData or a view onto the
 * pixels of a page or an image. The setup methods let the ImageData base store size and format,
 * then bring m_Depth, the clip rectangle and the routine table into line. SetupRoutines must run
 * after m_Depth is set, and since it may overwrite bytesPerLine with the packed row length, its
 * callers put the real stride back afterwards. The rest converts colours to the pixel layout of
 * the depth and copies pixels into new descriptors or images that the caller must free.
 */
#include "grafik/ContextDescriptor.h"

#include "ContextRoutines.h"
#include "ImageBody.h"
#include "foundation/DebugLog.h"
#include "grafik/GFXPage.h"
#include "grafik/Image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>

namespace VQ::Graphic {

// Takes the table for depth 0, so m_Routines points at a table even before SetupRoutines has run
// for a real depth.
ContextDescriptor::ContextDescriptor() : m_Routines(&RoutinesOfDepth(0)) {}

// Makes its own buffer with the stride of the source, which is what lets a single memcpy move all
// rows. If CreateData fails, neither pixels nor palette are taken over.
ContextDescriptor::ContextDescriptor(const ImageData& source) : ContextDescriptor() {
    if (!CreateData(source.Width(), source.Height(), source.ImageFormat(), source.BytesPerLine())) {
        return;
    }
    // The whole buffer up to the end of the last row's pixels: the view of a
    // page from its origin on ends there, before its last stride does.
    if (source.Data() != nullptr && height > 0) {
        // With 4 rows, a stride of 32, packed rows of 30 bytes and a DataSize of 128, this copies
        // 128 - 32 + 30 = 126 bytes.
        const int64_t bytes = DataSize() - bytesPerLine + PackedBytesPerLine();
        std::memcpy(pixels, source.Data(), static_cast<size_t>(bytes));
    }
    // GetPalette is dereferenced without a test, so a source must have a palette object, even an
    // empty one.
    palette = *source.GetPalette();
}

// A deep copy: the new object gets its own pixels, and the clip rectangle that CreateData opens to
// the full size, not the one of the source.
ContextDescriptor::ContextDescriptor(const ContextDescriptor& source) : ContextDescriptor() {
    if (!CreateData(source.width, source.height, source.format, source.bytesPerLine)) {
        return;
    }
    if (source.pixels != nullptr) {
        // Row by row and without the padding, because a source that is a view may have no readable
        // bytes after the pixels of its last row.
        for (int32_t row = 0; row < height; ++row) {
            std::memcpy(RowData(row), source.RowData(row),
                        static_cast<size_t>(PackedBytesPerLine()));
        }
    }
    palette = source.palette;
}

ContextDescriptor::ContextDescriptor(GFXPage* page, const Palette* viewPalette)
    : ContextDescriptor() {
    // The result of AttachPage is dropped, so with a null page m_NoData stays false although no
    // view was taken.
    m_NoData = false;
    AttachPage(page, viewPalette);
}

ContextDescriptor::ContextDescriptor(Image* image, const Palette* viewPalette)
    : ContextDescriptor() {
    m_NoData = false;
    AttachImage(image, viewPalette);
}

// A view of part of an image. A zero width or height stands for the full side of the image, not
// for what is left after x or y: with x = 10, width 0 and an image 100 wide, 10 + 100 exceeds 100
// and the view is refused through m_NoData.
ContextDescriptor::ContextDescriptor(Image* image, int32_t x, int32_t y, int32_t areaWidth,
                                     int32_t areaHeight, const Palette* viewPalette)
    : ContextDescriptor() {
    m_NoData = false;
    if (image == nullptr) {
        return;
    }
    const int64_t w = areaWidth != 0 ? areaWidth : image->GetWidth();
    const int64_t h = areaHeight != 0 ? areaHeight : image->GetHeight();
    const uint32_t depth = image->GetDepth();
    // The view needs a byte address for its first pixel. At 4 bits per pixel x = 2 gives bit 8,
    // which is byte 1, while x = 3 gives bit 12 and is refused. The 64-bit product cannot
    // overflow.
    const int64_t bitOffset = int64_t{x} * depth;
    const bool inside = x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= image->GetWidth() &&
                        y + h <= image->GetHeight() && bitOffset % 8 == 0;
    if (!inside || image->GetData() == nullptr) {
        m_NoData = true;
        return;
    }
    // The view keeps the stride of the whole image, so stepping one row down still lands on the
    // same column. For x = 4, y = 2 at 8 bits and a stride of 32, the view starts at byte 2 * 32 +
    // 4 = 68.
    const auto stride = static_cast<int32_t>(image->GetLineBytes());
    TakeView(image->GetData() + int64_t{y} * stride + bitOffset / 8, static_cast<int32_t>(w),
             static_cast<int32_t>(h), depth, stride, viewPalette);
    TakeTransparentColor(*image);
}

ContextDescriptor& ContextDescriptor::operator=(const ContextDescriptor& source) {
    Assign(source);
    return *this;
}

// A view never frees pixels it does not own; ImageData knows which it owns.
ContextDescriptor::~ContextDescriptor() = default;

// The edges are inclusive, hence the - 1. A width of 0 gives a right edge of -1, left of the left
// edge, which is an empty rectangle.
void ContextDescriptor::SetFullClip() {
    m_ClipLeft = 0;
    m_ClipTop = 0;
    m_ClipRight = width - 1;
    m_ClipBottom = height - 1;
}

// Picks the table for m_Depth and, for depths with a native layout, resets both row lengths to the
// packed one. A caller with a padded stride must save it before and restore it after, or rows
// would be addressed at the wrong place.
void ContextDescriptor::SetupRoutines() {
    m_Routines = &RoutinesOfDepth(m_Depth);
    if (!HasNativeLayout(m_Depth)) {
        return;
    }
    // Without the max, a negative width would turn into a huge unsigned value.
    const auto packed =
        static_cast<int32_t>(LineBytesOf(static_cast<uint32_t>(std::max(width, 0)), m_Depth));
    packedBytesPerLine = packed;
    bytesPerLine = packed;
}

// The base converts the pixels; this override then refreshes the depth and the table, which would
// otherwise still serve the old format. On failure both are left as they were.
bool ContextDescriptor::ConvertSelfTo(uint32_t newFormat, int32_t newBytesPerLine, bool useColorKey,
                                      uint32_t colorKey, int32_t x, int32_t y, int32_t areaWidth,
                                      int32_t areaHeight) {
    if (!ImageData::ConvertSelfTo(newFormat, newBytesPerLine, useColorKey, colorKey, x, y,
                                  areaWidth, areaHeight)) {
        return false;
    }
    const int32_t stride = bytesPerLine;
    m_Depth = static_cast<uint32_t>(BitsPerPixel());
    SetupRoutines();
    bytesPerLine = stride;
    return true;
}

// The pixels come from the caller together with their stride. A stride of 0 asks for packed rows,
// which is what SetupRoutines leaves in place for depths with a native layout.
void ContextDescriptor::SetData(int32_t newWidth, int32_t newHeight, int32_t newBytesPerLine,
                                uint32_t newFormat, uint8_t* newPixels) {
    ImageData::SetData(newWidth, newHeight, newBytesPerLine, newFormat, newPixels);
    m_Depth = static_cast<uint32_t>(BitsPerPixel());
    SetFullClip();
    m_NoData = false;
    SetupRoutines();
    if (newBytesPerLine != 0) {
        bytesPerLine = newBytesPerLine;
    }
}

bool ContextDescriptor::CreateData(int32_t newWidth, int32_t newHeight, uint32_t newFormat,
                                   int32_t newBytesPerLine) {
    if (!ImageData::CreateData(newWidth, newHeight, newFormat, newBytesPerLine)) {
        return false;
    }
    // Read back from the base instead of taken from the argument, so that the stride kept is the
    // one the buffer was made with.
    const int32_t stride = bytesPerLine;
    m_Depth = static_cast<uint32_t>(BitsPerPixel());
    SetFullClip();
    m_NoData = false;
    SetupRoutines();
    bytesPerLine = stride;
    return true;
}

// Points the descriptor at existing memory without copying, so that memory must stay valid while
// the view is in use. The depth is taken as given, not worked out from the format.
void ContextDescriptor::TakeView(uint8_t* data, int32_t viewWidth, int32_t viewHeight,
                                 uint32_t depth, int32_t stride, const Palette* viewPalette) {
    ImageData::SetData(viewWidth, viewHeight, stride, ImageFormatFromDepth(depth), data);
    m_NoData = false;
    m_Depth = depth;
    // Cleared first, so a view without a palette, or deeper than 8 bits, does not keep the colours
    // of an earlier one.
    palette.Clear();
    if (depth <= 8 && viewPalette != nullptr) {
        palette = *viewPalette;
    }
    SetupRoutines();
    bytesPerLine = stride;
    SetFullClip();
}

// Without a compress list the transparentColor already in this object is left alone.
void ContextDescriptor::TakeTransparentColor(const Image& image) {
    if (image.GetCompressList() != nullptr) {
        transparentColor = image.GetTransparentColor(nullptr);
    }
}

bool ContextDescriptor::AttachImage(Image* image, const Palette* viewPalette) {
    if (image == nullptr) {
        return false;
    }
    TakeView(image->GetData(), image->GetWidth(), image->GetHeight(), image->GetDepth(),
             static_cast<int32_t>(image->GetLineBytes()), viewPalette);
    TakeTransparentColor(*image);
    return true;
}

// False means a null page only. A page that was attached but leaves nothing to draw on gives true,
// with m_NoData set.
bool ContextDescriptor::AttachPage(GFXPage* page, const Palette* viewPalette) {
    if (page == nullptr) {
        return false;
    }
    TakeView(page->GetData(), page->GetWidth(), page->GetHeight(), page->GetDepth(),
             static_cast<int32_t>(page->GetPitch()), viewPalette);
    // TakeView has just opened the clip to the full view. These edges are in page coordinates and
    // are moved to the origin further down.
    m_ClipLeft = page->GetClipLeft();
    m_ClipTop = page->GetClipTop();
    m_ClipRight = page->GetClipRight();
    m_ClipBottom = page->GetClipBottom();
    const int64_t ox = page->GetOriginX();
    const int64_t oy = page->GetOriginY();
    if (ox == 0 && oy == 0) {
        return true;
    }
    // The view starts at the origin, so it must lie inside the page and, at
    // less than a byte per pixel, on a whole byte.
    const int64_t bitOffset = ox * m_Depth;
    if (ox < 0 || oy < 0 || ox >= width || oy >= height || (m_Depth < 8 && bitOffset % 8 != 0)) {
        m_NoData = true;
        return true;
    }
    // The start moves while the stride stays that of the page. An origin of (10, 2) at 8 bits with
    // a stride of 100 moves it 2 * 100 + 10 = 210 bytes.
    pixels += static_cast<std::ptrdiff_t>(oy * bytesPerLine + bitOffset / 8);
    width -= static_cast<int32_t>(ox);
    height -= static_cast<int32_t>(oy);
    // Rows are now shorter. Copies that go by the packed length would run past the right edge of
    // the page if it kept the old width.
    packedBytesPerLine = static_cast<int32_t>(PackedBytesOfFormat(format, width));
    // For a page 100 wide, an origin of 10 and a clip of 5 to 99, left becomes max(0, -5) = 0 and
    // right becomes min(89, 89) = 89.
    m_ClipLeft = std::max(0, m_ClipLeft - static_cast<int32_t>(ox));
    m_ClipTop = std::max(0, m_ClipTop - static_cast<int32_t>(oy));
    m_ClipRight = std::min(m_ClipRight - static_cast<int32_t>(ox), width - 1);
    m_ClipBottom = std::min(m_ClipBottom - static_cast<int32_t>(oy), height - 1);
    // A clip lying wholly before the origin ends up here: a right edge of 5 less an origin of 10
    // is -5, below the left edge of 0.
    if (m_ClipLeft > m_ClipRight || m_ClipTop > m_ClipBottom) {
        m_NoData = true;
    }
    return true;
}

void ContextDescriptor::Assign(const ImageData& source) {
    ImageData::operator=(source);
    SetupRoutines();
}

void ContextDescriptor::Clear() { Assign(ContextDescriptor()); }

// An edge outside the image falls back to the border on its own side instead of being clamped to
// the nearest one. At a width of 100, left = 120 and right = 150 give 0 to 99. When right is below
// left, left drops to 0, so 50 and 20 give 0 to 20.
void ContextDescriptor::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_ClipLeft = (left < 0 || left >= width || right < left) ? 0 : left;
    m_ClipTop = (top < 0 || top >= height || bottom < top) ? 0 : top;
    m_ClipRight = (right < 0 || right >= width) ? width - 1 : right;
    m_ClipBottom = (bottom < 0 || bottom >= height) ? height - 1 : bottom;
}

uint32_t ContextDescriptor::NearestPaletteIndex(uint32_t colour) const {
    if (palette.Entries() == 0) {
        return 0;
    }
    return static_cast<uint32_t>(palette.FindNearestColor(colour));
}

// Takes a colour with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Up to 8 bits the
// result is a palette index. 0xFF8040 becomes 0x7E08 at depth 15 and 0xFC08 at depth 16, where
// green keeps 6 bits instead of 5. Other depths pass the colour on with its top byte.
uint32_t ContextDescriptor::ToNativeColor(uint32_t colour) const {
    const uint32_t r = colour >> 16 & 0xFF;
    const uint32_t g = colour >> 8 & 0xFF;
    const uint32_t b = colour & 0xFF;
    switch (m_Depth) {
    case 1:
    case 4:
    case 8:
        return NearestPaletteIndex(colour);
    case 15:
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case 16:
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case 24:
        return colour & 0x00FFFFFF;
    default:
        return colour;
    }
}

// The new descriptor belongs to the caller, who must delete it; null means failure. A zero width
// or height takes that side of this descriptor. Until release, the unique_ptr frees the half-made
// result on the error paths.
ContextDescriptor* ContextDescriptor::ConvertTo(uint32_t newFormat, int32_t newBytesPerLine,
                                                bool useColorKey, uint32_t colorKey, int32_t x,
                                                int32_t y, int32_t areaWidth,
                                                int32_t areaHeight) const {
    auto converted = std::make_unique<ContextDescriptor>();
    if (!converted->CreateData(areaWidth != 0 ? areaWidth : width,
                               areaHeight != 0 ? areaHeight : height, newFormat, newBytesPerLine)) {
        LogToViewer("ContextDescriptor::ConvertTo: CreateData failed");
        return nullptr;
    }
    if (!ConvertInto(converted.get(), useColorKey, colorKey, x, y, areaWidth, areaHeight)) {
        LogToViewer("ContextDescriptor::ConvertTo: ConvertInto failed");
        return nullptr;
    }
    return converted.release();
}

ContextDescriptor* ContextDescriptor::ConvertToDepth(uint32_t depth, int32_t newBytesPerLine,
                                                     bool useColorKey, uint32_t colorKey, int32_t x,
                                                     int32_t y, int32_t areaWidth,
                                                     int32_t areaHeight) const {
    return ConvertTo(ImageFormatFromDepth(depth), newBytesPerLine, useColorKey, colorKey, x, y,
                     areaWidth, areaHeight);
}

bool ContextDescriptor::ConvertSelfToDepth(uint32_t depth, int32_t newBytesPerLine,
                                           bool useColorKey, uint32_t colorKey, int32_t x,
                                           int32_t y, int32_t areaWidth, int32_t areaHeight) {
    return ConvertSelfTo(ImageFormatFromDepth(depth), newBytesPerLine, useColorKey, colorKey, x, y,
                         areaWidth, areaHeight);
}

namespace {

// An image of the size at the depth, zeroed; null with a log line when the
// size does not fit an image or its pixels cannot be had.
std::unique_ptr<Image> NewImage(int64_t width, int64_t height, uint32_t depth,
                                const char* operation) {
    // Image::Create is given 16-bit sides, so without this limit a side of 65536 would be cut to
    // 0.
    constexpr int64_t kMaxSide = std::numeric_limits<uint16_t>::max();
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        LogToViewer("ContextDescriptor::%s bad size %lldx%lld", operation,
                    static_cast<long long>(width), static_cast<long long>(height));
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    if (!image->Create(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                       static_cast<uint8_t>(depth), nullptr, 0)) {
        return nullptr;
    }
    return image;
}

} // namespace

// The caller owns the image. Without source pixels it is returned still zeroed, not as null.
Image* ContextDescriptor::ToImage() const {
    std::unique_ptr<Image> image = NewImage(width, height, m_Depth, "ToImage");
    if (image == nullptr) {
        return nullptr;
    }
    // The two row lengths can differ, so the shorter one keeps the copy inside both buffers.
    const size_t rowBytes =
        std::min<size_t>(static_cast<size_t>(PackedBytesPerLine()), image->GetLineBytes());
    if (pixels != nullptr && image->GetData() != nullptr) {
        for (int32_t row = 0; row < height; ++row) {
            std::memcpy(image->GetData() + size_t{image->GetLineBytes()} * row, RowData(row),
                        rowBytes);
        }
    }
    return image.release();
}

// The area may reach past this descriptor; the part outside stays zero in the image, which the
// caller owns. Depths under 8 are refused because the copy moves whole bytes per pixel.
Image* ContextDescriptor::CopyToImage(int32_t x, int32_t y, int32_t areaWidth,
                                      int32_t areaHeight) const {
    if (pixels == nullptr) {
        return nullptr;
    }
    if (m_Depth < 8) {
        LogToViewer("ContextDescriptor::CopyToImage unsupported depth %d",
                    static_cast<int>(m_Depth));
        return nullptr;
    }
    std::unique_ptr<Image> image = NewImage(areaWidth, areaHeight, m_Depth, "CopyToImage");
    if (image == nullptr) {
        return nullptr;
    }
    const int64_t firstColumn = std::max(x, 0);
    // At a width of 100, x = 90 with an area of 20 leaves 100 - 90 = 10 columns. With x = -5 it
    // leaves 15, which go to the image from column 5 on.
    const int64_t columns = int64_t{x} + areaWidth - 1 >= width ? width - firstColumn
                            : x < 0                             ? int64_t{areaWidth} + x
                                                                : areaWidth;
    const int64_t lastRow = std::min<int64_t>(int64_t{y} + areaHeight - 1, height - 1);
    // An area wholly to the left or right has no columns, for example x = 120 at a width of 100
    // gives -20. The zeroed image is still a valid result.
    if (columns <= 0 || image->GetData() == nullptr) {
        return image.release();
    }
    const int64_t pixelBytes = BytesPerPixel();
    const int64_t imageColumn = std::max<int64_t>(0, -int64_t{x});
    // Rows above the descriptor are skipped but still count in the image: with y = -3, row 0 lands
    // on image row 3.
    for (int64_t row = std::max(y, 0); row <= lastRow; ++row) {
        uint8_t* to =
            image->GetData() + (row - y) * image->GetLineBytes() + imageColumn * pixelBytes;
        std::memcpy(to, PixelData(static_cast<int32_t>(firstColumn), static_cast<int32_t>(row)),
                    static_cast<size_t>(columns * pixelBytes));
    }
    return image.release();
}

} // namespace VQ::Graphic
