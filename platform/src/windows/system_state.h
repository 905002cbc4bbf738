#pragma once

namespace plat::detail {

// Overrides the desktop size for GetSystemMetrics; (0, 0) uses the display's.
void SetScreenOverride(int width, int height);

} // namespace plat::detail
