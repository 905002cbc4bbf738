// The level_load target's round trip over the smallest level file: one
// cell of the default tile, no units, no entries. Both saves are the file.

#include "LevelRoundTrip.h"

#include "game/CLevel.h"

#include "foundation/MemoryStream.h"

#include <cstdio>
#include <string>

int main() {
    std::string file = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    file.append(20, '\xFF');
    file.append(12, '\0'); // the cell, then no units and no entries
    CLevel level;
    VQ::IO::MemoryStream input(file.data(), static_cast<uint32_t>(file.size()), 1);
    if (!level.Load(input)) {
        std::fprintf(stderr, "the %zu-byte level did not load\n", file.size());
        return 1;
    }
    const auto [first, second] = quarnel::fuzz::LevelRoundTrip(level);
    if (first != file || second != file) {
        std::fprintf(stderr, "the saves have %zu and %zu bytes, not the file's %zu\n", first.size(),
                     second.size(), file.size());
        return 1;
    }
    std::printf("the %zu-byte level saved as itself twice\n", file.size());
    return 0;
}
