#pragma once

// What the program holds through operator new: a program linked with
// quarnel_counting_heap replaces the global operator new and delete, so
// that a bench row or a test can tell how much memory a step takes at its
// most, and how much it asked for in all, whatever it allocates through.

#include <cstddef>

namespace quarnel::test {

size_t HeapBytesInUse();
// The most held since the last reset, which starts from what is held now.
size_t HeapPeakBytes();
void ResetHeapPeak();
// Every byte handed out since the program started, freed or not.
size_t HeapBytesAllocated();

} // namespace quarnel::test
