#pragma once

// The program's texts are Latin-1; SDL and the desktop's programs speak
// UTF-8.

#include <string>
#include <string_view>

namespace plat {

std::string Utf8FromLatin1(std::string_view latin1);

} // namespace plat
