#pragma once

// The stream over bytes in memory. A read stream points at bytes it does not
// own (a chunk's contents, a WAD entry, a resource): they must outlive it. A
// write stream collects into its own buffer or into a buffer the caller
// attaches, which must outlive it as well. Copies own a copy of the own
// buffer and share the read bytes and the attached buffer.

#include "foundation/ByteBuffer.h"
#include "foundation/IIOStream.h"

#include <cstdint>

namespace VQ::IO {

class MemoryStream : public IIOStream {
public:
    MemoryStream() = default;
    MemoryStream(const void* data, uint32_t size, uint32_t mode);
    MemoryStream(ByteBuffer& buffer, uint32_t mode);
    MemoryStream(const ByteBuffer& buffer, uint32_t mode);
    // The stream keeps a pointer to the bytes: a temporary would dangle.
    MemoryStream(ByteBuffer&& buffer, uint32_t mode) = delete;
    MemoryStream(const ByteBuffer&& buffer, uint32_t mode) = delete;
    MemoryStream(const MemoryStream& other) = default;
    MemoryStream& operator=(const MemoryStream& other) = default;
    ~MemoryStream() override;

    // The file-name Open of the interface stays (and fails).
    using IIOStream::Open;
    // Keeps the own buffer's bytes and the attachment.
    void Close() override;
    bool Flush() override;
    bool IsOpen() const override;
    uint64_t GetSize() const override;
    uint32_t ReadBlock(void* destination, uint32_t count) override;
    // Outside mode 2 nothing is written, yet the count is returned.
    uint32_t WriteBlock(const void* source, uint32_t count) override;
    // From the end the offset counts back: the target is size - offset. An
    // unknown origin counts from the start.
    uint32_t SetPosition(int64_t offset, uint32_t origin) override;
    // In mode 2 the collecting buffer's size; 0xFFFFFFFF with nothing to read.
    uint64_t GetPosition() const override;

    // Mode 1 reads the buffer's bytes; mode 2 attaches it and appends to what
    // it holds.
    virtual bool Open(ByteBuffer& buffer, uint32_t mode);
    // Modes 1 and 5 only; a refused mode is not stored.
    virtual bool Open(const ByteBuffer& buffer, uint32_t mode);
    // Mode 1 reads the bytes; mode 2 ignores them, detaches any attached
    // buffer and starts the own collection afresh. A read open refuses
    // every further Open until Close.
    virtual bool Open(const void* data, uint32_t size, uint32_t mode);
    bool Open(ByteBuffer&& buffer, uint32_t mode) = delete;
    bool Open(const ByteBuffer&& buffer, uint32_t mode) = delete;

    // Only mode 2: the same as Open(nullptr, 0, 2).
    bool Open(uint32_t mode);
    // The collected bytes in mode 2, else the bytes being read.
    const uint8_t* GetData() const;
    // Null in mode 2, else the byte at the read position.
    const uint8_t* GetCurrentPointer() const;
    // All bytes from the start whatever the read position; empty when closed.
    ByteBuffer ToByteBuffer() const;

private:
    bool OpenRead(const uint8_t* bytes, uint32_t count);
    bool OpenWrite(ByteBuffer* attached);
    bool IsCollecting() const { return mode == 2 && isOpen; }
    const ByteBuffer& Collecting() const;
    ByteBuffer& Collecting();

    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t readPos = 0;
    ByteBuffer ownBuffer;
    ByteBuffer* attachedBuffer = nullptr;
};

} // namespace VQ::IO
