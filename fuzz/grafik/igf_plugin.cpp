// The "IGF Image" plug-in's LoadSet over any file.

#include "FuzzFile.h"
#include "grafik/CFormatIGF.h"

#include <cstdint>
#include <memory>

// Writes the input to a scratch file and has a fresh plug-in load it by path, skipping inputs that
// can't be written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".igf");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    VQ::Graphic::CFormatIGF plugin;
    // Owning the result here frees each set before the next input.
    const std::unique_ptr<VQ::Graphic::ImageSet> set(plugin.LoadSet(path.c_str()));
    return 0;
}
