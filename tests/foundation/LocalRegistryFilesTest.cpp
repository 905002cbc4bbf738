/*
 * Covers saving and loading a key-value registry through files and streams. The byte form is fixed
 * by hex tables, then damaged input, unreadable sources and failing writes are tried, and finally
 * a saved registry is loaded back and compared. Fill and Contents translate between a registry and
 * a plain map, while ViewerLines captures the log lines that go with each failure. Loading clears
 * the registry first, so a failed load leaves just the entries it managed to read.
 */
#include "RegistryRecorder.h"
#include "VectorStream.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"

#include "foundation/FileStream.h"
#include "foundation/LocalRegistry.h"
#include "foundation/MemoryStream.h"
#include "platform/error.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace VQ {
namespace {

using quarnel::test::HexBytes;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::VectorStream;
using quarnel::test::ViewerLines;
using quarnel::test::WriteFileBytes;
using test::RegistryRecorder;
using Entries = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;

// Entries is a sorted map, so keys are set in ascending order however a table lists them.
// Returning the registry allows the call to be nested in another.
LocalRegistry& Fill(LocalRegistry& registry, const Entries& entries) {
    for (const auto& [key, text] : entries) {
        registry.SetString(key, text);
    }
    return registry;
}

// Looks up nothing but the given keys and ignores the values in that map. An entry under another
// key goes unnoticed, so callers back this up with IsEmpty or a byte comparison.
Entries Contents(const LocalRegistry& registry, const Entries& keys) {
    Entries found;
    for (const auto& entry : keys) {
        // Without this test a missing key could not be told from one whose value is empty.
        if (registry.Exists(entry.first)) {
            found[entry.first] = registry.GetString(entry.first);
        }
    }
    return found;
}

std::string SavedBytes(const LocalRegistry& registry) {
    VectorStream out;
    EXPECT_TRUE(registry.SaveStream(out));
    return out.Bytes();
}

TEST(LocalRegistryFiles, BothSaversWriteTheSameByteForm) {
    struct Case {
        const char* seed;
        Entries entries;
        const char* hex;
    };
    // The form is a count, then for each entry the key and the value, each behind its own 32-bit
    // length. One entry "A" = "xy" takes 4 + 5 + 6 = 15 bytes.
    const Case cases[] = {
        {"empty", {}, "00 00 00 00"},
        {"one", {{"A", "xy"}}, "01 00 00 00  01 00 00 00 41  02 00 00 00 78 79"},
        {"ordered",
         {{"b", ""}, {"a", "1"}},
         "02 00 00 00  01000000 61 01000000 31  01000000 62 00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        LocalRegistry registry;
        Fill(registry, c.entries);
        const std::string bytes = SavedBytes(registry);
        EXPECT_EQ(bytes, HexBytes(c.hex));
        TempDir dir;
        ASSERT_TRUE(registry.Save(dir.File("settings.reg").c_str()));
        // The file must hold exactly the stream form, with no header or padding around it.
        EXPECT_EQ(ReadFileBytes(dir.File("settings.reg")), bytes);
        quarnel::test::WriteFuzzSeed("registry_load", c.seed, bytes);
    }
}

TEST(LocalRegistryFiles, LoadStreamReadsWhatIsThereAndFailsOnACut) {
    struct Case {
        const char* name;
        std::string hex;
        bool loaded;
        Entries entries;
        Lines lines;
    };
    const std::string one = "01000000 41 01000000 31 ";
    const std::string two = one + "01000000 42 01000000 32 ";
    // A count of 0x80000000 loads as an empty registry and succeeds, while 0x7FFFFFFF is taken at
    // its word and fails for lack of data. Entries that were complete before a cut stay: in the
    // short value row, B promises five bytes and has one, so A alone is kept and the log says 1 of
    // 2.
    const Case cases[] = {
        {"a count with the top bit set", "00 00 00 80", true, {}, {}},
        {"the same key twice: the later wins",
         "02000000 01000000 41 01000000 31 01000000 41 01000000 32",
         true,
         {{"A", "2"}},
         {}},
        {"a count of 5 with 2 entries",
         "05000000 " + two,
         false,
         {{"A", "1"}, {"B", "2"}},
         {"LocalRegistry::LoadStream stream ended after 2 of 5 entries\n"}},
        {"a huge count and no data",
         "ff ff ff 7f",
         false,
         {},
         {"LocalRegistry::LoadStream stream ended after 0 of 2147483647 entries\n"}},
        {"a value cut short",
         "02000000 " + one + "01000000 42 05000000 32",
         false,
         {{"A", "1"}},
         {"LocalRegistry::LoadStream stream ended after 1 of 2 entries\n"}},
        {"no count",
         "01 00",
         false,
         {},
         {"LocalRegistry::LoadStream stream ended before the count\n"}},
    };
    // The empty key is asked for as well, since an entry stored after a failed key read could end
    // up under it.
    const Entries keys{{"A", ""}, {"B", ""}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = HexBytes(c.hex);
        IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
        LocalRegistry registry;
        ViewerLines log;
        EXPECT_EQ(registry.LoadStream(stream), c.loaded);
        EXPECT_EQ(Contents(registry, keys), c.entries);
        // Catches stray entries under keys that Contents was not asked about, in the rows that
        // expect nothing.
        EXPECT_EQ(registry.IsEmpty(), c.entries.empty());
        EXPECT_EQ(log.Lines(), c.lines);
    }
}

TEST(LocalRegistryFiles, LoadersClearFirstAndTellNothingElse) {
    LocalRegistry source;
    const std::string bytes = SavedBytes(Fill(source, {{"new", "1"}}));
    TempDir dir;
    const std::string file = dir.File("settings.reg");
    WriteFileBytes(file, bytes);

    LocalRegistry registry;
    Fill(registry, {{"a", "x"}, {"b", "y"}});
    // The recorder is attached after filling, so it hears just what the load causes.
    RegistryRecorder recorder(registry);
    EXPECT_TRUE(registry.Load(file.c_str()));
    // Both old keys are announced with code 2 as they are cleared. The loaded key "new" is not
    // announced, so listeners cannot rely on being told about loaded values.
    EXPECT_EQ(recorder.Keys(), (std::vector<std::pair<int, std::string>>{{2, "a"}, {2, "b"}}));
    EXPECT_EQ(registry.GetString("new"), "1");

    recorder.heard.clear();
    IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    EXPECT_TRUE(registry.LoadStream(stream));
    // The stream holds the same key again, yet its old entry is still cleared and announced first.
    EXPECT_EQ(recorder.Keys(), (std::vector<std::pair<int, std::string>>{{2, "new"}}));
    // LoadStream leaves the stream open; closing it stays with the caller.
    EXPECT_TRUE(stream.IsOpen());
}

TEST(LocalRegistryFiles, AnUnreadableSourceEmptiesTheRegistryAndFails) {
    TempDir dir;
    const std::string missing = dir.File("missing.reg");
    struct Case {
        const char* name;
        std::function<bool(LocalRegistry&)> load;
        const char* line;
    };
    const Case cases[] = {
        {"missing file", [&](LocalRegistry& r) { return r.Load(missing.c_str()); },
         "LocalRegistry::Load cannot open "},
        {"unopened stream",
         [](LocalRegistry& r) {
             IO::MemoryStream closed;
             return r.LoadStream(closed);
         },
         "LocalRegistry::LoadStream stream not open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalRegistry registry;
        // An existing entry is needed to show that even a load that cannot start clears the
        // registry.
        registry.SetString("old", "1");
        ViewerLines log;
        EXPECT_FALSE(c.load(registry));
        EXPECT_TRUE(registry.IsEmpty());
        ASSERT_EQ(log.Lines().size(), 1u);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The missing file's message goes on with a path that differs from run to
        // run.
        EXPECT_EQ(log.Lines()[0].rfind(c.line, 0), 0u) << log.Lines()[0];
    }
}

TEST(LocalRegistryFiles, SaversReportAWriteThatFails) {
    LocalRegistry registry;
    registry.SetString("k", "v");
    ViewerLines log;

    // A stream that was never opened takes no bytes, so it ends in the same short-write message as
    // the refusing one below.
    IO::FileStream unopened;
    EXPECT_FALSE(registry.SaveStream(unopened));
    VectorStream refusing;
    refusing.refuseWrites = true;
    EXPECT_FALSE(registry.SaveStream(refusing));

    TempDir dir;
    const std::string file = dir.File("settings.reg");
    WriteFileBytes(file, "old bytes");
    plat::test::FileSeams seams;
    // Set up after the old file is in place, so that the failure meets the write made by Save.
    plat::test::FailNextWrite(plat::ERROR_DISK_FULL);
    EXPECT_FALSE(registry.Save(file.c_str()));
    // A failed save must leave the previous settings intact, so the new bytes may not overwrite
    // the old file before they are completely written.
    EXPECT_EQ(ReadFileBytes(file), "old bytes");
    EXPECT_FALSE(registry.Save(dir.File("no/such/folder.reg").c_str()));

    EXPECT_EQ(log.Lines(), (Lines{"LocalRegistry::SaveStream a write came back short\n",
                                  "LocalRegistry::SaveStream a write came back short\n",
                                  "LocalRegistry::Save could not write " + file + "\n",
                                  "LocalRegistry::Save could not write " +
                                      dir.File("no/such/folder.reg") + "\n"}));
}

TEST(LocalRegistryFiles, ASavedRegistryLoadsBackEqual) {
    // The values are chosen to break text handling: a key byte above 0x7F, and a value with a zero
    // inside. Its explicit length of 3 keeps the "b" behind the zero.
    const Entries entries{
        {"A", "one-letter key"}, {"FX.Volume", "0.5"}, {"\xE4", std::string("a\0b", 3)}};
    LocalRegistry source;
    Fill(source, entries);
    TempDir dir;
    const std::string file = dir.File("settings.reg");
    ASSERT_TRUE(source.Save(file.c_str()));
    LocalRegistry loaded;
    ASSERT_TRUE(loaded.Load(file.c_str()));
    EXPECT_EQ(Contents(loaded, entries), entries);
    // Comparing the complete saved forms also finds extra entries, which the lookup by known keys
    // above would miss.
    EXPECT_EQ(SavedBytes(loaded), SavedBytes(source));
}

} // namespace
} // namespace VQ
