#pragma once

// What the program holds through operator new: bench_gui replaces the
// global operator new and delete, so that a row can show how much memory
// a step takes at its most, whatever the step allocates through.

#include <cstddef>

namespace quarnel::bench {

size_t HeapBytesInUse();
// The most held since the last reset, which starts from what is held now.
size_t HeapPeakBytes();
void ResetHeapPeak();

} // namespace quarnel::bench
