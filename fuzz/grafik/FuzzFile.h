#pragma once

// The image and mesh loaders read files by name, so every fuzz input is
// written to one scratch file of this process first, in memory.

#include "Harness.h"
#include "grafik/test/Seams.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

namespace VQ::Graphic::fuzz {

// `extension` lets loaders that look at the name recognise the file.
inline const std::string& ScratchFile(const char* extension) {
    static const std::string path =
        (quarnel::fuzz::ScratchFolder() /
         ("quarnel-fuzz-" + std::to_string(std::random_device{}()) + extension))
            .string();
    return path;
}

inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
    const plat::HANDLE file = plat::CreateFileA(path.c_str(), plat::GENERIC_WRITE, 0, nullptr,
                                                plat::CREATE_ALWAYS, 0, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) {
        return false;
    }
    plat::DWORD written = 0;
    const bool ok = size == 0 || (plat::WriteFile(file, data, static_cast<plat::DWORD>(size),
                                                  &written, nullptr) != plat::FALSE &&
                                  written == size);
    plat::CloseHandle(file);
    return ok;
}

// Removes the scratch file when the process ends.
struct ScratchCleanup {
    explicit ScratchCleanup(const std::string& file) : path(file) {}
    ~ScratchCleanup() { plat::DeleteFileA(path.c_str()); }
    std::string path;
};

// The fuzzer refuses images above 4 MiB: a tiny run-length file can describe
// an image of the full limit, and decoding that on every run would leave no
// time for anything else. The refusal is the same path the real limit takes;
// the replays keep the real limit.
inline void LowerImageLimit() { VQ::Graphic::test::SetImageByteLimit(int64_t{4} << 20); }

} // namespace VQ::Graphic::fuzz
