#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace plat::detail {

// The null-ended argument list posix_spawn takes; it points into `argv`,
// which must outlive it.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv);

// A child's exit code from its wait status: its own code, or 128 plus the
// signal that ended it, as shells report it.
DWORD ExitCodeOf(int status);

} // namespace plat::detail
