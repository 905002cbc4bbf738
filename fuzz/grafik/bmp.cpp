// The BMP loader over any file: it gives an image or null, never
// a crash, a hang or a read outside the file or the pixels.

#include "FuzzFile.h"
#include "grafik/CFormatBMP.h"

#include <cstdint>
#include <memory>

static const quarnel::fuzz::FuzzerOnlySetup kSmallImages(VQ::Graphic::fuzz::LowerImageLimit);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".bmp");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    VQ::Graphic::CFormatBMP format;
    if (format.IsFileOfType(path.c_str())) {
        const std::unique_ptr<VQ::Graphic::ImageData> image(format.LoadImage(path.c_str()));
        if (image != nullptr) {
            image->GetPixelRGB(image->Width() - 1, image->Height() - 1);
        }
    }
    return 0;
}
