// mkassets <program folder> <GUI font file> <game font file>
// mkassets --icon-source <file>
// Writes the game's tile texture, fonts and meshes, or the C++ source of
// the program's icon; the build stops when a file could not be written.

#include "assetgen/Assets.h"
#include "assetgen/ProgramIcon.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icon-source") {
        if (!assetgen::WriteProgramIconSource(argv[2])) {
            std::fprintf(stderr, "mkassets: could not write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkassets <program folder> <GUI font> <game font>\n"
                             "       mkassets --icon-source <file>\n");
        return 2;
    }
    const auto failed = assetgen::WriteAssets(argv[1], {argv[2], argv[3]});
    for (const std::string& path : failed) {
        std::fprintf(stderr, "mkassets: could not write %s\n", path.c_str());
    }
    return failed.empty() ? 0 : 1;
}
