#pragma once

#include <string>

namespace quarnel::test {

// True when goldens are to be rewritten instead of compared
// (--update-goldens, or QUARNEL_UPDATE_GOLDENS=1 under ctest).
bool UpdateGoldens();

// The fuzz corpus root given by --write-fuzz-seeds=<dir> (or
// QUARNEL_WRITE_FUZZ_SEEDS); empty when seeds are not to be written.
const std::string& FuzzSeedRoot();

// A seed's file name for a test case's name: its words joined by dashes.
std::string SeedName(std::string caseName);

// Writes one seed file <root>/<target>/<name> when seeds are being written.
void WriteFuzzSeed(const std::string& target, const std::string& name, const std::string& bytes);

// Called by the test main with the arguments gtest left over.
void ParseTestFlags(int argc, char** argv);

} // namespace quarnel::test
