#pragma once

#include "foundation/DebugService.h"

#include <string>
#include <vector>

namespace Brakko {

// Every argument that begins with "/log:" names log channels, separated by
// commas; each named channel (an empty name too) gets viewer output.
void SwitchOnLogChannels(const std::vector<std::string>& arguments, VQ::IDebugService& logger);

} // namespace Brakko
