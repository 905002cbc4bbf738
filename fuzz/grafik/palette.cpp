// Both palette loaders over any file: nothing may crash or read outside
// the palette's entries.

#include "grafik/Palette.h"
#include "FuzzFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".pal");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    VQ::Graphic::Palette palette;
    if (palette.Load(path.c_str())) {
        palette.FindNearestColor(0x00808080);
    }
    palette.LoadPAL(path.c_str());
    return 0;
}
