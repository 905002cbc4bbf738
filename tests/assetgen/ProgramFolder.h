#pragma once

// The generated files in the build's program folder and the font files
// they were drawn from.

#include <string>

namespace quarnel::test {

inline std::string ProgramFile(const std::string& name) {
    return std::string(QUARNEL_PROGRAM_FOLDER) + "/" + name;
}

} // namespace quarnel::test
