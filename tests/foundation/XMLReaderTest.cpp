/*
 * Tests the XML document class from text to tree and back: what the reader accepts, which lines it
 * logs when it refuses, and what the writer makes of the result. Each load replaces the elements
 * of the one before, so many tests parse several texts with one document. A failed parse returns
 * false, logs its reason and ends with a line and column. The later tests cover the document as
 * owner: copies, comments, and elements that are moved out of it and outlive both it and the text
 * they were read from.
 */
#include "XMLTestSupport.h"
#include "foundation/MemoryStream.h"
#include "foundation/XML.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace VQ::Strings {
namespace {

using quarnel::test::ViewerLines;
using VQ::test::Logged;
using VQ::test::Parse;
using VQ::test::TopLevelNames;

using Lines = std::vector<std::string>;

// The same header the writer puts out when a document has no declaration, so tests can compare
// written text against it.
const std::string kHeader = "<?xml version='1.0' encoding='ISO-8859-1'?>";

// Each failure keeps its own lines and ends with where and what.
TEST(XMLReader, FailuresLogTheirReasonAndKeepNoTree) {
    struct Case {
        std::string input;
        Lines lines;
    };
    const Case cases[] = {
        {"<a x y='1'/>",
         {"no param set ('=' zuweit weg)", "Error parsing tag (a x y='1'/)",
          "XML: line 1, column 4: attribute x has no value"}},
        {"<a x/>",
         {"no param set (kein '=') ", "Error parsing tag (a x/)",
          "XML: line 1, column 4: attribute x has no value"}},
        {"<a><b></a>",
         {"mismatching closed tag! (b != a)", "Error parsing tag (/a)",
          "XML: line 1, column 7: closing tag </a> does not match <b>"}},
        // A stray closing tag comes first, whatever mismatches after it.
        {"</a>\n</b>",
         {"mismatching closed tag! (a != b)", "Error parsing tag (/b)",
          "XML: line 1, column 1: closing tag </a> without an open element"}},
        {"<x/>\n\t</a><b>\n</c>",
         {"mismatching closed tag! (b != c)", "Error parsing tag (/c)",
          "XML: line 2, column 2: closing tag </a> without an open element"}},
        {"</a></a>\n<b></c>",
         {"mismatching closed tag! (b != c)", "Error parsing tag (/c)",
          "XML: line 2, column 4: closing tag </c> does not match <b>"}},
        {"<?>",
         {"SubStr Offset zu gross!", "L\xE4nge zu gross", "XML::ParseTag no xml signature",
          "Error parsing tag (?)",
          "XML: line 1, column 1: processing instruction that is not an XML declaration"}},
        {"<r>\r\n<?php x?>",
         {"XML::ParseTag no xml signature", "Error parsing tag (?php x?)",
          "XML: line 2, column 1: processing instruction that is not an XML declaration"}},
        {"<![CDATA[x]]>",
         {"XML::ParseTag CDATA without enclosing element", "Error parsing tag (![CDATA[x]])",
          "XML: line 1, column 1: CDATA section outside any element"}},
        {"<a\n  x='1/>",
         {"Parse error - no closing '\"'", "Error parsing tag (a\n  x='1/)",
          "XML: line 2, column 5: quote not closed"}},
        {"<r>\n\t<>",
         {"XML::ParseTag empty tag", "Error parsing tag ()", "XML: line 2, column 2: empty tag"}},
        {"<a<b/>",
         {"Parse Error: Tag not closed a",
          "XML: line 1, column 1: tag not closed before the next '<'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ViewerLines log;
        XML document;
        EXPECT_FALSE(Parse(document, c.input));
        EXPECT_EQ(Logged(log), c.lines);
        // Elements read before the fault are dropped too, so a caller never sees half a tree.
        EXPECT_EQ(document.FirstElement(), nullptr);
    }
}

// Content left at the end has many causes; the line after the old one
// names the one found, where it starts.
TEST(XMLReader, ContentLeftAtTheEndSaysWhatAndWhere) {
    // Shared by the rows whose text is cut inside a tag that follows "<a>", which puts that tag at
    // column 4.
    const std::string cut = "XML: document ends inside a tag at line 1, column 4";
    struct Case {
        std::string input;
        Lines lines; // after the lines of a cut, before the old line
        std::string where;
    };
    // One line break pair after the last element is accepted elsewhere, but two are left over and
    // fail, and so does a tab. "]]" without ">" does not end a CDATA section, nor does a lone ">"
    // end a comment, so those run to the end of the text. The rows with NUL bytes give their
    // length because a plain literal would end at the first one.
    const Case cases[] = {
        {"<a/>x", {}, "line 1, column 5: text after the last element"},
        {"<a/>\r\n<!-- c -->\r\n x", {}, "line 3, column 2: text after the last element"},
        {"<a/>\r\n\r\n", {}, "line 1, column 5: line breaks or tabs after the last element"},
        {"<a/>\t", {}, "line 1, column 5: line breaks or tabs after the last element"},
        {"x", {}, "line 1, column 1: text outside any element"},
        {"\r\n\r\n", {}, "line 1, column 1: line breaks or tabs but no element"},
        {"<a>", {}, "line 1, column 1: element <a> not closed"},
        {"<a>x", {}, "line 1, column 1: element <a> not closed"},
        {"<a>\r\n  <b/>\r\n  <c>\r\n", {}, "line 3, column 3: element <c> not closed"},
        // A closing tag that finds nothing open stands for the document
        // element and stays open; the line names the closing tag.
        {"<config>\n  <a/>\n</config>\n</config>\n",
         {},
         "line 4, column 1: closing tag </config> without an open element"},
        {"</a>", {}, "line 1, column 1: closing tag </a> without an open element"},
        {"<?xml version='1.0'?>\r\n\t</a x='1'>\r\n",
         {},
         "line 2, column 2: closing tag </a> without an open element"},
        {"<a/>\n</b><c/>\n<d>", {}, "line 2, column 1: closing tag </b> without an open element"},
        {"</a>\n<b></b>", {}, "line 1, column 1: closing tag </a> without an open element"},
        {"<a></a>\n </a>x", {}, "line 2, column 2: closing tag </a> without an open element"},
        {"</a></a>\n<b>", {}, "line 2, column 1: element <b> not closed"},
        {"<a><b", {cut}, "line 1, column 4: tag not closed"},
        {"<a><![CDATA[x", {cut}, "line 1, column 4: CDATA section not closed"},
        {"<a><![CDATA[x]]y></a>", {cut}, "line 1, column 4: CDATA section not closed"},
        {"<a><!-- x -- y >", {cut}, "line 1, column 4: comment not closed"},
        {"<a><!DOCTYPE x", {cut}, "line 1, column 4: declaration not closed"},
        {"<a><?xml version='1.0'", {cut}, "line 1, column 4: processing instruction not closed"},
        {std::string("\0<\0a\0/\0>", 8), {}, "line 1, column 1: NUL byte before the first element"},
        {std::string("\r\n \0<a>", 7), {}, "line 2, column 2: NUL byte before the first element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ViewerLines log;
        XML document;
        EXPECT_FALSE(Parse(document, c.input));
        // A cut is logged first, then the general line, then the cause with its place.
        Lines expected = c.lines;
        expected.push_back("TempTag Content is not empty");
        expected.push_back("XML: " + c.where);
        EXPECT_EQ(Logged(log), expected);
        EXPECT_EQ(document.FirstElement(), nullptr);
    }
}

// A cut file must not read as an empty one: without any element it fails.
TEST(XMLReader, ADocumentCutInsideATagSaysSo) {
    struct Case {
        const char* input;
        bool loads;
        Lines lines;
    };
    const auto at = [](const char* place) {
        return Lines{std::string("XML: document ends inside a tag at ") + place};
    };
    // What decides is whether an element was read before the cut: "<a/><b" loads and only logs,
    // "<a b='c'" fails. Texts that are empty, blank or hold a complete declaration alone load with
    // no line at all.
    const Case cases[] = {
        {"<a b=\"c", false, at("line 1, column 1")},
        {"<?xml", false, at("line 1, column 1")},
        {"<![CDATA[", false, at("line 1, column 1")},
        {"<!-- note", false, at("line 1, column 1")},
        {"<!DOCTYPE a [", false, at("line 1, column 1")},
        {"<", false, at("line 1, column 1")},
        {"<?xml version='1.0'?>\r\n<a", false, at("line 2, column 1")},
        {"\r\n<a b='c'", false, at("line 2, column 1")},
        {"<a/><b", true, at("line 1, column 5")},
        {"<a/>\r\n<!-- open", true, at("line 2, column 1")},
        {"", true, {}},
        {"  \r\n", true, {}},
        {"\n\n\n", true, {}},
        {"<?xml version='1.0'?>", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ViewerLines log;
        XML document;
        EXPECT_EQ(Parse(document, c.input), c.loads);
        EXPECT_EQ(Logged(log), c.lines);
        // Just the rows that begin with a complete element can have one, so the expected value is
        // taken from the input itself.
        EXPECT_EQ(document.FirstElement() != nullptr,
                  std::string_view(c.input).substr(0, 4) == "<a/>");
    }
}

// The line a declaration was read on, of many in a row, and of the fault
// after them.
TEST(XMLReader, DeclarationsAndFaultsAfterManyDeclarationsKnowTheirLine) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "<?xml version='" + std::to_string(i) + "'?>\r\n";
    }
    XML document;
    ASSERT_TRUE(Parse(document, text + "<a>\n  <b/></a>"));
    EXPECT_EQ(document.Declaration().Line(), 2000u);
    EXPECT_EQ(document.Declaration().GetAttribute("version"), "1999");
    EXPECT_EQ(document.FirstElement()->FirstChild()->Line(), 2002u);
    ViewerLines log;
    // The same lines before a fault: errors have to count lines the way the elements do.
    EXPECT_FALSE(Parse(document, text + "<a>\n  </b>"));
    EXPECT_EQ(Logged(log).back(), "XML: line 2002, column 3: closing tag </b> does not match <a>");
}

TEST(XMLReader, ElementsKnowTheLineOfTheirTag) {
    XML document;
    // An element's line is where its tag starts. "<b" starts on 3 and holds two line breaks, one
    // between attributes and one in a value, so "<c" is on 5; the empty line puts "<d" on 7.
    ASSERT_TRUE(Parse(document, "<?xml version='1.0'?>\r\n<a>\r\n  <b\n x='\n'/><c/>\n\n<d/></a>"));
    Lines lines;
    for (XMLElementIterator it = document.Begin(); it != document.End(); ++it) {
        lines.push_back(it->Name() + std::to_string(it->Line()));
    }
    EXPECT_EQ(lines, (Lines{"a2", "b3", "c5", "d7"}));
    std::unique_ptr<XMLElement> copy(document.FirstElement()->Clone(true));
    // A clone keeps the line it was read on, while an element made in code has 0.
    EXPECT_EQ(copy->FirstChild()->Line(), 3u);
    EXPECT_EQ(XMLElement("made").Line(), 0u);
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
    // Top-level elements hang under an unnamed element of the document. That is why "a" has a
    // parent and a depth of 1 rather than 0.
    EXPECT_EQ(a->Parent()->Name(), "");
    EXPECT_EQ(a->Depth(), 1u);
}

TEST(XMLReader, AttributesTakeEitherQuoteOrNone) {
    struct Case {
        const char* input;
        Lines attributes; // name=value, in order
    };
    // Covers bare values, a quoted name, and values whose tabs and line breaks are kept as they
    // stand. A repeated name takes the later value without a second entry.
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

// Past a few attributes names are found through a table: a repeated name
// still keeps its first place and takes the last value, in every form.
TEST(XMLReader, ARepeatedAttributeKeepsItsPlaceAndTakesTheLastValue) {
    // The counts lie just below and above eight and far beyond it, so that both the plain search
    // and the table are used, as well as the change from one to the other.
    for (const size_t count : {2u, 7u, 8u, 9u, 40u}) {
        SCOPED_TRACE(count);
        std::string tag = "<a";
        Lines expected;
        for (size_t i = 0; i < count; ++i) {
            tag += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
            expected.push_back("n" + std::to_string(i) + "=" + std::to_string(i));
        }
        const std::string last = "n" + std::to_string(count - 1);
        // Repeats the first name twice and the last once, in double quotes, bare with blanks
        // around the sign, and in single quotes. The first value of n0 is replaced by "<" and then
        // by "y", so the expected lists change in two places and do not grow.
        tag += " n0=\"&lt;\" " + last + " = x n0='y'/>";
        expected.front() = "n0=y";
        expected.back() = last + "=x";
        XML document;
        ASSERT_TRUE(Parse(document, tag));
        const XMLElement* a = document.FirstElement();
        Lines attributes;
        for (size_t i = 0; i < a->AttributeCount(); ++i) {
            attributes.push_back(a->AttributeName(i) + "=" + a->AttributeValue(i));
        }
        EXPECT_EQ(attributes, expected);
    }
    // The next tag starts its own names.
    XML document;
    // The outer tag has ten names, enough for the table. If its entries lasted into the inner tag,
    // x9 would be taken for a known name and not become b's first attribute.
    ASSERT_TRUE(Parse(document, "<a x0='1' x1='1' x2='1' x3='1' x4='1' x5='1' x6='1' x7='1' "
                                "x8='1' x9='1'><b x9='2' x0='3'/></a>"));
    const XMLElement* b = document.FirstElement()->FirstChild();
    ASSERT_EQ(b->AttributeCount(), 2u);
    EXPECT_EQ(b->AttributeName(0), "x9");
}

TEST(XMLReader, TextReachesTheEnclosingElementDecodedOnce) {
    struct Case {
        const char* input;
        const char* content;
        size_t children;
    };
    // Text around children is joined into one content. A lone line break before the closing tag is
    // trimmed, the one after the opening tag stays. Trimming comes before decoding: "  &#32;x&#10;
    // " is first cut to "&#32;x&#10;" and then gives " x" with its line break. References to other
    // characters, such as &#65;, stay as written.
    const Case cases[] = {
        {"<a>x<b/>y</a>", "xy", 1},
        {"<a>&amp;lt;<b/></a>", "&lt;", 1},
        {"<a>\r\n  text\r\n</a>", "\r\n  text", 0},
        {"<a>  x  </a>", "x", 0},
        {"<a>x<!-- c -->y</a>", "xy", 0},
        {"<a>x<b/>y<c/>z&amp;<d/>w<e/>v</a>", "xyz&wv", 4},
        // The blanks' references, decoded after the trimming.
        {"<a>  &#32;x&#10;  </a>", " x\n", 0},
        {"<a>&#13;x&#32;y&#65;\t<b/></a>", "\rx y&#65;\t", 1},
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
    // The section's "x" and the later "t" form one content, which can no longer count as a CDATA
    // section as a whole.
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
    // The comment is stored from behind the opening bracket, without the bracket itself.
    EXPECT_EQ(document.Comment(0), "!-- open");
}

// Each element in document order: its name, its attributes as name=value,
// and its content after '|'.
Lines Outline(XML& document) {
    // Walks from Begin to End in the iterator's order, so a parent's line stands before those of
    // its children and a missing or misplaced element shifts the list.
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
    // Most rows hold a character that would end the markup too early if it were read naively: ">"
    // in a comment, in a quoted value or in a DOCTYPE's brackets, and "]]" in a CDATA section. In
    // "<![CDATA[]]]]>" the last two brackets belong to the end mark and the two before them are
    // content.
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
    // Brackets inside the section must not cost the element its mark.
    EXPECT_TRUE(document.FirstElement()->IsCDATA());
}

// What the writer puts in a content today for what it wrote before: a
// quote, an apostrophe and a '>' that closes no "]]" as they stand. Tags
// (and the attribute values in them) keep their references.
std::string AsWrittenToday(const std::string& old) {
    std::string text;
    bool inTag = false;
    for (size_t at = 0; at < old.size(); ++at) {
        // The closing ">" still counts as part of the tag; the character after it does not. At
        // position 0 inTag is false, so the previous character is not read there.
        inTag = old[at] == '<' || (inTag && old[at - 1] != '>');
        const std::string_view rest = std::string_view(old).substr(at);
        // Looks at the output, not the input: in "]]&gt; ]&gt;" the first reference follows two
        // brackets and stays, the second follows one and becomes ">".
        const bool afterBrackets = text.size() >= 2 && text.compare(text.size() - 2, 2, "]]") == 0;
        const auto starts = [rest](std::string_view reference) {
            return rest.substr(0, reference.size()) == reference;
        };
        if (!inTag && starts("&quot;")) {
            text += '"';
            // The loop's own step takes the last character of the reference, so this skips one
            // less than its length: 5 of 6 here, 3 of 4 for the shorter one.
            at += 5;
        } else if (!inTag && starts("&apos;")) {
            text += '\'';
            at += 5;
        } else if (!inTag && starts("&gt;") && !afterBrackets) {
            text += '>';
            at += 3;
        } else {
            // A reference that stays is copied character by character; nothing matches inside it,
            // as each starts with an ampersand.
            text += old[at];
        }
    }
    return text;
}

// Files our writer wrote before read back into the same elements, and the
// writer gives them back byte for byte but for the references a content no
// longer needs.
TEST(XMLReader, OurOwnFilesReadBackUnchanged) {
    for (const char* name : {"registry.xml", "schema.xml", "gui.xml"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(QUARNEL_XML_FIXTURE_DIR) + "/" + name;
        const std::string bytes = quarnel::test::ReadFileBytes(path);
        // An empty result would mean that the fixture was not read, so the test stops before
        // comparing anything.
        ASSERT_FALSE(bytes.empty());
        XML document(std::string(name) == "schema.xml");
        ASSERT_TRUE(document.Load(path));
        // Load and write must give back the whole file, so indentation, quotes and line breaks are
        // part of the comparison.
        EXPECT_EQ(document.ToString(2), AsWrittenToday(bytes));
    }
    XML document;
    const std::string brackets = "<a>]]&gt; ]&gt; &quot;&apos;&lt;&amp;</a>\r\n";
    ASSERT_TRUE(document.ParseText(brackets.data(), static_cast<uint32_t>(brackets.size())));
    EXPECT_EQ(document.FirstElement()->Content(), "]]> ]> \"'<&");
    // The text had no declaration, yet the writer puts the header line in front. Of the two ">"
    // signs just the one after "]]" needs its reference, as "]]>" may not stand in XML content.
    EXPECT_EQ(document.ToString(2), XML::HeaderLine() + "<a>]]&gt; ]> \"'&lt;&amp;</a>\r\n");
}

TEST(XMLReader, TheDeclarationIsKeptApartFromTheElements) {
    XML document;
    ASSERT_TRUE(Parse(document, kHeader + "\r\n<a/>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"a"});
    EXPECT_EQ(document.Declaration().Name(), "xml");
    EXPECT_EQ(document.Declaration().GetAttribute("version"), "1.0");
    EXPECT_EQ(document.Declaration().GetAttribute("encoding"), "ISO-8859-1");
    ASSERT_TRUE(Parse(document, kHeader + "\r\n"));
    // A document with nothing but its declaration loads; the declaration is not an element.
    EXPECT_EQ(document.FirstElement(), nullptr);
    ASSERT_TRUE(Parse(document, "<?xml-stylesheet a='b'?><a/>"));
    EXPECT_EQ(document.Declaration().Name(), "xml-stylesheet");
    // The count is 1 though the declaration parsed before had two attributes: a new one replaces
    // the old one whole.
    EXPECT_EQ(document.Declaration().AttributeCount(), 1u);
}

TEST(XMLReader, TrailingLineBreaksAndSpacesAreAccepted) {
    // The last input ends in a cut tag, which does not undo the element read before it.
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
    // This holds for reading. Elements added through AddElement with no parent named stay next to
    // each other.
    EXPECT_EQ(TopLevelNames(document), Lines{"b"});
    ASSERT_TRUE(Parse(document, "<a><x/></a><b>t</b>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"b"});
}

TEST(XMLReader, UTF16WithItsMarkLoadsLikeTheNarrowText) {
    const std::string narrow = "<a x='\xE4'>t</a>";
    std::string wide = "\xFF\xFE";
    // Each character becomes two bytes with the low one first, so 0xE4 stands as E4 00 and comes
    // back as the same single byte.
    for (const char c : narrow) {
        wide += c;
        wide += '\0';
    }
    // The second form has an odd byte at the end, half a character, which is left out without
    // failing the load.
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
    // Text in front of the first tag is dropped rather than refused, so a UTF-8 mark does no harm
    // to the elements.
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
    // The one inside "a" lies three levels down, the other at the top, but the first top-level
    // tree is searched to its end before the next is looked at.
    EXPECT_EQ(document.FindElement("c")->GetAttribute("k"), "inner");
    // The unnamed element above the top level has an empty name but is not itself a result.
    EXPECT_EQ(document.FindElement(""), nullptr);
    EXPECT_EQ(document.FindElement("zz"), nullptr);
}

TEST(XMLReader, EveryLoadStartsFromAnEmptyDocument) {
    XML document;
    ASSERT_TRUE(Parse(document, "<a/>"));
    // The failure leaves neither the new text's elements nor those of the load before it.
    EXPECT_FALSE(Parse(document, "<a><b>"));
    EXPECT_EQ(document.FirstElement(), nullptr);
    ASSERT_TRUE(Parse(document, "<c><d/></c>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"c"});
    // A null text is refused whatever length comes with it, and it empties the document like any
    // other failure.
    EXPECT_FALSE(document.ParseText(nullptr, 4));
    EXPECT_EQ(document.FirstElement(), nullptr);

    ASSERT_TRUE(Parse(document, "<c/>"));
    quarnel::test::TempDir dir;
    EXPECT_FALSE(document.Load(dir.File("missing.xml")));
    EXPECT_EQ(document.FirstElement(), nullptr);
    // A folder's path is refused as well, not read as an empty document.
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
    // The document is empty, so this one becomes the top-level element. The document owns what is
    // added, hence no delete in the test.
    document.AddElement(nullptr, first);
    document.AddElement(nullptr, new XMLElement("second"));
    // The first child is "second", so "third" ends up below that one and not beside it.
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
    // The declaration is not copied either; the header in the text below is the one the writer
    // supplies.
    EXPECT_EQ(copy.Declaration().Name(), "");
    EXPECT_EQ(copy.ToString(2), kHeader + "\r\n<a x=\"1\">\r\n  <b>t</b>\r\n</a>\r\n");
    EXPECT_NE(copy.FirstElement(), source.FirstElement());
    XML target;
    target.AddComment("mine");
    // Assignment takes the tree but leaves the target's own comments, so the count below is the
    // one "mine". Assigning the target to itself must change nothing.
    target = source;
    target = target;
    EXPECT_EQ(target.CommentCount(), 1u);
    EXPECT_EQ(target.FindElement("b")->Parent(), target.FirstElement());
    EXPECT_EQ(target.FirstElement()->Depth(), 1u);
    // The target's elements are copies, so clearing the source does not reach them.
    source.Clear();
    EXPECT_EQ(TopLevelNames(target), Lines{"a"});
}

TEST(XMLDocument, CommentsAreIndexedAndRemovedSafely) {
    XML document;
    document.AddComment("one");
    document.AddComment("two");
    // An index past the end is ignored. Removing the first comment moves "two" down to index 0.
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
// A read tree goes with its store at once only while nothing changed it;
// after any change every element must still go, once (the sanitizer build
// sees a leak or a second free).
TEST(XMLDocument, ReadTreesGoWholeOrElementByElement) {
    const std::string text = "<a x='1'>t &amp; u<b>v<c/>w</b><d/></a>";
    // Each row is a name for the trace, a change to make, and a text that must then appear in the
    // output, or null where there is nothing to look for.
    const struct {
        const char* change;
        std::function<void(XML&, XMLElement&)> apply;
        const char* written;
    } cases[] = {
        {"none", [](XML&, XMLElement&) {}, nullptr},
        {"a child from the heap",
         [](XML& document, XMLElement&) { document.FirstElement()->AddChild(new XMLElement("e")); },
         "<e />"},
        {"an attribute",
         [](XML& document, XMLElement&) { document.FirstElement()->SetAttribute("y", "2"); },
         "y=\"2\""},
        {"a content", [](XML& document, XMLElement&) { document.FirstElement()->SetContent("nn"); },
         "nn"},
        {"a deleted child",
         [](XML& document, XMLElement&) {
             document.FirstElement()->DeleteChild(document.FirstElement()->FirstChild());
         },
         nullptr},
        {"children moved out",
         [](XML& document, XMLElement& holder) {
             document.FirstElement()->MoveChildrenTo(&holder);
         },
         nullptr},
        {"the tree moved into another read tree",
         [](XML& document, XMLElement&) {
             // The document other dies at the end of this function with the moved tree inside,
             // while the document it came from lives on without it.
             XML other;
             ASSERT_TRUE(Parse(other, "<o/>"));
             document.FirstElement()->Parent()->MoveChildrenTo(other.FirstElement());
             EXPECT_EQ(other.FirstElement()->FirstChild()->Name(), "a");
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Declared outside the block so that it outlives the document whose children it may
        // receive.
        XMLElement holder("holder");
        {
            XML document;
            ASSERT_TRUE(Parse(document, text));
            c.apply(document, holder);
            if (c.written != nullptr) {
                EXPECT_NE(document.ToString(0).find(c.written), std::string::npos);
            }
        }
        // What was moved out still reads.
        for (XMLElementIterator it(holder.FirstChild()); it != XMLElementIterator(); ++it) {
            EXPECT_FALSE(it->Name().empty());
        }
    }
    // One read tree inside another goes with the outer one.
    XML outer;
    ASSERT_TRUE(Parse(outer, "<o/>"));
    {
        XML inner;
        ASSERT_TRUE(Parse(inner, text));
        // The children b and d pass from the inner document through a plain element into the outer
        // one. Both of the first two are gone before the outer document is looked at.
        XMLElement top;
        inner.FirstElement()->MoveChildrenTo(&top);
        top.MoveChildrenTo(outer.FirstElement());
    }
    EXPECT_EQ(outer.FirstElement()->ChildCount(), 2u);
}

TEST(XMLDocument, ReadElementsOutliveTheTextAndTheirDocument) {
    XMLElement holder("holder");
    XMLElement* clone = nullptr;
    {
        std::string text = "<a x='1' y=\"it&apos;s\"><b>one &amp; two</b><c>t<!-- - -->u</c>"
                           "<d><![CDATA[<raw>]]></d></a>";
        auto document = std::make_unique<XML>();
        ASSERT_TRUE(Parse(*document, text));
        // Overwrites the text in place, keeping its size. An element that still pointed into it
        // would now read as "#".
        text.assign(text.size(), '#');
        // The clone is taken before the children move and before x changes, so it has to keep x as
        // 1 and all three children to the end.
        clone = document->FirstElement()->Clone(true);
        document->FirstElement()->MoveChildrenTo(&holder);
        document->FirstElement()->SetAttribute("x", "2");
        EXPECT_EQ(document->FirstElement()->ToString(0), "<a x=\"2\" y=\"it&apos;s\" />\r\n");
    }
    // The comment in "c" has vanished and its texts are joined. The section's content is written
    // here as encoded text, though the element still has its mark.
    const std::string children = "<b>one &amp; two</b>\r\n<c>tu</c>\r\n<d>&lt;raw></d>\r\n";
    EXPECT_EQ(holder.ToString(0), "<holder>\r\n" + children + "</holder>\r\n");
    EXPECT_EQ(holder.FirstChild()->Parent(), &holder);
    EXPECT_TRUE(holder.Child(2)->IsCDATA());
    // The document is gone by now, so name, content and attributes have to be changeable without
    // it.
    holder.FirstChild()->SetName("e");
    holder.FirstChild()->SetContent("&lt;", true);
    holder.Child(1)->SetAttribute("z", "3");
    holder.DeleteChild(holder.Child(2));
    EXPECT_EQ(holder.ToString(0), "<holder>\r\n<e>&lt;</e>\r\n<c z=\"3\">tu</c>\r\n</holder>\r\n");
    // The edits and the deletion under the holder must not show in the clone.
    EXPECT_EQ(clone->ToString(0), "<a x=\"1\" y=\"it&apos;s\">\r\n" + children + "</a>\r\n");
    // A clone belongs to whoever asked for it, and it was never given to a parent.
    delete clone;
}

} // namespace
} // namespace VQ::Strings
