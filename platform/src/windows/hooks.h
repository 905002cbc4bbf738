#pragma once

#include "platform/window.h"

namespace plat::detail {

// Calls the newest CBT hook; 0 when there is none.
LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam);
void RemoveAllHooks();

} // namespace plat::detail
