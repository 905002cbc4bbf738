/*
 * Loads and saves IGF pictures: a 14-byte header that starts with a kind byte, the packed rows,
 * then a list and a palette if the kind has them. LoadSet puts one image into a one-frame set, and
 * ReadIgf fills that image through a BoundedReader, so the pixel size is compared with the bytes
 * left before AdoptRows allocates. Save writes a single image itself. SaveSet uses Save for one
 * frame and otherwise builds an Animation, which writes the file.
 */
#include "grafik/CFormatIGF.h"

#include "BoundedReader.h"
#include "ImageBody.h"
#include "PixelBytes.h"
#include "PluginFiles.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "grafik/Animation.h"
#include "grafik/Image.h"

#include <cstring>
#include <limits>
#include <new>

namespace VQ::Graphic {
namespace {

constexpr uint32_t kHeaderBytes = 14;

// The plug-in reads depths of 8 bits and more only.
uint32_t FormatOfDepth(uint8_t depth) {
    return depth >= 8 ? ImageData::ImageFormatFromDepth(depth) : uint32_t{ImageData::IF_UNKNOWN};
}

// Rows the file fills completely: zeroing them first would cost as much
// as the read itself.
bool AdoptRows(ImageData& image, uint32_t width, uint32_t height, uint32_t format, uint64_t bytes) {
    auto* rows = new (std::nothrow) uint8_t[bytes];
    if (rows == nullptr) {
        LogToViewer("CFormatIGF::LoadSet Could not allocate %llu bytes",
                    static_cast<unsigned long long>(bytes));
        return false;
    }
    image.SetData(static_cast<int32_t>(width), static_cast<int32_t>(height), 0, format, rows);
    // From here the image answers for the array, so ReadIgf can fail later without freeing it;
    // LoadSet deletes the image.
    image.SetOwnsData(true);
    return true;
}

// After the rows: the list is passed over, the palette read from behind its
// 0 byte. Files without a palette get 256 black entries.
bool ReadTail(BoundedReader& in, uint8_t kind, Palette& palette) {
    uint32_t listBytes = 0;
    // The list begins with its length in bytes, and a length that runs past the file makes Skip
    // fail.
    if (IgfHasList(kind) && !(in.U32(listBytes) && in.Skip(listBytes))) {
        return false;
    }
    uint8_t zero = 0;
    // Create has to come first to give Data() its room: 256 entries of 3 bytes are the 768 read
    // here.
    return palette.Create(256) &&
           (!IgfHasPalette(kind) || (in.U8(zero) && in.Read(palette.Data(), 768)));
}

// False for a damaged file. Another kind or depth leaves `image` without
// pixels; a depth is worth a line, since the file is an IGF file.
bool ReadIgf(IO::IIOStream& file, const char* path, ImageData& image) {
    BoundedReader in(file);
    uint8_t kind = 0;
    if (!in.U8(kind)) {
        return false;
    }
    if (!IsIgfKind(kind)) {
        return true;
    }
    // The kind byte is already consumed, so header[n] is byte n + 1 of the file: the width that
    // WriteIgf stores at 6 is found at 5.
    uint8_t header[kHeaderBytes - 1];
    if (!in.Read(header, sizeof header)) {
        return false;
    }
    const uint8_t depth = header[0];
    const uint32_t width = Load16(header + 5);
    const uint32_t height = Load16(header + 7);
    const uint32_t format = FormatOfDepth(depth);
    if (format == ImageData::IF_UNKNOWN) {
        LogToViewer("CFormatIGF::LoadSet %s: depth %u is not supported", path,
                    static_cast<unsigned>(depth));
        return true;
    }
    const uint64_t bytes = uint64_t{LineBytesOf(width, depth)} * height;
    // The chain must keep this order: the size is checked before the allocation, and the tail lies
    // behind the rows. Large sides in a short file therefore fail without allocating.
    return bytes <= in.Left() && AdoptRows(image, width, height, format, bytes) &&
           in.Read(image.Data(), bytes) && ReadTail(in, kind, *image.GetPalette());
}

bool WriteIgf(IO::IIOStream& out, const ImageData& image, uint8_t kind) {
    uint8_t header[kHeaderBytes] = {kind, DepthOfImageFormat(image.ImageFormat()), 1};
    // Save has refused sides above 65535, so both fit their 16-bit fields.
    Store16(header + 6, static_cast<uint32_t>(image.Width()));
    Store16(header + 8, static_cast<uint32_t>(image.Height()));
    if (!WriteAll(out, header, sizeof header)) {
        return false;
    }
    const auto rowBytes = static_cast<uint64_t>(image.PackedBytesPerLine());
    for (int32_t y = 0; rowBytes > 0 && y < image.Height(); ++y) {
        if (!WriteAll(out, image.RowData(y), rowBytes)) {
            return false;
        }
    }
    if (kind != kIgfWithPalette) {
        return true;
    }
    const Palette& palette = *image.GetPalette();
    // Byte 0 stays 0, the one ReadTail takes before the colours. Entry i starts at 1 + 3 * i, so
    // entry 255 fills bytes 766 to 768.
    uint8_t colors[kIgfPaletteBytes] = {};
    for (uint32_t i = 0; i < 256; ++i) {
        colors[1 + 3 * i] = palette.Red(i);
        colors[2 + 3 * i] = palette.Green(i);
        colors[3 + 3 * i] = palette.Blue(i);
    }
    return WriteAll(out, colors, sizeof colors);
}

// An Image of the frame's layer-0 picture at the depth the animation file
// reads back: its 16 bits are 5-5-5, so 5-6-5 frames become depth 15.
Image* FrameImage(const ImageData& data) {
    auto* image = new (std::nothrow) Image(data);
    // An Image of depth 0 is treated as a failed copy. Otherwise the caller owns the result.
    if (image == nullptr || image->GetDepth() == 0) {
        delete image;
        return nullptr;
    }
    if (data.ImageFormat() == ImageData::IF_R5G6B5) {
        image->Convert(15, nullptr);
    }
    return image;
}

} // namespace

// Judges by the first byte alone, while LoadSet also wants a name that ends in IGF.
bool CFormatIGF::IsFileOfType(const char* path) {
    IO::FileStream file(path, 1);
    uint8_t kind = 0;
    return file.IsOpen() && file.ReadBlock(&kind, 1) == 1 && IsIgfKind(kind);
}

bool CFormatIGF::CanSaveSet(ImageSet* set) { return set != nullptr; }

bool CFormatIGF::CanSave(ImageData* image) {
    return HasFormat(image, {ImageData::IF_PALETTED_8, ImageData::IF_X1R5G5B5, ImageData::IF_R5G6B5,
                             ImageData::IF_R8G8B8, ImageData::IF_X8R8G8B8, ImageData::IF_A8R8G8B8});
}

const char* CFormatIGF::GetDescription() { return "IGF Image"; }

const char* CFormatIGF::GetFilter() { return "*.igf"; }

ImageSet* CFormatIGF::LoadSet(const char* path) {
    if (!NameEndsIn(path, "IGF")) {
        return nullptr;
    }
    IO::FileStream file(path, 1);
    if (!file.IsOpen()) {
        return nullptr;
    }
    auto* image = new (std::nothrow) ImageData;
    if (image == nullptr || !ReadIgf(file, path, *image)) {
        delete image;
        LogToViewer("CFormatIGF::LoadSet Could not load %s", path);
        return nullptr;
    }
    file.Close();
    // The image may have no pixels here, since ReadIgf also returns true for a kind or depth it
    // does not read.
    return OneFrameSet(image);
}

bool CFormatIGF::Save(const char* path, ImageData* image, ImageData* /*alphaMask*/) {
    if (!CanSave(image)) {
        return false;
    }
    constexpr int32_t kMaxSide = std::numeric_limits<uint16_t>::max();
    if (image->Width() > kMaxSide || image->Height() > kMaxSide) {
        LogToViewer("CFormatIGF::Save bad image size %dx%d for %s", image->Width(), image->Height(),
                    path);
        return false;
    }
    const uint8_t kind = image->GetPalette()->Data() != nullptr ? kIgfWithPalette : kIgfPlain;
    return SaveFile("CFormatIGF::Save", path,
                    [&](IO::IIOStream& out) { return WriteIgf(out, *image, kind); });
}

bool CFormatIGF::SaveSet(const char* path, ImageSet* set) {
    if (path == nullptr || set == nullptr) {
        return false;
    }
    // All frames are checked before anything is written, and the code below relies on it when it
    // dereferences FrameImage.
    for (uint32_t i = 0; i < set->FrameCount(); ++i) {
        if (set->FrameImage(i, 0) == nullptr) {
            LogToViewer("CFormatIGF::SaveSet %s: frame %u has no image", path, i);
            return false;
        }
    }
    if (set->FrameCount() == 1) {
        return Save(path, set->FrameImage(0, 0), nullptr);
    }
    Animation animation(Animation::AM_FORWARD | Animation::AM_LOOP);
    for (uint32_t i = 0; i < set->FrameCount(); ++i) {
        Image* image = FrameImage(*set->FrameImage(i, 0));
        // Turns the delay into seconds: 40 becomes 0.04.
        const auto seconds = static_cast<float>(static_cast<double>(set->Frame(i)->delay) * 0.001);
        // A frame that was not added still belongs to this function and is deleted here; an added
        // one is left to the animation.
        if (image == nullptr || !animation.AddFrame(image, seconds)) {
            delete image;
            LogToViewer("CFormatIGF::SaveSet %s: frame %u cannot be stored", path, i);
            return false;
        }
    }
    return animation.Save(path) == 1;
}

namespace {
// Set during static initialisation, for the sake of the RegisterPlugin call.
const bool g_Registered = RegisterPlugin<CFormatIGF>();
} // namespace

} // namespace VQ::Graphic
