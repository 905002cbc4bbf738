/*
 * Feeds the XML reader and the element tree input that is cut, too deep or too large. Nesting and
 * document size have limits when reading: 256 levels and 64 MiB. Trees built by hand have no such
 * limit, so copying, searching, writing, deleting and dumping them must work without a stack frame
 * for each level. Refusals are checked together with the log lines that explain them and the empty
 * document they leave.
 */
#include "XMLTestSupport.h"
#include "foundation/DebugLog.h"
#include "foundation/XML.h"

#include <gtest/gtest.h>

#include <memory>

namespace VQ::Strings {
namespace {

using quarnel::test::ViewerLines;
using VQ::test::Logged;
using VQ::test::Parse;
using VQ::test::SizedStream;

using Lines = std::vector<std::string>;

// All levels share one name, so the closing tags match at any depth. An opening tag takes three
// characters, from which the tests below work out columns and insert positions.
std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += "<e>";
    }
    for (int i = 0; i < levels; ++i) {
        text += "</e>";
    }
    return text;
}

// A chain of `levels` elements below a top element named "top".
std::unique_ptr<XMLElement> Chain(int levels) {
    // Built from the top down with a pointer to the last element, since the helper itself must not
    // recurse either. The chain belongs to the returned top; the lowest element is named "bottom"
    // so that a search has to go the whole way.
    auto top = std::make_unique<XMLElement>("top");
    XMLElement* end = top.get();
    for (int i = 0; i < levels; ++i) {
        auto* next = new XMLElement(i + 1 == levels ? "bottom" : "e");
        end->AddChild(next);
        end = next;
    }
    return top;
}

// Switches the plain log lines off while it lives.
class QuietLog {
public:
    // Keeps a copy of all the settings, then clears one flag in the shared ones; the destructor
    // puts the copy back, even when a test returns early.
    QuietLog() : m_Saved(GetLogSettings()) { GetLogSettings().flags &= ~8u; }
    ~QuietLog() { GetLogSettings() = m_Saved; }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    LogSettings m_Saved;
};

TEST(XMLHostile, EveryCutOfADocumentLoadsOrFailsWithALine) {
    const std::string sample =
        "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<!DOCTYPE r [<!ELEMENT r ANY>]>\r\n"
        "<r a=\"1\" b='x&lt;y'>\r\n  <!-- note -->\r\n  <k>t &amp; u</k>\r\n"
        "  <c><![CDATA[x<y>z]]></c>\r\n  <e />\r\n</r>\r\n";
    ViewerLines log;
    // Includes cut 0 and the full length. A cut may load, as the empty text does; what is ruled
    // out is a failure that logs nothing or leaves elements behind.
    for (size_t cut = 0; cut <= sample.size(); ++cut) {
        SCOPED_TRACE(cut);
        log.Clear();
        XML document;
        if (!document.ParseText(sample.data(), static_cast<uint32_t>(cut))) {
            EXPECT_FALSE(log.Lines().empty());
            EXPECT_EQ(document.FirstElement(), nullptr);
        }
    }
}

TEST(XMLHostile, ElementsNestAtMost256Deep) {
    XML document;
    ASSERT_TRUE(Parse(document, Nested(256)));
    ViewerLines log;
    // The 257th opening tag starts after 256 * 3 = 768 characters, hence column 769.
    EXPECT_FALSE(Parse(document, Nested(257)));
    EXPECT_EQ(Logged(log),
              (Lines{"XML::ParseTag nesting deeper than 256 levels", "Error parsing tag (e)",
                     "XML: line 1, column 769: elements nested deeper than 256 levels"}));
    EXPECT_EQ(document.FirstElement(), nullptr);
    log.Clear();
    // The same position now holds an empty element. It closes itself at once, yet still counts as
    // a 257th level.
    EXPECT_FALSE(Parse(document, Nested(256).insert(256 * 3, "<e/>")));
    EXPECT_EQ(Logged(log)[0], "XML::ParseTag nesting deeper than 256 levels");
}

TEST(XMLHostile, AStreamOver64MiBIsRefusedUnread) {
    struct Case {
        uint64_t size;
        bool loads;
    };
    // The limit itself, 67108864 bytes, still loads; one byte more does not. The stream is given
    // its size apart from its four bytes of text, so no large buffer is needed.
    const Case cases[] = {{64u << 20, true}, {(64u << 20) + 1, false}, {0xFFFFFFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ViewerLines log;
        SizedStream stream("<a/>", c.size);
        XML document;
        EXPECT_EQ(document.LoadStream(stream), c.loads);
        EXPECT_FALSE(stream.IsOpen());
        // No reads at all proves that the size is checked first. The stream ends up closed in
        // either case.
        EXPECT_EQ(stream.reads, c.loads ? 1u : 0u);
        if (!c.loads) {
            EXPECT_EQ(Logged(log), Lines{"XML::LoadStream document too large (" +
                                         std::to_string(c.size) + " bytes)"});
        }
    }
}

TEST(XMLHostile, AVeryDeepTreeIsHandledWithoutRecursion) {
    // Deep enough that a function calling itself once per level would be likely to overflow the
    // stack. The destructors at the end of the test face the same depth.
    constexpr int kLevels = 100000;
    std::unique_ptr<XMLElement> chain = Chain(kLevels);
    std::unique_ptr<XMLElement> clone(chain->Clone(true));
    const XMLElement copy(*chain);
    XMLElement assigned("x");
    assigned = *chain;
    ASSERT_NE(clone->FindElement("bottom"), nullptr);
    EXPECT_EQ(clone->FindElement("bottom")->Depth(), static_cast<size_t>(kLevels));
    EXPECT_EQ(copy.FindElement("bottom")->Depth(), static_cast<size_t>(kLevels));
    EXPECT_EQ(assigned.FindElement("none"), nullptr);

    // Without indentation the size can be computed: one top, one bottom and 99999 elements named
    // "e", each with an opening and a closing line.
    const std::string text = chain->ToString(0);
    EXPECT_EQ(text.size(), std::string("<top>\r\n</top>\r\n<bottom />\r\n").size() +
                               (kLevels - 1) * std::string("<e>\r\n</e>\r\n").size());

    XML document;
    // The release hands the chain to the document, so that Clear below has to delete all of it.
    document.AddElement(chain.release());
    XML copied(document);
    EXPECT_NE(copied.FindElement("bottom"), nullptr);
    document.Clear();
    clone->DeleteChild(clone->FirstChild());
    EXPECT_EQ(clone->ChildCount(), 0u);
}

TEST(XMLHostile, ADeepTreeIsDumpedWithoutRecursion) {
    const std::unique_ptr<XMLElement> chain = Chain(20000);
    // Silences the plain lines while the long chain is dumped; the test passes simply by coming
    // back from the dump.
    const QuietLog quiet;
    chain->Dump("");
    SUCCEED();
}

} // namespace
} // namespace VQ::Strings
