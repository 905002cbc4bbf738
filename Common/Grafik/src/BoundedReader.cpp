/*
 * Every read is checked against a byte budget that is set at construction and lowered as bytes
 * arrive. The typed readers and Skip all go through Read, so the stream is touched in one place. A
 * request beyond the budget or a short block sets it to 0, which makes later reads of one byte or
 * more fail too.
 */
#include "BoundedReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace VQ::Graphic {
namespace {

uint64_t BytesLeft(const IO::IIOStream& stream) {
    const uint64_t size = stream.GetSize();
    if (size == 0) {
        return BoundedReader::kUnsizedLimit;
    }
    const uint64_t position = stream.GetPosition();
    // A position at or past the end gives 0 instead of an unsigned wrap.
    return position < size ? size - position : 0;
}

} // namespace

BoundedReader::BoundedReader(IO::IIOStream& stream) : m_Stream(stream), m_Left(BytesLeft(stream)) {}

bool BoundedReader::Read(void* destination, uint64_t count) {
    if (count > m_Left) {
        m_Left = 0;
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(destination);
    while (count > 0) {
        // Pieces of at most 1 GiB keep a 64-bit count within the 32-bit block size.
        const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(count, uint32_t{1} << 30));
        if (m_Stream.ReadBlock(bytes, chunk) != chunk) {
            m_Left = 0;
            return false;
        }
        bytes += chunk;
        count -= chunk;
        m_Left -= chunk;
    }
    return true;
}

bool BoundedReader::Skip(uint64_t count) {
    if (count > m_Left) {
        m_Left = 0;
        return false;
    }
    uint8_t scratch[4096];
    while (count > 0) {
        const uint64_t chunk = std::min<uint64_t>(count, sizeof scratch);
        if (!Read(scratch, chunk)) {
            return false;
        }
        count -= chunk;
    }
    return true;
}

bool BoundedReader::U8(uint8_t& value) { return Read(&value, 1); }

bool BoundedReader::U16(uint16_t& value) {
    uint8_t b[2];
    if (!Read(b, sizeof b)) {
        return false;
    }
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool BoundedReader::U32(uint32_t& value) {
    uint8_t b[4];
    if (!Read(b, sizeof b)) {
        return false;
    }
    // Least significant byte first, whatever the host's order: 78 56 34 12 gives 0x12345678.
    value = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
}

bool BoundedReader::F32(float& value) {
    uint32_t bits = 0;
    if (!U32(bits)) {
        return false;
    }
    value = std::bit_cast<float>(bits);
    return true;
}

} // namespace VQ::Graphic
