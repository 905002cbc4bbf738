#pragma once

// Every call of the layer ends through one of these, so the thread's code is
// always set: 0 on success, the cause on failure.

#include "platform/error.h"

namespace plat::detail {

template <class T> T Succeed(T result) {
    SetLastError(ERROR_SUCCESS);
    return result;
}

template <class T> T FailWith(DWORD code, T result) {
    SetLastError(code);
    return result;
}

} // namespace plat::detail
