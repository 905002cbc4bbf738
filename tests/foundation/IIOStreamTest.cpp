/*
 * Pins down the byte-level behaviour of the stream interface: typed reads and writes,
 * length-prefixed and zero-terminated strings, and lines. The parameterised tests run the same
 * bodies over several stream kinds, with Reader and Writer from the fixture supplying a stream and
 * Written giving back the bytes that arrived. Damaged lengths and truncated data must end in a
 * short result and a set end-of-stream state. A last test uses a stream that implements nothing
 * but ReadBlock to show the interface's own defaults.
 */
#include "StreamKinds.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quarnel::test {
namespace {

using VQ::IO::IIOStream;

// Two fixture names are needed because the suites are instantiated over different sets: this one
// over all stream kinds, RefusingStreams over just the two whose writes can be refused.
class StreamBodies : public StreamKindTest {};
class RefusingStreams : public StreamKindTest {};

TEST_P(StreamBodies, TypedReadsAreLittleEndianAndZeroWhenCutShort) {
    struct Case {
        const char* bytes;
        std::function<uint64_t(IIOStream&)> read;
        uint64_t expected;
        // End of stream is reported after a read came up short, not when the last byte is
        // consumed: "7f" read as U8 leaves it false, while "01" read as U16 sets it.
        bool ends;
    };
    // Signed and float results are shifted into small positive integers to fit the uint64_t
    // column: fe ff ff ff is -2, plus 10 gives 8, and 00 00 80 3f is 1.0, times 4 gives 4. A cut
    // value yields 0, not the bytes that were there.
    const Case cases[] = {
        {"7f", [](IIOStream& s) { return s.ReadU8(); }, 0x7f, false},
        {"34 12", [](IIOStream& s) { return s.ReadU16(); }, 0x1234, false},
        {"78 56 34 12", [](IIOStream& s) { return s.ReadU32(); }, 0x12345678, false},
        {"08 07 06 05 04 03 02 01", [](IIOStream& s) { return s.ReadU64(); }, 0x0102030405060708,
         false},
        {"fe ff ff ff", [](IIOStream& s) { return static_cast<uint64_t>(s.ReadI32() + 10); }, 8,
         false},
        {"03 00 00 00", [](IIOStream& s) { return s.ReadSize(); }, 3, false},
        {"00 00 80 3f", [](IIOStream& s) { return static_cast<uint64_t>(s.ReadF32() * 4); }, 4,
         false},
        {"01 02 03", [](IIOStream& s) { return s.ReadU32(); }, 0, true},
        {"01", [](IIOStream& s) { return s.ReadU16(); }, 0, true},
        {"", [](IIOStream& s) { return static_cast<uint64_t>(s.ReadF32()); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto stream = Reader(HexBytes(c.bytes));
        EXPECT_EQ(c.read(*stream), c.expected);
        EXPECT_EQ(stream->IsEndOfStream(), c.ends);
    }
}

TEST_P(StreamBodies, StringsStopAtTheEndOfTheStream) {
    // The prefix promises ten bytes but four follow. The call returns the four it got and replaces
    // the old text instead of appending to it.
    auto cut = Reader(HexBytes("0a 00 00 00") + "abcd");
    std::string text = "old";
    EXPECT_EQ(cut->ReadString(text), 4u);
    EXPECT_EQ(text, "abcd");
    EXPECT_TRUE(cut->IsEndOfStream());

    auto empty = Reader(HexBytes("00 00 00 00") + "z");
    EXPECT_EQ(empty->ReadText(), "");
    // An empty string uses up its four prefix bytes and nothing more, so 'z' is still next.
    EXPECT_EQ(empty->ReadU8(), 'z');

    // The prefix counts 16-bit units, not bytes. Three are promised, but five bytes hold just two
    // whole units, and the odd byte 63 is dropped.
    auto wide = Reader(HexBytes("03 00 00 00 61 00 62 00 63"));
    std::u16string units;
    EXPECT_EQ(wide->ReadWString(units), 2u);
    EXPECT_EQ(units, u"ab");
    EXPECT_TRUE(wide->IsEndOfStream());
}

TEST_P(StreamBodies, ZeroTerminatedStringStopsAtTheBufferLimit) {
    auto stream = Reader("abcdef");
    std::array<char, 4> buffer{};
    // Four bytes are consumed although three fit beside the terminator: 'd' is read and then lost,
    // which is why the next read gives 'e'.
    EXPECT_EQ(stream->ReadString(buffer.data(), 4), 4u);
    EXPECT_STREQ(buffer.data(), "abc");
    EXPECT_EQ(stream->ReadU8(), 'e');

    // The explicit length keeps the embedded zero and the 'x' behind it. The returned 3 counts the
    // terminator along with "hi".
    auto terminated = Reader(std::string("hi\0x", 4));
    EXPECT_EQ(terminated->ReadString(buffer.data(), 4), 3u);
    EXPECT_STREQ(buffer.data(), "hi");
    EXPECT_EQ(terminated->ReadU8(), 'x');
}

// Every line the three ReadLine forms give, until the first false.
std::vector<std::string> Lines(IIOStream& stream, int form) {
    std::vector<std::string> lines;
    // A ReadLine that never returns false would hang the test; after 100 rounds it is reported as
    // a failure instead.
    for (int guard = 0; guard < 100; ++guard) {
        std::string line;
        bool more = false;
        if (form == 0) {
            more = stream.ReadLine(line);
        } else if (form == 1) {
            std::u16string units;
            more = stream.ReadLine(units);
            // Narrowing each unit to a char lets wide results be compared with plain strings. This
            // loses nothing as long as the table keeps to ASCII.
            line.assign(units.begin(), units.end());
        } else {
            std::array<char, 8> buffer{};
            more = stream.ReadLine(buffer.data(), 8);
            line = buffer.data();
        }
        // Whatever a call left in line when it returned false is discarded, so a final line
        // without a line feed has to be reported with true to be counted.
        if (!more) {
            return lines;
        }
        lines.push_back(line);
    }
    ADD_FAILURE() << "ReadLine never returned false";
    return lines;
}

// Puts a zero after each byte, which makes it the low half of a little-endian 16-bit unit.
std::string Widened(const std::string& bytes) {
    std::string units;
    for (char c : bytes) {
        units += c;
        units += '\0';
    }
    return units;
}

TEST_P(StreamBodies, LinesEndAtLineFeedsAndTheLastOneWithoutIt) {
    using Lines8 = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines8 narrow; // keeps an inner CR
        Lines8 wide;   // the same bytes as 16-bit units
        Lines8 buffer; // into 8 bytes
    };
    // The forms treat carriage returns differently: from "a\r\r\nb" the narrow form removes one CR
    // and gives "a\r", the other two remove both. In the 8-byte buffer "0123456789" yields
    // "0123456", then "89": the '7' is consumed when the buffer is full and appears in neither
    // line.
    const Case cases[] = {
        {"ab\r\ncd\re\nx", {"ab", "cd\re", "x"}, {"ab", "cde", "x"}, {"ab", "cde", "x"}},
        {"ab\r", {"ab"}, {"ab"}, {"ab"}},
        {"a\r\r\nb", {"a\r", "b"}, {"a", "b"}, {"a", "b"}},
        {"\n\nz\n", {"", "", "z"}, {"", "", "z"}, {"", "", "z"}},
        {"", {}, {}, {}},
        {"0123456789", {"0123456789"}, {"0123456789"}, {"0123456", "89"}},
    };
    for (const Case& c : cases) {
        // PrintToString escapes CR and LF, so a failing row stays readable in the trace.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        auto narrow = Reader(c.bytes);
        EXPECT_EQ(Lines(*narrow, 0), c.narrow);
        auto wide = Reader(Widened(c.bytes));
        EXPECT_EQ(Lines(*wide, 1), c.wide);
        auto buffer = Reader(c.bytes);
        EXPECT_EQ(Lines(*buffer, 2), c.buffer);
    }
}

TEST_P(StreamBodies, WritesPutLittleEndianBytesAndReportWhatWasWritten) {
    struct Case {
        const char* name;
        // The returned count covers everything put on the stream, prefix and terminator included:
        // WriteString("ab") reports 4 + 2 = 6. For wide strings the prefix holds units, so two
        // units are stored as 02 but take four bytes, and 8 is reported.
        std::function<uint32_t(IIOStream&)> write;
        const char* bytes;
    };
    const Case cases[] = {
        {"U8", [](IIOStream& s) { return s.WriteU8(0xAB); }, "ab"},
        {"U16", [](IIOStream& s) { return s.WriteU16(0x1234); }, "34 12"},
        {"U32", [](IIOStream& s) { return s.WriteU32(0x12345678); }, "78 56 34 12"},
        {"U64", [](IIOStream& s) { return s.WriteU64(0x0102030405060708); },
         "08 07 06 05 04 03 02 01"},
        {"I32", [](IIOStream& s) { return s.WriteI32(-2); }, "fe ff ff ff"},
        {"Size", [](IIOStream& s) { return s.WriteSize(3); }, "03 00 00 00"},
        {"F32", [](IIOStream& s) { return s.WriteF32(1.0f); }, "00 00 80 3f"},
        {"Line", [](IIOStream& s) { return s.WriteLine(std::string("x")); }, "78 0d 0a"},
        {"Line C", [](IIOStream& s) { return s.WriteLine("x"); }, "78 0d 0a"},
        {"Line null", [](IIOStream& s) { return s.WriteLine(static_cast<const char*>(nullptr)); },
         "0d 0a"},
        {"CString", [](IIOStream& s) { return s.WriteCString("x"); }, "78 00"},
        {"CString null", [](IIOStream& s) { return s.WriteCString(nullptr); }, "00"},
        {"String", [](IIOStream& s) { return s.WriteString("ab"); }, "02 00 00 00 61 62"},
        {"String empty", [](IIOStream& s) { return s.WriteText(""); }, "00 00 00 00"},
        {"WString", [](IIOStream& s) { return s.WriteWString(u"a\u0102"); },
         "02 00 00 00 61 00 02 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = Writer();
        const std::string expected = HexBytes(c.bytes);
        EXPECT_EQ(c.write(*stream), expected.size());
        EXPECT_EQ(Written(stream), expected);
    }
}

TEST_P(RefusingStreams, RefusedWritesReportZero) {
    auto stream = RefusingWriter();
    // Each of these calls has several parts to write, such as a prefix and a body, yet the total
    // must be 0 when the stream takes none of them.
    EXPECT_EQ(stream->WriteCString("abc"), 0u);
    EXPECT_EQ(stream->WriteLine("abc"), 0u);
    EXPECT_EQ(stream->WriteString("abc"), 0u);
}

TEST_P(StreamBodies, BufferReadsOfSizeZeroWriteNothing) {
    auto stream = Reader("abc");
    char sentinel = '#';
    // With no room even for a terminator, the calls must neither touch the buffer nor move the
    // stream, so 'a' is still the next byte.
    EXPECT_FALSE(stream->ReadLine(&sentinel, 0));
    EXPECT_EQ(stream->ReadString(&sentinel, 0), 0u);
    EXPECT_EQ(sentinel, '#');
    EXPECT_EQ(stream->ReadU8(), 'a');
}

TEST_P(StreamBodies, DamagedLengthsReserveLittleAndStopAtTheEnd) {
    auto narrow = Reader(HexBytes("ff ff ff ff") + "abcdef");
    std::string text;
    EXPECT_EQ(narrow->ReadString(text), 6u);
    EXPECT_EQ(text, "abcdef");
    EXPECT_TRUE(narrow->IsEndOfStream());
    // The length claims 4294967295 bytes while six exist. Reserving the claimed size up front
    // would exhaust memory, so the capacity has to follow what is really read.
    EXPECT_LT(text.capacity(), 64u * 1024);

    auto wide = Reader(HexBytes("ff ff ff ff") + "abcdef");
    std::u16string units;
    EXPECT_EQ(wide->ReadWString(units), 3u);
    EXPECT_TRUE(wide->IsEndOfStream());
    // Capacity is in 16-bit units here; doubling it gives bytes for the same 64 KB limit.
    EXPECT_LT(units.capacity() * 2, 64u * 1024);
}

TEST_P(StreamBodies, AMegabyteWithoutLineFeedIsOneLine) {
    auto stream = Reader(std::string(1024 * 1024, 'q'));
    std::string line;
    // A line has no length limit in this form, and running into the end without a line feed still
    // counts as a line. The second call then has nothing left and returns false.
    EXPECT_TRUE(stream->ReadLine(line));
    EXPECT_EQ(line.size(), 1024u * 1024);
    EXPECT_FALSE(stream->ReadLine(line));
}

// Every read, repeated, reaches the end of every cut of a written sample;
// ASan watches the bounds.
TEST_P(StreamBodies, EveryReadReachesTheEndOfEveryTruncation) {
    auto writer = Writer();
    writer->WriteString("name");
    writer->WriteWString(u"wide");
    writer->WriteLine("line");
    writer->WriteU64(7);
    // The sample takes 8 + 12 + 6 + 8 = 34 bytes, so the cuts run from 0 to 34 and fall inside
    // prefixes, text, the line ending and the number.
    const std::string sample = Written(writer);
    const std::vector<std::function<void(IIOStream&)>> reads = {
        [](IIOStream& s) { s.ReadString(); },
        [](IIOStream& s) { s.ReadWString(); },
        [](IIOStream& s) {
            std::string line;
            s.ReadLine(line);
        },
        [](IIOStream& s) {
            std::u16string line;
            s.ReadLine(line);
        },
        [](IIOStream& s) {
            std::array<char, 3> buffer{};
            s.ReadLine(buffer.data(), 3);
        },
        [](IIOStream& s) {
            std::array<char, 3> buffer{};
            s.ReadString(buffer.data(), 3);
        },
        [](IIOStream& s) { s.ReadU64(); },
    };
    for (size_t cut = 0; cut <= sample.size(); ++cut) {
        for (size_t op = 0; op < reads.size(); ++op) {
            auto stream = Reader(sample.substr(0, cut));
            // Allows one call more than there are bytes. Even a read that advances a single byte
            // at a time needs that extra call, because the end shows only once a read comes up
            // short.
            for (size_t guard = 0; guard <= sample.size() && !stream->IsEndOfStream(); ++guard) {
                reads[op](*stream);
            }
            EXPECT_TRUE(stream->IsEndOfStream()) << "cut " << cut << ", read " << op;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamBodies, testing::ValuesIn(AllStreamKinds()),
                         [](const auto& info) { return StreamKindName(info.param); });
// A memory stream reports every write as taken.
INSTANTIATE_TEST_SUITE_P(Kinds, RefusingStreams,
                         testing::Values(StreamKind::Vector, StreamKind::File),
                         [](const auto& info) { return StreamKindName(info.param); });

// Only ReadBlock is supplied, so everything else is the interface's own.
struct OnlyReads : VQ::IO::IIOStream {
    uint32_t ReadBlock(void* /*destination*/, uint32_t /*count*/) override { return 0; }
};

TEST(StreamDefaults, OnlyReadBlockSuppliedGivesTheNeutralDefaults) {
    OnlyReads stream;
    EXPECT_FALSE(stream.Open("x", 1));
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.WriteBlock("ab", 2), 0u);
    EXPECT_EQ(stream.SetPosition(5, 0), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    // The default Open fails and leaves the stream closed, so the flag is set by hand to see that
    // Close resets it.
    stream.isOpen = true;
    stream.Close();
    EXPECT_FALSE(stream.isOpen);
    EXPECT_EQ(stream.mode, 0u);
}

} // namespace
} // namespace quarnel::test
