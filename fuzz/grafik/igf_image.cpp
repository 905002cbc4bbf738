// Image::Load over a memory stream: any bytes give a loaded image or an
// empty one, never a read outside the input or the image.

#include "foundation/MemoryStream.h"
#include "grafik/Image.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VQ::IO::MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    VQ::Graphic::Image image;
    if (image.Load(stream) == 1) {
        image.Compress(false);
        const std::unique_ptr<VQ::Graphic::ImageData> converted(image.ToImageData());
    }
    return 0;
}
