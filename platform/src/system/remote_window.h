#pragma once

#include "platform/types.h"

namespace plat::detail {

// The endpoint of another process with that title and class, found through
// its socket file (the first by name when several match); null when there
// is none or the folder is unsafe.
HWND FindRemoteWindow(const char* className, const char* title);

// Endpoints carry WM_COPYDATA only: any other message's lParam would lose
// its meaning on the way. False (code and diagnostic set) for the rest.
bool IsEndpointMessage(UINT msg);

} // namespace plat::detail
