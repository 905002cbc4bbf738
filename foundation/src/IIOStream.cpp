/*
 * Turns typed values and text into bytes and back, in little-endian order, on top of ReadBlock and
 * WriteBlock. Number reads pass through ReadScalar and number writes through WriteScalar, while
 * the text calls are built from those plus whole-block writes. Reads return plain values with no
 * error result, so a failed one shows only in endOfStream, which the text readers test after each
 * unit before using it. Writes return the bytes that WriteBlock reports, added up, so a caller
 * finds a short write by comparing totals.
 */
#include "foundation/IIOStream.h"

#include "ByteOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace VQ::IO {
namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
// A damaged length must not reserve gigabytes; longer strings grow as their
// bytes arrive.
constexpr uint32_t kMaxReserveAhead = 4096;

// One full-width read into a scratch value local to the call; 0 unless every
// byte arrived.
template <typename T> T ReadScalar(IIOStream& stream) {
    std::array<uint8_t, sizeof(T)> bytes{};
    // A stored 0 gives the same result as a short read, so a caller that must tell them apart
    // looks at endOfStream.
    if (stream.ReadBlock(bytes.data(), sizeof(T)) != sizeof(T)) {
        return 0;
    }
    return ByteOrder::LoadLE<T>(bytes.data());
}

template <typename T> uint32_t WriteScalar(IIOStream& stream, T value) {
    std::array<uint8_t, sizeof(T)> bytes{};
    ByteOrder::StoreLE(bytes.data(), value);
    return stream.WriteBlock(bytes.data(), sizeof(T));
}

// A length-prefixed string of units read one at a time; stops at the end of
// the stream without keeping the unit of the failed read.
template <typename Text, typename ReadUnit>
uint32_t ReadCounted(IIOStream& stream, Text& text, ReadUnit readUnit) {
    text.clear();
    // If the count itself cannot be read it comes back as 0, the loop does not run and the text
    // stays empty.
    const uint32_t count = stream.ReadU32();
    // The limit counts units, not bytes, and bounds only the reservation: a count of 1000000
    // reserves 4096 and the text grows from there.
    text.reserve(std::min(count, kMaxReserveAhead));
    for (uint32_t i = 0; i < count; ++i) {
        const auto unit = readUnit();
        if (stream.endOfStream) {
            break;
        }
        text.push_back(static_cast<typename Text::value_type>(unit));
    }
    // The units kept, which is below the stored count when the stream ended early.
    return static_cast<uint32_t>(text.size());
}

uint32_t LengthU32(size_t length) { return static_cast<uint32_t>(length); }

} // namespace

void IIOStream::Placeholder() {}

IIOStream::~IIOStream() = default;

bool IIOStream::Open(const char* /*name*/, uint32_t /*mode*/) { return false; }

void IIOStream::Close() { isOpen = false; }

bool IIOStream::IsEndOfStream() const { return endOfStream; }

bool IIOStream::Flush() { return false; }

bool IIOStream::IsOpen() const { return false; }

uint64_t IIOStream::GetSize() const { return 0; }

uint8_t IIOStream::ReadU8() { return ReadScalar<uint8_t>(*this); }

uint16_t IIOStream::ReadU16() { return ReadScalar<uint16_t>(*this); }

uint32_t IIOStream::ReadU32() { return ReadScalar<uint32_t>(*this); }

uint64_t IIOStream::ReadU64() { return ReadScalar<uint64_t>(*this); }

int32_t IIOStream::ReadI32() { return static_cast<int32_t>(ReadScalar<uint32_t>(*this)); }

uint32_t IIOStream::ReadSize() { return ReadScalar<uint32_t>(*this); }

// The bits are taken over unchanged, not converted as a number: 0x3F800000 reads as 1.0f.
float IIOStream::ReadF32() { return std::bit_cast<float>(ReadScalar<uint32_t>(*this)); }

// Drops each CR wherever it stands, so a, CR, b, LF gives "ab"; the std::string overload would
// keep that CR.
bool IIOStream::ReadLine(std::u16string& line) {
    line.clear();
    for (;;) {
        const uint16_t unit = ReadU16();
        if (endOfStream) {
            // A last line without LF still counts as a line. False means that the stream ended
            // with nothing collected, whereas an empty line in the middle returns true.
            return !line.empty();
        }
        if (unit == kLF) {
            return true;
        }
        if (unit != kCR) {
            line.push_back(static_cast<char16_t>(unit));
        }
    }
}

// Removes only the CR directly before the LF. CR CR LF gives a line of one CR: the second CR shows
// that the first did not end the line, and the second is then dropped at the LF.
bool IIOStream::ReadLine(std::string& line) {
    line.clear();
    bool heldCR = false;
    for (;;) {
        const uint8_t byte = ReadU8();
        if (endOfStream) {
            // A CR still held at the end of the stream is dropped, so a rest of one lone CR
            // returns false.
            return !line.empty();
        }
        if (byte == kLF) {
            return true;
        }
        // A CR counts only when the next byte shows it does not end the line.
        if (heldCR) {
            line.push_back(static_cast<char>(kCR));
        }
        heldCR = byte == kCR;
        if (!heldCR) {
            line.push_back(static_cast<char>(byte));
        }
    }
}

bool IIOStream::ReadLine(char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) {
        return false;
    }
    uint32_t stored = 0;
    bool ended = false;
    for (;;) {
        const uint8_t byte = ReadU8();
        ended = endOfStream;
        // Stopping at size - 1 keeps one place for the terminator: a buffer of 4 takes at most
        // three characters.
        if (ended || byte == kLF || stored == size - 1) {
            break;
        }
        if (byte != kCR) {
            buffer[stored++] = static_cast<char>(byte);
        }
    }
    buffer[stored] = '\0';
    // Without this a loop over the lines of a file would never end.
    return !(ended && stored == 0);
}

uint32_t IIOStream::ReadString(std::string& text) {
    return ReadCounted(*this, text, [this] { return ReadU8(); });
}

std::string IIOStream::ReadString() {
    std::string text;
    ReadString(text);
    // The count is not passed on, so only endOfStream tells a text cut short from a complete one.
    return text;
}

// Reads text ended by a zero byte, the form WriteCString writes, and not the length-prefixed form
// of the other overloads.
uint32_t IIOStream::ReadString(char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    uint32_t stored = 0;
    for (;;) {
        const uint8_t byte = ReadU8();
        if (endOfStream || byte == 0 || stored == size - 1) {
            break;
        }
        buffer[stored++] = static_cast<char>(byte);
    }
    buffer[stored] = '\0';
    // Counts the terminator: "ab" returns 3 and an empty text 1, so 0 is left to mean an unusable
    // buffer.
    return stored + 1;
}

uint32_t IIOStream::ReadText(std::string& text) { return ReadString(text); }

std::string IIOStream::ReadText() {
    std::string text;
    ReadText(text);
    return text;
}

uint32_t IIOStream::ReadWString(std::u16string& text) {
    // The stored count is in 16-bit units, so a count of 3 takes six bytes from the stream.
    return ReadCounted(*this, text, [this] { return ReadU16(); });
}

std::u16string IIOStream::ReadWString() {
    std::u16string text;
    ReadWString(text);
    return text;
}

uint32_t IIOStream::WriteU8(uint8_t value) { return WriteScalar(*this, value); }

uint32_t IIOStream::WriteU16(uint16_t value) { return WriteScalar(*this, value); }

uint32_t IIOStream::WriteU32(uint32_t value) { return WriteScalar(*this, value); }

uint32_t IIOStream::WriteU64(uint64_t value) { return WriteScalar(*this, value); }

uint32_t IIOStream::WriteI32(int32_t value) {
    return WriteScalar(*this, static_cast<uint32_t>(value));
}

uint32_t IIOStream::WriteSize(uint32_t count) { return WriteScalar(*this, count); }

uint32_t IIOStream::WriteF32(float value) {
    return WriteScalar(*this, std::bit_cast<uint32_t>(value));
}

// Accepts nothing and reports 0 bytes, which callers comparing totals see as a short write.
uint32_t IIOStream::WriteBlock(const void* /*source*/, uint32_t /*count*/) { return 0; }

uint32_t IIOStream::WriteLine(const std::string& text) {
    // The low byte goes out first, so 0x0A0D becomes 0D 0A, a CR and then an LF.
    return WriteBlock(text.data(), LengthU32(text.size())) + WriteU16(0x0A0D);
}

uint32_t IIOStream::WriteLine(const char* text) {
    // A null text is written as an empty line, and strlen is never called on it.
    const uint32_t written = text == nullptr ? 0 : WriteBlock(text, LengthU32(std::strlen(text)));
    return written + WriteU16(0x0A0D);
}

uint32_t IIOStream::WriteString(const std::string& text) {
    const uint32_t length = LengthU32(text.size());
    // Written in a statement of its own, so the length is sure to come before the bytes. The total
    // for "abc" is 4 + 3 = 7.
    const uint32_t written = WriteU32(length);
    return length == 0 ? written : written + WriteBlock(text.data(), length);
}

uint32_t IIOStream::WriteCString(const char* text) {
    const uint32_t length = text == nullptr ? 0 : LengthU32(std::strlen(text));
    const uint32_t written = length == 0 ? 0 : WriteBlock(text, length);
    // Null and empty texts both leave just the zero byte.
    return written + WriteU8(0);
}

uint32_t IIOStream::WriteWString(const std::u16string& text) {
    static_assert(std::endian::native == std::endian::little,
                  "wide strings are written in memory order, which must be little-endian");
    const uint32_t count = LengthU32(text.size());
    // The prefix counts units while WriteBlock takes bytes, hence the doubling: two units give 4 +
    // 4 = 8 bytes.
    return WriteU32(count) + WriteBlock(text.data(), count * 2);
}

uint32_t IIOStream::WriteText(const std::string& text) { return WriteString(text); }

uint32_t IIOStream::SetPosition(int64_t /*offset*/, uint32_t /*origin*/) { return 0; }

uint64_t IIOStream::GetPosition() const { return 0; }

} // namespace VQ::IO
