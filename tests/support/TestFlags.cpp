/*
 * Keeps the test switches in two pieces of state, filled from the command line by ParseTestFlags
 * and read by the other functions together with the environment.
 */
#include "support/TestFlags.h"

#include "support/FileBytes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace quarnel::test {
namespace {

bool g_updateGoldens = false;

std::string& SeedRoot() {
    static std::string root;
    return root;
}

} // namespace

bool UpdateGoldens() {
    const char* env = std::getenv("QUARNEL_UPDATE_GOLDENS");
    return g_updateGoldens || (env != nullptr && std::string_view(env) == "1");
}

const std::string& FuzzSeedRoot() {
    if (SeedRoot().empty()) {
        // The environment is asked only while no root is set, so an argument parsed earlier wins;
        // a value found here is kept for later calls.
        if (const char* env = std::getenv("QUARNEL_WRITE_FUZZ_SEEDS")) {
            SeedRoot() = env;
        }
    }
    return SeedRoot();
}

std::string SeedName(std::string caseName) {
    // Each space becomes its own dash: "two  gaps" gives "two--gaps".
    std::replace(caseName.begin(), caseName.end(), ' ', '-');
    return caseName;
}

void WriteFuzzSeed(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string& root = FuzzSeedRoot();
    if (root.empty()) {
        return;
    }
    const std::filesystem::path dir = std::filesystem::path(root) / target;
    std::filesystem::create_directories(dir);
    WriteFileBytes((dir / name).string(), bytes);
}

void ParseTestFlags(int argc, char** argv) {
    constexpr std::string_view seeds = "--write-fuzz-seeds=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--update-goldens") {
            g_updateGoldens = true;
        } else if (arg.substr(0, seeds.size()) == seeds) {
            // "--write-fuzz-seeds=out" leaves "out". A later flag replaces an earlier one, and an
            // empty value leaves the choice to the environment.
            SeedRoot() = std::string(arg.substr(seeds.size()));
        }
    }
}

} // namespace quarnel::test
