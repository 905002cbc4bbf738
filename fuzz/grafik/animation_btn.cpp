// Animation::LoadAni over any file, at a depth taken from the last byte.

#include "FuzzFile.h"
#include "grafik/Animation.h"

#include <cstdint>

// Puts the input in a scratch file and loads that by path into a fresh Animation.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".ani");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    static const uint8_t depths[] = {8, 15, 16, 24, 32, 4};
    // Empty input has no last byte, so it takes 16; a last byte of 9 gives 9 % 6 = 3, depth 24.
    const uint8_t depth = size == 0 ? 16 : depths[data[size - 1] % sizeof depths];
    VQ::Graphic::Animation animation(3u);
    animation.LoadAni(path.c_str(), depth);
    return 0;
}
