#pragma once

// A tagged record: a 16-bit id and its bytes. Chunked formats (meshes,
// settings) are sequences of these, so a reader skips what it does not know
// and reads what it knows through a memory stream over the bytes. Stored as
// u16 id, u32 length, then the bytes, little-endian, without padding.

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"

#include <cstdint>

namespace VQ {

class Chunk {
public:
    Chunk() = default;
    explicit Chunk(uint16_t chunkId) : id(chunkId) {}

    // False when the header is cut short, or when the stored length exceeds
    // the stream's whole size (a line is logged). Data that the stream cuts
    // short keeps the stored length: the missing tail reads as zeros and the
    // stream's end flag is set.
    bool Read(IO::IIOStream& stream);
    // True only when the stream took every byte of the record.
    bool Write(IO::IIOStream& stream) const;
    // `out` becomes exactly the stored form.
    bool ToByteBuffer(ByteBuffer& out) const;
    uint16_t Id() const { return id; }
    // A read stream over the data without a copy: valid while the chunk
    // lives and its data stays unchanged. Not open for a chunk without data.
    IO::MemoryStream GetMemoryStream() const;

    // Writers fill this directly.
    ByteBuffer data;

private:
    uint16_t id = 0;
};

} // namespace VQ
