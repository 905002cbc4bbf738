/*
 * Checks chunks, records made of a 16-bit id, a 32-bit length and the data, as they are written to
 * and read from streams and byte buffers. Expected bytes are given as hex text, so each test shows
 * the stored form directly. Writing is tried against a stream that runs full, and reading against
 * records that are cut short or claim too much. The last test reads a chunk's data through a
 * stream without copying it.
 */
#include "foundation/Chunk.h"
#include "support/FileBytes.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quarnel::test {
namespace {

using VQ::ByteBuffer;
using VQ::Chunk;
using VQ::IO::MemoryStream;

// Passes the size along, so zero bytes inside the text are kept.
ByteBuffer Bytes(const std::string& bytes) {
    return ByteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

Chunk MakeChunk(uint16_t id, const char* hex) {
    Chunk chunk(id);
    chunk.data = Bytes(HexBytes(hex));
    return chunk;
}

// Takes the first `limit` bytes written and refuses the rest, as a full
// disk would.
class LimitedStream : public VQ::IO::IIOStream {
public:
    explicit LimitedStream(uint32_t limit) : m_Left(limit) {}
    uint32_t ReadBlock(void* /*destination*/, uint32_t /*count*/) override { return 0; }
    // Takes what still fits and returns that smaller count, which is how the writer learns of the
    // failure.
    uint32_t WriteBlock(const void* /*source*/, uint32_t count) override {
        const uint32_t taken = std::min(count, m_Left);
        m_Left -= taken;
        return taken;
    }

private:
    uint32_t m_Left;
};

TEST(Chunk, StoredFormIsIdLengthAndData) {
    // Numbers are stored low byte first: id 0x0102 gives 02 01, length 2 gives 02 00 00 00, then
    // follow 41 42, eight bytes in all.
    const Chunk chunk = MakeChunk(0x0102, "41 42");
    ByteBuffer written;
    MemoryStream stream(written, 2);
    EXPECT_TRUE(chunk.Write(stream));
    EXPECT_EQ(written.ToHexString(), "0201020000004142");

    // ToByteBuffer replaces what the buffer held, while AppendChunk below keeps the EE in front.
    ByteBuffer out = Bytes(HexBytes("EE EE"));
    EXPECT_TRUE(chunk.ToByteBuffer(out));
    EXPECT_EQ(out.ToHexString(), "0201020000004142");

    ByteBuffer appended = Bytes(HexBytes("EE"));
    appended.AppendChunk(chunk);
    EXPECT_EQ(appended.ToHexString(), "EE0201020000004142");

    Chunk self = MakeChunk(7, "AA");
    // Target and source are the same buffer here, so the data must not be lost when the header is
    // put in front of it.
    self.ToByteBuffer(self.data);
    EXPECT_EQ(self.data.ToHexString(), "070001000000AA");
    WriteFuzzSeed("chunk", "two-chunks", (written + out).ToString());
}

TEST(Chunk, WriteFailsWhenTheStreamTakesLess) {
    const Chunk chunk = MakeChunk(1, "41 42");
    // The record needs 2 + 4 + 2 = 8 bytes. The limits stop it before the id, inside the length
    // and one byte before the end.
    for (const uint32_t limit : {0u, 4u, 7u}) {
        SCOPED_TRACE(limit);
        LimitedStream stream(limit);
        EXPECT_FALSE(chunk.Write(stream));
    }
    LimitedStream exact(8);
    EXPECT_TRUE(chunk.Write(exact));
    LimitedStream header(6);
    // A chunk without data is complete after its six header bytes.
    EXPECT_TRUE(Chunk(3).Write(header));
}

TEST(Chunk, ReadTakesOneRecordAndZeroFillsACutTail) {
    struct Case {
        const char* name;
        const char* hex;
        bool read;
        uint16_t id;
        const char* data;
        bool ends;
    };
    // A cut header fails but still leaves the id it could read, and no data. Cut data succeeds:
    // length 4 with only 41 42 present gives 41 42 00 00. The first case leaves the 99 unread, so
    // that stream is not at its end.
    const Case cases[] = {
        {"whole", "02 01 02 00 00 00 41 42 99", true, 0x0102, "4142", false},
        {"empty", "07 00 00 00 00 00", true, 7, "", false},
        {"cut-header", "01 00 02 00 00", false, 1, "", true},
        {"cut-data", "01 00 04 00 00 00 41 42", true, 1, "41420000", true},
        // Up to the stream's whole size a length counts as a cut tail.
        {"length-of-the-stream", "01 00 08 00 00 00 41 42", true, 1, "4142000000000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteBuffer bytes = Bytes(HexBytes(c.hex));
        MemoryStream stream(bytes, 1);
        // Starts with an id and data of its own, to show that Read replaces both, even when it
        // fails.
        Chunk chunk = MakeChunk(9, "FF");
        EXPECT_EQ(chunk.Read(stream), c.read);
        EXPECT_EQ(chunk.Id(), c.id);
        EXPECT_EQ(chunk.data.ToHexString(), c.data);
        EXPECT_EQ(stream.IsEndOfStream(), c.ends);
        WriteFuzzSeed("chunk", c.name, bytes.ToString());
    }
}

TEST(Chunk, LengthBeyondTheStreamIsRefusedWithoutAllocating) {
    struct Case {
        const char* hex;
        const char* line;
    };
    // The first length is 0xFFFFFFF0 against 20 bytes. The second is the closest refusal, 9
    // against a stream of 8.
    const Case cases[] = {
        {"01 00 F0 FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "Chunk::Read Length 4294967280 exceeds stream size 20\n"},
        {"01 00 09 00 00 00 41 42", "Chunk::Read Length 9 exceeds stream size 8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        ViewerLines log;
        const ByteBuffer bytes = Bytes(HexBytes(c.hex));
        MemoryStream stream(bytes, 1);
        Chunk chunk;
        EXPECT_FALSE(chunk.Read(stream));
        EXPECT_TRUE(chunk.data.IsEmpty());
        // No capacity means the length was checked before memory was reserved for it.
        EXPECT_EQ(chunk.data.Capacity(), 0u);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
        WriteFuzzSeed("chunk", "oversized-" + std::to_string(bytes.Size()), bytes.ToString());
    }
}

TEST(Chunk, MemoryStreamReadsTheDataInPlace) {
    const Chunk chunk = MakeChunk(1, "41 42");
    MemoryStream stream = chunk.GetMemoryStream();
    EXPECT_TRUE(stream.IsOpen());
    // The same address proves that nothing was copied, so the chunk must outlive the stream.
    EXPECT_EQ(stream.GetData(), chunk.data.Data());
    // The bytes 41 42 read low byte first give 0x4241.
    EXPECT_EQ(stream.ReadU16(), 0x4241u);

    const Chunk empty(2);
    // Without data there is nothing to read from, and the stream counts as closed.
    EXPECT_FALSE(empty.GetMemoryStream().IsOpen());
}

} // namespace
} // namespace quarnel::test
