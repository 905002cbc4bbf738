#pragma once

// Sequential reads of a file that know how many bytes are left, so a loader
// can check every size from the file against what is really there before it
// allocates or reads.

#include "foundation/IIOStream.h"

#include <cstddef>
#include <cstdint>

namespace VQ::Graphic {

class ByteReader {
public:
    // Reads from the stream's position; `available` bytes remain there.
    ByteReader(IO::IIOStream& stream, uint64_t available)
        : m_Stream(stream), m_Total(available), m_Left(available) {}

    uint64_t Left() const { return m_Left + (m_End - m_Next); }
    uint64_t Consumed() const { return m_Total - Left(); }
    // False when fewer bytes remain.
    bool Read(uint8_t* destination, uint64_t count) { return Consume(destination, count); }
    bool Skip(uint64_t count) { return Consume(nullptr, count); }
    bool Byte(uint8_t& value) {
        if (m_Next == m_End && !Refill()) {
            return false;
        }
        value = m_Buffer[m_Next++];
        return true;
    }

private:
    bool Refill();
    bool Consume(uint8_t* destination, uint64_t count);
    bool ReadDirect(uint8_t* destination, uint64_t count);

    IO::IIOStream& m_Stream;
    const uint64_t m_Total;
    uint64_t m_Left;
    uint8_t m_Buffer[4096];
    size_t m_Next = 0;
    size_t m_End = 0;
};

} // namespace VQ::Graphic
