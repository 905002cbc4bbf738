// The level_load target's round trip over a table of levels: the smallest
// file (one cell of the default tile, no units, no entries), whose saves
// are the file itself; levels whose unit has an up vector too small to
// square or too large to measure in floats; the starter levels; and every
// file of the level_load corpus given as the argument. Every level that
// loads saves, loads back and saves again alike.

#include "LevelRoundTrip.h"

#include "game/CLevel.h"

#include "foundation/MemoryStream.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Version 2, one cell of the default tile; `units` holds the unit count
// and the units, and no extra data follows.
std::string OneCellLevel(const std::string& units) {
    std::string file = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    file.append(20, '\xFF');
    file.append(4, '\0');
    return file + units + std::string(4, '\0');
}

void AppendFloats(std::string& out, float x, float y, float z) {
    const float floats[] = {x, y, z};
    out.append(reinterpret_cast<const char*>(floats), sizeof floats);
}

// One box at the cell's middle, looking along z, with the given up vector.
std::string LevelWithUpVector(float x, float y, float z) {
    std::string units = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    AppendFloats(units, 0.5f, 0.5f, -1.0f);
    AppendFloats(units, 0.5f, 0.5f, 0.0f);
    AppendFloats(units, 0.0f, 0.0f, 1.0f);
    AppendFloats(units, x, y, z);
    return OneCellLevel(units);
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the level loaded; the process ends when its saves differ.
bool RoundTrips(const std::string& name, const std::string& bytes) {
    std::fprintf(stderr, "%s\n", name.c_str());
    CLevel level;
    VQ::IO::MemoryStream input(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    if (!level.Load(input)) {
        return false;
    }
    quarnel::fuzz::LevelRoundTrip(level);
    return true;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                           const std::string& prefix) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0) {
            files.push_back(entry.path());
        }
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    const std::string smallest = OneCellLevel(std::string(4, '\0'));
    CLevel level;
    VQ::IO::MemoryStream input(smallest.data(), static_cast<uint32_t>(smallest.size()), 1);
    if (!level.Load(input)) {
        std::fprintf(stderr, "the %zu-byte level did not load\n", smallest.size());
        return 1;
    }
    const auto [first, second] = quarnel::fuzz::LevelRoundTrip(level);
    if (first != smallest || second != smallest) {
        std::fprintf(stderr, "the saves have %zu and %zu bytes, not the file's %zu\n", first.size(),
                     second.size(), smallest.size());
        return 1;
    }
    struct UpVector {
        const char* name;
        float x, y, z;
    };
    const UpVector ups[] = {
        {"up (0, 1e-22, 0)", 0.0f, 1e-22f, 0.0f},
        {"up (1e-22, 1e-22, -1e-22)", 1e-22f, 1e-22f, -1e-22f},
        {"up (1e-45, 0, 0)", 1e-45f, 0.0f, 0.0f},
        {"up (3e37, 3e37, 3e37)", 3e37f, 3e37f, 3e37f},
        {"up (FLT_MAX, -FLT_MAX, 1)", FLT_MAX, -FLT_MAX, 1.0f},
        {"up (0.1, 0.7, 0.2)", 0.1f, 0.7f, 0.2f},
    };
    for (const UpVector& up : ups) {
        if (!RoundTrips(up.name, LevelWithUpVector(up.x, up.y, up.z))) {
            std::fprintf(stderr, "the level with %s did not load\n", up.name);
            return 1;
        }
    }
    const auto starters = FilesIn("data", "level");
    for (const auto& path : starters) {
        if (!RoundTrips(path.string(), FileBytes(path))) {
            std::fprintf(stderr, "the starter level %s did not load\n", path.string().c_str());
            return 1;
        }
    }
    size_t loaded = 0, corpus = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& path : FilesIn(argv[i], "")) {
            ++corpus;
            loaded += RoundTrips(path.string(), FileBytes(path)) ? 1 : 0;
        }
    }
    if (starters.empty()) {
        std::fprintf(stderr, "no starter level in data/\n");
        return 1;
    }
    std::printf("the %zu-byte level saved as itself twice; %zu up vectors, %zu starter levels and "
                "%zu of %zu corpus files loaded and saved back alike\n",
                smallest.size(), std::size(ups), starters.size(), loaded, corpus);
    return 0;
}
