#pragma once

// A stream over bytes held in a string, with the size and position that
// the level's loader checks its sizes against.

#include "foundation/IIOStream.h"

#include <algorithm>
#include <cstring>
#include <string>

class ByteStream : public VQ::IO::IIOStream {
public:
    explicit ByteStream(std::string bytes = {}) : m_Bytes(std::move(bytes)) {}

    uint32_t ReadBlock(void* destination, uint32_t count) override {
        const size_t n = std::min<size_t>(count, m_Bytes.size() - m_Position);
        std::memcpy(destination, m_Bytes.data() + m_Position, n);
        m_Position += n;
        endOfStream = n < count;
        return static_cast<uint32_t>(n);
    }
    uint32_t WriteBlock(const void* source, uint32_t count) override {
        m_Bytes.append(static_cast<const char*>(source), count);
        m_Position = m_Bytes.size();
        return count;
    }
    uint64_t GetSize() const override { return m_Bytes.size(); }
    uint64_t GetPosition() const override { return m_Position; }

    const std::string& Bytes() const { return m_Bytes; }

private:
    std::string m_Bytes;
    size_t m_Position = 0;
};
