#pragma once

// Blocks of the global heap, on the C heap: fixed blocks are their own
// address; moveable ones are handles that GlobalLock turns into one.

#include "platform/types.h"

namespace plat {

using HGLOBAL = void*;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;

// A block of `bytes` (zero-filled with GMEM_ZEROINIT); 0 bytes still give a
// block of their own. Null with ERROR_NOT_ENOUGH_MEMORY when the heap is out,
// with ERROR_INVALID_PARAMETER for any other flag.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// Null: the block is gone (a null block is accepted).
HGLOBAL GlobalFree(HGLOBAL block);

// The block's address (a fixed block is its own); null for a handle that
// is not a live block. Locks are counted and have no other effect.
void* GlobalLock(HGLOBAL block);
// TRUE while locks remain.
BOOL GlobalUnlock(HGLOBAL block);
// The size asked for, or 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL block);
// A new size for the block, its bytes kept (and the new tail zeroed with
// GMEM_ZEROINIT); a moveable block keeps its handle, a fixed one may move.
// Null when the heap is out, the block left as it was.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);

} // namespace plat
