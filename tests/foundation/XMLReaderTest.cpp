#include "XMLTestSupport.h"
#include "foundation/MemoryStream.h"
#include "foundation/XML.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace VQ::Strings {
namespace {

using quarnel::test::ViewerLines;
using VQ::test::Logged;
using VQ::test::Parse;
using VQ::test::TopLevelNames;

using Lines = std::vector<std::string>;

const std::string kHeader = "<?xml version='1.0' encoding='ISO-8859-1'?>";

TEST(XMLReader, FailuresLogTheirReasonAndKeepNoTree) {
    struct Case {
        std::string input;
        Lines lines;
    };
    const Case cases[] = {
        {"<a x y='1'/>", {"no param set ('=' zuweit weg)", "Error parsing tag (a x y='1'/)"}},
        {"<a x/>", {"no param set (kein '=') ", "Error parsing tag (a x/)"}},
        {"<a><b></a>", {"mismatching closed tag! (b != a)", "Error parsing tag (/a)"}},
        {"<?>",
         {"SubStr Offset zu gross!", "L\xE4nge zu gross", "XML::ParseTag no xml signature",
          "Error parsing tag (?)"}},
        {"<?php x?>", {"XML::ParseTag no xml signature", "Error parsing tag (?php x?)"}},
        {"<a/>x", {"TempTag Content is not empty"}},
        {"<a/>\r\n\r\n", {"TempTag Content is not empty"}},
        {"<a><b", {"TempTag Content is not empty"}},
        {"<![CDATA[x]]>",
         {"XML::ParseTag CDATA without enclosing element", "Error parsing tag (![CDATA[x]])"}},
        {"<a><![CDATA[x]]y></a>", {"TempTag Content is not empty"}},
        {"<a><!-- x -- y >", {"TempTag Content is not empty"}},
        {"<a x='1/>", {"Parse error - no closing '\"'", "Error parsing tag (a x='1/)"}},
        {"<>", {"XML::ParseTag empty tag", "Error parsing tag ()"}},
        {"<a<b/>", {"Parse Error: Tag not closed a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ViewerLines log;
        XML document;
        EXPECT_FALSE(Parse(document, c.input));
        EXPECT_EQ(Logged(log), c.lines);
        EXPECT_EQ(document.FirstElement(), nullptr);
    }
}

TEST(XMLReader, BuildsTheTreeWithAttributesAndParents) {
    XML document;
    ASSERT_TRUE(Parse(document, "<a x='1'><b>t</b></a>"));
    ASSERT_EQ(TopLevelNames(document), Lines{"a"});
    XMLElement* a = document.FirstElement();
    EXPECT_EQ(a->GetAttribute("x"), "1");
    ASSERT_EQ(a->ChildCount(), 1u);
    EXPECT_EQ(a->FirstChild()->Content(), "t");
    EXPECT_EQ(a->FirstChild()->Parent(), a);
    ASSERT_NE(a->Parent(), nullptr);
    EXPECT_EQ(a->Parent()->Name(), "");
    EXPECT_EQ(a->Depth(), 1u);
}

TEST(XMLReader, AttributesTakeEitherQuoteOrNone) {
    struct Case {
        const char* input;
        Lines attributes; // name=value, in order
    };
    const Case cases[] = {
        {"<a x=\"1\" y='2' z=3/>", {"x=1", "y=2", "z=3"}},
        {"<a x='1'  y='2'/>", {"x=1", "y=2"}},
        {"<a x='1' x='2'/>", {"x=2"}},
        {"<a 'q'='a b' v='&lt;&amp;'/>", {"q=a b", "v=<&"}},
        {"<a t='\tx\r\n'/>", {"t=\tx\r\n"}},
        {"<a />", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        XML document;
        ASSERT_TRUE(Parse(document, c.input));
        const XMLElement* a = document.FirstElement();
        EXPECT_EQ(a->Name(), "a");
        Lines attributes;
        for (size_t i = 0; i < a->AttributeCount(); ++i) {
            attributes.push_back(a->AttributeName(i) + "=" + a->AttributeValue(i));
        }
        EXPECT_EQ(attributes, c.attributes);
    }
}

TEST(XMLReader, TextReachesTheEnclosingElementDecodedOnce) {
    struct Case {
        const char* input;
        const char* content;
        size_t children;
    };
    const Case cases[] = {
        {"<a>x<b/>y</a>", "xy", 1},
        {"<a>&amp;lt;<b/></a>", "&lt;", 1},
        {"<a>\r\n  text\r\n</a>", "\r\n  text", 0},
        {"<a>  x  </a>", "x", 0},
        {"<a>x<!-- c -->y</a>", "xy", 0},
        {"<a>x<b/>y<c/>z&amp;<d/>w<e/>v</a>", "xyz&wv", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        XML document;
        ASSERT_TRUE(Parse(document, c.input));
        EXPECT_EQ(document.FirstElement()->Content(), c.content);
        EXPECT_EQ(document.FirstElement()->ChildCount(), c.children);
    }
}

TEST(XMLReader, CDATAKeepsMarkupBytesAndItsMark) {
    XML document;
    ASSERT_TRUE(Parse(document, "<a><![CDATA[x<y>z]]></a>"));
    EXPECT_EQ(document.FirstElement()->Content(), "x<y>z");
    EXPECT_TRUE(document.FirstElement()->IsCDATA());
    // Text after the section is added and clears the mark.
    ASSERT_TRUE(Parse(document, "<a><![CDATA[x]]><b/>t</a>"));
    EXPECT_EQ(document.FirstElement()->Content(), "xt");
    EXPECT_FALSE(document.FirstElement()->IsCDATA());
    // A section ends at "]]>" only and may hold what looks like a comment.
    ASSERT_TRUE(Parse(document, "<a><![CDATA[<!-- c -->]]></a>"));
    EXPECT_EQ(document.FirstElement()->Content(), "<!-- c -->");
}

TEST(XMLReader, SkipsDeclarationsAndComments) {
    XML document;
    ASSERT_TRUE(Parse(document, "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"a"});
    // A declaration cut off by the end of the text is kept as a comment.
    ASSERT_TRUE(Parse(document, "<a/><!-- open"));
    EXPECT_EQ(TopLevelNames(document), Lines{"a"});
    ASSERT_EQ(document.CommentCount(), 1u);
    EXPECT_EQ(document.Comment(0), "!-- open");
}

// Each element in document order: its name, its attributes as name=value,
// and its content after '|'.
Lines Outline(XML& document) {
    Lines lines;
    for (XMLElementIterator it = document.Begin(); it != document.End(); ++it) {
        std::string line = it->Name();
        for (size_t i = 0; i < it->AttributeCount(); ++i) {
            line.append(" ").append(it->AttributeName(i)).append("=").append(it->AttributeValue(i));
        }
        lines.push_back(line.append("|").append(it->Content()));
    }
    return lines;
}

// What a conforming parser reads from these documents (texts trimmed as
// ours are).
TEST(XMLReader, ReadsTheMarkupOfRealDocuments) {
    struct Case {
        const char* input;
        Lines outline;
    };
    const Case cases[] = {
        {"<r><!-- <old a='1'>x</old> --><b/></r>", {"r|", "b|"}},
        {"<r>x<!-- a > b -->y</r>", {"r|xy"}},
        {"<r><!--\r\n  <old/>\r\n  <older>\r\n--></r>", {"r|"}},
        {"<r\n\tx='1'\n    y=\"2\"\r\n\tz='3'/>", {"r x=1 y=2 z=3|"}},
        {"<r\t\tx='1'  \t y='2'\n/>", {"r x=1 y=2|"}},
        {"<r x = '1' y\t=\t\"2\" z =3/>", {"r x=1 y=2 z=3|"}},
        {"<r>\r\n  <e a='1'\n\t   b='2'>t</e>\r\n</r\n>", {"r|", "e a=1 b=2|t"}},
        {"<r v='&lt;!-- not a comment'><e/></r>", {"r v=<!-- not a comment|", "e|"}},
        {"<r v='!--'/>", {"r v=!--|"}},
        {"<r><![CDATA[<a>]]x]]></r>", {"r|<a>]]x"}},
        {"<r><![CDATA[]]]]></r>", {"r|]]"}},
        {"<?xml-stylesheet href='a>b.css'?><r/>", {"r|"}},
        {"<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED>]><r a='x'/>", {"r a=x|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        XML document;
        ASSERT_TRUE(Parse(document, c.input));
        EXPECT_EQ(Outline(document), c.outline);
    }
    XML document;
    ASSERT_TRUE(Parse(document, "<?xml-stylesheet href='a>b.css'?><r/>"));
    EXPECT_EQ(document.Declaration().GetAttribute("href"), "a>b.css");
    ASSERT_TRUE(Parse(document, "<r><![CDATA[<a>]]x]]></r>"));
    EXPECT_TRUE(document.FirstElement()->IsCDATA());
}

// Files our writer wrote before the reader was rewritten read back into
// the very same bytes.
TEST(XMLReader, OurOwnFilesReadBackUnchanged) {
    for (const char* name : {"registry.xml", "schema.xml", "gui.xml"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(QUARNEL_XML_FIXTURE_DIR) + "/" + name;
        const std::string bytes = quarnel::test::ReadFileBytes(path);
        ASSERT_FALSE(bytes.empty());
        XML document(std::string(name) == "schema.xml");
        ASSERT_TRUE(document.Load(path));
        EXPECT_EQ(document.ToString(2), bytes);
    }
}

TEST(XMLReader, TheDeclarationIsKeptApartFromTheElements) {
    XML document;
    ASSERT_TRUE(Parse(document, kHeader + "\r\n<a/>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"a"});
    EXPECT_EQ(document.Declaration().Name(), "xml");
    EXPECT_EQ(document.Declaration().GetAttribute("version"), "1.0");
    EXPECT_EQ(document.Declaration().GetAttribute("encoding"), "ISO-8859-1");
    ASSERT_TRUE(Parse(document, kHeader + "\r\n"));
    EXPECT_EQ(document.FirstElement(), nullptr);
    ASSERT_TRUE(Parse(document, "<?xml-stylesheet a='b'?><a/>"));
    EXPECT_EQ(document.Declaration().Name(), "xml-stylesheet");
    EXPECT_EQ(document.Declaration().AttributeCount(), 1u);
}

TEST(XMLReader, TrailingLineBreaksAndSpacesAreAccepted) {
    for (const char* input : {"<a/>\r\n", "<a/>\n\n\n", "<a/>   ", "<a/><b"}) {
        SCOPED_TRACE(input);
        XML document;
        EXPECT_TRUE(Parse(document, input));
        EXPECT_EQ(TopLevelNames(document), Lines{"a"});
    }
}

TEST(XMLReader, ASecondTopLevelElementReplacesTheFirst) {
    XML document;
    ASSERT_TRUE(Parse(document, "<a/><b/>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"b"});
    ASSERT_TRUE(Parse(document, "<a><x/></a><b>t</b>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"b"});
}

TEST(XMLReader, UTF16WithItsMarkLoadsLikeTheNarrowText) {
    const std::string narrow = "<a x='\xE4'>t</a>";
    std::string wide = "\xFF\xFE";
    for (const char c : narrow) {
        wide += c;
        wide += '\0';
    }
    for (const std::string& bytes : {wide, wide + 'z'}) {
        XML document;
        IO::MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
        ASSERT_TRUE(document.LoadStream(stream));
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(document.ToString(2), "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
                                        "<a x=\"\xE4\">t</a>\r\n");
    }
    // Only FF FE is a mark: these bytes are text before the first tag.
    XML document;
    const std::string bom8 = "\xEF\xBB\xBF<a/>";
    IO::MemoryStream stream(bom8.data(), static_cast<uint32_t>(bom8.size()), 1);
    ASSERT_TRUE(document.LoadStream(stream));
    EXPECT_EQ(TopLevelNames(document), Lines{"a"});
}

TEST(XMLReader, FindElementSearchesEachTopLevelSubtreeInTurn) {
    XML document;
    ASSERT_TRUE(Parse(document, "<a><b><c k='inner'/></b></a>"));
    auto* later = new XMLElement("c");
    later->SetAttribute("k", "later");
    document.AddElement(later);
    ASSERT_NE(document.FindElement("c"), nullptr);
    EXPECT_EQ(document.FindElement("c")->GetAttribute("k"), "inner");
    EXPECT_EQ(document.FindElement(""), nullptr);
    EXPECT_EQ(document.FindElement("zz"), nullptr);
}

TEST(XMLReader, EveryLoadStartsFromAnEmptyDocument) {
    XML document;
    ASSERT_TRUE(Parse(document, "<a/>"));
    EXPECT_FALSE(Parse(document, "<a><b>"));
    EXPECT_EQ(document.FirstElement(), nullptr);
    ASSERT_TRUE(Parse(document, "<c><d/></c>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"c"});
    EXPECT_FALSE(document.ParseText(nullptr, 4));
    EXPECT_EQ(document.FirstElement(), nullptr);

    ASSERT_TRUE(Parse(document, "<c/>"));
    quarnel::test::TempDir dir;
    EXPECT_FALSE(document.Load(dir.File("missing.xml")));
    EXPECT_EQ(document.FirstElement(), nullptr);
    EXPECT_FALSE(document.Load(dir.Path()));
}

TEST(XMLReader, LoadReadsAFileAndClosesIt) {
    quarnel::test::TempDir dir;
    const std::string path = dir.File("doc.xml");
    ASSERT_TRUE(quarnel::test::WriteFileBytes(path, kHeader + "\r\n<r><e v='1'/></r>\r\n"));
    XML document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_EQ(document.FindElement("e")->GetAttribute("v"), "1");
    // Nothing holds the file: it can be loaded again at once.
    EXPECT_TRUE(document.Load(path));
}

TEST(XMLDocument, ParentlessAdditionsGoUnderTheFirstOne) {
    XML document;
    auto* first = new XMLElement("first");
    document.AddElement(nullptr, first);
    document.AddElement(nullptr, new XMLElement("second"));
    document.AddElement(first->FirstChild(), new XMLElement("third"));
    EXPECT_EQ(TopLevelNames(document), Lines{"first"});
    EXPECT_EQ(first->ToString(0), "<first>\r\n<second>\r\n<third />\r\n</second>\r\n</first>\r\n");
    // After a clear the next parentless element is top-level again.
    document.Clear();
    document.AddElement(nullptr, new XMLElement("fresh"));
    EXPECT_EQ(TopLevelNames(document), Lines{"fresh"});
}

TEST(XMLDocument, CopiesTakeTheTreeButNotTheComments) {
    XML source;
    ASSERT_TRUE(Parse(source, kHeader + "<a x='1'><b>t</b></a>"));
    source.AddComment("only here");
    XML copy(source);
    EXPECT_EQ(copy.CommentCount(), 0u);
    EXPECT_EQ(copy.Declaration().Name(), "");
    EXPECT_EQ(copy.ToString(2), kHeader + "\r\n<a x=\"1\">\r\n  <b>t</b>\r\n</a>\r\n");
    EXPECT_NE(copy.FirstElement(), source.FirstElement());
    XML target;
    target.AddComment("mine");
    target = source;
    target = target;
    EXPECT_EQ(target.CommentCount(), 1u);
    EXPECT_EQ(target.FindElement("b")->Parent(), target.FirstElement());
    EXPECT_EQ(target.FirstElement()->Depth(), 1u);
    source.Clear();
    EXPECT_EQ(TopLevelNames(target), Lines{"a"});
}

TEST(XMLDocument, CommentsAreIndexedAndRemovedSafely) {
    XML document;
    document.AddComment("one");
    document.AddComment("two");
    document.RemoveComment(5);
    document.RemoveComment(0);
    EXPECT_EQ(document.CommentCount(), 1u);
    EXPECT_EQ(document.Comment(0), "two");
    EXPECT_EQ(document.Comment(1), "");
    // Loading keeps them.
    ASSERT_TRUE(Parse(document, "<a/>"));
    EXPECT_EQ(document.CommentCount(), 1u);
}

// Read elements keep what they read after the text and the document are
// gone, wherever they were moved, and change like any other element.
TEST(XMLDocument, ReadElementsOutliveTheTextAndTheirDocument) {
    XMLElement holder("holder");
    XMLElement* clone = nullptr;
    {
        std::string text = "<a x='1' y=\"it&apos;s\"><b>one &amp; two</b><c>t<!-- - -->u</c>"
                           "<d><![CDATA[<raw>]]></d></a>";
        auto document = std::make_unique<XML>();
        ASSERT_TRUE(Parse(*document, text));
        text.assign(text.size(), '#');
        clone = document->FirstElement()->Clone(true);
        document->FirstElement()->MoveChildrenTo(&holder);
        document->FirstElement()->SetAttribute("x", "2");
        EXPECT_EQ(document->FirstElement()->ToString(0), "<a x=\"2\" y=\"it&apos;s\" />\r\n");
    }
    const std::string children = "<b>one &amp; two</b>\r\n<c>tu</c>\r\n<d>&lt;raw&gt;</d>\r\n";
    EXPECT_EQ(holder.ToString(0), "<holder>\r\n" + children + "</holder>\r\n");
    EXPECT_EQ(holder.FirstChild()->Parent(), &holder);
    EXPECT_TRUE(holder.Child(2)->IsCDATA());
    holder.FirstChild()->SetName("e");
    holder.FirstChild()->SetContent("&lt;", true);
    holder.Child(1)->SetAttribute("z", "3");
    holder.DeleteChild(holder.Child(2));
    EXPECT_EQ(holder.ToString(0), "<holder>\r\n<e>&lt;</e>\r\n<c z=\"3\">tu</c>\r\n</holder>\r\n");
    EXPECT_EQ(clone->ToString(0), "<a x=\"1\" y=\"it&apos;s\">\r\n" + children + "</a>\r\n");
    delete clone;
}

} // namespace
} // namespace VQ::Strings
