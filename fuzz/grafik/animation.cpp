// Animation::Load over a memory stream and, the same bytes, from a file.

#include "grafik/Animation.h"
#include "FuzzFile.h"
#include "foundation/MemoryStream.h"

#include <cstdint>

// Loads the same bytes twice into one animation, first from memory and then from a scratch file,
// so the second load meets whatever state the first load, and a step if it succeeded, left behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VQ::IO::MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    VQ::Graphic::Animation animation(3u);
    if (animation.Load(stream)) {
        animation.Step();
    }
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".ani");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        animation.Load(path.c_str());
    }
    return 0;
}
