// The T3D reader over any file: nothing may crash, hang, leak or allocate
// beyond what the file holds.

#include "../grafik/FuzzFile.h"
#include "math3d/LoadT3D.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = VQ::Graphic::fuzz::ScratchFile(".t3d");
    static const VQ::Graphic::fuzz::ScratchCleanup cleanup(path);
    if (!VQ::Graphic::fuzz::WriteScratch(path, data, size)) {
        return 0;
    }
    const std::unique_ptr<BMesh> mesh(LoadT3D(path.c_str()));
    if (mesh != nullptr) {
        // What the game does next with a mesh it loaded.
        mesh->CalculateNormals();
        mesh->CalculateBoundingBox();
    }
    return 0;
}
