#pragma once

// A stream over bytes in memory, for running the stream interface's own
// bodies without a file. Writes go at the read position and extend the
// bytes; `refuseWrites` makes every write report 0.

#include "foundation/IIOStream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quarnel::test {

class VectorStream : public VQ::IO::IIOStream {
public:
    explicit VectorStream(std::string bytes = {}) : m_Bytes(std::move(bytes)) {}

    uint32_t ReadBlock(void* destination, uint32_t count) override {
        const auto n = static_cast<uint32_t>(std::min<size_t>(count, m_Bytes.size() - m_Pos));
        if (n > 0) {
            std::memcpy(destination, m_Bytes.data() + m_Pos, n);
        }
        m_Pos += n;
        endOfStream = n < count;
        return n;
    }

    uint32_t WriteBlock(const void* source, uint32_t count) override {
        if (refuseWrites) {
            return 0;
        }
        m_Bytes.resize(std::max(m_Bytes.size(), m_Pos + count));
        if (count > 0) {
            std::memcpy(m_Bytes.data() + m_Pos, source, count);
        }
        m_Pos += count;
        return count;
    }

    const std::string& Bytes() const { return m_Bytes; }
    bool refuseWrites = false;

private:
    std::string m_Bytes;
    size_t m_Pos = 0;
};

} // namespace quarnel::test
