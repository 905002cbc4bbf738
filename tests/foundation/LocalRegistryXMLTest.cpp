#include "RegistryRecorder.h"
#include "support/FileBytes.h"
#include "support/RegistryFiles.h"
#include "support/TempDir.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"
#include "support/XMLShapes.h"

#include "foundation/LocalRegistry.h"
#include "foundation/XML.h"
#include "platform/error.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace VQ {
namespace {

using quarnel::test::LongParentRegistryFile;
using quarnel::test::NestedRegistryFile;
using quarnel::test::ReadFileBytes;
using quarnel::test::TempDir;
using quarnel::test::ViewerLines;
using quarnel::test::WriteFileBytes;
using test::Heard;
using test::RegistryRecorder;
using Entries = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

// What LoadXML told, in order, with the text each key held at that moment.
Entries Reloaded(const Entries& saved) {
    LocalRegistry source;
    for (const auto& [key, text] : saved) {
        source.SetString(key, text);
    }
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    EXPECT_TRUE(source.SaveXML(file.c_str()));
    LocalRegistry loaded;
    RegistryRecorder recorder(loaded);
    EXPECT_TRUE(loaded.LoadXML(file.c_str()));
    Entries told;
    for (const Heard& h : recorder.heard) {
        told.emplace_back(h.key, h.text);
    }
    return told;
}

TEST(LocalRegistryXML, WritesEachKeyAsAPathOfElements) {
    LocalRegistry registry;
    registry.SetString("FX.Volume", "0.5");
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    ASSERT_TRUE(registry.SaveXML(file.c_str()));
    EXPECT_EQ(ReadFileBytes(file), "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
                                   "<Registry>\r\n"
                                   "  <FX>\r\n"
                                   "    <Volume>0.5</Volume>\r\n"
                                   "  </FX>\r\n"
                                   "</Registry>\r\n");

    LocalRegistry loaded;
    RegistryRecorder recorder(loaded);
    ASSERT_TRUE(loaded.LoadXML(file.c_str()));
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{0, "FX", ""}, {0, "FX.Volume", "0.5"}}));
}

// Keys whose groups come back far apart in key order ("a..b.c" and
// "a.b.d" around "a.a"), values beside groups, skipped and empty parts,
// and many groups under one parent: the file holds what the writer wrote
// before its groups were indexed, byte for byte.
TEST(LocalRegistryXML, ASaveWritesTheBytesItAlwaysWrote) {
    LocalRegistry registry;
    const Entries entries = {
        {"a.b.c", "1"}, {"a.a", "2"},       {"a.b.d", "3"},           {"a", "top"},
        {"a.b", "4"},   {"a.b-x.y", "5"},   {"a.b0.z", "6"},          {"x", ""},
        {"lead", "8"},  {"bad key.q", "7"}, {"t", "a<b & \"c\" 'd'"}, {"lead.e", "10"},
    };
    for (const auto& [key, text] : entries) {
        registry.SetString(key, text);
    }
    // A group, more children than a parent is looked through for, a value
    // of the group's name, then the group again.
    registry.SetString("p.b.c", "g");
    for (int leaf = 1; leaf <= 9; ++leaf) {
        registry.SetString("p.a" + std::to_string(leaf), "l");
    }
    registry.SetString("p.b", "v");
    registry.SetString("p.b.d", "g2");
    for (int group = 0; group < 300; ++group) {
        const std::string name = "Groups.g" + std::to_string(group * 7 % 300);
        registry.SetString(name + ".Value", std::to_string(group));
        registry.SetString(name + "-x.Other", "o");
        registry.SetString(name + ".Deep.Last", "d");
    }
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    ASSERT_TRUE(registry.SaveXML(file.c_str()));
    const std::string golden = std::string(QUARNEL_XML_FIXTURE_DIR) + "/registry-saved.xml";
    if (quarnel::test::UpdateGoldens()) {
        WriteFileBytes(golden, ReadFileBytes(file));
    }
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(golden));
}

TEST(LocalRegistryXML, PathElementsReadBackAsKeysOfTheirOwn) {
    struct Case {
        const char* name;
        Entries saved;
        Entries told;
    };
    const Case cases[] = {
        {"the lookup is among the current element's children",
         {{"x.y", "1"}, {"z.x.y", "2"}},
         {{"x", ""}, {"x.y", "1"}, {"z", ""}, {"z.x", ""}, {"z.x.y", "2"}}},
        {"shared components share one element",
         {{"a.b", "1"}, {"a.c", "2"}},
         {{"a", ""}, {"a.b", "1"}, {"a.c", "2"}}},
        {"a value beside children", {{"a", "1"}, {"a.b", "2"}}, {{"a", "1"}, {"a.b", "2"}}},
        {"texts are encoded", {{"t", "a<b & \"c\""}}, {{"t", "a<b & \"c\""}}},
        {"no keys", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reloaded(c.saved), c.told);
    }
}

// The reader trims the ends of every content: a value's blanks there are
// written as references, beside children as well as alone.
TEST(LocalRegistryXML, ValuesComeBackByteForByte) {
    const char* const values[] = {"  x  ", "   ", "\n\tx\t\n", "a  b", "\n",
                                  "&lt; ", " <",  "\r\n",      "x \r", "\t"};
    for (const char* value : values) {
        SCOPED_TRACE(::testing::PrintToString(value));
        const Entries saved = {{"g", value}, {"g.c", value}, {"k", value}};
        EXPECT_EQ(Reloaded(saved), saved);
    }
}

// A key with an empty part has no element path of its own in the XML
// form: every setter refuses it, with false and a line, and changes
// nothing; a registry that got one otherwise (the byte form) does not save
// as XML and the old file stays. Keys around such parts load back as set.
TEST(LocalRegistryXML, KeysWithAnEmptyPartAreRefused) {
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    LocalRegistry registry;
    registry.SetString("A.B", "kept");
    ASSERT_TRUE(registry.SaveXML(file.c_str()));
    const std::string good = ReadFileBytes(file);
    for (const std::string key : {"", ".", "...", "A.", ".A", "A..B", "A.B."}) {
        SCOPED_TRACE(key);
        RegistryRecorder recorder(registry);
        ViewerLines log;
        EXPECT_FALSE(registry.SetString(key, "x"));
        EXPECT_FALSE(registry.SetInt(key, 1));
        EXPECT_FALSE(registry.AddFloat(key, 1.0f));
        const std::string line = "LocalRegistry::SetValue refused key (" + key +
                                 "): a part between its points is empty\n";
        EXPECT_EQ(log.Lines(), (Lines{line, line, line}));
        EXPECT_TRUE(recorder.heard.empty());
        EXPECT_EQ(registry.Entries().size(), 1u);

        const std::string byteForm = dir.File("settings.bin");
        std::string bytes = std::string("\x01\0\0\0", 4);
        bytes += static_cast<char>(key.size());
        bytes += std::string(3, '\0') + key + std::string("\x01\0\0\0", 4) + "v";
        WriteFileBytes(byteForm, bytes);
        LocalRegistry loaded;
        ASSERT_TRUE(loaded.Load(byteForm.c_str()));
        ASSERT_TRUE(loaded.Exists(key));
        log.Clear();
        EXPECT_FALSE(loaded.SaveXML(file.c_str()));
        EXPECT_EQ(log.Lines(), (Lines{"LocalRegistry::SaveXML refused key (" + key +
                                      "): a part between its points is empty\n"}));
        EXPECT_EQ(ReadFileBytes(file), good);
    }
    const Entries valid = {{"A", "1"}, {"A.B-1", "2"}, {"_:x", ""}, {"_:x.y", "3"}};
    EXPECT_EQ(Reloaded(valid), valid);
}

// In a content a quote needs no reference and '>' one only after "]]", so
// a value of as many quotes as made 64 MiB in references still saves; a
// value of '<' written as "&lt;" saves as it loaded. A value whose save
// would pass what a load reads (here '<' in CDATA, 1 byte each in the
// file, 4 in the save) is refused at the load, with a line, so what a
// program loads it can always save again.
TEST(LocalRegistryXML, WhatLoadsCanBeSavedAgain) {
    constexpr size_t kQuotes = 11184798;
    constexpr size_t kLessThan = 1000000;
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    const std::string copy = dir.File("copy.xml");
    struct Case {
        const char* name;
        std::string content;
        std::string value;
    };
    const Case cases[] = {
        {"quotes", std::string(kQuotes, '"'), std::string(kQuotes, '"')},
        // Each written as it was read, "&lt;": the count does not matter.
        {"less-than signs", quarnel::test::Repeat("&lt;", kLessThan), std::string(kLessThan, '<')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, "<Registry><v>" + c.content + "</v></Registry>");
        LocalRegistry registry;
        ASSERT_TRUE(registry.LoadXML(file.c_str()));
        ASSERT_TRUE(registry.SaveXML(copy.c_str()));
        LocalRegistry again;
        ASSERT_TRUE(again.LoadXML(copy.c_str()));
        EXPECT_EQ(again.GetString("v"), c.value);
        EXPECT_EQ(again.Entries(), registry.Entries());
    }
    WriteFileBytes(file,
                   "<Registry><v><![CDATA[" + std::string(17000000, '<') + "]]></v></Registry>");
    LocalRegistry registry;
    ViewerLines log;
    EXPECT_FALSE(registry.LoadXML(file.c_str()));
    EXPECT_EQ(log.Lines(), (Lines{"LocalRegistry::LoadXML refused " + file +
                                  ": its settings would save as more than 67108864 bytes, the "
                                  "most a load reads\n"}));
    EXPECT_TRUE(registry.IsEmpty());
}

TEST(LocalRegistryXML, KeysThatAreNoElementNamesAreSkippedWithALine) {
    ViewerLines log;
    const Entries told = Reloaded(
        {{"my key.x", "1"}, {"2nd", "2"}, {"ok.\xE4-1", "3"}, {"bad\xD7", "4"}, {"_a:b.c-d", "5"}});
    EXPECT_EQ(told, (Entries{{"_a:b", ""}, {"_a:b.c-d", "5"}, {"ok", ""}, {"ok.\xE4-1", "3"}}));
    EXPECT_EQ(log.Lines(), (Lines{"LocalRegistry::SaveXML skipped key (2nd)\n",
                                  "LocalRegistry::SaveXML skipped key (bad\xD7)\n",
                                  "LocalRegistry::SaveXML skipped key (my key.x)\n"}));
}

TEST(LocalRegistryXML, OnlyElementsInsideTheFirstRegistryElementAreRead) {
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    WriteFileBytes(file, "<Root><Before>0</Before><Registry><a>1</a></Registry><b>2</b>"
                         "<Registry><c>3</c></Registry></Root>");
    LocalRegistry registry;
    RegistryRecorder recorder(registry);
    ASSERT_TRUE(registry.LoadXML(file.c_str()));
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{0, "a", "1"}}));
}

TEST(LocalRegistryXML, AFileWithoutARegistryClearsAndFails) {
    TempDir dir;
    const std::string other = dir.File("other.xml");
    WriteFileBytes(other, "<Other/>");
    struct Case {
        const char* name;
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {"no Registry element", other,
         "LocalRegistry::LoadXML no Registry element in " + other + "\n"},
        {"no file", dir.File("missing.xml"),
         "LocalRegistry::LoadXML cannot load " + dir.File("missing.xml") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalRegistry registry;
        registry.SetString("b", "2");
        registry.SetString("a", "1");
        RegistryRecorder recorder(registry);
        ViewerLines log;
        EXPECT_FALSE(registry.LoadXML(c.file.c_str()));
        EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, "a", "1"}, {2, "b", "2"}}));
        EXPECT_TRUE(registry.IsEmpty());
        EXPECT_EQ(log.Lines(), (Lines{c.line}));
    }
}

// The parts of a key, each "p", joined by `point`.
std::string KeyOfParts(size_t parts) {
    std::string key = "p";
    for (size_t part = 1; part < parts; ++part) {
        key += ".p";
    }
    return key;
}

std::vector<std::string> NumberedNames(size_t count, size_t padding = 0) {
    std::vector<std::string> names;
    for (size_t name = 0; name < count; ++name) {
        names.push_back("c" + std::to_string(name) + std::string(padding, 'x'));
    }
    return names;
}

// Each element's key holds every name above it, so these few megabytes
// would hold gigabytes of keys: each is refused before a key is built or
// told, by the most a load may hold of keys and values or by the memory
// their entries would take beside the document, at most 8 times the file;
// a file that holds just the bound (with room enough for its entries)
// loads whole.
TEST(LocalRegistryXML, AFileThatWouldHoldMoreThanTheBoundIsRefused) {
    // The parent's key, its value and 1,023 keys of the parent's name, a
    // point and "c" hold 1,024 times 65,536 bytes.
    constexpr size_t kParent = 65534;
    const std::vector<std::string> sameNames(1023, "c");
    static_assert(1024 * (kParent + 2) == LocalRegistry::kMaxXMLBytes);
    // A comment that makes the file large enough for 64 MiB of keys.
    const std::string room = "<!--" + std::string(12 * 1024 * 1024, '-') + "-->";
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    const std::string tooMany = "LocalRegistry::LoadXML refused " + file + ": it holds more than " +
                                std::to_string(LocalRegistry::kMaxXMLBytes) +
                                " bytes of keys and values\n";
    const std::string tooLarge = "LocalRegistry::LoadXML refused " + file +
                                 ": its keys and values would take more than 8 times the file in "
                                 "memory\n";
    struct Case {
        const char* name;
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {"255 levels of 4,000-byte names, 2 MB", NestedRegistryFile(255, 4000), tooLarge},
        {"255 levels of 40,000-byte names, 20 MB", NestedRegistryFile(255, 40000), tooMany},
        {"a 60,000-byte name of 30,000 children",
         LongParentRegistryFile(60000, "", NumberedNames(30000, 40)), tooLarge},
        {"keys and values of just the bound, in a file too small for them",
         LongParentRegistryFile(kParent, "vv", sameNames), tooLarge},
        {"keys and values of just the bound",
         room + LongParentRegistryFile(kParent, "vv", sameNames), ""},
        {"a byte more", room + LongParentRegistryFile(kParent, "vvv", sameNames), tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, c.file);
        LocalRegistry registry;
        registry.SetString("Earlier", "1");
        RegistryRecorder recorder(registry);
        ViewerLines log;
        EXPECT_EQ(registry.LoadXML(file.c_str()), c.line.empty());
        if (c.line.empty()) {
            EXPECT_EQ(registry.Entries().size(), 2u);
            EXPECT_EQ(registry.GetString(std::string(kParent, 'p')), "vv");
            EXPECT_EQ(recorder.heard.size(), 1 + 1 + sameNames.size());
            continue;
        }
        EXPECT_EQ(log.Lines(), (Lines{c.line}));
        EXPECT_TRUE(registry.IsEmpty());
        EXPECT_EQ(recorder.heard, (std::vector<Heard>{{2, "Earlier", "1"}}));
    }
}

// As deep as the reader goes, a key loads back with every other setting;
// a level deeper, or more than a load reads,
// and nothing is written: the last good file stays and the log says why.
TEST(LocalRegistryXML, ASaveWritesOnlyWhatALoadReadsBack) {
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    LocalRegistry registry;
    registry.SetString("Other.Setting", "kept");
    registry.SetString(KeyOfParts(255), "deep");
    ASSERT_TRUE(registry.SaveXML(file.c_str()));
    LocalRegistry loaded;
    ASSERT_TRUE(loaded.LoadXML(file.c_str()));
    EXPECT_EQ(loaded.GetString(KeyOfParts(255)), "deep");
    EXPECT_EQ(loaded.GetString("Other.Setting"), "kept");

    const std::string good = ReadFileBytes(file);
    const std::string deepLine = "LocalRegistry::SaveXML key nested deeper than the reader reads (";
    // 255 parts of 100,000 bytes: a file of 51 MB whose keys would hold
    // 3.3 GB.
    std::string longParts(100000, 'p');
    for (size_t part = 1; part < 255; ++part) {
        longParts.append(".").append(100000, 'p');
    }
    struct Case {
        std::string key;
        std::string text;
        std::string firstLine;
    };
    const Case cases[] = {
        {KeyOfParts(256), "lost", deepLine + KeyOfParts(256) + ")\n"},
        {KeyOfParts(10000), "lost", deepLine.substr(0, deepLine.size() - 1)},
        // Each '<' is written as 4 bytes.
        {"Big", std::string(Strings::XML::kMaxDocumentBytes / 4, '<'),
         "XML::WriteTo document too large"},
        {longParts, "lost",
         "LocalRegistry::SaveXML refused " + file + ": it would load as more than " +
             std::to_string(LocalRegistry::kMaxXMLBytes) + " bytes of keys and values\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        registry.SetString(c.key, c.text);
        ViewerLines log;
        EXPECT_FALSE(registry.SaveXML(file.c_str()));
        EXPECT_EQ(ReadFileBytes(file), good);
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines().front().substr(0, c.firstLine.size()), c.firstLine);
        registry.Remove(c.key);
    }
    EXPECT_TRUE(registry.SaveXML(file.c_str()));
    EXPECT_EQ(ReadFileBytes(file), good);
}

TEST(LocalRegistryXML, AFailedSaveLeavesTheOldFile) {
    TempDir dir;
    const std::string file = dir.File("settings.xml");
    WriteFileBytes(file, "old bytes");
    LocalRegistry registry;
    registry.SetString("k", "v");
    ViewerLines log;
    plat::test::FileSeams seams;
    plat::test::FailNextWrite(plat::ERROR_DISK_FULL);
    EXPECT_FALSE(registry.SaveXML(file.c_str()));
    EXPECT_EQ(ReadFileBytes(file), "old bytes");
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back(), "XML::Save failed (" + file + ")\n");
}

} // namespace
} // namespace VQ
