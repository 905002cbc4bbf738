// mklevels OUTDIR FILE...: turns the readable levels into OUTDIR/levelN.dat,
// numbered in the order of the files' NN, through the game's own level
// code. Every file is read before anything is written, so a bad one stops
// the build with its line named and leaves the old levels alone.

#include "leveltext/LevelText.h"

#include "game/CLevel.h"

#include "foundation/SaveReplacing.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadTextFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return file.good() || file.eof();
}

bool ReadLevel(const std::string& path, CLevel& level) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        std::fprintf(stderr, "%s: error: cannot be read\n", path.c_str());
        return false;
    }
    LevelText reader;
    if (reader.Read(text, level)) {
        return true;
    }
    const tLevelTextError& error = reader.Error();
    if (error.line > 0) {
        std::fprintf(stderr, "%s:%d: error: %s\n", path.c_str(), error.line, error.message.c_str());
    } else {
        std::fprintf(stderr, "%s: error: %s\n", path.c_str(), error.message.c_str());
    }
    return false;
}

bool SaveLevel(CLevel& level, const std::string& path) {
    const bool saved = VQ::IO::SaveReplacing(path, [&level](VQ::IO::IIOStream& stream) {
        level.Save(stream);
        return true;
    });
    if (!saved) {
        std::fprintf(stderr, "%s: error: cannot be written\n", path.c_str());
    }
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mklevels OUTDIR NN-name.txt...\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> files;
    std::string error;
    if (!OrderLevelFiles(std::vector<std::string>(argv + 2, argv + argc), files, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::list<CLevel> levels;
    for (const std::string& file : files) {
        if (!ReadLevel(file, levels.emplace_back())) {
            return 1;
        }
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    int number = 0;
    for (CLevel& level : levels) {
        if (!SaveLevel(level, folder + "/level" + std::to_string(++number) + ".dat")) {
            return 1;
        }
    }
    return 0;
}
