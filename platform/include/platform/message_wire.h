#pragma once

// How one WM_COPYDATA travels to a window of another process: one
// connection per message carrying a fixed little-endian header and the
// bytes, answered by the 8-byte LRESULT on the same connection.
//
// header: magic u32, version u32, message id u32, wParam u64, dwData u64,
//         count u32 (the number of bytes that follow)

#include "platform/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::wire {

inline constexpr uint32_t kMagic = 0x47534D51; // "QMSG" in file order
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kAnswerSize = 8;

// A decoded message; `bytes` points into the buffer that was decoded.
struct Frame {
    UINT msg = 0;
    WPARAM wParam = 0;
    ULONG_PTR dwData = 0;
    DWORD count = 0;
    const uint8_t* bytes = nullptr;
};

enum class DecodeStatus { Complete, NeedMore, BadMagic, BadVersion, BadMessage, TooLarge, TooLong };

struct Decoded {
    DecodeStatus status = DecodeStatus::NeedMore;
    // The whole frame's size once the header is known, else kHeaderSize.
    size_t frameSize = kHeaderSize;
    Frame frame;
};

std::vector<uint8_t> EncodeFrame(UINT msg, WPARAM wParam, ULONG_PTR dwData, const void* bytes,
                                 DWORD count);

// Checks a buffer that should hold exactly one frame. Only WM_COPYDATA of
// at most kMaxCopyDataBytes is accepted; a short buffer asks for more.
Decoded DecodeFrame(const uint8_t* data, size_t size);

std::array<uint8_t, kAnswerSize> EncodeAnswer(LRESULT answer);
LRESULT DecodeAnswer(const std::array<uint8_t, kAnswerSize>& bytes);

// "bad magic", "too large", ... for diagnostics.
const char* Describe(DecodeStatus status);

} // namespace plat::wire
