#include "foundation/Chunk.h"

#include "StreamCodes.h"
#include "foundation/DebugLog.h"

namespace VQ {
namespace {

constexpr uint32_t kHeaderSize = 6;

} // namespace

bool Chunk::Read(IO::IIOStream& stream) {
    data.Clear();
    id = stream.ReadU16();
    const uint32_t length = stream.ReadU32();
    if (stream.IsEndOfStream()) {
        return false;
    }
    // A length beyond the whole stream cannot be a cut tail, so it is not
    // worth allocating for. A stream that does not know its size reports 0.
    const uint64_t streamSize = stream.GetSize();
    if (streamSize != 0 && length > streamSize) {
        LogToViewer("Chunk::Read Length %u exceeds stream size %u", length,
                    static_cast<uint32_t>(streamSize));
        return false;
    }
    data.Resize(length);
    if (data.Size() != length) {
        data.Clear();
        return false;
    }
    // A short read leaves the tail zero and the stream's end flag set.
    if (length > 0) {
        stream.ReadBlock(data.Data(), length);
    }
    return true;
}

bool Chunk::Write(IO::IIOStream& stream) const {
    const uint32_t length = data.Size();
    uint64_t written = stream.WriteU16(id);
    written += stream.WriteU32(length);
    if (length > 0) {
        written += stream.WriteBlock(data.Data(), length);
    }
    return written == uint64_t{kHeaderSize} + length;
}

bool Chunk::ToByteBuffer(ByteBuffer& out) const {
    // Built aside, so that `out` may be this chunk's own data.
    ByteBuffer bytes;
    bytes.AppendChunk(*this);
    out = bytes;
    return true;
}

IO::MemoryStream Chunk::GetMemoryStream() const {
    return IO::MemoryStream(data, IO::StreamCode::kRead);
}

void ByteBuffer::AppendChunk(const Chunk& chunk) {
    const uint32_t length = chunk.data.Size();
    const uint64_t total = uint64_t{Size()} + kHeaderSize + length;
    if (total <= 0xFFFFFFFF) {
        Reserve(static_cast<uint32_t>(total));
    }
    AppendU16(chunk.Id());
    AppendU32(length);
    Append(chunk.data);
}

} // namespace VQ
