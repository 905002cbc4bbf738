// The MD3 reader over any file: nothing may crash, hang, leak or read
// outside what the file holds.

#include "../grafik/FuzzFile.h"
#include "math3d/MD3Loader.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".md3");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    // One loader for every input, as the game reads its models.
    static MD3Loader loader;
    const std::unique_ptr<BMesh> mesh(loader.Load(path.c_str()));
    if (mesh != nullptr) {
        mesh->CalculateNormals();
        mesh->CalculateBoundingBox();
    }
    return 0;
}
