#pragma once

// Text for a developer watching the program: written unchanged to stderr.

namespace plat {

void OutputDebugStringA(const char* text);

} // namespace plat
