// A chunk loop as the chunked readers run it, over any bytes: every record
// read must stay within the input, and a record read in full must store
// back as exactly the bytes it came from.

#include "RoundTrip.h"

#include "foundation/Chunk.h"
#include "foundation/MemoryStream.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    VQ::IO::MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    VQ::Chunk chunk;
    uint64_t start = 0;
    while (chunk.Read(stream)) {
        VQ::IO::MemoryStream body = chunk.GetMemoryStream();
        while (body.IsOpen() && !body.IsEndOfStream()) {
            body.ReadU32();
        }
        if (!stream.IsEndOfStream()) {
            VQ::ByteBuffer stored;
            chunk.ToByteBuffer(stored);
            if (start + stored.Size() > size) {
                std::abort();
            }
            quarnel::fuzz::RequireSameBytes(
                {reinterpret_cast<const char*>(data + start), stored.Size()},
                {reinterpret_cast<const char*>(stored.Data()), stored.Size()}, "chunk");
        }
        start = stream.GetPosition();
    }
    return 0;
}
