/*
 * Pins down how a MemoryStream reads, seeks, writes, opens and copies, with short hex strings as
 * input. Mode 1 reads bytes the stream does not own; mode 2 collects writes, either behind the
 * contents of an attached ByteBuffer or in a collection of the stream's own. The tests build their
 * input with Bytes, drive the stream and compare buffers as text through Hex. A source or target
 * must outlive the stream that uses it, so each one is declared as a local ahead of its stream.
 */
#include "foundation/MemoryStream.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace quarnel::test {
namespace {

using VQ::ByteBuffer;
using VQ::IO::MemoryStream;

// Returned by a refused SetPosition, and by GetPosition on a stream that never opened. As the
// largest uint32_t it cannot be mistaken for a position in these small buffers.
constexpr uint32_t kRefused = 0xFFFFFFFF;

// Pointer and length both come from the decoded string, so zero bytes are kept: "01 00 02 00 00
// 00" becomes a buffer of six bytes and does not end at the first 00.
ByteBuffer Bytes(const char* hex) {
    const std::string bytes = HexBytes(hex);
    return ByteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string Hex(const ByteBuffer& buffer) { return buffer.ToHexString(); }

// The stream keeps a pointer to the bytes, so temporaries are refused at
// compile time.
static_assert(!std::is_constructible_v<MemoryStream, ByteBuffer, uint32_t>);
// A const temporary would bind to a const reference even if plain temporaries were refused, so it
// needs a check of its own.
static_assert(!std::is_constructible_v<MemoryStream, const ByteBuffer, uint32_t>);
static_assert(std::is_constructible_v<MemoryStream, const ByteBuffer&, uint32_t>);
// Asks whether Open compiles for a given kind of argument. Buffer&& stays an rvalue for ByteBuffer
// and collapses to an lvalue for ByteBuffer&, and std::forward hands that on. is_constructible
// sees only constructors, hence a separate test for Open.
template <typename Buffer>
concept OpensFrom = requires(MemoryStream& s, Buffer&& b) {
    s.Open(std::forward<Buffer>(b), 1u);
};
static_assert(!OpensFrom<ByteBuffer>);
static_assert(!OpensFrom<const ByteBuffer>);
// Gives the two refusals above their meaning: they would also hold if Open accepted no buffer at
// all.
static_assert(OpensFrom<ByteBuffer&>);

TEST(MemoryStream, TypedReadsEndWithAZeroAndTheEndFlag) {
    const ByteBuffer bytes = Bytes("01 00 02 00 00 00");
    MemoryStream stream(bytes, 1);
    EXPECT_EQ(stream.ReadU16(), 1u);
    EXPECT_EQ(stream.ReadU32(), 2u);
    // Having consumed the last byte does not raise the flag. It takes the next read, which finds
    // nothing and yields 0, so a caller can tell a stored zero from a missing one only by asking
    // afterwards.
    EXPECT_FALSE(stream.IsEndOfStream());
    EXPECT_EQ(stream.ReadU8(), 0u);
    EXPECT_TRUE(stream.IsEndOfStream());
}

TEST(MemoryStream, ShortReadDeliversTheRestAndStopsAtTheEnd) {
    const std::string bytes = "0123456789";
    MemoryStream stream(bytes.data(), 10, 1);
    char out[10] = {};
    EXPECT_EQ(stream.ReadBlock(out, 6), 6u);
    // Four bytes are left after the first six, so the request for ten is cut to "6789", and the
    // shortfall raises the end flag.
    EXPECT_EQ(stream.ReadBlock(out, 10), 4u);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_EQ(stream.ReadBlock(out, 1), 0u);
    // A request for nothing cannot fall short, so the flag is down again afterwards although the
    // position is still at the end.
    EXPECT_EQ(stream.ReadBlock(out, 0), 0u);
    EXPECT_FALSE(stream.IsEndOfStream());
}

TEST(MemoryStream, SetPositionStaysWithinTheBytes) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t offset;
        // Origin 0 counts from the start, 1 from the current position and 2 backwards from the
        // end: {2, 2, 8} is 10 - 2, and {-1, 2} would be 11 and is refused. The unknown origin in
        // {4, 7, 4} acts like 0. The kMin and kMax rows matter because sums such as 5 + kMax and
        // 10 - kMin do not fit in int64_t.
        uint32_t origin;
        uint32_t expected;
    };
    // Each starts at position 5 of 10 bytes; a refused seek keeps it there.
    const Case cases[] = {
        {2, 2, 8},           {0, 2, 10},          {10, 2, 0},          {-1, 2, kRefused},
        {11, 2, kRefused},   {-1, 0, kRefused},   {10, 0, 10},         {11, 0, kRefused},
        {-5, 1, 0},          {5, 1, 10},          {-6, 1, kRefused},   {6, 1, kRefused},
        {4, 7, 4},           {kMin, 0, kRefused}, {kMin, 1, kRefused}, {kMin, 2, kRefused},
        {kMax, 0, kRefused}, {kMax, 1, kRefused}, {kMax, 2, kRefused},
    };
    const std::string bytes(10, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
        MemoryStream stream(bytes.data(), 10, 1);
        ASSERT_EQ(stream.SetPosition(5, 0), 5u);
        EXPECT_EQ(stream.SetPosition(c.offset, c.origin), c.expected);
        EXPECT_EQ(stream.GetPosition(), c.expected == kRefused ? 5u : c.expected);
    }
}

TEST(MemoryStream, WritesAppendToTheAttachedBuffer) {
    ByteBuffer target = Bytes("01 02 03");
    MemoryStream stream(target, 2);
    EXPECT_TRUE(stream.IsOpen());
    // Before the first write the size is 0 while the position already stands behind the three
    // bytes the buffer came with. After two more bytes both say 5.
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 3u);
    // The low byte goes first, so 0x0504 is stored as 04 05.
    EXPECT_EQ(stream.WriteU16(0x0504), 2u);
    EXPECT_EQ(Hex(target), "0102030405");
    EXPECT_EQ(stream.GetPosition(), 5u);
    EXPECT_EQ(stream.GetSize(), 5u);
    EXPECT_EQ(stream.GetData(), target.Data());
    // A writing stream has no current pointer and also refuses the seek to 0 below, in keeping
    // with writes that append.
    EXPECT_EQ(stream.GetCurrentPointer(), nullptr);
    EXPECT_EQ(Hex(stream.ToByteBuffer()), "0102030405");
    EXPECT_EQ(stream.SetPosition(0, 0), kRefused);
}

TEST(MemoryStream, RestartedCollectionLeavesTheCallersBufferAlone) {
    ByteBuffer target = Bytes("01");
    MemoryStream stream(target, 2);
    stream.WriteU8(0x02);
    // Null, 0 and mode 2 detach the target and start an empty collection inside the stream. The
    // target keeps 01 02, and 03 lands in the new collection alone.
    EXPECT_TRUE(stream.Open(nullptr, 0, 2));
    EXPECT_EQ(stream.WriteU8(0x03), 1u);
    EXPECT_EQ(Hex(target), "0102");
    EXPECT_EQ(Hex(stream.ToByteBuffer()), "03");

    // The non-virtual form restarts the same way and takes no other mode.
    EXPECT_TRUE(stream.Open(2u));
    EXPECT_EQ(stream.ToByteBuffer().Size(), 0u);
    EXPECT_FALSE(stream.Open(1u));
}

TEST(MemoryStream, WritesOutsideWriteModeReportTheCountAndChangeNothing) {
    const ByteBuffer bytes = Bytes("01 02 03 04");
    MemoryStream stream(bytes, 1);
    // A reading stream answers with the full count of 4 although nothing is stored, so the return
    // value does not tell whether a write took effect. The ReadU32 at the end gives the first four
    // bytes only because the position stayed at 0.
    EXPECT_EQ(stream.WriteU32(0xFFFFFFFF), 4u);
    EXPECT_EQ(Hex(bytes), "01020304");
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.ReadU32(), 0x04030201u);
}

TEST(MemoryStream, WriteCountsOnlyWhatTheBufferTook) {
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(2u));
    // In write mode the count is what was stored, not what was asked for: five bytes from a null
    // source add nothing and give 0.
    EXPECT_EQ(stream.WriteBlock(nullptr, 5), 0u);
    EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(MemoryStream, NothingToReadIsNoOpenStream) {
    const ByteBuffer empty;
    // A constructor has no return value to report failure with, so IsOpen is how a caller learns
    // that there was nothing to read.
    MemoryStream fromEmpty(empty, 1);
    EXPECT_FALSE(fromEmpty.IsOpen());

    MemoryStream fromNull;
    EXPECT_FALSE(fromNull.Open(nullptr, 0, 1));
    EXPECT_FALSE(fromNull.IsOpen());
    EXPECT_EQ(fromNull.GetPosition(), kRefused);
    EXPECT_EQ(fromNull.ReadU8(), 0u);
    EXPECT_TRUE(fromNull.IsEndOfStream());

    // A buffer still attached from writing does not make a read open.
    ByteBuffer target;
    MemoryStream attached(target, 2);
    attached.Close();
    EXPECT_FALSE(attached.IsOpen());
    ByteBuffer nothing;
    EXPECT_FALSE(attached.Open(nothing, 1));
    EXPECT_FALSE(attached.IsOpen());
}

TEST(MemoryStream, OpenModesPerForm) {
    const std::string bytes = "ab";
    ByteBuffer changeable = Bytes("61 62");
    // Names the same object through a const reference, which makes overload resolution pick the
    // const form of Open. That form accepts mode 5, which the changeable form refuses.
    const ByteBuffer& constant = changeable;
    struct Case {
        const char* name;
        // Each lambda receives every source and uses the one that selects its overload. None
        // captures anything, so they convert to this plain function pointer.
        bool (*open)(MemoryStream&, const std::string&, ByteBuffer&, const ByteBuffer&);
        bool opens;
        // The mode left behind by the call, also by a refused one: mode 5 stays after the pointer
        // and changeable forms fail, while the refused constant 2 leaves 0.
        uint32_t mode;
    };
    const Case cases[] = {
        {"pointer 1",
         [](MemoryStream& s, const std::string& b, ByteBuffer&, const ByteBuffer&) {
             return s.Open(b.data(), 2, 1);
         },
         true, 1},
        {"pointer 5",
         [](MemoryStream& s, const std::string& b, ByteBuffer&, const ByteBuffer&) {
             return s.Open(b.data(), 2, 5);
         },
         false, 5},
        {"buffer 5",
         [](MemoryStream& s, const std::string&, ByteBuffer& b, const ByteBuffer&) {
             return s.Open(b, 5);
         },
         false, 5},
        {"constant 5",
         [](MemoryStream& s, const std::string&, ByteBuffer&, const ByteBuffer& b) {
             return s.Open(b, 5);
         },
         true, 5},
        {"constant 2",
         [](MemoryStream& s, const std::string&, ByteBuffer&, const ByteBuffer& b) {
             return s.Open(b, 2);
         },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream stream;
        EXPECT_EQ(c.open(stream, bytes, changeable, constant), c.opens);
        EXPECT_EQ(stream.IsOpen(), c.opens);
        EXPECT_EQ(stream.mode, c.mode);
        // Both sources hold 61 62, so any successful open reads 0x6261 with the low byte first,
        // and a failed one reads 0.
        EXPECT_EQ(stream.ReadU16(), c.opens ? 0x6261u : 0u);
    }
}

TEST(MemoryStream, AReadOpenRefusesAnotherUntilClosed) {
    const ByteBuffer first = Bytes("01");
    const ByteBuffer second = Bytes("02");
    MemoryStream stream(first, 1);
    EXPECT_FALSE(stream.Open(second, 1));
    // Restarting as a writer is turned down as well while a read is open. The refused calls leave
    // the first source and its position alone, which the following read of 1 shows.
    EXPECT_FALSE(stream.Open(nullptr, 0, 2));
    EXPECT_EQ(stream.ReadU8(), 1u);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.mode, 0u);
    EXPECT_TRUE(stream.Open(second, 1));
    EXPECT_EQ(stream.ReadU8(), 2u);
}

TEST(MemoryStream, PointersAndCopiesFollowTheMode) {
    const ByteBuffer bytes = Bytes("01 02 03 04");
    MemoryStream reader(bytes, 1);
    reader.SetPosition(2, 0);
    EXPECT_EQ(reader.GetData(), bytes.Data());
    EXPECT_EQ(reader.GetCurrentPointer(), bytes.Data() + 2);
    EXPECT_EQ(Hex(reader.ToByteBuffer()), "01020304");

    MemoryStream readerCopy = reader;
    // The copy starts at the reader's position 2 and moves on its own from there, so reading 3
    // leaves the original at 2.
    EXPECT_EQ(readerCopy.ReadU8(), 3u);
    EXPECT_EQ(reader.GetPosition(), 2u);

    MemoryStream writer;
    writer.Open(2u);
    writer.WriteU8(0xAA);
    // A copied writer takes along the bytes collected so far and grows separately. With a shared
    // collection, BB would show up in the first writer too.
    MemoryStream writerCopy = writer;
    writerCopy.WriteU8(0xBB);
    EXPECT_EQ(Hex(writer.ToByteBuffer()), "AA");
    EXPECT_EQ(Hex(writerCopy.ToByteBuffer()), "AABB");

    // Close drops what the stream collected, so ToByteBuffer has to be called before it.
    writer.Close();
    EXPECT_EQ(writer.ToByteBuffer().Size(), 0u);
    EXPECT_EQ(writer.GetData(), nullptr);
}

} // namespace
} // namespace quarnel::test
