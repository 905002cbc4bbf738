#pragma once

// SDL video for the whole layer: started by the first call that needs a
// display, shut down once at exit. After that every call gives its neutral
// result.

#include <cstdint>

namespace plat::detail {

// False (with a diagnostic) when SDL video cannot start or was shut down.
bool EnsureVideo();
bool VideoRunning();
bool VideoShutDown();
// The SDL event type that only wakes a waiting GetMessageA.
uint32_t WakeEventType();
// Sanitizer builds keep every loaded library, the OpenGL driver's too, so
// the driver's allocations stay reachable after SDL unloads it at exit and
// leak reports speak only of ours.
void KeepDriverLoaded();

} // namespace plat::detail
