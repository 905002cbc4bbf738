#pragma once

#include "platform/types.h"

#include <string>

namespace plat::detail {

// The name with every '\' turned into '/'.
std::string WithSlashes(const char* name);

// The folder part of a name ("." for a bare name, "/" for a name in the root).
std::string ParentFolder(const std::string& path);

// The code for a failed call on a name: a missing entry is ERROR_FILE_NOT_FOUND
// in an existing folder and ERROR_PATH_NOT_FOUND when the folder is missing.
DWORD ErrorForName(int err, const std::string& path);

} // namespace plat::detail
