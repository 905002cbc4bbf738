/*
 * Implements a growable byte array with 32-bit sizes, used to build and take apart binary data.
 * Appending goes through one method that checks the sum, grows the block through GrowFor and
 * Reallocate, and copies; reads and writes at an index go through HasRange, which logs a bad index
 * instead of touching memory. Size and capacity are kept apart: cutting changes the size and keeps
 * the block, so bytes past the size may be stale. Failed allocations are logged rather than
 * thrown, so callers that must know have to look at the size or capacity afterwards.
 */
#include "foundation/ByteBuffer.h"

#include "ByteOrder.h"
#include "foundation/DebugLog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

namespace VQ {
namespace {

constexpr uint32_t kMaxSize = std::numeric_limits<uint32_t>::max();

// Null (with a line) when the heap cannot give the block; sizes may come
// from files, so this never throws.
std::unique_ptr<uint8_t[]> AllocateBlock(uint32_t n, const char* operation) {
    // Null stands for an empty request as well as for a failure, so callers have to look at the
    // size to tell them apart, as Reallocate does.
    if (n == 0) {
        return nullptr;
    }
    // The bytes are not initialised; each caller fills or zeroes them before they count as
    // contents.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[n]);
    if (!block) {
        LogToViewer("ByteBuffer::%s Out of memory (%u bytes)", operation, n);
    }
    return block;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The mask lets ToHexString pass a whole byte for its low half.
char HexChar(unsigned nibble) { return "0123456789ABCDEF"[nibble & 0x0F]; }

} // namespace

// With n 0, or when the block cannot be had, the buffer stays without one.
ByteBuffer::ByteBuffer(uint32_t n) {
    m_Data = AllocateBlock(n, "ByteBuffer");
    if (m_Data) {
        std::memset(m_Data.get(), 0, n);
        m_Size = m_Capacity = n;
    }
}

ByteBuffer::ByteBuffer(const void* source, uint32_t n) { Assign(source, n); }

// The result of the parse is not passed on. A text of odd length leaves the buffer empty, and a
// bad digit keeps the pairs in front of it.
ByteBuffer::ByteBuffer(const std::string& hex) { FromHexString(hex); }

ByteBuffer::ByteBuffer(const ByteBuffer& other) { Assign(other.Data(), other.Size()); }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
    if (this != &other) {
        Assign(other.Data(), other.Size());
    }
    return *this;
}

// Replaces the contents with a block of exactly n bytes, without spare room. A null source, n 0 or
// a failed allocation leaves the buffer empty, with the old contents gone.
void ByteBuffer::Assign(const void* source, uint32_t n) {
    // The new block is filled before the old one goes, so a source inside
    // this buffer stays valid.
    std::unique_ptr<uint8_t[]> block;
    if (source != nullptr && n > 0) {
        block = AllocateBlock(n, "Assign");
    }
    if (block) {
        std::memcpy(block.get(), source, n);
    }
    m_Size = m_Capacity = block ? n : 0;
    m_Data = std::move(block);
}

void ByteBuffer::Clear() {
    m_Data.reset();
    m_Size = m_Capacity = 0;
}

// Null for an index equal to the size too, so this cannot be used to get an end pointer.
uint8_t* ByteBuffer::DataAt(uint32_t index) {
    return index < m_Size ? m_Data.get() + index : nullptr;
}

const uint8_t* ByteBuffer::DataAt(uint32_t index) const {
    return index < m_Size ? m_Data.get() + index : nullptr;
}

// Moves the contents to a block of `capacity` bytes and zeroes what lies behind them: 5 bytes
// moved to a capacity of 8 are followed by 3 zeros. The former block passes to `old`, so the
// caller decides how long it lives. On failure nothing changes, `old` included.
bool ByteBuffer::Reallocate(uint32_t capacity, std::unique_ptr<uint8_t[]>& old) {
    std::unique_ptr<uint8_t[]> block = AllocateBlock(capacity, "Reserve");
    // A capacity of 0 is a valid request that gets a null block, and the buffer ends up empty.
    if (!block && capacity > 0) {
        return false;
    }
    const uint32_t kept = std::min(m_Size, capacity);
    if (kept > 0) {
        std::memcpy(block.get(), m_Data.get(), kept);
    }
    if (capacity > kept) {
        std::memset(block.get() + kept, 0, capacity - kept);
    }
    old = std::move(m_Data);
    m_Data = std::move(block);
    m_Size = kept;
    m_Capacity = capacity;
    return true;
}

bool ByteBuffer::SumFits(uint32_t n, uint32_t base, const char* operation) const {
    // Compared with what is left, as base + n could wrap. With a base of 4294967290, 5 more bytes
    // fit and 6 do not.
    if (n <= kMaxSize - base) {
        return true;
    }
    LogToViewer("ByteBuffer::%s Size overflow (%u + %u)", operation, base, n);
    return false;
}

// At least doubling, so that n small appends copy O(n) bytes in all. When
// the doubled block cannot be had, the exact one may still be.
bool ByteBuffer::GrowFor(uint32_t size, std::unique_ptr<uint8_t[]>& old) {
    // From a capacity of 16, a size of 17 gets 32 bytes. A size of 40 is beyond the doubled 32 and
    // gets exactly 40, as does any first block, since doubling 0 gives 0.
    const uint32_t doubled = m_Capacity <= kMaxSize / 2 ? m_Capacity * 2 : kMaxSize;
    if (doubled > size && Reallocate(doubled, old)) {
        return true;
    }
    return Reallocate(size, old);
}

void ByteBuffer::Reserve(uint32_t n) {
    std::unique_ptr<uint8_t[]> old;
    // A request equal to the capacity also moves the contents to a new block, so pointers into the
    // buffer do not outlast it. A smaller one does nothing.
    if (n >= m_Capacity) {
        Reallocate(n, old);
    }
}

// Adds n to the capacity, not to the size. With `setSize` the size follows: 5 bytes in a capacity
// of 8, grown by 4, become 12 bytes, the last 7 zero, because Reallocate clears everything behind
// the old size.
void ByteBuffer::Grow(uint32_t n, bool setSize) {
    std::unique_ptr<uint8_t[]> old;
    if (SumFits(n, m_Capacity, "Grow") && Reallocate(m_Capacity + n, old) && setSize) {
        m_Size = m_Capacity;
    }
}

// Shrinking keeps the block. Growing past the capacity takes exactly n bytes, without the doubling
// that Append uses.
void ByteBuffer::Resize(uint32_t n) {
    if (n < m_Size) {
        Truncate(m_Size - n);
        return;
    }
    if (n == m_Size) {
        return;
    }
    Reserve(n);
    // Reserve gives no result, so the capacity tells whether it worked; if not, the size stays as
    // it was.
    if (m_Capacity < n) {
        return;
    }
    // Bytes past the size may still hold what a Truncate cut off.
    std::memset(m_Data.get() + m_Size, 0, n - m_Size);
    m_Size = n;
}

// Adds all n bytes or none. An overflow or a failed allocation is logged and leaves the contents
// alone; since the buffer itself is returned, a caller sees this by the size.
ByteBuffer& ByteBuffer::Append(const void* source, uint32_t n) {
    if (source == nullptr || n == 0 || !SumFits(n, m_Size, "Append")) {
        return *this;
    }
    const uint32_t size = m_Size + n;
    // Keeps the old block alive while a source inside it is copied.
    std::unique_ptr<uint8_t[]> old;
    if (size > m_Capacity && !GrowFor(size, old)) {
        return *this;
    }
    // The target begins at the old size, so a source within the contents cannot overlap it.
    std::memcpy(m_Data.get() + m_Size, source, n);
    m_Size = size;
    return *this;
}

ByteBuffer& ByteBuffer::Append(const ByteBuffer& other) {
    // Data and size are read before anything grows, so a buffer may be appended to itself.
    return Append(other.Data(), other.Size());
}

ByteBuffer& ByteBuffer::operator+=(const ByteBuffer& other) { return Append(other); }

ByteBuffer ByteBuffer::operator+(const ByteBuffer& other) const {
    ByteBuffer sum(*this);
    sum.Append(other);
    return sum;
}

// Going through a byte array fixes the order whatever the machine's own, and one Append call means
// a value is not written in part. 0x1234 becomes 34 12 here and 12 34 in AppendBE.
template <typename T> void ByteBuffer::AppendLE(T value) {
    std::array<uint8_t, sizeof(T)> bytes{};
    ByteOrder::StoreLE(bytes.data(), value);
    Append(bytes.data(), sizeof(T));
}

template <typename T> void ByteBuffer::AppendBE(T value) {
    std::array<uint8_t, sizeof(T)> bytes{};
    ByteOrder::StoreBE(bytes.data(), value);
    Append(bytes.data(), sizeof(T));
}

void ByteBuffer::AppendU8(uint8_t value) { Append(&value, 1); }

void ByteBuffer::AppendU16(uint16_t value) { AppendLE(value); }

void ByteBuffer::AppendU16NetworkOrder(uint16_t value) { AppendBE(value); }

void ByteBuffer::AppendU32(uint32_t value) { AppendLE(value); }

// The cast keeps the two's complement bits: -2 is stored as FE FF FF FF.
void ByteBuffer::AppendI32(int32_t value) { AppendLE(static_cast<uint32_t>(value)); }

void ByteBuffer::AppendU32NetworkOrder(uint32_t value) { AppendBE(value); }

void ByteBuffer::AppendU64(uint64_t value) { AppendLE(value); }

// A 4-byte length, then the bytes without a terminator. An empty text adds just the four zero
// bytes.
void ByteBuffer::AppendString(const std::string& text) {
    const auto length = static_cast<uint32_t>(text.size());
    AppendU32(length);
    Append(text.data(), length);
}

void ByteBuffer::AppendWString(const std::u16string& text) {
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        ByteOrder::StoreLE(reinterpret_cast<uint8_t*>(&bytes[2 * i]),
                           static_cast<uint16_t>(text[i]));
    }
    // The prefix counts 16-bit units, not bytes: "Hi" gives 02 00 00 00 48 00 69 00.
    AppendU32(static_cast<uint32_t>(text.size()));
    Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// No length goes in front, unlike AppendString, so whoever reads the data must know where the text
// ends.
bool ByteBuffer::AppendText(const std::string& text) {
    Append(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

bool ByteBuffer::TruncateFront(uint32_t n) {
    if (n > m_Size) {
        LogToViewer("ByteBuffer::TruncateFront Trying to trunc %d bytes of %d", static_cast<int>(n),
                    static_cast<int>(m_Size));
        return false;
    }
    if (n > 0) {
        // The two ranges may overlap, hence memmove. Cutting 3 of 10 bytes moves 7 to the front;
        // the capacity stays.
        std::memmove(m_Data.get(), m_Data.get() + n, m_Size - n);
        m_Size -= n;
    }
    return true;
}

// Here n is the number of bytes to take off the end, while in TruncateAt it is the size to keep:
// of 10 bytes, Truncate(3) leaves 7 and TruncateAt(3) leaves 3.
bool ByteBuffer::Truncate(uint32_t n) {
    if (n > m_Size) {
        LogToViewer("ByteBuffer::Truncate Trying to trunc %d bytes of %d", static_cast<int>(n),
                    static_cast<int>(m_Size));
        return false;
    }
    m_Size -= n;
    return true;
}

bool ByteBuffer::TruncateAt(uint32_t n) {
    if (n > m_Size) {
        LogToViewer("ByteBuffer::TruncateAt Trying to trunc %d to %d bytes",
                    static_cast<int>(m_Size), static_cast<int>(n));
        return false;
    }
    m_Size = n;
    return true;
}

// index + width <= size, written so that an index from a file cannot wrap.
bool ByteBuffer::HasRange(uint32_t index, uint32_t width, const char* operation) const {
    // The width is tested first so that the subtraction cannot wrap. In 10 bytes, a 4-byte value
    // may start at 6 at the latest.
    if (width <= m_Size && index <= m_Size - width) {
        return true;
    }
    LogToViewer("ByteBuffer::%s Index zu hoch (%d > %d)", operation, static_cast<int>(index),
                static_cast<int>(m_Size));
    return false;
}

// Gives 0 when the range does not fit, which a caller cannot tell from a stored 0; check the size
// first where it matters.
template <typename T> T ByteBuffer::LoadLEAt(uint32_t index, const char* operation) const {
    return HasRange(index, sizeof(T), operation) ? ByteOrder::LoadLE<T>(m_Data.get() + index) : 0;
}

// T follows from the value's type, so each setter's parameter decides how many bytes are checked
// and written.
template <typename T> void ByteBuffer::StoreLEAt(uint32_t index, T value, const char* operation) {
    if (HasRange(index, sizeof(T), operation)) {
        ByteOrder::StoreLE(m_Data.get() + index, value);
    }
}

void ByteBuffer::SetDataAt(uint32_t index, const void* source, uint32_t n) {
    // Overwrites within the size and does not grow the buffer. The test of n keeps memcpy away
    // from null pointers when there is nothing to copy.
    if (HasRange(index, n, "SetDataAt") && n > 0) {
        std::memcpy(m_Data.get() + index, source, n);
    }
}

void ByteBuffer::SetByteAt(uint32_t index, uint8_t value) { StoreLEAt(index, value, "SetByteAt"); }

void ByteBuffer::SetU16At(uint32_t index, uint16_t value) { StoreLEAt(index, value, "SetU16At"); }

void ByteBuffer::SetU16NetworkOrderAt(uint32_t index, uint16_t value) {
    if (HasRange(index, 2, "SetU16NetworkOrderAt")) {
        ByteOrder::StoreBE(m_Data.get() + index, value);
    }
}

void ByteBuffer::SetU32At(uint32_t index, uint32_t value) { StoreLEAt(index, value, "SetU32At"); }

uint8_t ByteBuffer::ByteAt(uint32_t index) const { return LoadLEAt<uint8_t>(index, "ByteAt"); }

uint16_t ByteBuffer::U16At(uint32_t index) const { return LoadLEAt<uint16_t>(index, "U16At"); }

uint16_t ByteBuffer::U16NetworkOrderAt(uint32_t index) const {
    return HasRange(index, 2, "U16NetworkOrderAt")
               ? ByteOrder::LoadBE<uint16_t>(m_Data.get() + index)
               : 0;
}

uint32_t ByteBuffer::U32At(uint32_t index) const { return LoadLEAt<uint32_t>(index, "U32At"); }

uint32_t ByteBuffer::U32NetworkOrderAt(uint32_t index) const {
    return HasRange(index, 4, "U32NetworkOrderAt")
               ? ByteOrder::LoadBE<uint32_t>(m_Data.get() + index)
               : 0;
}

uint64_t ByteBuffer::U64At(uint32_t index) const { return LoadLEAt<uint64_t>(index, "U64At"); }

int ByteBuffer::Compare(const void* other, uint32_t n) const {
    // An empty buffer answers -1 whatever it is compared with, so a result of 0 needs at least one
    // byte on both sides.
    if (m_Size == 0) {
        return -1;
    }
    if (n == 0) {
        return 1;
    }
    // Size decides before content: the single byte FF comes before 00 00. Buffers of the same size
    // are ordered by their bytes, unsigned.
    if (m_Size != n) {
        return m_Size < n ? -1 : 1;
    }
    return std::memcmp(m_Data.get(), other, n);
}

int ByteBuffer::Compare(const ByteBuffer& other) const {
    return Compare(other.Data(), other.Size());
}

int ByteBuffer::Find(uint8_t value, uint32_t start) const {
    if (start >= m_Size) {
        return -1;
    }
    const void* hit = std::memchr(m_Data.get() + start, value, m_Size - start);
    // The position counts from the start of the buffer, not from `start`: in 05 07 05, looking for
    // 5 from 1 gives 2.
    return hit == nullptr ? -1 : static_cast<int>(static_cast<const uint8_t*>(hit) - m_Data.get());
}

int ByteBuffer::Find(const ByteBuffer& pattern) const {
    // An empty pattern is found at 0, even in an empty buffer.
    if (pattern.IsEmpty()) {
        return 0;
    }
    if (pattern.Size() > m_Size) {
        return -1;
    }
    const uint8_t* begin = m_Data.get();
    const uint8_t* end = begin + m_Size;
    const uint8_t* hit = std::search(begin, end, pattern.Data(), pattern.Data() + pattern.Size());
    return hit == end ? -1 : static_cast<int>(hit - begin);
}

ByteBuffer ByteBuffer::Mid(uint32_t start) const {
    return start >= m_Size ? ByteBuffer() : ByteBuffer(m_Data.get() + start, m_Size - start);
}

ByteBuffer ByteBuffer::Mid(uint32_t start, uint32_t count) const {
    // A range that runs past the end gives an empty buffer, not a shortened one: of 10 bytes,
    // Mid(8, 2) gives two and Mid(8, 3) none.
    if (start >= m_Size || count > m_Size - start) {
        return ByteBuffer();
    }
    return ByteBuffer(m_Data.get() + start, count);
}

std::string ByteBuffer::ToString() const {
    // The length is passed along, so zero bytes stay part of the text.
    return m_Size == 0 ? std::string()
                       : std::string(reinterpret_cast<const char*>(m_Data.get()), m_Size);
}

std::string ByteBuffer::ToHexString(uint32_t start, uint32_t count) const {
    std::string hex;
    if (start >= m_Size) {
        return hex;
    }
    // Unlike Mid, a count that is too large is cut at the end. It is compared with the bytes left
    // because start + count could wrap.
    const uint32_t end = count > m_Size - start ? m_Size : start + count;
    hex.reserve(2 * static_cast<size_t>(end - start));
    for (uint32_t i = start; i < end; ++i) {
        hex.push_back(HexChar(m_Data[i] >> 4));
        hex.push_back(HexChar(m_Data[i]));
    }
    return hex;
}

std::string ByteBuffer::ToBCDString() const {
    std::string text;
    text.reserve(2 * static_cast<size_t>(m_Size));
    for (uint32_t i = 0; i < m_Size; ++i) {
        // Each half byte is added to '0', so 0x42 gives "42". Halves above 9 give the characters
        // behind '9': 0x3A becomes "3:".
        text.push_back(static_cast<char>('0' + (m_Data[i] >> 4)));
        text.push_back(static_cast<char>('0' + (m_Data[i] & 0x0F)));
    }
    return text;
}

// Adds the decoded bytes to what the buffer already holds. An odd length or a size overflow is
// refused before anything is added, but a bad digit stops midway and the pairs before it stay.
bool ByteBuffer::FromHexString(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    const size_t pairs = hex.size() / 2;
    // The number of pairs is tested before it is narrowed to 32 bits.
    if (pairs > kMaxSize || !SumFits(static_cast<uint32_t>(pairs), m_Size, "Reserve")) {
        return false;
    }
    // Room for the whole text at once, so that the appends below need not grow the block.
    Reserve(m_Size + static_cast<uint32_t>(pairs));
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        AppendU8(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// Adds one byte per character, the digit's value, with 0 for anything that is not a digit: "12-3"
// gives 01 02 00 03.
bool ByteBuffer::FromDigitString(const std::string& digits) {
    std::string bytes(digits.size(), '\0');
    std::transform(digits.begin(), digits.end(), bytes.begin(),
                   [](char c) { return c >= '0' && c <= '9' ? static_cast<char>(c - '0') : '\0'; });
    return AppendText(bytes);
}

} // namespace VQ
