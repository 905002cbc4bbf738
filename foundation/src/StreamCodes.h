#pragma once

// The open modes, seek origins and the refused position that every stream
// shares (see IIOStream).

#include <cstdint>

namespace VQ::IO::StreamCode {

constexpr uint32_t kRead = 1;
constexpr uint32_t kWrite = 2;
// Reading while others may write; for a memory stream, a constant buffer.
constexpr uint32_t kReadShared = 5;

constexpr uint32_t kFromStart = 0;
constexpr uint32_t kFromCurrent = 1;
constexpr uint32_t kFromEnd = 2;

// What SetPosition gives for a refused seek and GetPosition without bytes.
constexpr uint32_t kRefused = 0xFFFFFFFF;

} // namespace VQ::IO::StreamCode
