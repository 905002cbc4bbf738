/*
 * Turns a WM_COPYDATA message and its answer into bytes and back, in a little-endian layout that
 * does not depend on the machine. A frame is a fixed header followed by count bytes of data; an
 * answer is one 64-bit number. Decoding checks the header step by step and stops at the first
 * thing wrong, so the status names the earliest failure.
 */
#include "platform/message_wire.h"

#include "platform/messages.h"

#include <cstring>

namespace plat::wire {
namespace {

template <typename T> void PutLE(uint8_t* out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        // The width of T is the width on the wire, so the argument's type matters: a 32-bit
        // 0x01020304 is written as 04 03 02 01.
        out[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    }
}

template <typename T> T GetLE(const uint8_t* data) {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        value |= uint64_t{data[i]} << (8 * i);
    }
    return static_cast<T>(value);
}

} // namespace

std::vector<uint8_t> EncodeFrame(UINT msg, WPARAM wParam, ULONG_PTR dwData, const void* bytes,
                                 DWORD count) {
    std::vector<uint8_t> out(kHeaderSize + count);
    PutLE(out.data(), kMagic);
    PutLE(out.data() + 4, kVersion);
    PutLE(out.data() + 8, msg);
    // Widened to 64 bits whatever the pointer size, which keeps the later offsets fixed: 12 to 19
    // here, 20 to 27 for dwData.
    PutLE(out.data() + 12, uint64_t{wParam});
    PutLE(out.data() + 20, uint64_t{dwData});
    PutLE(out.data() + 28, count);
    // With a count of 0 bytes may be null, which memcpy does not allow.
    if (count != 0) {
        std::memcpy(out.data() + kHeaderSize, bytes, count);
    }
    return out;
}

Decoded DecodeFrame(const uint8_t* data, size_t size) {
    Decoded result;
    if (size < kHeaderSize) {
        return result;
    }
    if (GetLE<uint32_t>(data) != kMagic) {
        result.status = DecodeStatus::BadMagic;
        return result;
    }
    if (GetLE<uint32_t>(data + 4) != kVersion) {
        result.status = DecodeStatus::BadVersion;
        return result;
    }
    Frame& frame = result.frame;
    frame.msg = GetLE<uint32_t>(data + 8);
    frame.wParam = static_cast<WPARAM>(GetLE<uint64_t>(data + 12));
    frame.dwData = static_cast<ULONG_PTR>(GetLE<uint64_t>(data + 20));
    frame.count = GetLE<uint32_t>(data + 28);
    if (frame.msg != WM_COPYDATA) {
        result.status = DecodeStatus::BadMessage;
        return result;
    }
    // Refused from the header alone, before a caller would wait for or store that much data.
    if (frame.count > kMaxCopyDataBytes) {
        result.status = DecodeStatus::TooLarge;
        return result;
    }
    // Set before the length check, so NeedMore and TooLong also tell the expected size. With a
    // count of 10 and only 4 data bytes present, the status is NeedMore and frameSize is
    // kHeaderSize + 10.
    result.frameSize = kHeaderSize + frame.count;
    if (size != result.frameSize) {
        result.status = size < result.frameSize ? DecodeStatus::NeedMore : DecodeStatus::TooLong;
        return result;
    }
    // Points into the caller's buffer without copying, so the frame is usable only while that
    // buffer lives.
    frame.bytes = frame.count != 0 ? data + kHeaderSize : nullptr;
    result.status = DecodeStatus::Complete;
    return result;
}

std::array<uint8_t, kAnswerSize> EncodeAnswer(LRESULT answer) {
    std::array<uint8_t, kAnswerSize> bytes{};
    PutLE(bytes.data(), static_cast<uint64_t>(answer));
    return bytes;
}

LRESULT DecodeAnswer(const std::array<uint8_t, kAnswerSize>& bytes) {
    return static_cast<LRESULT>(GetLE<uint64_t>(bytes.data()));
}

const char* Describe(DecodeStatus status) {
    switch (status) {
    case DecodeStatus::Complete:
        return "complete";
    case DecodeStatus::NeedMore:
        return "cut short";
    case DecodeStatus::BadMagic:
        return "bad magic";
    case DecodeStatus::BadVersion:
        return "unknown version";
    case DecodeStatus::BadMessage:
        return "not WM_COPYDATA";
    case DecodeStatus::TooLarge:
        return "too large";
    case DecodeStatus::TooLong:
        return "longer than its count";
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return "unknown";
}

} // namespace plat::wire
