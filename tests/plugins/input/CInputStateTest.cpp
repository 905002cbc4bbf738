/*
 * Checks the input state without a window: hand-made raw records go in through Update, and the
 * tests then ask about held keys, latched presses, the mouse and the events that came out. The two
 * key tables are checked first, because the later tests name a key by its position going in and by
 * its code coming out. A latched press outlives its update, ages by the seconds passed in and is
 * used up by the query that finds it, so the number and order of queries in a test matter. No
 * state object is shared between tests.
 */
#include "RawRecords.h"

#include "input/CInputState.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace quarnel::test {
namespace {

using Brakko::CInputState;
using Records = std::vector<plat::RawInputRecord>;
using Events = std::vector<Brakko::tInputEvent>;

constexpr int kA = 30;
constexpr int kLeft = 203;

// The list starts empty on each call, so a test sees the events of this update alone, while the
// state carries held keys and latched presses on to the next call.
Events Feed(CInputState& state, const Records& records, float seconds = 1.0f / 60) {
    Events events;
    state.Update(seconds, records, events);
    return events;
}

// Tuples compare and print field by field, so a failed expectation shows the type and both
// parameters of each event.
std::vector<std::tuple<int, int, int>> Values(const Events& events) {
    std::vector<std::tuple<int, int, int>> values;
    for (const Brakko::tInputEvent& event : events) {
        values.emplace_back(event.type, event.p1, event.p2);
    }
    return values;
}

TEST(ScanCodes, KeyPositionsGiveTheirDirectInputCodes) {
    // A code of 0 means that the position is not reported. Besides position 104 and the empty
    // position 0, the last rows hold -1 and 512, so the lookup must also answer for numbers that
    // are no key position.
    const struct {
        int position;
        int code;
    } cases[] = {
        {41, 1},    {30, 2},    {39, 11},  {45, 12},   {42, 14},  {20, 16},  {19, 25},  {40, 28},
        {224, 29},  {4, 30},    {225, 42}, {49, 43},   {29, 44},  {16, 50},  {56, 53},  {229, 54},
        {85, 55},   {226, 56},  {44, 57},  {58, 59},   {60, 61},  {67, 68},  {83, 69},  {95, 71},
        {86, 74},   {87, 78},   {98, 82},  {99, 83},   {100, 86}, {68, 87},  {69, 88},  {88, 156},
        {228, 157}, {84, 181},  {70, 183}, {230, 184}, {72, 197}, {74, 199}, {82, 200}, {75, 201},
        {80, 203},  {79, 205},  {77, 207}, {81, 208},  {78, 209}, {73, 210}, {76, 211}, {227, 219},
        {231, 220}, {101, 221}, {104, 0},  {0, 0},     {-1, 0},   {512, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(Brakko::ScanCodeFor(c.position), c.code);
    }
}

// Going from code to position and back must end at the same code, so no two codes can share a
// position. Codes without a key give 0 and are skipped by the loop; the total of 105 is what
// notices an entry that went missing. The select code has no key because it follows the left mouse
// button.
TEST(ScanCodes, EveryReportedCodeLeadsBackToItsKey) {
    int reported = 0;
    for (int code = 0; code < Brakko::kScanCodeLimit; ++code) {
        const int position = Brakko::SdlScancodeFor(code);
        if (position != 0) {
            SCOPED_TRACE(code);
            EXPECT_EQ(Brakko::ScanCodeFor(position), code);
            ++reported;
        }
    }
    EXPECT_EQ(Brakko::SdlScancodeFor(Brakko::kSelectCode), 0);
    EXPECT_EQ(reported, 105);
}

// Both edges arrive in one update, so the key is already up when the test asks and only the latch
// still knows of the tap. The first query consumes it, and a further update without records must
// not bring it back.
TEST(InputLatch, ATapIsPressedForOneQueryOnly) {
    CInputState state;
    Feed(state, {KeyRecord(usb::A, true), KeyRecord(usb::A, false)});
    EXPECT_FALSE(state.KeyDown(kA));
    EXPECT_TRUE(state.KeyPressed(kA));
    EXPECT_FALSE(state.KeyPressed(kA));
    Feed(state, {});
    EXPECT_FALSE(state.KeyPressed(kA));
}

// A step list: each update's seconds and records, then whether a query
// after the last update still finds the press.
struct LatchCase {
    const char* name;
    std::vector<std::pair<float, Records>> updates;
    bool pressed;
};

TEST(InputLatch, PressesOutliveTheirUpdateUntilTheyExpire) {
    const plat::RawInputRecord down = KeyRecord(usb::A, true);
    const plat::RawInputRecord up = KeyRecord(usb::A, false);
    const plat::RawInputRecord repeat = KeyRecord(usb::A, true, {.repeat = true});
    // The names count a press's age from the update that brought it, leaving out that update's own
    // seconds. A held press is still found at 0.25 + 0.25 + 0.25 = 0.75 s and gone at 0.5 + 0.5 =
    // 1 s. Once the key is up the limit is 0.1 s: found at 0.05 s, gone at 0.05 + 0.05. The
    // release does not start a new age, so a key let go 0.5 s after its press is past the limit at
    // once.
    const LatchCase cases[] = {
        {"tap seen by a later step", {{0.05f, {down, up}}, {0.05f, {}}}, true},
        {"released tap gone after 0.1 s", {{0.05f, {down, up}}, {0.05f, {}}, {0.05f, {}}}, false},
        {"held press kept for most of a second",
         {{0.25f, {down}}, {0.25f, {repeat}}, {0.25f, {}}, {0.25f, {}}},
         true},
        {"held press gone at 1 s", {{0.5f, {down}}, {0.5f, {}}, {0.5f, {}}}, false},
        {"release ages from the press", {{0.0f, {down}}, {0.5f, {up}}}, false},
        {"a new edge restarts the age",
         {{0.05f, {down, up}}, {0.05f, {down, up}}, {0.05f, {}}},
         true},
        {"a repeat is no press", {{0.0f, {repeat}}}, false},
        {"zero time keeps it", {{0.0f, {down, up}}, {0.0f, {}}, {0.0f, {}}}, true},
    };
    for (const LatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        CInputState state;
        for (const auto& [seconds, records] : c.updates) {
            Feed(state, records, seconds);
        }
        // Asked once, after the last update, because an earlier query that found the press would
        // have consumed it.
        EXPECT_EQ(state.KeyPressed(kA), c.pressed);
    }
}

// The latch is a flag and not a counter: down, up, down, up before the first query still answers
// true just once.
TEST(InputLatch, TwoTapsInOneUpdateAreOnePress) {
    CInputState state;
    Feed(state, {KeyRecord(usb::A, true), KeyRecord(usb::A, false), KeyRecord(usb::A, true),
                 KeyRecord(usb::A, false)});
    EXPECT_TRUE(state.KeyPressed(kA));
    EXPECT_FALSE(state.KeyPressed(kA));
}

// The shift key counts as the modifier because it is held; the records here leave their own shift
// flag unset. F13 has no code, so its press must not make code 0 look held, and codes outside the
// table are answered as up.
TEST(InputKeys, HeldKeysTheModifierAndUnreportedKeys) {
    CInputState state;
    Feed(state,
         {KeyRecord(usb::RightShift, true), KeyRecord(usb::A, true), KeyRecord(usb::F13, true)});
    EXPECT_TRUE(state.KeyDown(kA));
    EXPECT_TRUE(state.ModifierDown());
    EXPECT_FALSE(state.KeyDown(0));
    EXPECT_FALSE(state.KeyDown(-1));
    EXPECT_FALSE(state.KeyDown(300));
    EXPECT_FALSE(state.KeyPressed(300));
    Feed(state, {KeyRecord(usb::RightShift, false)});
    EXPECT_FALSE(state.ModifierDown());
    EXPECT_TRUE(state.KeyDown(kA));
}

// The left button is bit 1 and the right one bit 2 of the mask, and an event carries the mask as
// it stands after its own record: 1, then 3, then 2 when the left one is let go. The position is
// packed with x in the upper 16 bits and y in the lower. The press is still latched after the
// release because only 1/60 s has passed.
TEST(InputKeys, SelectCodeFollowsTheLeftButton) {
    CInputState state;
    const Events pressed = Feed(state, {ButtonRecord(plat::RawButton::Left, true, 5, 6),
                                        ButtonRecord(plat::RawButton::Right, true, 5, 6)});
    EXPECT_TRUE(state.KeyDown(Brakko::kSelectCode));
    EXPECT_EQ(state.Buttons(), 3u);
    EXPECT_EQ(Values(pressed),
              (std::vector<std::tuple<int, int, int>>{{1, 5 << 16 | 6, 1}, {1, 5 << 16 | 6, 3}}));
    const Events released = Feed(state, {ButtonRecord(plat::RawButton::Left, false, 7, 8)});
    EXPECT_FALSE(state.KeyDown(Brakko::kSelectCode));
    EXPECT_EQ(state.Buttons(), 2u);
    EXPECT_EQ(Values(released), (std::vector<std::tuple<int, int, int>>{{1, 7 << 16 | 8, 2}}));
    EXPECT_TRUE(state.KeyPressed(Brakko::kSelectCode));
    EXPECT_FALSE(state.KeyPressed(Brakko::kSelectCode));
    EXPECT_EQ(state.Mouse().x, 7);
    EXPECT_EQ(state.Mouse().y, 8);
}

// Types 7 and 8 are key down and up with the code and the modifiers (1 Ctrl, 2 Shift), 2 is text,
// 1 is the mouse, and 3 and 4 are one wheel step back and forward. A repeat gives a type 7 event
// although it latches no press. In a packed position y must be cut to 16 bits, or the sign bits of
// -1 would overwrite x: (3, -1) gives 0x0003FFFF. Clamping comes before packing, so 40000 becomes
// 0x7FFF and -40000 becomes 0x8000.
TEST(InputEvents, EachRecordGivesTheEventsTheListenersExpect) {
    const struct {
        const char* name;
        Records records;
        std::vector<std::tuple<int, int, int>> events;
    } cases[] = {
        {"Shift+Left",
         {KeyRecord(usb::LeftShift, true, {.shift = true}),
          KeyRecord(usb::Left, true, {.shift = true})},
         {{7, 42, 2}, {7, kLeft, 2}}},
        {"Left alone, no character", {KeyRecord(usb::Left, true)}, {{7, kLeft, 0}}},
        {"Ctrl from the held key",
         {KeyRecord(usb::LeftCtrl, true), KeyRecord(usb::A, true)},
         {{7, 29, 1}, {7, kA, 1}}},
        {"repeat and release",
         {KeyRecord(usb::A, true, {.repeat = true}), KeyRecord(usb::A, false)},
         {{7, kA, 0}, {8, kA, 0}}},
        {"unreported key", {KeyRecord(usb::F13, true)}, {}},
        {"Latin-1 text", {TextRecord(0xDF), TextRecord('a')}, {{2, 0, 0xDF}, {2, 0, 'a'}}},
        {"control characters are no text", {TextRecord(13), TextRecord(27)}, {}},
        {"negative y keeps x", {MotionRecord(3, -1)}, {{1, 3 << 16 | 0xFFFF, 0}}},
        {"negative x", {MotionRecord(-2, 4)}, {{1, static_cast<int>(0xFFFE0004u), 0}}},
        {"clamped to 16 bits", {MotionRecord(40000, -40000)}, {{1, 0x7FFF8000, 0}}},
        {"wheel forward per step",
         {MotionRecord(1, 2), WheelRecord(2)},
         {{1, 1 << 16 | 2, 0}, {4, 1 << 16 | 2, 0}, {4, 1 << 16 | 2, 0}}},
        {"wheel back", {WheelRecord(-1)}, {{3, 0, 0}}},
        {"middle button changes nothing", {ButtonRecord(plat::RawButton::Middle, true, 1, 1)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, since held modifiers and the last mouse position, which
        // wheel events repeat, would otherwise leak into the next one.
        CInputState state;
        EXPECT_EQ(Values(Feed(state, c.records)), c.events);
    }
}

// Both the key and the button are held with presses nobody has asked for yet, so Clear has to drop
// the latches as well as the held state.
TEST(InputState, ClearForgetsEverythingButTakesTheMouse) {
    CInputState state;
    Feed(state, {KeyRecord(usb::A, true), ButtonRecord(plat::RawButton::Left, true, 1, 1)});
    state.Clear(Point(20, 30));
    EXPECT_FALSE(state.KeyDown(kA));
    EXPECT_FALSE(state.KeyPressed(kA));
    EXPECT_FALSE(state.KeyDown(Brakko::kSelectCode));
    EXPECT_FALSE(state.KeyPressed(Brakko::kSelectCode));
    EXPECT_EQ(state.Buttons(), 0u);
    EXPECT_EQ(state.Mouse().x, 20);
    EXPECT_EQ(state.Mouse().y, 30);
}

} // namespace
} // namespace quarnel::test
