/*
 * Drives LocalRegistry and RegistryValue through their public calls and checks the stored text,
 * the typed reads and what listeners are told. A RegistryRecorder attached to a registry collects
 * each change as a code, a key and a text, where 0 is an added key, 1 a set one and 2 a removed
 * one. It hears only what happens after it is built, so the place of its declaration decides
 * whether setup writes count. Every test builds its own registries, and the table-driven ones
 * build a fresh one per row, so no state passes between cases.
 */
#include "RegistryRecorder.h"
#include "support/ViewerLines.h"

#include "foundation/LocalRegistry.h"
#include "foundation/RegistryValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace VQ {
namespace {

using test::Heard;
using test::RegistryRecorder;
using Told = std::vector<std::pair<int, std::string>>;

TEST(LocalRegistry, TellsAddedSetAndRemovedWithTheStoreAlreadyChanged) {
    LocalRegistry registry;
    RegistryRecorder recorder(registry);
    registry.SetString("A", "x");
    registry.SetString("A", "x");
    registry.Remove("B");
    registry.Remove("A");
    // Writing the same text again is still told, as 1, while removing the missing "B" is not told.
    // The removal carries an empty text because "A" is already gone when the listener reads it.
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{0, "A", "x"}, {1, "A", "x"}, {2, "A", ""}}));
    EXPECT_FALSE(registry.Exists("A"));
    EXPECT_TRUE(registry.IsEmpty());
}

TEST(LocalRegistry, TypedWritersStoreTheseTexts) {
    struct Case {
        const char* name;
        std::function<void(LocalRegistry&)> write;
        const char* text;
    };
    // AddInt writes its sum as unsigned text and AddUInt as signed: 0 + -1 becomes 4294967295, and
    // 0 + 2^31 becomes -2147483648. SetFloat drops trailing zeros but keeps the point ("100."),
    // and takes exponent form for 0.0625 and 1e30. Assigning a float through the proxy gives six
    // fixed decimals instead, so 0.5 is stored as "0.5" by one route and "0.500000" by the other.
    const Case cases[] = {
        {"AddInt -1 on a missing key", [](LocalRegistry& r) { r.AddInt("k", -1); }, "4294967295"},
        {"AddUInt 2^31 on a missing key", [](LocalRegistry& r) { r.AddUInt("k", 2147483648u); },
         "-2147483648"},
        {"AddInt64 wraps in 64 bits",
         [](LocalRegistry& r) {
             // In unsigned 64-bit arithmetic -1 is 2^64 - 1, and adding 2 to that wraps to 1.
             r.SetString("k", "-1");
             r.AddInt64("k", 2);
         },
         "1"},
        {"AddFloat", [](LocalRegistry& r) { r.AddFloat("k", 0.25f); }, "0.25"},
        {"SetInt", [](LocalRegistry& r) { r.SetInt("k", -5); }, "-5"},
        {"SetUInt", [](LocalRegistry& r) { r.SetUInt("k", 4294967295u); }, "4294967295"},
        {"SetInt64", [](LocalRegistry& r) { r.SetInt64("k", 4294967296); }, "4294967296"},
        {"SetFloat 0.5", [](LocalRegistry& r) { r.SetFloat("k", 0.5f); }, "0.5"},
        {"SetFloat 100", [](LocalRegistry& r) { r.SetFloat("k", 100.f); }, "100."},
        {"SetFloat 0", [](LocalRegistry& r) { r.SetFloat("k", 0.f); }, "0."},
        {"SetFloat -2.5", [](LocalRegistry& r) { r.SetFloat("k", -2.5f); }, "-2.5"},
        {"SetFloat 0.1 keeps 30 digits", [](LocalRegistry& r) { r.SetFloat("k", 0.1f); },
         "0.100000001490116119384765625"},
        {"SetFloat below 0.1 in exponent form", [](LocalRegistry& r) { r.SetFloat("k", 0.0625f); },
         "6.25e-02"},
        {"SetFloat 1e30 in exponent form", [](LocalRegistry& r) { r.SetFloat("k", 1e30f); },
         "1.00000001504746621987668885504e+30"},
        {"proxy = 0.5f", [](LocalRegistry& r) { RegistryValue(r, "k", "") = 0.5f; }, "0.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalRegistry registry;
        c.write(registry);
        EXPECT_EQ(registry.GetString("k"), c.text);
    }
}

TEST(LocalRegistry, AddOnAMissingKeyAddsItAndGetIntReadsTheUnsignedTextBack) {
    LocalRegistry registry;
    RegistryRecorder recorder(registry);
    registry.AddInt("n", -1);
    // Adding to a missing key counts as an addition, code 0, not as a set. The stored text is
    // "4294967295"; GetInt keeps its low 32 bits and so gets -1 back, which makes AddInt and
    // GetInt agree despite the unsigned text.
    EXPECT_EQ(recorder.Keys(), (Told{{0, "n"}}));
    EXPECT_EQ(registry.GetInt("n"), -1);
    EXPECT_EQ(registry.GetUInt("n"), 4294967295u);
}

TEST(LocalRegistry, EachReaderHasItsOwnGrammar) {
    struct Case {
        const char* text;
        int32_t asInt;
        uint32_t asUInt;
        uint64_t asUInt64;
        float asFloat;
    };
    constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();
    // The integer readers stop at the first character that doesn't fit, so "2.5e2" gives 2 where
    // GetFloat gives 250, and "1e999" gives 1 where the float overflows to infinity. 4294967297 is
    // 2^32 + 1, hence 1 in 32 bits. A minus sign wraps in the unsigned readers, leading blanks are
    // skipped, a 0x prefix means hexadecimal, and text without a number reads as 0.
    const Case cases[] = {
        {"-1", -1, 4294967295u, kMax64, -1.f},
        {"4294967297", 1, 1, 4294967297u, 4294967297.f}, // the 32-bit readers keep the low bits
        {"2.5e2", 2, 2, 2, 250.f},
        {" 12", 12, 12, 12, 12.f},
        {"0x10", 16, 16, 16, 16.f},
        {"abc", 0, 0, 0, 0.f},
        {"1e999", 1, 1, 1, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LocalRegistry registry;
        registry.SetString("k", c.text);
        EXPECT_EQ(registry.GetInt("k"), c.asInt);
        EXPECT_EQ(registry.GetUInt("k"), c.asUInt);
        EXPECT_EQ(registry.GetUInt64("k"), c.asUInt64);
        EXPECT_EQ(registry.GetFloat("k"), c.asFloat);
    }
}

TEST(LocalRegistry, ReadingAMissingKeyGivesZeroAndDoesNotAddIt) {
    LocalRegistry registry;
    RegistryRecorder recorder(registry);
    EXPECT_EQ(registry.GetInt("k"), 0);
    EXPECT_EQ(registry.GetUInt("k"), 0u);
    EXPECT_EQ(registry.GetUInt64("k"), 0u);
    EXPECT_EQ(registry.GetFloat("k"), 0.f);
    EXPECT_EQ(registry.GetString("k"), "");
    // A read that inserted a default entry would still return the right zeros above; these checks
    // catch it.
    EXPECT_FALSE(registry.Exists("k"));
    EXPECT_TRUE(registry.IsEmpty());
    EXPECT_TRUE(recorder.heard.empty());
}

TEST(LocalRegistry, KeysAreOrderedAsUnsignedBytes) {
    LocalRegistry registry;
    registry.SetString("\xE4", "");
    registry.SetString("b", "");
    registry.SetString("B", "");
    registry.SetString("ba", "");
    RegistryRecorder recorder(registry);
    // Clear tells the keys in their stored order, which makes that order visible here. Where char
    // is signed, "\xE4" is negative and a signed comparison would put it first; as an unsigned
    // byte it comes last. "b" precedes "ba" because a prefix sorts first.
    registry.Clear();
    EXPECT_EQ(recorder.Keys(), (Told{{2, "B"}, {2, "b"}, {2, "ba"}, {2, "\xE4"}}));
}

TEST(LocalRegistry, ClearTellsEveryKeyWhileAllCanBeReadThenEmpties) {
    LocalRegistry registry;
    registry.SetString("b", "2");
    registry.SetString("a", "1");
    std::vector<std::string> seen;
    RegistryRecorder recorder(registry);
    // Reads both keys on every call. "12" twice proves that neither entry is erased until the last
    // key has been told; erasing one by one would give "12" and then "2".
    struct BothReadable {
        LocalRegistry& registry;
        std::vector<std::string>& seen;
        void Changed(int, const std::string&) {
            seen.push_back(registry.GetString("a") + registry.GetString("b"));
        }
    } both{registry, seen};
    registry.AddListener(RegistryListener(&both, &BothReadable::Changed));
    registry.Clear();
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, "a", "1"}, {2, "b", "2"}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"12", "12"}));
    EXPECT_TRUE(registry.IsEmpty());

    // The record is emptied first so that the check sees only the second Clear, which has no keys
    // to tell.
    recorder.heard.clear();
    registry.Clear();
    EXPECT_TRUE(recorder.heard.empty());
}

TEST(LocalRegistry, ClearSurvivesAListenerThatRemovesALaterKey) {
    LocalRegistry registry;
    for (const char* key : {"a", "b", "c"}) {
        registry.SetString(key, key);
    }
    struct Remover {
        LocalRegistry& registry;
        void Changed(int, const std::string& key) {
            if (key == "a") {
                registry.Remove("b");
            }
        }
    } remover{registry};
    // Added before the recorder, so for "a" it runs first: its Remove("b") reaches the recorder as
    // a nested change before the recorder hears of "a". Clear must then cope with "b" being gone
    // and go on to "c".
    registry.AddListener(RegistryListener(&remover, &Remover::Changed));
    RegistryRecorder recorder(registry);
    registry.Clear();
    // "b" is told once, by its own removal.
    EXPECT_EQ(recorder.Keys(), (Told{{2, "b"}, {2, "a"}, {2, "c"}}));
    EXPECT_TRUE(registry.IsEmpty());
}

TEST(LocalRegistry, MergeTellsNobodyAndKeepsOrReplacesExistingValues) {
    LocalRegistry other;
    other.SetString("a", "new");
    other.SetString("b", "added");
    struct Case {
        bool overwrite;
        const char* a;
    };
    for (const Case& c : {Case{false, "old"}, Case{true, "new"}}) {
        SCOPED_TRACE(c.overwrite);
        LocalRegistry registry;
        registry.SetString("a", "old");
        RegistryRecorder recorder(registry);
        // "a" exists on both sides, so the flag decides which text survives; "b" is missing here
        // and is added either way.
        registry.Merge(other, c.overwrite);
        EXPECT_EQ(registry.GetString("a"), c.a);
        EXPECT_EQ(registry.GetString("b"), "added");
        // Merging a registry into itself reads and writes the same store, and must leave the
        // values as they are.
        registry.Merge(registry, true);
        EXPECT_EQ(registry.GetString("a"), c.a);
        EXPECT_TRUE(recorder.heard.empty());
    }
}

struct Counter {
    int calls = 0;
    void Changed(int, const std::string&) { ++calls; }
};

TEST(LocalRegistry, AnEqualListenerIsKeptOnceAndAnEmptyOneIsNeverCalled) {
    LocalRegistry registry;
    Counter counter;
    const RegistryListener listener(&counter, &Counter::Changed);
    // The same listener added twice is called once per change, and one RemoveListener ends it; the
    // second removal has no effect. The default-built listener has no target and must be passed
    // over when "k" is set.
    registry.AddListener(listener);
    registry.AddListener(listener);
    registry.AddListener(RegistryListener());
    registry.SetString("k", "v");
    EXPECT_EQ(counter.calls, 1);
    registry.RemoveListener(listener);
    registry.RemoveListener(listener);
    registry.SetString("k", "w");
    EXPECT_EQ(counter.calls, 1);
}

TEST(LocalRegistry, ListenerChangesDuringANotificationApplyWhenItEnds) {
    LocalRegistry registry;
    Counter later;
    Counter added;
    // Replaces itself with another listener from inside its own call, so the list is altered while
    // the registry is walking it.
    struct Swapper {
        LocalRegistry& registry;
        RegistryListener added;
        int calls = 0;
        void Changed(int, const std::string&) {
            ++calls;
            // Listeners compare by object and method, so a newly built one matches the registered
            // one and no handle has to be kept.
            registry.RemoveListener(RegistryListener(this, &Swapper::Changed));
            registry.AddListener(added);
        }
    } swapper{registry, RegistryListener(&added, &Counter::Changed)};
    registry.AddListener(RegistryListener(&swapper, &Swapper::Changed));
    registry.AddListener(RegistryListener(&later, &Counter::Changed));

    // The first set calls swapper and later, but not the listener added during the walk. From the
    // second set on, swapper is out and the added one is in.
    registry.SetString("k", "1");
    EXPECT_EQ(swapper.calls, 1);
    EXPECT_EQ(later.calls, 1); // the walk went on past the change
    EXPECT_EQ(added.calls, 0);

    registry.SetString("k", "2");
    EXPECT_EQ(swapper.calls, 1);
    EXPECT_EQ(later.calls, 2);
    EXPECT_EQ(added.calls, 1);
}

TEST(LocalRegistry, AListenerMaySetKeysAndTheNestedChangeIsToldAtOnce) {
    LocalRegistry registry;
    struct Follower {
        LocalRegistry& registry;
        void Changed(int, const std::string& key) {
            // The nested SetString calls this method again with "Music.Changed"; without the key
            // test it would recurse without end.
            if (key == "Music.Volume") {
                // The store changes before listeners are told, so this reads the new "80".
                registry.SetString("Music.Changed", registry.GetString(key));
            }
        }
    } follower{registry};
    registry.AddListener(RegistryListener(&follower, &Follower::Changed));
    RegistryRecorder recorder(registry);
    registry.SetString("Music.Volume", "80");
    // The inner change comes first because the follower was added before the recorder: its nested
    // set runs through all listeners before the outer walk gets to the recorder.
    EXPECT_EQ(recorder.heard,
              (std::vector<Heard>{{0, "Music.Changed", "80"}, {0, "Music.Volume", "80"}}));
}

// --- the value proxy ---

TEST(RegistryValue, ConstructionWritesTheInitialTextEvenOverAnExistingKey) {
    LocalRegistry registry;
    registry.SetString("k", "old");
    RegistryRecorder recorder(registry);
    const RegistryValue value(registry, "k", "");
    // The key already exists, so the constructor's write is told as 1, and an empty initial text
    // replaces "old" like any other.
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{1, "k", ""}}));
}

TEST(RegistryValue, OperatorsWriteTheseTexts) {
    struct Case {
        const char* name;
        const char* start;
        std::function<void(RegistryValue&)> change;
        const char* text;
    };
    // Integer operators parse the leading number, so " 40x" + 2 is 42 and "x" counts as 0. Reads
    // clamp: 99999999999 becomes 2147483647, less 1 gives 2147483646, unlike
    // LocalRegistry::GetInt, which keeps the low bits. Results wrap instead: 65536 * 65536 is
    // 2^32, stored as 0. Signed overflow is undefined in C++, INT_MIN / -1 included, so these rows
    // pin down the result. Float operators write six decimals.
    const Case cases[] = {
        {"= text", "", [](RegistryValue& v) { v = std::string("t"); }, "t"},
        {"+= text", "ab", [](RegistryValue& v) { v += std::string("c"); }, "abc"},
        {"= int", "", [](RegistryValue& v) { v = -7; }, "-7"},
        {"+= int", " 40x", [](RegistryValue& v) { v += 2; }, "42"},
        {"-= int", "5", [](RegistryValue& v) { v -= 7; }, "-2"},
        {"*= int", "-6", [](RegistryValue& v) { v *= 7; }, "-42"},
        {"/= int truncates toward zero", "-7", [](RegistryValue& v) { v /= 2; }, "-3"},
        {"+= int wraps", "2147483647", [](RegistryValue& v) { v += 1; }, "-2147483648"},
        {"*= int wraps", "65536", [](RegistryValue& v) { v *= 65536; }, "0"},
        {"INT_MIN /= -1", "-2147483648", [](RegistryValue& v) { v /= -1; }, "-2147483648"},
        {"reads clamp to 32 bits", "99999999999", [](RegistryValue& v) { v -= 1; }, "2147483646"},
        {"prefix ++", "7", [](RegistryValue& v) { ++v; }, "8"},
        {"prefix --", "x", [](RegistryValue& v) { --v; }, "-1"},
        {"+= float", "0.25", [](RegistryValue& v) { v += 0.5f; }, "0.750000"},
        {"-= float", "1", [](RegistryValue& v) { v -= 0.5f; }, "0.500000"},
        {"*= float", "1.5", [](RegistryValue& v) { v *= 2.f; }, "3.000000"},
        {"/= float 0 is IEEE", "1", [](RegistryValue& v) { v /= 0.f; }, "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalRegistry registry;
        RegistryValue value(registry, "k", c.start);
        c.change(value);
        EXPECT_EQ(registry.GetString("k"), c.text);
    }
}

TEST(RegistryValue, IntegerDivisionByZeroKeepsTheValueAndLogs) {
    quarnel::test::ViewerLines log;
    LocalRegistry registry;
    RegistryValue value(registry, "Speed", "12");
    // Built after the value, so the constructor's own write isn't recorded and an empty record
    // means the division wrote nothing.
    RegistryRecorder recorder(registry);
    value /= 0;
    EXPECT_EQ(registry.GetString("Speed"), "12");
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"RegistryValue division by zero (Speed)\n"}));
}

TEST(RegistryValue, PostfixGivesACopyThatReadsTheOldTextButWritesTheRegistry) {
    LocalRegistry registry;
    RegistryValue value(registry, "k", "7");
    // The copy keeps "7" for its own reads but stays bound to the same key, so writing through it
    // changes what value reads.
    RegistryValue before = value++;
    EXPECT_EQ(registry.GetString("k"), "8");
    EXPECT_EQ(before.GetString(), "7");
    EXPECT_EQ(static_cast<std::string>(before), "7");
    EXPECT_EQ(before.GetInt(), 7);
    EXPECT_EQ(before.GetFloat(), 7.f);
    EXPECT_EQ(value.GetInt(), 8);

    // Its changes start from the registry's text, not from the kept one.
    before += 10;
    // 8 + 10; starting from the kept "7" would have given 17.
    EXPECT_EQ(registry.GetString("k"), "18");
    EXPECT_EQ(before.GetString(), "7");

    const RegistryValue down = value--;
    // value reads the 18 that was written through before, so the copy keeps 18 while the registry
    // drops to 17.
    EXPECT_EQ(down.GetInt(), 18);
    EXPECT_EQ(registry.GetString("k"), "17");
}

TEST(RegistryValue, ReadsFollowTheStandardConversions) {
    LocalRegistry registry;
    const RegistryValue value(registry, "k", "  -12.75kg");
    EXPECT_EQ(value.GetString(), "  -12.75kg");
    // Leading blanks are skipped; the integer read stops at the point and the float read at "kg",
    // while GetString returns the text untouched.
    EXPECT_EQ(value.GetInt(), -12);
    EXPECT_EQ(value.GetFloat(), -12.75f);
}

} // namespace
} // namespace VQ
