#pragma once

// Values for the handles of drawing objects, device contexts, cursors,
// hooks and the program's module. They are never reused and lie far from
// window handles, so a handle of one kind passed as another finds nothing.

#include <cstdint>

namespace plat::detail {

uintptr_t NewObjectHandleValue();

template <class Handle> Handle NewObjectHandle() {
    return reinterpret_cast<Handle>(NewObjectHandleValue());
}

template <class Handle> uintptr_t HandleValue(Handle handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace plat::detail
