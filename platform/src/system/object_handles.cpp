/*
 * Hands out handle values by counting up from 0x10000000.
 */
#include "object_handles.h"

namespace plat::detail {

uintptr_t NewObjectHandleValue() {
    static uintptr_t next = 0x10000000;
    return next++;
}

} // namespace plat::detail
