// Any bytes as a string-table block: every entry is read within the block.

#include "frame/CWinUtils.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so a read beyond it is seen.
    const std::vector<uint8_t> block(data, data + size);
    for (unsigned entry = 0; entry < 16; ++entry) {
        Brakko::CWinUtils::StringTableEntry(block.data(), block.size(), entry);
    }
    return 0;
}
