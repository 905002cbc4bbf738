#pragma once

#include <string>

namespace quarnel::test {

// Whole-file reads and writes for fixtures; bytes are held in std::string.
// ReadFileBytes gives "" for a missing file; FileExists tells the two apart.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// "01 02 ff" -> the three bytes; blanks are ignored.
std::string HexBytes(const std::string& hex);

} // namespace quarnel::test
