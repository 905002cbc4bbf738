// What loads hold at their most and ask for in all, taken from the counting
// heap this program runs on: whatever a load allocates through, it is seen.

#include "foundation/LocalRegistry.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"
#include "support/FileBytes.h"
#include "support/RegistryFiles.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"
#include "support/XMLShapes.h"
#include "support/heap/CountingHeap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace VQ {
namespace {

using quarnel::test::HeapBytesAllocated;
using quarnel::test::HeapBytesInUse;
using quarnel::test::HeapPeakBytes;
using quarnel::test::RepeatedTimes;
using quarnel::test::RepeatedUpTo;
using quarnel::test::ResetHeapPeak;
using quarnel::test::TempDir;
using quarnel::test::ViewerLines;
using quarnel::test::WriteFileBytes;
using Strings::XML;

constexpr size_t kMegabyte = 1024 * 1024;
// Besides the reader's allowance: the store's largest block, which is
// charged once it is there, and the few texts a load keeps beside it.
constexpr size_t kFixedBytes = XML::kReadAllowance + kMegabyte + 64 * 1024;
// Each load is measured this often: what one leaves behind shows.
constexpr int kCycles = 3;

struct Shape {
    const char* name;
    std::string text;
    bool loads;
};

// The most a load held beyond what was held before it, over the cycles,
// each of which must give back all it took but the lines it logged.
template <typename Load> size_t PeakOfLoads(bool loads, Load load) {
    constexpr size_t kLoggedBytes = 16 * 1024;
    size_t peak = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const size_t before = HeapBytesInUse();
        ResetHeapPeak();
        EXPECT_EQ(load(), loads);
        peak = std::max(peak, HeapPeakBytes() - before);
        EXPECT_LE(HeapBytesInUse(), before + kLoggedBytes);
    }
    return peak;
}

// Whatever a document holds, the smallest elements, the most attributes,
// the deepest nesting or the most texts, a load of it holds at most 8
// times its size and a fixed amount; a document that would take more is
// refused with a line saying why, long before it would have.
TEST(XMLMemory, ALoadHoldsAtMostEightTimesItsText) {
    TempDir dir;
    const Shape shapes[] = {
        {"64 MiB of <k/>", RepeatedTimes("<k/>", (64 * kMegabyte - 7) / 4), false},
        {"1,000,000 <k>1</k>", RepeatedTimes("<k>1</k>", 1000000), false},
        {"a tag of 1 MB of attributes",
         RepeatedUpTo(
             "<r", [](size_t i) { return " a" + std::to_string(i) + "=''"; }, "/>", kMegabyte),
         true},
        {"values to encode again",
         RepeatedUpTo(
             "<r", [](size_t i) { return " a" + std::to_string(i) + "='\"\"\"\"\"\"'"; }, "/>",
             kMegabyte),
         false},
        {"a declaration of 2 MB of attributes",
         RepeatedUpTo(
             "<?xml", [](size_t i) { return " a" + std::to_string(i) + "=''"; }, "?><r/>",
             2 * kMegabyte),
         false},
        {"texts between elements", RepeatedTimes("x<b/>", 250000), false},
        {"texts between comments", RepeatedTimes("x<!---->", 250000), true},
        {"references to decode", RepeatedTimes("&lt;&amp;", 250000), true},
        {"256 levels again and again",
         RepeatedUpTo(
             "<r>",
             [](size_t) {
                 return RepeatedTimes("<a>", 255, "", "") + RepeatedTimes("</a>", 255, "", "");
             },
             "</r>", kMegabyte),
         false},
        {"a settings file", quarnel::test::SavedSettingsFile(dir.File("settings.xml"), 5000), true},
        {"a GUI document", quarnel::test::GuiDialogsDocument(kMegabyte), true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ViewerLines log;
        const size_t peak = PeakOfLoads(shape.loads, [&shape] {
            XML document;
            return document.ParseText(shape.text.data(), static_cast<uint32_t>(shape.text.size()));
        });
        EXPECT_LE(peak, 8 * shape.text.size() + kFixedBytes);
        if (!shape.loads) {
            ASSERT_FALSE(log.Lines().empty());
            EXPECT_NE(log.Lines().back().find("document refused: what it holds would take more "
                                              "than 8 times its size in memory"),
                      std::string::npos);
        }
    }
}

// The same inside a registry file: the document is held to its bound, and
// the map of the keys it loads to as much again beside it; the shapes of
// many tiny elements are refused by the reader.
TEST(XMLMemory, ARegistryLoadHoldsItsDocumentAndAtMostAsMuchAgainInKeys) {
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    const Shape shapes[] = {
        {"64 MiB of <k/>",
         RepeatedTimes("<k/>", (64 * kMegabyte - 23) / 4, "<Registry>", "</Registry>"), false},
        {"1,000,000 <k>1</k>", RepeatedTimes("<k>1</k>", 1000000, "<Registry>", "</Registry>"),
         false},
        {"1,000,000 distinct tiny keys",
         RepeatedUpTo(
             "<Registry>",
             [](size_t i) {
                 const std::string name = "k" + std::to_string(i);
                 return "<" + name + ">1</" + name + ">";
             },
             "</Registry>", 8900000),
         false},
        {"a settings file", quarnel::test::SavedSettingsFile(file, 5000), true},
        {"settings of short values", quarnel::test::SavedShortSettingsFile(file, 10000), true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_FALSE(shape.text.empty());
        WriteFileBytes(file, shape.text);
        ViewerLines log;
        const size_t peak = PeakOfLoads(shape.loads, [&file] {
            LocalRegistry registry;
            return registry.LoadXML(file.c_str());
        });
        EXPECT_LE(peak, (shape.loads ? 16 : 8) * shape.text.size() + 2 * kFixedBytes);
        if (!shape.loads) {
            EXPECT_FALSE(log.Lines().empty());
        }
    }
}

// What the load asks of the heap for its keys: each element's key is its
// parent's key, a point and its own name, in one text, so a load asks for
// what reading the document and storing the keys ask for, and little
// more, at 25 levels as at 250, though the keys' length grows with the
// square of the depth; a key built anew for each element (from its
// ancestors or from scratch) asks for all of them once more.
TEST(XMLMemory, AKeyIsBuiltFromItsParentsKey) {
    // Short names, so that 250 levels of keys keep within what a load of
    // the file may hold.
    constexpr size_t kNameBytes = 10;
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    for (const size_t levels : {size_t{25}, size_t{250}}) {
        SCOPED_TRACE(levels);
        const std::string text = quarnel::test::NestedRegistryFile(levels, kNameBytes);
        WriteFileBytes(file, text);
        std::vector<std::pair<std::string, std::string>> keys;
        std::string key;
        for (size_t level = 0; level < levels; ++level) {
            key += (level > 0 ? "." : "") +
                   std::string(kNameBytes, static_cast<char>('a' + level % 26));
            keys.emplace_back(key, level + 1 == levels ? "v" : "");
        }
        const auto allocatedBy = [](const auto& step) {
            const size_t before = HeapBytesAllocated();
            step();
            return HeapBytesAllocated() - before;
        };
        const size_t reading = allocatedBy([&file] {
            XML document;
            EXPECT_TRUE(document.Load(file));
        });
        const size_t storing = allocatedBy([&keys] {
            LocalRegistry registry;
            for (const auto& [name, value] : keys) {
                registry.SetString(name, value);
            }
        });
        LocalRegistry loaded;
        const size_t loading = allocatedBy([&] { EXPECT_TRUE(loaded.LoadXML(file.c_str())); });
        EXPECT_EQ(loaded.Entries().size(), levels);
        EXPECT_LE(loading, reading + storing + 2 * text.size() + 4 * key.size() + 64 * 1024);
    }
}

} // namespace
} // namespace VQ
