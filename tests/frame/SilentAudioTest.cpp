/*
 * Calls the operations of the silent sound and music objects and compares each result with a fixed
 * number. The calls are held as rows of a table, and ExpectAnswers runs them in the order listed.
 * Both objects are process-wide instances, so whatever one row or test did to them is still there
 * for the next. In both tables Init and Release come first, so the remaining rows also show that
 * the answers do not depend on the object being initialised.
 */
#include "foundation/Environment.h"
#include "frame/BNullMusic.h"
#include "frame/BNullSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quarnel::test {
namespace {

// The answer of an operation without a result.
constexpr int64_t kNothing = -99;

// One row of the table. The call is stored and not made while the table is built, so it runs
// inside the trace that names its row.
struct Slot {
    // Used only to label a failure; nothing checks it against the operation that the row calls.
    int position;
    // Results of different types are cast to int64_t so that a single signature serves all rows.
    // For a bool, true becomes 1 and false 0.
    std::function<int64_t()> call;
    int64_t answer;
};

// Compares with EXPECT and not ASSERT, so one wrong answer does not hide those in later rows.
void ExpectAnswers(const std::vector<Slot>& slots) {
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.position);
        EXPECT_EQ(slot.call(), slot.answer);
    }
}

TEST(SilentSound, EverySlotGivesItsFixedAnswer) {
    Brakko::BNullSound& sound = *Brakko::BNullSound::Instance();
    // Out values for Op14. The lambdas capture them by reference, so they must live until
    // ExpectAnswers returns. Their contents are not looked at here; the slot 14 test below does
    // that.
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    // The arguments are mostly 7, so an operation that handed one of them back would not pass for
    // a fixed 0 or 1. A new row needs an answer that was really observed as a constant, and a void
    // operation needs the kNothing form.
    ExpectAnswers({
        {3, [&] { return static_cast<int64_t>(sound.Init(VQ::GetEnvironment(), nullptr, 16)); }, 1},
        {4, [&] { return static_cast<int64_t>(sound.Release()); }, 1},
        {7, [&] { return static_cast<int64_t>(sound.SetVolume(50, 1)); }, 1},
        {14, [&] { return static_cast<int64_t>(sound.Op14(7, 7, 7, &a, &b, &c, &d)); }, 1},
        {5,
         [&] {
             // A void operation has no result to compare. The lambda supplies kNothing itself, so
             // the row shows only that the call can be made and returns; kNothing differs from the
             // 0 and 1 that the other rows expect.
             sound.Op5();
             return kNothing;
         },
         kNothing},
        {6, [&] { return static_cast<int64_t>(sound.Op6()); }, 1},
        {8, [&] { return static_cast<int64_t>(sound.Op8(7)); }, 0},
        {9, [&] { return static_cast<int64_t>(sound.Op9(7, 7, 7)); }, 0},
        {10, [&] { return static_cast<int64_t>(sound.Op10(7, 7, 7)); }, 0},
        {11, [&] { return static_cast<int64_t>(sound.Op11(7, 7, 7)); }, 0},
        {12, [&] { return static_cast<int64_t>(sound.Op12(7, 7, 7, 7, 7, 7, 7, 7)); }, 0},
        {13, [&] { return static_cast<int64_t>(sound.Op13(7, 7, 7, 7, 7, 7, 7)); }, 0},
        {15, [&] { return static_cast<int64_t>(sound.Op15(7)); }, 1},
        {16, [&] { return static_cast<int64_t>(sound.Op16(7, 7, 7)); }, 1},
        {17, [&] { return static_cast<int64_t>(sound.Op17(7, 7, 7)); }, 1},
        {18, [&] { return static_cast<int64_t>(sound.Op18(7)); }, 1},
        {19, [&] { return static_cast<int64_t>(sound.Op19()); }, 0},
        {20, [&] { return static_cast<int64_t>(sound.Op20(7, 7)); }, 1},
        {21, [&] { return static_cast<int64_t>(sound.Op21(7, 7, 7, 7, 7, 7, 7)); }, 1},
        {22, [&] { return static_cast<int64_t>(sound.Op22(7)); }, 1},
        {23, [&] { return static_cast<int64_t>(sound.Op23(7, 7)); }, 1},
        {24, [&] { return static_cast<int64_t>(sound.Op24(7, 7, 7, 7, 7)); }, 1},
        {25, [&] { return static_cast<int64_t>(sound.Op25(7)); }, 1},
        {26, [&] { return static_cast<int64_t>(sound.Op26(7)); }, 1},
        {27, [&] { return static_cast<int64_t>(sound.Op27()); }, 1},
        {28, [&] { return static_cast<int64_t>(sound.Op28(7)); }, 1},
        {29, [&] { return static_cast<int64_t>(sound.Op29(7)); }, 0},
        {30,
         [&] {
             sound.Op30(7);
             return kNothing;
         },
         kNothing},
        {31,
         [&] {
             sound.Op31(7);
             return kNothing;
         },
         kNothing},
        {32, [&] { return static_cast<int64_t>(sound.Op32(7)); }, 1},
        {33, [&] { return static_cast<int64_t>(sound.Op33(7)); }, 1},
        {34, [&] { return static_cast<int64_t>(sound.Op34(7, 7)); }, 1},
        {35, [&] { return static_cast<int64_t>(sound.Op35(7)); }, 1},
        {36, [&] { return static_cast<int64_t>(sound.Op36(7)); }, 1},
        {37, [&] { return static_cast<int64_t>(sound.Op37(7, 7)); }, 1},
        {38, [&] { return static_cast<int64_t>(sound.Op38(7)); }, 0},
        {39, [&] { return static_cast<int64_t>(sound.Op39(7, 7)); }, 1},
        {40, [&] { return static_cast<int64_t>(sound.Op40(7, 7)); }, 1},
        {41, [&] { return static_cast<int64_t>(sound.Op41(7)); }, 0},
        {42, [&] { return static_cast<int64_t>(sound.Op42(7, 7)); }, 1},
        {43, [&] { return static_cast<int64_t>(sound.Op43(7)); }, 0},
        {44, [&] { return static_cast<int64_t>(sound.Op44(7)); }, 0},
        {45, [&] { return static_cast<int64_t>(sound.Op45(7, 7)); }, 1},
        {46, [&] { return static_cast<int64_t>(sound.Op46(7)); }, 0},
        {47, [&] { return static_cast<int64_t>(sound.Op47(7, 7)); }, 1},
        {48, [&] { return static_cast<int64_t>(sound.Op48(7, 7)); }, 1},
        {49, [&] { return static_cast<int64_t>(sound.Op49(7)); }, 0},
        {50, [&] { return static_cast<int64_t>(sound.Op50()); }, 1},
        {51, [&] { return static_cast<int64_t>(sound.Op51(7, 7, 7)); }, 1},
        {52, [&] { return static_cast<int64_t>(sound.Op52(7, 7, 7, 7, 7, 7)); }, 1},
        {53, [&] { return static_cast<int64_t>(sound.Op53(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7)); },
         1},
        {54, [&] { return static_cast<int64_t>(sound.Op54(7)); }, 1},
        {55, [&] { return static_cast<int64_t>(sound.Op55(7)); }, 1},
        {56, [&] { return static_cast<int64_t>(sound.Op56(7)); }, 1},
        {57, [&] { return static_cast<int64_t>(sound.Op57(7, 7, 7, 7, 7)); }, 1},
        {58, [&] { return static_cast<int64_t>(sound.Op58(7, 7, 7, 7)); }, 1},
    });
}

TEST(SilentSound, Slot14ClearsItsFourOutValuesAndSkipsANullOne) {
    Brakko::BNullSound& sound = *Brakko::BNullSound::Instance();
    // Starts from 7 so that a 0 afterwards proves the operation wrote to each of the four places.
    int32_t values[4] = {7, 7, 7, 7};
    EXPECT_TRUE(sound.Op14(1, 2, 3, &values[0], &values[1], &values[2], &values[3]));
    for (const int32_t value : values) {
        EXPECT_EQ(value, 0);
    }
    // The first call cleared this value, so it is set again; otherwise the check below would pass
    // even if nothing were written.
    values[1] = 7;
    // Each pointer is tested on its own: three null ones are skipped and the one between them is
    // still cleared.
    EXPECT_TRUE(sound.Op14(1, 2, 3, nullptr, &values[1], nullptr, nullptr));
    EXPECT_EQ(values[1], 0);
}

// Two calls must give the same address. The other tests rely on this when they take a reference
// from Instance() and never delete the object.
TEST(SilentSound, IsOneObjectPerProcess) {
    EXPECT_EQ(Brakko::BNullSound::Instance(), Brakko::BNullSound::Instance());
    EXPECT_EQ(Brakko::BNullMusic::Instance(), Brakko::BNullMusic::Instance());
}

TEST(SilentMusic, EverySlotGivesItsFixedAnswer) {
    Brakko::BNullMusic& music = *Brakko::BNullMusic::Instance();
    // Music has its own numbering and signatures: its Init takes two arguments where the sound's
    // takes three, and the same operation number can answer differently, as Op15 does with 0 here
    // and 1 for sound.
    ExpectAnswers({
        {9, [&] { return static_cast<int64_t>(music.Init(VQ::GetEnvironment(), nullptr)); }, 1},
        {10, [&] { return static_cast<int64_t>(music.Release()); }, 1},
        {12, [&] { return static_cast<int64_t>(music.SetVolume(80)); }, 1},
        {11, [&] { return static_cast<int64_t>(music.Op11()); }, 1},
        {13, [&] { return static_cast<int64_t>(music.Op13()); }, 0},
        {14, [&] { return static_cast<int64_t>(music.Op14(7)); }, 0},
        {15, [&] { return static_cast<int64_t>(music.Op15(7)); }, 0},
        {16, [&] { return static_cast<int64_t>(music.Op16(7)); }, 1},
        {17,
         [&] {
             // Void as well, so it goes through kNothing like the sound rows above.
             music.Op17();
             return kNothing;
         },
         kNothing},
        {18, [&] { return static_cast<int64_t>(music.Op18()); }, 1},
        {19, [&] { return static_cast<int64_t>(music.Op19()); }, 1},
        {20, [&] { return static_cast<int64_t>(music.Op20()); }, 1},
    });
}

} // namespace
} // namespace quarnel::test
