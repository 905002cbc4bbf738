#include "ByteReader.h"

#include <algorithm>
#include <cstring>

namespace VQ::Graphic {

bool ByteReader::Refill() {
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(m_Left, sizeof m_Buffer));
    if (want == 0) {
        return false;
    }
    const uint32_t got = m_Stream.ReadBlock(m_Buffer, want);
    // A stream that delivers less than its size promised has ended.
    m_Left = got == want ? m_Left - got : 0;
    m_Next = 0;
    m_End = got;
    return got > 0;
}

// Large reads go from the stream to their destination without the buffer;
// the buffer is empty and the count within what is left.
bool ByteReader::ReadDirect(uint8_t* destination, uint64_t count) {
    constexpr uint64_t kLargestBlock = uint64_t{1} << 30;
    while (count > 0) {
        const auto want = static_cast<uint32_t>(std::min(count, kLargestBlock));
        const uint32_t got = m_Stream.ReadBlock(destination, want);
        if (got != want) {
            m_Left = 0;
            return false;
        }
        m_Left -= got;
        destination += got;
        count -= got;
    }
    return true;
}

bool ByteReader::Consume(uint8_t* destination, uint64_t count) {
    if (count > Left()) {
        return false;
    }
    while (count > 0) {
        if (m_Next == m_End && destination != nullptr && count >= sizeof m_Buffer) {
            return ReadDirect(destination, count);
        }
        if (m_Next == m_End && !Refill()) {
            return false;
        }
        const size_t part = static_cast<size_t>(std::min<uint64_t>(count, m_End - m_Next));
        if (destination != nullptr) {
            std::memcpy(destination, m_Buffer + m_Next, part);
            destination += part;
        }
        m_Next += part;
        count -= part;
    }
    return true;
}

} // namespace VQ::Graphic
