#pragma once

// Test seams of the image readers. Not for the program: the fuzzers lower the
// size limit so that tiny files describing huge images fail in microseconds
// instead of filling the full limit's worth of pixels on every run.

#include <cstdint>

namespace VQ::Graphic::test {

// The most pixel memory an image read from a file may need; `bytes` <= 0
// restores the program's own limit.
void SetImageByteLimit(int64_t bytes);

} // namespace VQ::Graphic::test
