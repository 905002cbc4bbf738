// mkassets <program folder> <GUI font file> <game font file>
// Writes the game's tile texture, fonts and meshes; the build stops when a
// file could not be written.

#include "assetgen/Assets.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkassets <program folder> <GUI font> <game font>\n");
        return 2;
    }
    const auto failed = assetgen::WriteAssets(argv[1], {argv[2], argv[3]});
    for (const std::string& path : failed) {
        std::fprintf(stderr, "mkassets: could not write %s\n", path.c_str());
    }
    return failed.empty() ? 0 : 1;
}
