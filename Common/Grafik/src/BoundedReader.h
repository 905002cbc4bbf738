#pragma once

// Exact reads from a stream that know how many bytes remain, so a loader
// checks every size from a file against what is really there before it
// allocates. A stream that cannot tell its size is allowed kUnsizedLimit
// bytes.

#include "foundation/IIOStream.h"

#include <cstdint>

namespace VQ::Graphic {

class BoundedReader {
public:
    static constexpr uint64_t kUnsizedLimit = uint64_t{256} << 20;

    explicit BoundedReader(IO::IIOStream& stream);

    uint64_t Left() const { return m_Left; }
    // All `count` bytes, or false (and nothing more is read after that).
    bool Read(void* destination, uint64_t count);
    bool Skip(uint64_t count);
    bool U8(uint8_t& value);
    bool U16(uint16_t& value);
    bool U32(uint32_t& value);
    bool F32(float& value);

private:
    IO::IIOStream& m_Stream;
    uint64_t m_Left;
};

} // namespace VQ::Graphic
