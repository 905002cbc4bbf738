/*
 * Checks the helpers for text in XML one call at a time: encoding and decoding entities,
 * replacing, searching without regard to case, and cutting out a part. Tables local to a test hold
 * the cases, and SCOPED_TRACE names the row that failed. The SubStr test also captures the log,
 * since doubtful arguments still give a result there and show up only as lines.
 */
#include "foundation/XMLText.h"
#include "XMLTestSupport.h"

#include <gtest/gtest.h>

namespace VQ::Strings {
namespace {

using VQ::test::Logged;

TEST(XMLText, EncodeTakesTheAmpersandFirstAndDecodeTakesItLast) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // Each row is read both ways. The third shows why the order matters: "&gt;" as plain text
    // becomes "&amp;gt;", and decoding has to stop at "&gt;" instead of going on to ">".
    const Case cases[] = {
        {"a<b & 'c'", "a&lt;b &amp; &apos;c&apos;"},
        {"\"x\" > y", "&quot;x&quot; &gt; y"},
        {"&gt;", "&amp;gt;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(XMLEncode(c.plain), c.encoded);
        EXPECT_EQ(XMLDecode(c.encoded), c.plain);
    }
}

TEST(XMLText, DecodeIgnoresLetterCaseAndKnowsOnlyFiveEntities) {
    struct Case {
        const char* encoded;
        const char* plain;
    };
    const Case cases[] = {
        {"&AMP;lt;", "&lt;"},
        {"&Quot;x&quot;", "\"x\""},
        {"&LT;&Gt;&APOS;", "<>'"},
        {"&nbsp;&#65;", "&nbsp;&#65;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(XMLDecode(c.encoded), c.plain);
    }
}

TEST(XMLText, ReplaceAllNeverSearchesItsReplacementAgain) {
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("abcabc", "bc", ""), "aa");
    EXPECT_EQ(ReplaceAllNoCase("xAbCyabc", "abc", "-"), "x-y-");
    // An empty pattern would match without end.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAllNoCase("abc", "", "x"), "abc");
}

TEST(XMLText, FindNoCaseStartsAtItsStartAndFailsOnTooLongPatterns) {
    struct Case {
        const char* text;
        const char* pattern;
        size_t start;
        size_t found;
    };
    const Case cases[] = {
        {"xAbC", "abc", 0, 1},
        {"ab", "abc", 0, std::string::npos},
        {"abcabc", "ABC", 1, 3},
        {"abc", "c", 3, std::string::npos},
        {"abc", "a", 9, std::string::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(FindNoCase(c.text, c.pattern, c.start), c.found);
    }
}

TEST(XMLText, SubStrLogsDoubtfulArgumentsAndGoesOn) {
    const std::string offsetLine = "SubStr Offset zu gross!";
    const std::string lengthLine = "L\xE4nge zu gross";
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the b
    // and e of "ber" would become part of the escape.
    const std::string beyondLine = "L\xE4nge \xFC"
                                   "ber den Originalstring raus!";
    struct Case {
        const char* text;
        uint32_t offset;
        uint32_t length;
        const char* result;
        std::vector<std::string> lines;
    };
    // An offset equal to the text's length already counts as too large, as the last row shows with
    // offset 1 in a text of one character.
    const Case cases[] = {
        {"abcdef", 2, 3, "cde", {}},
        {"abc", 5, 1, "", {offsetLine, beyondLine}},
        {"abc", 1, 5, "bc", {beyondLine}},
        {"abc", 1, 1000000, "bc", {lengthLine, beyondLine}},
        // The end wraps around in 32 bits, so the third check passes.
        {"?", 1, 0xFFFFFFFF, "", {offsetLine, lengthLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.offset));
        quarnel::test::ViewerLines log;
        EXPECT_EQ(SubStr(c.text, c.offset, c.length), c.result);
        EXPECT_EQ(Logged(log), c.lines);
    }
    quarnel::test::ViewerLines log;
    // Without a length, SubStr takes the rest of the text and logs nothing about the length, so
    // these two calls leave one line, for offset 5.
    EXPECT_EQ(SubStr("abc", 5), "");
    EXPECT_EQ(SubStr("abc", 1), "bc");
    EXPECT_EQ(Logged(log), std::vector<std::string>{offsetLine});
}

} // namespace
} // namespace VQ::Strings
