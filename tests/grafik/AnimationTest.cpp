/*
 * Exercises Animation in three areas: stepping through the play modes, editing the frame list with
 * its ownership rules, and loading and saving. AddFrames gives each frame its index as its only
 * pixel and FirstPixels reads the pixels back, so the order and survival of frames can be checked
 * as a plain list of numbers. File contents are built byte by byte and loaded from memory or from
 * a temporary folder. A failed load is expected to leave the earlier frames as they were, so those
 * tests fill the animation first and compare afterwards.
 */
#include "grafik/Animation.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "foundation/MemoryStream.h"
#include "platform/test.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using quarnel::test::HexBytes;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::WriteFileBytes;
using quarnel::test::WriteFuzzSeed;
using test::Body;
using test::LogCapture;
using test::Pixels;
using test::U16;
using test::U32;
using test::U8;

using Lines = std::vector<std::string>;

// The caller owns the image until an animation accepts it as a frame.
Image* Pixel32(uint32_t value) {
    auto* image = new Image(1, 1, 32, nullptr, 0);
    image->SetPixel(0, 0, value);
    return image;
}

// A failed ASSERT leaves only this helper, not the test that called it.
void AddFrames(Animation& animation, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_TRUE(animation.AddFrame(Pixel32(i), 1.0f));
    }
}

std::vector<uint32_t> FirstPixels(const Animation& animation) {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < animation.GetFrameCount(); ++i) {
        pixels.push_back(animation.GetImage(i)->GetPixel(0, 0));
    }
    return pixels;
}

// The stream must be closed after a load whether it worked or not, so the check sits here and
// covers the good and the damaged files alike.
bool LoadBytes(Animation& animation, const std::string& bytes) {
    IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    const bool loaded = animation.Load(stream);
    EXPECT_FALSE(stream.IsOpen());
    return loaded;
}

TEST(AnimationStep, EveryPlayModeOnThreeFrames) {
    struct Case {
        uint32_t mode;
        uint32_t start;
        std::vector<uint32_t> positions;
    };
    // Plain forward play has no stop at the end: with three frames it goes on to 3 and 4, past the
    // last index. Plain backward play does stay at 0. Ping-pong spends one step on each turn,
    // which is why 2 and 0 appear twice. With the loop flag, 2 is followed by 0, or 0 by 2 when
    // going backward. Mode 0 does not move.
    const Case cases[] = {
        {Animation::AM_FORWARD, 0, {1, 2, 3, 4}},
        {Animation::AM_FORWARD | Animation::AM_LOOP, 0, {1, 2, 0, 1}},
        {Animation::AM_PINGPONG_FORWARD, 0, {1, 2, 2, 1, 0, 0, 1}},
        {Animation::AM_BACKWARD, 2, {1, 0, 0}},
        {Animation::AM_BACKWARD | Animation::AM_LOOP, 2, {1, 0, 2}},
        {0, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Animation animation(c.mode);
        AddFrames(animation, 3);
        // The frames have to be added first, since SetPosition refuses a position that has no
        // frame.
        animation.SetPosition(c.start);
        std::vector<uint32_t> positions;
        for (size_t i = 0; i < c.positions.size(); ++i) {
            animation.Step();
            positions.push_back(animation.GetPosition());
        }
        EXPECT_EQ(positions, c.positions);
    }
}

TEST(AnimationStep, PingPongTurnRewritesTheModeAndNoFramesStayAtZero) {
    Animation animation(Animation::AM_PINGPONG_FORWARD | Animation::AM_LOOP);
    AddFrames(animation, 2);
    // The first step reaches frame 1, the last; the second one turns, and the direction is kept in
    // the mode itself. The loop flag must survive that rewrite.
    animation.Step();
    animation.Step();
    EXPECT_EQ(animation.GetMode(), Animation::AM_PINGPONG_BACKWARD | Animation::AM_LOOP);
    animation.Step();
    animation.Step();
    EXPECT_EQ(animation.GetMode(), Animation::AM_PINGPONG_FORWARD | Animation::AM_LOOP);
    Animation empty(Animation::AM_PINGPONG_FORWARD);
    empty.Step();
    EXPECT_EQ(empty.GetPosition(), 0u);
    // Going back from 0 in a loop means count minus one, which for an unsigned count of zero would
    // be 4294967295.
    Animation backward(Animation::AM_BACKWARD | Animation::AM_LOOP);
    backward.Step();
    EXPECT_EQ(backward.GetPosition(), 0u);
}

TEST(AnimationFrames, EditingKeepsOwnershipClear) {
    Animation animation(3);
    Image* first = Pixel32(1);
    ASSERT_TRUE(animation.AddFrame(first, 0.25f));
    EXPECT_FALSE(animation.AddFrame(nullptr, 1.0f));
    // The animation owns its images, so the same pointer in two frames would have two owners.
    EXPECT_FALSE(animation.AddFrame(first, 1.0f));
    ASSERT_TRUE(animation.InsertFrame(0, Pixel32(0), 1.0f));
    // The first image, with pixel 1, was moved to index 1 by the insertion before it, so the new
    // one lands at index 2.
    ASSERT_TRUE(animation.InsertFrameAfter(1, Pixel32(2), 1.0f));
    EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FALSE(animation.InsertFrame(0, first, 1.0f));

    // This image lives on the stack, so an animation that wrongly took it over would later delete
    // memory that was never allocated with new. Index 3 is one past the last of three frames: the
    // insert methods do not append there, and an empty list has no frame to insert after.
    Image outsider(1, 1, 32, nullptr, 0);
    EXPECT_FALSE(animation.InsertFrame(3, &outsider, 1.0f));
    EXPECT_FALSE(animation.InsertFrameAfter(3, &outsider, 1.0f));
    Animation none(3);
    EXPECT_FALSE(none.InsertFrameAfter(0, &outsider, 1.0f));
    EXPECT_EQ(animation.GetFrameCount(), 3u);

    // None of these four calls may change anything: the image already in that frame, an image held
    // by another frame, null, and an index past the end. The first would be fatal if the old image
    // were deleted before the pointers were compared.
    animation.ReplaceImage(1, first);
    animation.ReplaceImage(1, animation.GetImage(2));
    animation.ReplaceImage(1, nullptr);
    animation.ReplaceImage(3, &outsider);
    EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{0, 1, 2}));
    animation.ReplaceImage(1, Pixel32(7));
    EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{0, 7, 2}));
    // The duration belongs to the frame and not to the image, so the 0.25 given with the first
    // image outlives its replacement.
    EXPECT_EQ(animation.GetDuration(1), 0.25f);

    // RemoveFrame hands the image back to the caller, who must delete it, while DeleteFrame below
    // disposes of it as well. RemoveFrame also answers true for an image that is not in the list,
    // so its result does not prove that a frame went. The list goes from 0, 7, 2 to 7, 2 and then
    // to 2.
    Image* taken = animation.GetImage(0);
    EXPECT_TRUE(animation.RemoveFrame(taken));
    EXPECT_EQ(taken->GetPixel(0, 0), 0u);
    delete taken;
    EXPECT_TRUE(animation.RemoveFrame(&outsider));
    EXPECT_TRUE(animation.DeleteFrame(animation.GetFirstImage()));
    EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{2}));
    EXPECT_EQ(animation.GetImage(1), nullptr);
    EXPECT_EQ(animation.GetDuration(1), 0.0f);
}

TEST(AnimationFrames, PositionSizeAndColour) {
    LogCapture log;
    Animation animation(3);
    EXPECT_EQ(animation.GetWidth(), 0);
    EXPECT_EQ(animation.GetFirstImage(), nullptr);
    AddFrames(animation, 3);
    animation.SetPosition(2);
    // A position equal to the frame count is already out of range; it is logged and the old
    // position stays.
    animation.SetPosition(3);
    EXPECT_EQ(animation.GetPosition(), 2u);
    EXPECT_EQ(log.Lines(), Lines{"Fehler: Animation.SetPosition Position 3 out of Range."});
    EXPECT_EQ(animation.GetWidth(), 1);
    EXPECT_EQ(animation.GetHeight(), 1);
    // The colour goes to all frames, but only frame 1 has a pixel of that value, hence the
    // different last byte.
    animation.SetTransparentColor(1);
    EXPECT_EQ(test::List(*animation.GetImage(0)), HexBytes("01 00 00"));
    EXPECT_EQ(test::List(*animation.GetImage(1)), HexBytes("01 00 80"));
    animation.Clear();
    // Clear drops the mode along with the frames, so an animation that is filled again needs its
    // mode set again.
    EXPECT_EQ(animation.GetMode(), 0u);
    EXPECT_EQ(animation.GetFrameCount(), 0u);
}

TEST(AnimationFile, SavesByteForByteAndReloads) {
    const TempDir dir;
    struct Case {
        const char* name;
        bool withFrame;
        std::string bytes;
    };
    // The header takes ten bytes: version, depth, a four-byte count and a four-byte mode, low byte
    // first. Without frames there is no depth to store and it is written as 0. A frame adds its
    // duration, here 0.5 as 00 00 00 3F, four zero bytes, width, height, transparent colour and
    // the rows.
    const Case cases[] = {
        {"empty", false, HexBytes("08 00 00 00 00 00 03 00 00 00")},
        {"one-frame", true,
         HexBytes("08 20 01 00 00 00 03 00 00 00 00 00 00 3F 00 00 00 00 01 00 01 00 00 00 00 "
                  "00 44 33 22 11")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animation animation(3);
        if (c.withFrame) {
            ASSERT_TRUE(animation.AddFrame(Pixel32(0x11223344), 0.5f));
        }
        const std::string path = dir.File(c.name);
        ASSERT_EQ(animation.Save(path.c_str()), 1);
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
        WriteFuzzSeed("animation", c.name, c.bytes);
        // Starting from mode 0 makes sure that the 3 checked below came from the file.
        Animation loaded(0u);
        ASSERT_EQ(loaded.Load(path.c_str()), 1);
        EXPECT_EQ(loaded.GetMode(), 3u);
        ASSERT_EQ(loaded.GetFrameCount(), animation.GetFrameCount());
        if (c.withFrame) {
            EXPECT_EQ(loaded.GetDuration(0), 0.5f);
            EXPECT_EQ(loaded.GetImage(0)->GetDepth(), 32);
            EXPECT_EQ(Pixels(*loaded.GetImage(0)), HexBytes("44 33 22 11"));
        }
    }
}

TEST(AnimationFile, OlderVersionsAndSixteenBitsAsFifteen) {
    // Version 7 stores neither a mode nor durations, so the load has to supply mode 3 and a
    // duration of 1.0. The 5 and 6 are the transparent colours of the two frames.
    const std::string older = HexBytes("07 0F 02 00 00 00") + Body(1, 1, 5, HexBytes("12 34")) +
                              Body(1, 1, 6, HexBytes("56 78"));
    const std::string sixteen = U8(8) + U8(16) + U32(1) + U32(Animation::AM_BACKWARD) +
                                U32(0x3F800000) + U32(0) + Body(1, 1, 0, HexBytes("AB CD"));
    WriteFuzzSeed("animation", "version-7", older);
    WriteFuzzSeed("animation", "depth-16", sixteen);
    Animation animation(0u);
    ASSERT_TRUE(LoadBytes(animation, older));
    EXPECT_EQ(animation.GetMode(), 3u);
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(animation.GetImage(i)->GetDepth(), 15);
        EXPECT_EQ(animation.GetDuration(i), 1.0f);
        EXPECT_EQ(animation.GetImage(i)->GetNativeTransparentColor(), 5u + i);
    }
    EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{0x3412, 0x7856}));
    // Loading into the filled animation replaces its two frames. A depth of 16 in the file becomes
    // 15 in the image.
    ASSERT_TRUE(LoadBytes(animation, sixteen));
    EXPECT_EQ(animation.GetMode(), uint32_t{Animation::AM_BACKWARD});
    EXPECT_EQ(animation.GetImage(0)->GetDepth(), 15);
}

TEST(AnimationFile, HostileFilesKeepTheFramesWithOneLine) {
    const std::string frame = U32(0x3F800000) + U32(0) + Body(1, 1, 0, HexBytes("01 02 03 04"));
    const std::string good = U8(8) + U8(32) + U32(2) + U32(3) + frame + frame;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The header is 10 bytes, a frame's own header 8 and its body header another 8, so the cuts at
    // 7, 14 and 20 each end inside a different one. Cutting the last byte spoils only the second
    // frame, after the first was read whole. The huge frame claims about 17 GB of rows, more than
    // 32 bits can count, with 20 bytes present. Depth 0 is valid only in a file without frames.
    const Case cases[] = {
        {"cut-header", good.substr(0, 7)},
        {"cut-frame-header", good.substr(0, 14)},
        {"cut-body", good.substr(0, 20)},
        {"cut-rows", good.substr(0, good.size() - 1)},
        {"count-max", U8(8) + U8(32) + U32(0xFFFFFFFF) + U32(3) + frame},
        {"huge-frame", U8(8) + U8(32) + U32(1) + U32(3) + U32(0) + U32(0) + U16(65535) +
                           U16(65535) + U32(0) + std::string(20, 'x')},
        {"depth-3", U8(8) + U8(3) + U32(1) + U32(3) + frame},
        {"depth-0-with-frames", U8(8) + U8(0) + U32(1) + U32(3) + frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFuzzSeed("animation", std::string("hostile-") + c.name, c.bytes);
        // Mode 16 differs from the 3 in the files, so a header applied before the load had
        // succeeded would show.
        Animation animation(16);
        AddFrames(animation, 2);
        LogCapture log;
        EXPECT_FALSE(LoadBytes(animation, c.bytes));
        EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{0, 1}));
        EXPECT_EQ(animation.GetMode(), 16u);
        EXPECT_EQ(log.Lines(), Lines{"Fehler: Animation.Load Could'nt load Animation."});
    }
}

TEST(AnimationFile, MissingFilesAndClosedStreamsKeepTheFrames) {
    const TempDir dir;
    LogCapture log;
    Animation animation(3);
    AddFrames(animation, 1);
    const std::string missing = dir.File("none.ani");
    EXPECT_EQ(animation.Load(missing.c_str()), 0);
    EXPECT_EQ(animation.LoadAni(missing.c_str(), 8), 0);
    // A stream that was never opened and an invalid handle fail without a log line; only the two
    // loads by path name their file.
    IO::MemoryStream closed;
    EXPECT_FALSE(animation.Load(closed));
    EXPECT_EQ(animation.LoadAniAt(plat::INVALID_HANDLE_VALUE, 8), 0);
    EXPECT_EQ(animation.GetFrameCount(), 1u);
    EXPECT_EQ(log.Lines(), (Lines{"Fehler: Animation.Load Could'nt load " + missing + ".",
                                  "Fehler: Animation.LoadAni Could'nt load " + missing + "."}));
}

TEST(AnimationBtn, SequencesAtTheCallersDepth) {
    const TempDir dir;
    const std::string path = dir.File("seq.ani");
    // This format has a two-byte count and then width, height and rows for each frame. It stores
    // no depth, so the caller must pass the right one, and mode and durations get the same
    // defaults as in version 7.
    const std::string bytes = HexBytes("02 00 01 00 01 00 AB CD 01 00 01 00 EF 01");
    WriteFuzzSeed("animation_btn", "two-frames", bytes);
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    Animation animation(0u);
    ASSERT_EQ(animation.LoadAni(path.c_str(), 16), 1);
    EXPECT_EQ(animation.GetMode(), 3u);
    ASSERT_EQ(animation.GetFrameCount(), 2u);
    EXPECT_EQ(animation.GetImage(0)->GetDepth(), 15);
    EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{0xCDAB, 0x01EF}));
    EXPECT_EQ(animation.GetDuration(1), 1.0f);

    LogCapture log;
    const Lines failed{"Fehler: Animation.LoadAni Could'nt load " + path + "."};
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t depth;
    };
    // The last case uses the intact bytes, so the depth alone is the reason for the refusal.
    const Case cases[] = {
        {"cut-count", HexBytes("02"), 16},
        {"cut-frame", bytes.substr(0, bytes.size() - 1), 16},
        {"count-max", HexBytes("FF FF 01 00 01 00 AB CD"), 16},
        {"huge-frame", U16(1) + U16(65535) + U16(65535) + std::string(20, 'x'), 32},
        {"depth-3", bytes, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFuzzSeed("animation_btn", std::string("hostile-") + c.name, c.bytes);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        // One capture serves all cases, and without clearing it the lines of earlier cases would
        // add up.
        log.Clear();
        EXPECT_EQ(animation.LoadAni(path.c_str(), c.depth), 0);
        EXPECT_EQ(FirstPixels(animation), (std::vector<uint32_t>{0xCDAB, 0x01EF}));
        EXPECT_EQ(log.Lines(), failed);
    }
}

TEST(AnimationSave, RefusalsKeepTheOldFile) {
    const TempDir dir;
    const std::string path = dir.File("keep.ani");
    const std::string old = "old contents";
    ASSERT_TRUE(WriteFileBytes(path, old));
    ASSERT_TRUE(WriteFileBytes(dir.File("file"), old));
    LogCapture log;
    Animation mixed(3);
    ASSERT_TRUE(mixed.AddFrame(Pixel32(1), 1.0f));
    // The file has a single depth field for all its frames, so frames of different depths cannot
    // be saved together.
    ASSERT_TRUE(mixed.AddFrame(new Image(1, 1, 16, nullptr, 0), 1.0f));
    EXPECT_EQ(mixed.Save(path.c_str()), 0);
    Animation animation(3);
    AddFrames(animation, 2);
    {
        // The seams last only for this block, so the save after it fails for its own reason: its
        // folder is a regular file.
        const plat::test::FileSeams seams;
        plat::test::FailNextWrite(28);
        EXPECT_EQ(animation.Save(path.c_str()), 0);
    }
    const std::string inFile = dir.File("file") + "/x.ani";
    EXPECT_EQ(animation.Save(inFile.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(ReadFileBytes(dir.File("file")), old);
    // A refused save must not leave a temporary file beside the old one either.
    EXPECT_FALSE(quarnel::test::FileExists(path + ".tmp"));
    EXPECT_EQ(log.Lines(), (Lines{"Fehler: Animation.Save Could'nt save " + path + ".",
                                  "Fehler: Animation.Save Could'nt save " + path + ".",
                                  "Fehler: Animation.Save Could'nt save " + inFile + "."}));
}

} // namespace
} // namespace VQ::Graphic
