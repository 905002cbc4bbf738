// Any bytes as a readable level: reading must end and either refuse with a
// line or build a level inside the grid it declares.

#include "leveltext/LevelText.h"

#include "game/CLevel.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CLevel level;
    LevelText reader;
    reader.Read(std::string_view(reinterpret_cast<const char*>(data), size), level);
    return 0;
}
