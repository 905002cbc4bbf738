#pragma once

// Fixed blocks of the global heap, on the C heap.

#include "platform/types.h"

namespace plat {

using HGLOBAL = void*;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

// A block of `bytes` (zero-filled with GMEM_ZEROINIT); 0 bytes still give a
// block of their own. Null with ERROR_NOT_ENOUGH_MEMORY when the heap is out,
// with ERROR_INVALID_PARAMETER for any other flag (moveable memory is not
// offered).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// Null: the block is gone (a null block is accepted).
HGLOBAL GlobalFree(HGLOBAL block);

} // namespace plat
