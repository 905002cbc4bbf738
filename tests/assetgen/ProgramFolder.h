#pragma once

// The generated files in the build's program folder and the font files
// they were drawn from.

#include <string>

namespace quarnel::test {

inline std::string ProgramFile(const std::string& name) {
    return std::string(QUARNEL_PROGRAM_FOLDER) + "/" + name;
}

// "data/box.t3d" -> "box": a test name for a parameterised file.
inline std::string FileStem(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

} // namespace quarnel::test
