// What loads hold at their most and ask for in all, taken from the counting
// heap this program runs on: whatever a load allocates through, it is seen.

#include "foundation/LocalRegistry.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"
#include "support/FileBytes.h"
#include "support/RegistryFiles.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"
#include "support/heap/CountingHeap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace VQ {
namespace {

using quarnel::test::HeapBytesAllocated;
using quarnel::test::HeapBytesInUse;
using quarnel::test::HeapPeakBytes;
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

// `unit (i)` repeated inside `open` and `close` while the text stays
// within `bytes`.
std::string Repeated(const std::string& open, const std::function<std::string(size_t)>& unit,
                     const std::string& close, size_t bytes) {
    std::string text = open;
    text.reserve(bytes);
    for (size_t i = 0;; ++i) {
        const std::string next = unit(i);
        if (text.size() + next.size() + close.size() > bytes) {
            break;
        }
        text += next;
    }
    return text + close;
}

std::string Fixed(const char* unit, size_t count, const char* open = "<r>",
                  const char* close = "</r>") {
    std::string text = open;
    text.reserve(count * std::char_traits<char>::length(unit) + 16);
    for (size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text + close;
}

// Settings as the program saves them: groups of a few values.
std::string SettingsFile(const std::string& path, size_t keys) {
    LocalRegistry registry;
    for (size_t i = 0; i < keys; ++i) {
        registry.SetString("Section" + std::to_string(i % 17) + ".Group" + std::to_string(i % 5) +
                               ".Value" + std::to_string(i),
                           "setting number " + std::to_string(i));
    }
    EXPECT_TRUE(registry.SaveXML(path.c_str()));
    return quarnel::test::ReadFileBytes(path);
}

// Dialogs of five levels, six attributes an element, short texts.
std::string GuiDocument(size_t bytes) {
    return Repeated(
        "<Dialogs>",
        [](size_t i) {
            std::string unit;
            const std::string n = std::to_string(i);
            for (int level = 0; level < 5; ++level) {
                unit += "<Window name=\"w" + n + "_" + std::to_string(level) + "\" x=\"" +
                        std::to_string(i % 640) + "\" y=\"" + std::to_string(i % 480) +
                        "\" width=\"120\" height=\"24\" style=\"frame\">";
            }
            unit += "OK";
            for (int level = 0; level < 5; ++level) {
                unit += "</Window>";
            }
            return unit;
        },
        "</Dialogs>", bytes);
}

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
        {"64 MiB of <k/>", Fixed("<k/>", (64 * kMegabyte - 7) / 4), false},
        {"1,000,000 <k>1</k>", Fixed("<k>1</k>", 1000000), false},
        {"a tag of 4 MB of attributes",
         Repeated(
             "<r", [](size_t i) { return " a" + std::to_string(i) + "=''"; }, "/>", 4 * kMegabyte),
         true},
        {"values to encode again",
         Repeated(
             "<r", [](size_t i) { return " a" + std::to_string(i) + "='\"\"\"\"\"\"'"; }, "/>",
             kMegabyte),
         false},
        {"a declaration of 2 MB of attributes",
         Repeated(
             "<?xml", [](size_t i) { return " a" + std::to_string(i) + "=''"; }, "?><r/>",
             2 * kMegabyte),
         false},
        {"texts between elements", Fixed("x<b/>", 1000000), false},
        {"texts between comments", Fixed("x<!---->", 1000000), true},
        {"references to decode", Fixed("&lt;&amp;", 1000000), true},
        {"256 levels again and again",
         Repeated(
             "<r>",
             [](size_t) { return Fixed("<a>", 255, "", "") + Fixed("</a>", 255, "", ""); },
             "</r>", 4 * kMegabyte),
         false},
        {"a settings file", SettingsFile(dir.File("settings.xml"), 20000), true},
        {"a GUI document", GuiDocument(4 * kMegabyte), true},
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

// The same inside a registry file, with the map of the keys it loads.
TEST(XMLMemory, ARegistryLoadHoldsAtMostEightTimesItsFile) {
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    const Shape shapes[] = {
        {"64 MiB of <k/>", Fixed("<k/>", (64 * kMegabyte - 23) / 4, "<Registry>", "</Registry>"),
         false},
        {"1,000,000 <k>1</k>", Fixed("<k>1</k>", 1000000, "<Registry>", "</Registry>"), false},
        {"1,000,000 distinct tiny keys",
         Repeated(
             "<Registry>",
             [](size_t i) {
                 const std::string name = "k" + std::to_string(i);
                 return "<" + name + ">1</" + name + ">";
             },
             "</Registry>", 8900000),
         false},
        {"a settings file", SettingsFile(file, 20000), true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        WriteFileBytes(file, shape.text);
        ViewerLines log;
        const size_t peak = PeakOfLoads(shape.loads, [&file] {
            LocalRegistry registry;
            return registry.LoadXML(file.c_str());
        });
        EXPECT_LE(peak, 8 * shape.text.size() + kFixedBytes);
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
