#pragma once

// The growable byte array of the foundation: read-ahead blocks, collected
// stream output, chunk contents. Appends grow the block by at least
// doubling it, so that many small appends stay linear; callers that know
// the final size Reserve first. Index accessors check their range, log a
// line and then do nothing (reads give 0).

#include <cstdint>
#include <memory>
#include <string>

namespace VQ {

class Chunk;

class ByteBuffer {
public:
    ByteBuffer() = default;
    // n zero bytes.
    explicit ByteBuffer(uint32_t n);
    ByteBuffer(const void* source, uint32_t n);
    // The bytes of a hexadecimal text (see FromHexString).
    explicit ByteBuffer(const std::string& hex);
    // Copies hold exactly the source's bytes: their capacity is their size.
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ~ByteBuffer() = default;

    void Assign(const void* source, uint32_t n);
    void Clear();

    uint32_t Size() const { return m_Size; }
    uint32_t Capacity() const { return m_Capacity; }
    bool IsEmpty() const { return m_Size == 0; }
    uint8_t* Data() { return m_Data.get(); }
    const uint8_t* Data() const { return m_Data.get(); }
    // Null without a block or past the content.
    uint8_t* DataAt(uint32_t index);
    const uint8_t* DataAt(uint32_t index) const;

    // A new block of exactly n bytes when n >= Capacity(), zero after the
    // content; a smaller n does nothing.
    void Reserve(uint32_t n);
    // Capacity() + n bytes; with setSize the whole block becomes content.
    void Grow(uint32_t n, bool setSize);
    // Added bytes are zero; shrinking keeps the block.
    void Resize(uint32_t n);

    ByteBuffer& Append(const void* source, uint32_t n);
    ByteBuffer& Append(const ByteBuffer& other);
    ByteBuffer& operator+=(const ByteBuffer& other);
    ByteBuffer operator+(const ByteBuffer& other) const;
    void AppendU8(uint8_t value);
    void AppendU16(uint16_t value);
    void AppendU16NetworkOrder(uint16_t value);
    void AppendU32(uint32_t value);
    void AppendI32(int32_t value);
    void AppendU32NetworkOrder(uint32_t value);
    void AppendU64(uint64_t value);
    // The stream forms: a u32 length (unit count), then the bytes (units).
    void AppendString(const std::string& text);
    void AppendWString(const std::u16string& text);
    // The bytes only, without length or terminator.
    bool AppendText(const std::string& text);
    // The chunk's stream form; lives beside Chunk.
    void AppendChunk(const Chunk& chunk);

    bool TruncateFront(uint32_t n);
    bool Truncate(uint32_t n);
    // Keeps the first n bytes.
    bool TruncateAt(uint32_t n);

    void SetDataAt(uint32_t index, const void* source, uint32_t n);
    void SetByteAt(uint32_t index, uint8_t value);
    void SetU16At(uint32_t index, uint16_t value);
    void SetU16NetworkOrderAt(uint32_t index, uint16_t value);
    void SetU32At(uint32_t index, uint32_t value);
    uint8_t ByteAt(uint32_t index) const;
    uint16_t U16At(uint32_t index) const;
    uint16_t U16NetworkOrderAt(uint32_t index) const;
    uint32_t U32At(uint32_t index) const;
    uint32_t U32NetworkOrderAt(uint32_t index) const;
    uint64_t U64At(uint32_t index) const;

    // Shorter buffers order first; an empty buffer is unequal to every
    // buffer, another empty one included.
    int Compare(const void* other, uint32_t n) const;
    int Compare(const ByteBuffer& other) const;
    bool operator==(const ByteBuffer& other) const { return Compare(other) == 0; }
    bool operator!=(const ByteBuffer& other) const { return !(*this == other); }
    // -1 when not found.
    int Find(uint8_t value, uint32_t start) const;
    int Find(const ByteBuffer& pattern) const;
    ByteBuffer Mid(uint32_t start) const;
    // Empty unless all count bytes exist.
    ByteBuffer Mid(uint32_t start, uint32_t count) const;

    // Every byte as one character, zero bytes included.
    std::string ToString() const;
    // Upper-case digit pairs; count 0xFFFFFFFF means to the end.
    std::string ToHexString(uint32_t start = 0, uint32_t count = 0xFFFFFFFF) const;
    // Each nibble added to '0', high nibble first.
    std::string ToBCDString() const;
    // Appends one byte per digit pair; false for an odd length (nothing
    // appended) or at the first non-digit (the pairs before it stay).
    bool FromHexString(const std::string& hex);
    // One byte per character: a digit's value, 0 for anything else.
    bool FromDigitString(const std::string& digits);

private:
    bool HasRange(uint32_t index, uint32_t width, const char* operation) const;
    bool SumFits(uint32_t n, uint32_t base, const char* operation) const;
    bool Reallocate(uint32_t capacity, std::unique_ptr<uint8_t[]>& old);
    // Room for `size` bytes by an append.
    bool GrowFor(uint32_t size, std::unique_ptr<uint8_t[]>& old);
    template <typename T> void AppendLE(T value);
    template <typename T> void AppendBE(T value);
    template <typename T> T LoadLEAt(uint32_t index, const char* operation) const;
    template <typename T> void StoreLEAt(uint32_t index, T value, const char* operation);

    std::unique_ptr<uint8_t[]> m_Data;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};

} // namespace VQ
