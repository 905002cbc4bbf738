/*
 * Builds documents in memory, writes them as text, to streams and to files, and compares the
 * result byte for byte with what is expected. Small builders at the top make the documents that
 * several tests share, and some of the written texts are also passed on as fuzz seeds. Parsing the
 * text again shows what survives a round trip and what changes on the way. The failure tests check
 * both the returned value and the logged lines, and that an existing file keeps its content. The
 * header and line end are process-wide, so a test that changes them must put them back. The last
 * tests cover the dump of the element tree and the time stamp with its UTC offset.
 */
#include "XMLTestSupport.h"
#include "foundation/DebugLog.h"
#include "foundation/MemoryStream.h"
#include "foundation/XML.h"
#include "platform/error.h"
#include "platform/test.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <regex>

namespace VQ::Strings {
namespace {

using quarnel::test::ReadFileBytes;
using quarnel::test::ViewerLines;
using quarnel::test::WriteFileBytes;
using VQ::test::Logged;
using VQ::test::Parse;
using VQ::test::SizedStream;
using VQ::test::TopLevelNames;
using VQ::test::WriteXmlSeed;

using Lines = std::vector<std::string>;

// Holds the default header and line end, so a comparison against it is good only while no test has
// left other writer texts behind.
const std::string kHeaderLine = "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n";

// Returns the new child, not the parent, so calls nest downwards: Child(Child(registry, "FX"),
// "Volume", "0.5") puts Volume below FX. The element is handed to the parent and is not deleted
// here.
XMLElement* Child(XMLElement* parent, const char* name, const char* content = "") {
    auto* child = new XMLElement(name, content);
    parent->AddChild(child);
    return child;
}

void RegistryDocument(XML& document) {
    auto* registry = new XMLElement("Registry");
    Child(Child(registry, "FX"), "Volume", "0.5");
    document.AddElement(registry);
}

// Every shape the writer has, with texts that need encoding.
void SampleDocument(XML& document) {
    auto* top = new XMLElement("Sample", "lead & text");
    top->SetAttribute("id", "7");
    top->SetAttribute("q", "say \"hi\" <now>");
    XMLElement* list = Child(top, "List");
    for (const char* name : {"One", "Two"}) {
        XMLElement* item = Child(list, "Item", name);
        item->SetAttribute("n", name);
    }
    Child(list, "Empty");
    XMLElement* cdata = Child(top, "Code");
    cdata->SetCDATA("if (a<b) x = 'y';");
    document.AddElement(top);
}

// Puts the little-endian byte order mark first and a zero byte after each character, so "<"
// becomes 3C 00. This is right for ASCII input only; UTF-8 sequences would be widened byte by
// byte.
std::string Utf16(const std::string& narrow) {
    std::string wide = "\xFF\xFE";
    for (const char c : narrow) {
        wide += c;
        // Appended as a character, because the literal "\0" would be taken as an empty string and
        // add nothing.
        wide += '\0';
    }
    return wide;
}

TEST(XMLWriter, WritesTheRegistryDocumentByteForByte) {
    XML document;
    RegistryDocument(document);
    const std::string text = document.ToString(2);
    EXPECT_EQ(text, kHeaderLine + "<Registry>\r\n  <FX>\r\n    <Volume>0.5</Volume>\r\n  </FX>\r\n"
                                  "</Registry>\r\n");
    WriteXmlSeed("registry", text);
}

TEST(XMLWriter, WritesEachElementShape) {
    struct Case {
        const char* what;
        std::function<XMLElement*()> make;
        std::string text;
    };
    // In the row with blanks only the outermost blank at each end is written as a reference. That
    // is enough to stop the trimming: of the two leading spaces the second stays as it is, and so
    // does the tab before the final line feed. A content of one "\r" becomes "&#13;".
    const Case cases[] = {
        {"attributes only",
         [] {
             auto* e = new XMLElement("e");
             e->SetAttribute("a", "1");
             e->SetAttribute("b", "x<y");
             return e;
         },
         "<e a=\"1\" b=\"x&lt;y\" />\r\n"},
        {"content and a child",
         [] {
             auto* p = new XMLElement("p", "t");
             Child(p, "k");
             return p;
         },
         "<p>t\r\n  <k />\r\n</p>\r\n"},
        {"CDATA as encoded text",
         [] {
             auto* c = new XMLElement("c");
             c->SetCDATA("a<b");
             return c;
         },
         "<c>a&lt;b</c>\r\n"},
        {"blanks the reader trims at the ends of a content",
         [] {
             auto* b = new XMLElement("b", "  a<\t\n");
             Child(b, "k", "\r");
             return b;
         },
         "<b>&#32; a&lt;\t&#10;\r\n  <k>&#13;</k>\r\n</b>\r\n"},
        {"no name",
         [] {
             auto* e = new XMLElement("");
             e->SetAttribute("a", "1");
             return e;
         },
         "<a=\"1\" />\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XML document;
        document.AddElement(c.make());
        const std::string text = document.ToString(2);
        EXPECT_EQ(text, kHeaderLine + c.text);
        WriteXmlSeed(std::string("shape-") + c.what, text);
    }
}

TEST(XMLWriter, WhatIsWrittenReadsBackTheSame) {
    XML written;
    SampleDocument(written);
    const std::string text = written.ToString(2);
    XML read;
    ASSERT_TRUE(Parse(read, text));
    EXPECT_EQ(read.ToString(2), text);
    const XMLElement* sample = read.FirstElement();
    EXPECT_EQ(sample->Content(), "lead & text");
    EXPECT_EQ(sample->GetAttribute("q"), "say \"hi\" <now>");
    EXPECT_EQ(read.FindElement("Code")->Content(), "if (a<b) x = 'y';");
    // CDATA is written as encoded text, so its content survives the round trip but the mark does
    // not.
    EXPECT_FALSE(read.FindElement("Code")->IsCDATA());
    EXPECT_EQ(read.FindElement("Item")->GetAttribute("n"), "One");
    WriteXmlSeed("sample", text);
    WriteXmlSeed("sample-utf16", Utf16(text));
}

TEST(XMLWriter, TwoTopLevelElementsAreWrittenAndReadBackAsTheSecond) {
    XML document;
    document.AddElement(new XMLElement("first"));
    document.AddElement(new XMLElement("second"));
    const std::string text = document.ToString(2);
    EXPECT_EQ(text, kHeaderLine + "<first />\r\n<second />\r\n");
    XML read;
    ASSERT_TRUE(Parse(read, text));
    // The writer puts out both elements, but the reader keeps one top-level element, and the later
    // replaces the earlier.
    EXPECT_EQ(TopLevelNames(read), Lines{"second"});
}

TEST(XMLWriter, CommentsFollowTheHeader) {
    XML document;
    document.AddComment("one");
    document.AddComment("two");
    document.AddElement(new XMLElement("a"));
    const std::string text = document.ToString(2);
    EXPECT_EQ(text, kHeaderLine + "<!-- one -->\r\n<!-- two -->\r\n<a />\r\n");
    WriteXmlSeed("comments", text);
}

// Below a free element the first level of children gets no indent and the next gets one step:
// child stands at column 0 and grandchild at 2. In a document the same levels would stand at 2 and
// 4, as FX and Volume do in the registry document.
TEST(XMLWriter, AFreeElementIsWrittenFromTheLeftMargin) {
    XMLElement free("free");
    Child(Child(&free, "child"), "grandchild", "g");
    EXPECT_EQ(free.ToDocumentString(2), kHeaderLine +
                                            "<free>\r\n<child>\r\n  <grandchild>g</grandchild>\r\n"
                                            "</child>\r\n</free>\r\n");
}

TEST(XMLWriter, HeaderAndLineEndAreSharedByEveryDocument) {
    // Must come before the two setters: its destructor restores the defaults at the end of the
    // test, and the other tests compare against those.
    const VQ::test::WriterTextsReset reset;
    XML::SetHeader("<?xml version='1.0'?>");
    XML::SetLineEnd("\n");
    XML document;
    RegistryDocument(document);
    EXPECT_EQ(
        document.ToString(1),
        "<?xml version='1.0'?>\n<Registry>\n <FX>\n  <Volume>0.5</Volume>\n </FX>\n</Registry>\n");
}

TEST(XMLWriter, AnEmptyDocumentWritesNothingAndLeavesTheFileAlone) {
    XML document;
    EXPECT_EQ(document.ToString(2), "");
    IO::MemoryStream stream;
    ASSERT_TRUE(stream.Open(2));
    // An empty document counts as a failure to write, even on an open stream that would take the
    // bytes.
    EXPECT_FALSE(document.WriteTo(stream));
    EXPECT_EQ(stream.GetSize(), 0u);

    quarnel::test::TempDir dir;
    const std::string path = dir.File("settings.xml");
    ASSERT_TRUE(WriteFileBytes(path, "old settings"));
    ViewerLines log;
    EXPECT_FALSE(document.Save(path));
    EXPECT_EQ(ReadFileBytes(path), "old settings");
    EXPECT_EQ(Logged(log), Lines{"XML::Save empty document (" + path + ")"});
}

TEST(XMLWriter, WriteToNeedsAnOpenStreamThatTakesEveryByte) {
    XML document;
    RegistryDocument(document);
    SizedStream stream("", 0);
    ASSERT_TRUE(document.WriteTo(stream));
    EXPECT_EQ(stream.written, document.ToString(2));

    SizedStream shortStream("", 0);
    // The stream now takes 10 bytes of a block and reports that count, which WriteTo has to notice
    // by comparing it with the size of the text.
    shortStream.writeLimit = 10;
    ViewerLines log;
    EXPECT_FALSE(document.WriteTo(shortStream));
    const std::string size = std::to_string(document.ToString(2).size());
    EXPECT_EQ(Logged(log), Lines{"XML::WriteTo wrote 10 of " + size + " bytes"});

    shortStream.Close();
    EXPECT_FALSE(document.WriteTo(shortStream));
}

TEST(XMLWriter, SaveReplacesTheFileOnlyWhenEverythingWasWritten) {
    quarnel::test::TempDir dir;
    const std::string path = dir.File("settings.xml");
    ASSERT_TRUE(WriteFileBytes(path, "old settings"));
    XML document;
    RegistryDocument(document);
    {
        // The block limits the seam and the failing write to the first Save, so the second one
        // below runs against the real file functions.
        const plat::test::FileSeams seams;
        plat::test::FailNextWrite(plat::ERROR_DISK_FULL);
        ViewerLines log;
        EXPECT_FALSE(document.Save(path));
        EXPECT_EQ(ReadFileBytes(path), "old settings");
        // The order of the lines shows the path of the failure: WriteTo reports the bytes first,
        // then Save names the file.
        EXPECT_EQ(Logged(log), (Lines{"XML::WriteTo wrote 0 of " +
                                          std::to_string(document.ToString(2).size()) + " bytes",
                                      "XML::Save failed (" + path + ")"}));
    }
    ASSERT_TRUE(document.Save(path));
    EXPECT_EQ(ReadFileBytes(path), document.ToString(2));
    XML read;
    ASSERT_TRUE(read.Load(path));
    EXPECT_EQ(read.FindElement("Volume")->Content(), "0.5");
}

TEST(XMLWriter, DumpShowsEveryElementWithItsAddress) {
    XML document;
    auto* top = new XMLElement("top", "c");
    top->SetAttribute("a", "x<y");
    XMLElement* leaf = Child(top, "leaf");
    document.AddElement(top);
    // Formats the pointer as the dump does, in lower-case hex without a prefix.
    const auto address = [](const XMLElement* e) {
        char text[64];
        std::snprintf(text, sizeof text, "%" PRIxPTR, reinterpret_cast<uintptr_t>(e));
        return std::string(text);
    };
    ViewerLines log;
    top->Dump(">");
    // The prefix stands on a line of its own and grows by two spaces for each level. Attribute
    // values are dumped encoded, and the empty content of leaf gets no line.
    EXPECT_EQ(Logged(log), (Lines{">", "Element top (" + address(top) + ")", "   Content c",
                                  " a=x&lt;y", "", ">  ", "Element leaf (" + address(leaf) + ")",
                                  "", ">  ", "/Element leaf", ">", "/Element top"}));
    log.Clear();
    document.DumpTree();
    const Lines lines = Logged(log);
    // One title, five lines for the nameless root (prefix, name, the blank line after its
    // attributes, prefix, end) and the twelve lines of top as above make 18.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "XML-Tree-Dump:\n============\n");
    EXPECT_EQ(lines[2], "Element  (" + address(top->Parent()) + ")");
    EXPECT_EQ(lines[17], "/Element ");
}

TEST(XMLDateTime, RendersTheLocalTimeWithItsOffsetFromUTC) {
    // The third field is the day of the week, so this is 7 March 2024, a Thursday (4).
    const plat::SYSTEMTIME when{2024, 3, 4, 7, 9, 5, 2, 0};
    struct Case {
        plat::LONG bias;
        const char* text;
    };
    // The bias is what has to be added to local time to get UTC, in minutes, so its sign is the
    // reverse of the printed one: -330 gives +05:30, and 570 gives -09:30.
    const Case cases[] = {
        {-60, "2024-03-07T09:05:02+01:00"}, {300, "2024-03-07T09:05:02-05:00"},
        {0, "2024-03-07T09:05:02+00:00"},   {-330, "2024-03-07T09:05:02+05:30"},
        {570, "2024-03-07T09:05:02-09:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const plat::test::FakeLocalTime fake(when, c.bias);
        EXPECT_EQ(XMLDateTime(), c.text);
    }
}

TEST(XMLDateTime, TakesTheOffsetFromTheZone) {
    // POSIX zone signs are inverted: this zone is one hour ahead of UTC.
    const quarnel::test::ScopedEnv zone("TZ", "XXX-1");
    // The real clock is read here, so only the form of the text and the offset can be checked.
    EXPECT_TRUE(
        std::regex_match(XMLDateTime(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+01:00)")));
}

} // namespace
} // namespace VQ::Strings
