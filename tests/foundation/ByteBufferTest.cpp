/*
 * Checks VQ::ByteBuffer, a growing array of bytes with 32-bit sizes, mostly by comparing its
 * content as hexadecimal text. Bytes builds a buffer from such text and Hex turns one back, so a
 * fault in either shows up across the tests. The tables give each case a new buffer, and where an
 * index, cut or size is refused the logged lines are compared too. Together the tests fix the byte
 * order, when the block is replaced, and what a refused call leaves behind.
 */
#include "support/ViewerLines.h"

#include "foundation/ByteBuffer.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using VQ::ByteBuffer;

// The length is passed along, so zero bytes count as content.
ByteBuffer Bytes(const char* hex) {
    const std::string bytes = HexBytes(hex);
    return ByteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The count is larger than any content here and is cut to what the buffer holds.
std::string Hex(const ByteBuffer& buffer) { return buffer.ToHexString(0, 0xFFFFFFFF); }

TEST(ByteBuffer, AppendsScalarsInTheirByteOrder) {
    struct Case {
        const char* name;
        std::function<void(ByteBuffer&)> append;
        const char* hex;
    };
    // The plain forms write the low byte first, the network forms the high byte. AppendString and
    // AppendWString put a 32-bit count of characters in front: "ab" gives 02000000 and then 6162.
    // AppendText writes the characters alone. FromDigitString makes one byte of each character,
    // and the x gives 00.
    const Case cases[] = {
        {"U8", [](ByteBuffer& b) { b.AppendU8(0x7F); }, "7F"},
        {"U16", [](ByteBuffer& b) { b.AppendU16(0x1234); }, "3412"},
        {"U16 network", [](ByteBuffer& b) { b.AppendU16NetworkOrder(0x1234); }, "1234"},
        {"U32", [](ByteBuffer& b) { b.AppendU32(0x12345678); }, "78563412"},
        {"I32", [](ByteBuffer& b) { b.AppendI32(-2); }, "FEFFFFFF"},
        {"U32 network", [](ByteBuffer& b) { b.AppendU32NetworkOrder(1); }, "00000001"},
        {"U64", [](ByteBuffer& b) { b.AppendU64(0x0102030405060708); }, "0807060504030201"},
        {"String", [](ByteBuffer& b) { b.AppendString("ab"); }, "020000006162"},
        {"WString", [](ByteBuffer& b) { b.AppendWString(u"a\u0102"); }, "0200000061000201"},
        {"Text", [](ByteBuffer& b) { EXPECT_TRUE(b.AppendText("ab")); }, "6162"},
        {"Digits", [](ByteBuffer& b) { EXPECT_TRUE(b.FromDigitString("19x")); }, "010900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The byte already there shows that each call adds at the end and keeps what came before.
        ByteBuffer buffer = Bytes("EE");
        c.append(buffer);
        EXPECT_EQ(Hex(buffer), std::string("EE") + c.hex);
    }
}

TEST(ByteBuffer, ReservesExactlyAhead) {
    ByteBuffer buffer = Bytes("0001020304");
    EXPECT_EQ(buffer.Capacity(), 5u);
    const uint8_t* before = buffer.Data();
    // Even reserving the present capacity moves the content to another block, so a pointer from
    // Data () must not be kept across Reserve.
    buffer.Reserve(buffer.Capacity());
    EXPECT_NE(buffer.Data(), before);
    // A request below the content's size cuts nothing: the five bytes and their capacity stay.
    buffer.Reserve(2);
    EXPECT_EQ(buffer.Capacity(), 5u);
    buffer.Reserve(8);
    // 5 + 2 = 7 bytes fit the 8 reserved, so the capacity must not change.
    buffer.AppendU16(0xFFFF);
    EXPECT_EQ(buffer.Capacity(), 8u);
    EXPECT_EQ(Hex(buffer), "0001020304FFFF");

    // Shrinking keeps the block; growing again within it gives zeros.
    buffer.Resize(2);
    EXPECT_EQ(buffer.Capacity(), 8u);
    // Indexes 2 to 5 held 02 03 04 FF before the shrink; none of that may show again.
    buffer.Resize(6);
    EXPECT_EQ(Hex(buffer), "000100000000");
    // Grow counts from the capacity and not from the size: 8 + 2 makes a size of 10 although only
    // 6 bytes were in use, and the four new ones are zero.
    buffer.Grow(2, true);
    EXPECT_EQ(buffer.Size(), 10u);
    EXPECT_EQ(Hex(buffer.Mid(6)), "00000000");

    // An append past the block doubles it; a copy holds only the content.
    buffer.AppendU8(0xAB);
    EXPECT_EQ(buffer.Capacity(), 20u);
    const ByteBuffer copy(buffer);
    EXPECT_EQ(copy.Capacity(), 11u);
    EXPECT_EQ(copy, buffer);
    // Clear gives the block up, where Resize to a smaller size kept it.
    buffer.Clear();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Capacity(), 0u);
}

// Growing by the appended size alone would copy the whole content on every
// append.
TEST(ByteBuffer, ManySmallAppendsReallocateOnlyLogarithmicallyOften) {
    constexpr uint32_t kAppends = 1'000'000;
    ByteBuffer buffer;
    int changes = 0;
    uint32_t capacity = buffer.Capacity();
    for (uint32_t i = 0; i < kAppends; ++i) {
        buffer.AppendU8(static_cast<uint8_t>(i));
        // A new capacity stands for a reallocation, and with it a copy of the content.
        changes += buffer.Capacity() != capacity ? 1 : 0;
        capacity = buffer.Capacity();
    }
    // Doubling passes a million bytes after about 20 steps; twice that leaves room for another
    // growth rule, but not for one step per append.
    EXPECT_LE(changes, 2 * 20); // log2 (10^6) < 20
    ASSERT_EQ(buffer.Size(), kAppends);
    EXPECT_EQ(buffer.ByteAt(kAppends - 1), static_cast<uint8_t>(kAppends - 1));
    // The values written wrap at 256, so indexes 256 to 259 hold 00 01 02 03, read low byte first.
    EXPECT_EQ(buffer.U32At(256), 0x03020100u);
}

TEST(ByteBuffer, AppendingItselfAndAssigningAPartOfItselfWork) {
    ByteBuffer buffer = Bytes("0102");
    // The source lies in the very block that has to grow, so its bytes must be copied before that
    // block is given up.
    buffer += buffer;
    EXPECT_EQ(Hex(buffer), "01020102");
    // Source and target overlap: the two bytes from index 1 of 01020102 are 02 01, and they move
    // to the front.
    buffer.Assign(buffer.DataAt(1), 2);
    EXPECT_EQ(Hex(buffer), "0201");
    EXPECT_EQ(Hex(buffer + Bytes("FF")), "0201FF");
    EXPECT_EQ(Hex(buffer), "0201");
}

TEST(ByteBuffer, IndexAccessOutsideTheContentLogsAndChangesNothing) {
    struct Case {
        // The setters have no result to compare, so their cases return 0 and rest on the content
        // and the log.
        std::function<uint64_t(ByteBuffer&)> access;
        uint64_t result;
        const char* line; // "" when valid
    };
    // With 5 bytes, index 1 is the last at which 4 bytes fit. The huge indexes would wrap if the
    // width were added in 32 bits: 0xFFFFFFFD + 4 is 1, which looks valid. The log prints such an
    // index as signed, here -3. Mid and DataAt past the end give an empty result or null without
    // logging.
    const Case cases[] = {
        {[](ByteBuffer& b) { return b.U32At(1); }, 1, ""},
        {[](ByteBuffer& b) { return b.U32At(2); }, 0, "ByteBuffer::U32At Index zu hoch (2 > 5)\n"},
        {[](ByteBuffer& b) { return b.U32NetworkOrderAt(1); }, 0x01000000, ""},
        {[](ByteBuffer& b) { return b.U32NetworkOrderAt(0xFFFFFFFE); }, 0,
         "ByteBuffer::U32NetworkOrderAt Index zu hoch (-2 > 5)\n"},
        {[](ByteBuffer& b) { return b.U16At(3); }, 0, ""},
        {[](ByteBuffer& b) { return b.U16At(4); }, 0, "ByteBuffer::U16At Index zu hoch (4 > 5)\n"},
        {[](ByteBuffer& b) { return b.U16NetworkOrderAt(0); }, 0x0001, ""},
        {[](ByteBuffer& b) { return b.U16NetworkOrderAt(0xFFFFFFFF); }, 0,
         "ByteBuffer::U16NetworkOrderAt Index zu hoch (-1 > 5)\n"},
        {[](ByteBuffer& b) { return b.ByteAt(5); }, 0,
         "ByteBuffer::ByteAt Index zu hoch (5 > 5)\n"},
        {[](ByteBuffer& b) { return b.U64At(0); }, 0, "ByteBuffer::U64At Index zu hoch (0 > 5)\n"},
        {[](ByteBuffer& b) { return b.U32At(0xFFFFFFFD); }, 0,
         "ByteBuffer::U32At Index zu hoch (-3 > 5)\n"},
        {[](ByteBuffer& b) {
             b.SetU32At(0xFFFFFFFD, 0xAAAAAAAA);
             return 0;
         },
         0, "ByteBuffer::SetU32At Index zu hoch (-3 > 5)\n"},
        {[](ByteBuffer& b) {
             b.SetU16At(4, 0xAAAA);
             return 0;
         },
         0, "ByteBuffer::SetU16At Index zu hoch (4 > 5)\n"},
        {[](ByteBuffer& b) {
             b.SetU16NetworkOrderAt(0xFFFFFFFF, 0xAAAA);
             return 0;
         },
         0, "ByteBuffer::SetU16NetworkOrderAt Index zu hoch (-1 > 5)\n"},
        {[](ByteBuffer& b) {
             b.SetByteAt(5, 0xAA);
             return 0;
         },
         0, "ByteBuffer::SetByteAt Index zu hoch (5 > 5)\n"},
        {[](ByteBuffer& b) {
             // Index 1 is valid by itself; it is the length that goes too far, and 1 + 0xFFFFFFFF
             // would wrap to 0.
             b.SetDataAt(1, "x", 0xFFFFFFFF);
             return 0;
         },
         0, "ByteBuffer::SetDataAt Index zu hoch (1 > 5)\n"},
        {[](ByteBuffer& b) { return b.Mid(1, 0xFFFFFFFF).Size(); }, 0, ""},
        {[](ByteBuffer& b) { return b.DataAt(5) == nullptr; }, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ViewerLines log;
        ByteBuffer buffer = Bytes("00 01 00 00 00");
        EXPECT_EQ(c.access(buffer), c.result);
        EXPECT_EQ(Hex(buffer), "0001000000");
        const std::vector<std::string> expected =
            *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{};
        EXPECT_EQ(log.Lines(), expected);
    }
}

TEST(ByteBuffer, WritesAtAnIndexInTheirByteOrder) {
    // The setters do not extend a buffer, so it is made with its 6 bytes beforehand.
    ByteBuffer buffer(6);
    buffer.SetU32At(0, 0x12345678);
    buffer.SetU16NetworkOrderAt(4, 0xABCD);
    EXPECT_EQ(Hex(buffer), "78563412ABCD");
    // Writes 02 01 at the odd index 1, so values need no alignment.
    buffer.SetU16At(1, 0x0102);
    buffer.SetByteAt(0, 0xEE);
    buffer.SetDataAt(3, "\x09", 1);
    EXPECT_EQ(Hex(buffer), "EE020109ABCD");
}

TEST(ByteBuffer, CuttingMoreThanTheContentLogsAndChangesNothing) {
    struct Case {
        std::function<bool(ByteBuffer&)> cut;
        const char* hex;
        const char* line;
    };
    // TruncateFront and Truncate take the number of bytes to drop, from the front and from the
    // end; TruncateAt takes the number to keep. So 2 of 01 02 03 leaves 03, 01 and 0102.
    const Case cases[] = {
        {[](ByteBuffer& b) { return b.TruncateFront(2); }, "03", ""},
        {[](ByteBuffer& b) { return b.Truncate(2); }, "01", ""},
        {[](ByteBuffer& b) { return b.TruncateAt(2); }, "0102", ""},
        {[](ByteBuffer& b) { return b.TruncateFront(4); }, "010203",
         "ByteBuffer::TruncateFront Trying to trunc 4 bytes of 3\n"},
        {[](ByteBuffer& b) { return b.Truncate(4); }, "010203",
         "ByteBuffer::Truncate Trying to trunc 4 bytes of 3\n"},
        {[](ByteBuffer& b) { return b.TruncateAt(4); }, "010203",
         "ByteBuffer::TruncateAt Trying to trunc 3 to 4 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        ViewerLines log;
        ByteBuffer buffer = Bytes("01 02 03");
        EXPECT_EQ(c.cut(buffer), *c.line == '\0');
        EXPECT_EQ(Hex(buffer), c.hex);
        // Cutting keeps the block at its size, whether the cut was made or refused.
        EXPECT_EQ(buffer.Capacity(), 3u);
        EXPECT_EQ(log.Lines().size(), *c.line ? 1u : 0u);
        if (*c.line) {
            EXPECT_EQ(log.Lines()[0], c.line);
        }
    }
}

TEST(ByteBuffer, SizesPastFourGigabytesAreRefused) {
    ViewerLines log;
    ByteBuffer buffer = Bytes("01");
    // 1 + 0xFFFFFFFF wraps to 0 in 32 bits. The refusal has to come before the source is read,
    // since "x" is far shorter than the length given.
    buffer.Append("x", 0xFFFFFFFF);
    buffer.Grow(0xFFFFFFFF, true);
    EXPECT_EQ(Hex(buffer), "01");
    EXPECT_EQ(buffer.Capacity(), 1u);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ByteBuffer::Append Size overflow (1 + 4294967295)\n",
                                        "ByteBuffer::Grow Size overflow (1 + 4294967295)\n"}));
}

TEST(ByteBuffer, ConvertsToAndFromHexadecimalText) {
    struct Case {
        const char* text;
        bool ok;
        const char* appended;
    };
    // An odd number of digits is refused before anything is appended, but a bad digit stops the
    // work midway: 12zz fails and still leaves 12 in the buffer.
    const Case cases[] = {
        {"0aff", true, "0AFF"}, {"0AfF", true, "0AFF"}, {"abc", false, ""},
        {"0g", false, ""},      {"12zz", false, "12"},  {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ByteBuffer buffer = Bytes("EE");
        EXPECT_EQ(buffer.FromHexString(c.text), c.ok);
        EXPECT_EQ(Hex(buffer), std::string("EE") + c.appended);
    }
    // A string alone is parsed as hexadecimal text, while a pointer with a length is taken as raw
    // bytes.
    EXPECT_EQ(Hex(ByteBuffer(std::string("0aff"))), "0AFF");
    const ByteBuffer bytes = Bytes("0A FF 10");
    // Only two bytes follow index 1, so the count of 5 is cut; a start at the end gives an empty
    // text.
    EXPECT_EQ(bytes.ToHexString(1, 5), "FF10");
    EXPECT_EQ(bytes.ToHexString(3, 1), "");
    // Each half byte is added to the character 0, so A becomes a colon and F a question mark.
    EXPECT_EQ(bytes.ToBCDString(), "0:??10");
    EXPECT_EQ(Bytes("41 00 42").ToString(), std::string("A\0B", 3));
}

TEST(ByteBuffer, ComparesShorterFirstAndEmptyAsUnequal) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Two empty buffers compare as -1 and so are not equal; code that looks for an empty buffer
    // has to ask IsEmpty.
    const Case cases[] = {
        {"", "", -1},   {"01 02", "01", 1},  {"01", "02", -1}, {"01", "", 1},
        {"", "01", -1}, {"01", "01 02", -1}, {"03", "03", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int result = Bytes(c.a).Compare(Bytes(c.b));
        // Only the sign of the result counts, so it is brought down to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        EXPECT_EQ(Bytes(c.a) == Bytes(c.b), c.sign == 0);
    }
}

TEST(ByteBuffer, FindsBytesAndPatternsAndCopiesRanges) {
    const ByteBuffer text(std::string("a b c").data(), 5);
    // The blank at index 1 lies before the start, so the one at 3 is found.
    EXPECT_EQ(text.Find(0x20, 2), 3);
    EXPECT_EQ(text.Find(0x20, 5), -1);
    EXPECT_EQ(text.Find('z', 0), -1);
    EXPECT_EQ(text.Find(ByteBuffer("b c", 3)), 2);
    // An empty pattern matches at the start, whereas one longer than the text is not found.
    EXPECT_EQ(text.Find(ByteBuffer()), 0);
    EXPECT_EQ(text.Find(ByteBuffer("a b c d", 7)), -1);
    EXPECT_EQ(ByteBuffer().Find(1, 0), -1);

    const ByteBuffer bytes = Bytes("01 02 03");
    EXPECT_EQ(Hex(bytes.Mid(1, 2)), "0203");
    // Only one byte is left from index 2, and a range that does not fit gives nothing rather than
    // that byte, unlike ToHexString, which cuts its count.
    EXPECT_TRUE(bytes.Mid(2, 2).IsEmpty());
    EXPECT_TRUE(bytes.Mid(3).IsEmpty());
    EXPECT_EQ(Hex(bytes.Mid(1)), "0203");
}

} // namespace
} // namespace quarnel::test
