// Image::LoadTGA over any file.

#include "FuzzFile.h"
#include "grafik/Image.h"

#include <cstdint>

// Loads the input by path from a scratch file and runs Compress on what loads; the object below is
// constructed before the first input.
static const quarnel::fuzz::FuzzerOnlySetup kSmallImages(VQ::Graphic::fuzz::LowerImageLimit);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".tga");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    VQ::Graphic::Image image;
    // Compress runs only after a result of 1.
    if (image.LoadTGA(path.c_str()) == 1) {
        image.Compress(false);
    }
    return 0;
}
