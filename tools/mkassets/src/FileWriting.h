#pragma once

#include <string>

namespace assetgen {

// Writes the file whole through a temporary, so a failed write keeps the
// old one.
bool WriteBytes(const std::string& path, const std::string& bytes);

} // namespace assetgen
