/*
 * Serves the block stream calls from memory, either by reading bytes the caller owns or by
 * collecting writes in a buffer. OpenRead sets data, size and readPos, and ReadBlock and
 * SetPosition then keep readPos within 0..size. Writing leaves data null and appends to the
 * attached buffer, or to ownBuffer when none was given. The bytes being read and the attached
 * buffer are held by pointer, so they must outlive their use by the stream.
 */
#include "foundation/MemoryStream.h"

#include "StreamCodes.h"

#include <cstring>

namespace VQ::IO {
namespace {

using namespace StreamCode;

void CopyBytes(void* destination, const uint8_t* source, uint32_t count) {
    // memcpy wants valid pointers even for no bytes.
    if (count > 0) {
        std::memcpy(destination, source, count);
    }
}

} // namespace

// Whether opening worked is not reported here, so callers have to ask IsOpen afterwards.
MemoryStream::MemoryStream(const void* data, uint32_t size, uint32_t mode) {
    MemoryStream::Open(data, size, mode);
}

MemoryStream::MemoryStream(ByteBuffer& buffer, uint32_t mode) { MemoryStream::Open(buffer, mode); }

MemoryStream::MemoryStream(const ByteBuffer& buffer, uint32_t mode) {
    MemoryStream::Open(buffer, mode);
}

MemoryStream::~MemoryStream() = default;

bool MemoryStream::OpenRead(const uint8_t* bytes, uint32_t count) {
    data = bytes;
    size = count;
    readPos = 0;
    // Nothing to read is no open stream, whatever stays attached.
    isOpen = data != nullptr;
    return isOpen;
}

// An attached buffer keeps what it already holds and writes go after that; only ownBuffer starts
// empty. size stays 0 until the first write and then covers the whole buffer: with 10 bytes
// attached, writing 4 returns 4 and makes size 14.
bool MemoryStream::OpenWrite(ByteBuffer* attached) {
    attachedBuffer = attached;
    if (attached == nullptr) {
        ownBuffer.Clear();
    }
    size = 0;
    readPos = 0;
    isOpen = true;
    return true;
}

bool MemoryStream::Open(ByteBuffer& buffer, uint32_t openMode) {
    // A stream that has bytes to read must be closed before it can be opened again. A writing
    // stream has null data, so it passes this check.
    if (data != nullptr) {
        return false;
    }
    mode = openMode;
    if (openMode == kRead) {
        return OpenRead(buffer.Data(), buffer.Size());
    }
    return openMode == kWrite && OpenWrite(&buffer);
}

bool MemoryStream::Open(const ByteBuffer& buffer, uint32_t openMode) {
    if (data != nullptr || (openMode != kRead && openMode != kReadShared)) {
        return false;
    }
    mode = openMode;
    return OpenRead(buffer.Data(), buffer.Size());
}

bool MemoryStream::Open(const void* bytes, uint32_t count, uint32_t openMode) {
    if (data != nullptr) {
        return false;
    }
    mode = openMode;
    if (openMode == kRead) {
        return OpenRead(static_cast<const uint8_t*>(bytes), count);
    }
    return openMode == kWrite && OpenWrite(nullptr);
}

bool MemoryStream::Open(uint32_t openMode) {
    return openMode == kWrite && Open(nullptr, 0, kWrite);
}

void MemoryStream::Close() {
    data = nullptr;
    size = 0;
    readPos = 0;
    isOpen = false;
    mode = 0;
}

bool MemoryStream::Flush() { return true; }

bool MemoryStream::IsOpen() const { return isOpen; }

uint64_t MemoryStream::GetSize() const { return size; }

uint32_t MemoryStream::ReadBlock(void* destination, uint32_t count) {
    if (data == nullptr || !isOpen) {
        endOfStream = true;
        return 0;
    }
    if (mode != kRead && mode != kReadShared) {
        return 0;
    }
    // Cannot wrap below 0, because readPos never passes size.
    const uint32_t remaining = size - readPos;
    const bool shortRead = count > remaining;
    const uint32_t served = shortRead ? remaining : count;
    CopyBytes(destination, data + readPos, served);
    readPos += served;
    // Set only by asking for more than is left: at position 8 of 10, a read of 4 serves 2 and sets
    // it, while a read of 2 serves 2 and clears it.
    endOfStream = shortRead;
    return served;
}

uint32_t MemoryStream::WriteBlock(const void* source, uint32_t count) {
    if (mode != kWrite) {
        return count;
    }
    ByteBuffer& collecting = Collecting();
    const uint32_t before = collecting.Size();
    collecting.Append(source, count);
    size = collecting.Size();
    // What the buffer really took: a null source or a refused growth is no
    // write.
    return size - before;
}

uint32_t MemoryStream::SetPosition(int64_t offset, uint32_t origin) {
    if (data == nullptr) {
        return kRefused;
    }
    // Every valid target lies in 0..size, so a larger offset is refused
    // before it could overflow the sums below.
    const int64_t limit = size;
    if (offset < -limit || offset > limit) {
        return kRefused;
    }
    int64_t target = offset;
    if (origin == kFromEnd) {
        // From the end, a positive offset counts backwards: size 100 and offset 10 give 90. A
        // negative one lands past the end and is refused below.
        target = limit - offset;
    } else if (origin == kFromCurrent) {
        target = int64_t{readPos} + offset;
    }
    if (target < 0 || target > limit) {
        return kRefused;
    }
    readPos = static_cast<uint32_t>(target);
    return readPos;
}

uint64_t MemoryStream::GetPosition() const {
    if (IsCollecting()) {
        return Collecting().Size();
    }
    return data == nullptr ? kRefused : readPos;
}

const uint8_t* MemoryStream::GetData() const { return IsCollecting() ? Collecting().Data() : data; }

const uint8_t* MemoryStream::GetCurrentPointer() const {
    if (IsCollecting() || data == nullptr) {
        return nullptr;
    }
    return data + readPos;
}

ByteBuffer MemoryStream::ToByteBuffer() const {
    if (!isOpen) {
        return ByteBuffer();
    }
    if (mode == kWrite) {
        return Collecting();
    }
    // The whole block from its start, wherever readPos stands.
    return ByteBuffer(data, size);
}

const ByteBuffer& MemoryStream::Collecting() const {
    return attachedBuffer != nullptr ? *attachedBuffer : ownBuffer;
}

ByteBuffer& MemoryStream::Collecting() {
    return attachedBuffer != nullptr ? *attachedBuffer : ownBuffer;
}

} // namespace VQ::IO
