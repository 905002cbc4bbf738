#pragma once

// Settings files in the registry's XML form whose keys hold far more than
// the file: every element's key holds the names of all elements above it.
// Written without line breaks, so that even files of megabytes are made at
// once.

#include <cstddef>
#include <string>
#include <vector>

namespace quarnel::test {

// `levels` elements inside each other below "Registry", each named by
// `nameBytes` of one letter (a, b, c, ...), the innermost holding "v".
inline std::string NestedRegistryFile(size_t levels, size_t nameBytes) {
    const auto name = [nameBytes](size_t level) {
        return std::string(nameBytes, static_cast<char>('a' + level % 26));
    };
    std::string file = "<Registry>";
    file.reserve(levels * (2 * nameBytes + 5) + 30);
    for (size_t level = 0; level < levels; ++level) {
        file.append("<").append(name(level)).append(">");
    }
    file += "v";
    for (size_t level = levels; level-- > 0;) {
        file.append("</").append(name(level)).append(">");
    }
    return file + "</Registry>\r\n";
}

// One element of a `nameBytes`-byte name below "Registry", holding the
// value and an empty child of each name.
inline std::string LongParentRegistryFile(size_t nameBytes, const std::string& value,
                                          const std::vector<std::string>& children) {
    const std::string name(nameBytes, 'p');
    std::string file = "<Registry><" + name + ">" + value;
    for (const std::string& child : children) {
        file.append("<").append(child).append("/>");
    }
    return file + "</" + name + "></Registry>\r\n";
}

} // namespace quarnel::test
