#pragma once

// Reads for loaders that must stop at the first read that runs into the end
// of the stream, and a bound for room reserved from a count in a file.

#include "foundation/IIOStream.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace VQ::detail {

// Each is false when the read ran into the end of the stream.
inline bool ReadWord(IO::IIOStream& stream, uint32_t& value) {
    value = stream.ReadU32();
    return !stream.IsEndOfStream();
}

inline bool ReadText(IO::IIOStream& stream, std::string& text) {
    stream.ReadString(text);
    return !stream.IsEndOfStream();
}

// As many of `count` items as the rest of the stream could hold when each
// takes at least `minBytes`; 0 for a stream that does not know its size.
inline uint32_t ReservableCount(const IO::IIOStream& stream, uint32_t count, uint32_t minBytes) {
    const uint64_t size = stream.GetSize();
    const uint64_t position = stream.GetPosition();
    const uint64_t left = size > position ? size - position : 0;
    return static_cast<uint32_t>(std::min<uint64_t>(count, left / minBytes));
}

} // namespace VQ::detail
