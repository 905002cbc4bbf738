// Any bytes as a version block: every query must stay within the block's
// own length (the buffer holds twice that, as the size query makes it).

#include "platform/resources.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) {
        return 0;
    }
    // The root's length is 16 bits: two of its largest fit in any case.
    std::vector<uint8_t> block(2 * 0x10000, 0);
    if (size > 0) { // an empty input may come without a buffer
        std::memcpy(block.data(), data, size);
    }
    const char* paths[] = {"\\", "\\VarFileInfo\\Translation",
                           "\\StringFileInfo\\040904b0\\FileVersion", "\\StringFileInfo",
                           "\\a\\b\\c\\d"};
    volatile uint8_t sink = 0;
    for (const char* path : paths) {
        void* value = nullptr;
        plat::UINT length = 0;
        if (plat::VerQueryValueA(block.data(), path, &value, &length)) {
            const auto* bytes = static_cast<const uint8_t*>(value);
            for (plat::UINT i = 0; i < length; ++i) {
                sink = sink + bytes[i];
            }
        }
    }
    return 0;
}
