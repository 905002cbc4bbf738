#pragma once

// What the image-file plug-ins share: the size limit for images read from
// files, the one-frame set every loader returns and their registration.

#include "grafik/ImageData.h"
#include "grafik/ImageFormatManager.h"
#include "grafik/ImageSet.h"

#include "foundation/IIOStream.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace VQ::Graphic {

// No image read from a file may need more pixel memory than this.
inline constexpr int64_t kMaxImageBytes = int64_t{256} << 20;

// kMaxImageBytes unless a test lowered it (grafik/test/Seams.h).
int64_t ImageByteLimit();

// At least one pixel in each direction and within the image byte limit.
inline bool ImageSizeAllowed(int64_t width, int64_t height, uint32_t format) {
    const int64_t limit = ImageByteLimit();
    return width >= 1 && height >= 1 && width <= limit && height <= limit &&
           ImageData::PackedBytesOfFormat(format, width) * height <= limit;
}

class ByteReader;

// A new set of one frame holding `image`, or null (and `image` freed).
ImageSet* OneFrameSet(ImageData* image);

// Opens the file for reading and wraps what `read` makes of all its bytes
// in a one-frame set; null when the file cannot be opened or `read` fails.
ImageSet* LoadFileSet(const char* path, ImageData* (*read)(ByteReader& in));

// Through a temporary file beside `path`, so a failed save keeps the old
// file; a failure logs "<who> Could not save <path>".
bool SaveFile(const char* who, const char* path,
              const std::function<bool(IO::IIOStream& out)>& write);

// Whether the name's last characters are `ending` (upper case) in any case.
bool NameEndsIn(const char* path, const char* ending);

// Whether the image exists and has one of the formats.
bool HasFormat(const ImageData* image, std::initializer_list<uint32_t> formats);

// Makes the program's one object of a plug-in and registers it under its
// own description. The manager is made first, so it outlives the plug-in.
template <class Plugin> bool RegisterPlugin() {
    ImageFormatManager* manager = ImageFormatManager::Instance();
    static Plugin plugin;
    manager->RegisterFormat(plugin.Plugin::GetDescription(), &plugin);
    return true;
}

} // namespace VQ::Graphic
