#pragma once

#include <string>

namespace plat::detail {

// The canonical full name of the running executable ("" when unknown).
const std::string& ExecutablePath();

} // namespace plat::detail
