/*
 * Gives image loaders and savers their common steps: a byte limit, the wrapping of a decoded image
 * in a set, saving with a logged failure, and checks of names and formats. Loading runs from
 * LoadFileSet through the caller's `read` to OneFrameSet, which takes over the image whatever the
 * outcome.
 */
#include "PluginFiles.h"

#include "ByteReader.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "foundation/SaveReplacing.h"
#include "grafik/test/Seams.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace VQ::Graphic {
namespace {

int64_t& ImageByteLimitSetting() {
    static int64_t limit = kMaxImageBytes;
    return limit;
}

} // namespace

int64_t ImageByteLimit() { return ImageByteLimitSetting(); }

void test::SetImageByteLimit(int64_t bytes) {
    // Zero or a negative value restores the default limit.
    ImageByteLimitSetting() = bytes > 0 ? bytes : kMaxImageBytes;
}

ImageSet* OneFrameSet(ImageData* image) {
    if (image == nullptr) {
        return nullptr;
    }
    auto* set = new (std::nothrow) ImageSet;
    if (set == nullptr) {
        delete image;
        return nullptr;
    }
    set->AddFrame(image, nullptr);
    return set;
}

ImageSet* LoadFileSet(const char* path, ImageData* (*read)(ByteReader& in)) {
    IO::FileStream file(path, 1);
    if (!file.IsOpen()) {
        return nullptr;
    }
    ByteReader in(file, file.GetSize());
    // A null from `read` passes through OneFrameSet as null, so a failed decode needs no test
    // here.
    return OneFrameSet(read(in));
}

bool SaveFile(const char* who, const char* path,
              const std::function<bool(IO::IIOStream& out)>& write) {
    if (IO::SaveReplacing(path, write)) {
        return true;
    }
    LogToViewer("%s Could not save %s", who, path);
    return false;
}

bool NameEndsIn(const char* path, const char* ending) {
    const size_t length = std::strlen(path);
    const size_t endingLength = std::strlen(ending);
    if (length < endingLength) {
        return false;
    }
    const char* end = path + length - endingLength;
    for (size_t i = 0; i < endingLength; ++i) {
        // The cast matters because toupper is undefined for negative char values. Only the name is
        // raised, so ".BMP" matches "a.bmp" but an ending of ".bmp" would match nothing.
        if (std::toupper(static_cast<unsigned char>(end[i])) != ending[i]) {
            return false;
        }
    }
    return true;
}

bool HasFormat(const ImageData* image, std::initializer_list<uint32_t> formats) {
    return image != nullptr &&
           std::find(formats.begin(), formats.end(), image->ImageFormat()) != formats.end();
}

} // namespace VQ::Graphic
