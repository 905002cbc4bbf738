/*
 * Checks the byte format for a WM_COPYDATA message and for its 64-bit answer, working only on
 * buffers in memory. EncodeFrame puts a fixed-size header before the bytes, and DecodeFrame
 * returns a status along with the frame; the fields are read here only once the status is
 * Complete. Answers have their own pair, EncodeAnswer and DecodeAnswer.
 */
#include "platform/message_wire.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace plat::wire {
namespace {

// Returns a changed copy, as the frame is taken by value, so one good frame serves many cases. The
// value goes in lowest byte first: 0x47534D52 becomes "RMSG". The caller must keep offset + 4
// within the frame.
std::vector<uint8_t> WithField(std::vector<uint8_t> frame, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        frame[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return frame;
}

TEST(MessageWire, AnEncodedFrameDecodesToWhatWasSent) {
    // The explicit length keeps the zero byte and the b after it, which a plain literal would
    // lose.
    const std::string bytes("a\0b", 3);
    const std::vector<uint8_t> frame =
        EncodeFrame(WM_COPYDATA, 0x8000000000000001u, 0x0102030405060708u, bytes.data(), 3);
    const Decoded decoded = DecodeFrame(frame.data(), frame.size());
    ASSERT_EQ(decoded.status, DecodeStatus::Complete);
    EXPECT_EQ(decoded.frameSize, kHeaderSize + 3);
    EXPECT_EQ(decoded.frame.msg, WM_COPYDATA);
    EXPECT_EQ(decoded.frame.wParam, 0x8000000000000001u);
    EXPECT_EQ(decoded.frame.dwData, 0x0102030405060708u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.frame.bytes), decoded.frame.count),
              bytes);
    // Little-endian on the wire whatever the host: the magic reads "QMSG".
    EXPECT_EQ(std::string(frame.begin(), frame.begin() + 4), "QMSG");
}

TEST(MessageWire, DecodingRefusesEveryMalformedFrame) {
    const std::vector<uint8_t> good = EncodeFrame(WM_COPYDATA, 1, 2, "xyz", 3);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        DecodeStatus status;
    };
    // One byte too few asks for more, one too many is an error. The other cases spoil one header
    // field each. A count over the limit is refused at once, not answered with NeedMore, so a
    // reader never waits for the oversized data.
    const Case cases[] = {
        {"header cut", {good.begin(), good.begin() + kHeaderSize - 1}, DecodeStatus::NeedMore},
        {"bytes cut", {good.begin(), good.end() - 1}, DecodeStatus::NeedMore},
        {"trailing byte", longer, DecodeStatus::TooLong},
        {"magic", WithField(good, 0, 0x47534D52), DecodeStatus::BadMagic},
        {"version", WithField(good, 4, 2), DecodeStatus::BadVersion},
        {"message", WithField(good, 8, 0x000C), DecodeStatus::BadMessage},
        {"count", WithField(good, 28, kMaxCopyDataBytes + 1), DecodeStatus::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeFrame(c.frame.data(), c.frame.size()).status, c.status);
    }
    // A header alone already tells the size of the whole frame.
    EXPECT_EQ(DecodeFrame(good.data(), kHeaderSize).frameSize, good.size());
}

TEST(MessageWire, AnswersKeepAllSixtyFourBitsAndTheSign) {
    // -2 would show a lost sign, and the last value does not fit in 32 bits.
    for (const LRESULT answer :
         {LRESULT{0}, LRESULT{1}, LRESULT{-2}, LRESULT{0x7EDCBA9876543210}}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(DecodeAnswer(EncodeAnswer(answer)), answer);
    }
    EXPECT_EQ(EncodeAnswer(0x0102)[0], 0x02);
}

} // namespace
} // namespace plat::wire
