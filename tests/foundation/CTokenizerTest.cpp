/*
 * Checks a tokenizer that turns text into a list of typed tokens, along with its symbol table and
 * the helpers that edit token lists and blanks. Most tests reduce the tokens to pairs of type
 * number and text and compare them with a table of cases. The type numbers come in two groups: low
 * ones for kinds such as words and numbers, and the ids of symbols, which callers can extend with
 * their own words. Bad input does not stop the tokenizer: it yields tokens of type 5 or, for a
 * string cut by a line break, also log lines.
 */
#include "foundation/CTokenizer.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::test {
namespace {

using VQ::CToken;
using VQ::CTokenizer;
using Symbol = CTokenizer::CSymbol;
using Tokens = std::vector<std::pair<int, std::string>>;

// Leaves out the numeric values, which have their own test.
Tokens Pairs(const std::list<CToken>& tokens) {
    Tokens pairs;
    for (const CToken& token : tokens) {
        pairs.emplace_back(token.GetType(), token.GetText());
    }
    return pairs;
}

// Reaches the escape switch, which no operation of the tokenizer changes.
class RawTokenizer : public CTokenizer {
public:
    // Escapes are off here unless asked for, while a plain CTokenizer has them on, as the first
    // table of cases shows.
    explicit RawTokenizer(bool withEscapes = false) { escapes = withEscapes; }
    bool Escapes() const { return escapes; }
};

TEST(CTokenizer, SplitsLinesIntoTypedTokens) {
    struct Case {
        const char* name;
        // A std::string and not a char pointer, because one case has a zero byte in the middle.
        std::string text;
        Tokens tokens;
    };
    // The expected types read 1 for a word, 2 an integer, 3 a real, 4 a string, 5 an unknown
    // character, 6 a line break and 7 a comment; the higher ones are symbols. A sign is a token
    // apart from its number, and a second point stays in the same real. An unknown escape such as
    // \w just loses its backslash. CR LF makes one line break, so "\r\n\n\r\r" gives four. A block
    // comment left open is closed in the token's text.
    const Case cases[] = {
        {"member", "a.b", {{1, "a"}, {15, "."}, {1, "b"}}},
        {"number-then-word", "12ab", {{2, "12"}, {1, "ab"}}},
        {"sign", "-3", {{17, "-"}, {2, "3"}}},
        {"real", "3.14.15", {{3, "3.14.15"}}},
        {"blanks", " a\t=b ", {{1, "a"}, {24, "="}, {1, "b"}}},
        {"division", "9/2", {{2, "9"}, {21, "/"}, {2, "2"}}},
        {"escapes", "\"a\\tb\\\"c\\\\d\\ne\\rf\\w\"x", {{4, "a\tb\"c\\d\ne\rfw"}, {1, "x"}}},
        {"escaped-line-break", "\"ab\\\ncd\"", {{4, "ab\ncd"}}},
        {"backslash-at-the-end", "\"ab\\", {{4, "ab"}}},
        {"unclosed-string", "\"ab c", {{4, "ab c"}}},
        {"line-comment", "x //c\r\ny", {{1, "x"}, {7, "//c"}, {6, "\n"}, {1, "y"}}},
        {"block-comment", "a/*c\n*/b", {{1, "a"}, {7, "/*c\n*/"}, {1, "b"}}},
        {"open-block-comment", "a /* b\n", {{1, "a"}, {7, "/* b\n*/"}}},
        {"line-breaks", "\r\n\n\r\r", {{6, "\n"}, {6, "\n"}, {6, "\n"}, {6, "\n"}}},
        {"unknown", "$", {{5, "$"}}},
        {"german-letters", "\xE4x\xDF \xC4", {{1, "\xE4x\xDF"}, {1, "\xC4"}}},
        {"not-a-letter", "\xE9", {{5, "\xE9"}}},
        {"zero-byte", std::string("a\0b", 3), {{1, "a"}, {5, std::string(1, '\0')}, {1, "b"}}},
        {"longest-symbol-loses", "<=", {{25, "<"}, {24, "="}}},
    };
    const CTokenizer tokenizer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pairs(tokenizer.Tokenize(c.text)), c.tokens);
        WriteFuzzSeed("tokenizer", c.name, c.text);
    }
}

TEST(CTokenizer, NumbersCarryTheirDecimalValue) {
    struct Case {
        const char* text;
        int type;
        int32_t integer;
        double real;
    };
    // An integer too large for 32 bits stops at the maximum instead of wrapping. A real leaves the
    // integer value at 0, and "3.14.15" keeps its full text but is worth 3.14, the part before the
    // second point.
    const Case cases[] = {
        {"5", 2, 5, 0.0},
        {"007", 2, 7, 0.0},
        {"99999999999", 2, std::numeric_limits<int32_t>::max(), 0.0},
        {"3.14.15", 3, 0, 3.14},
        {"1.", 3, 0, 1.0},
        {"0.5", 3, 0, 0.5},
    };
    const CTokenizer tokenizer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::list<CToken> tokens = tokenizer.Tokenize(c.text);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens.front().GetType(), c.type);
        EXPECT_EQ(tokens.front().GetIntValue(), c.integer);
        EXPECT_DOUBLE_EQ(tokens.front().GetRealValue(), c.real);
    }
    // Four hundred digits exceed the range of a double, and the value becomes infinity.
    const std::list<CToken> huge = tokenizer.Tokenize(std::string(400, '9') + ".5");
    EXPECT_EQ(huge.front().GetRealValue(), std::numeric_limits<double>::infinity());
}

TEST(CTokenizer, CallersWordsGetTheNextIds) {
    CTokenizer tokenizer;
    // The default symbols use ids up to 27, so the first word of a caller gets 28.
    EXPECT_EQ(tokenizer.AddSymbol(Symbol("set")), 28);
    const std::list<CToken> tokens = tokenizer.Tokenize("set x = 5");
    EXPECT_EQ(Pairs(tokens), (Tokens{{28, "set"}, {1, "x"}, {24, "="}, {2, "5"}}));
    EXPECT_EQ(tokens.back().GetIntValue(), 5);
    // Symbols match by exact case, so "Set" is an ordinary word.
    EXPECT_EQ(Pairs(tokenizer.Tokenize("Set")), (Tokens{{1, "Set"}}));

    // A symbol already in the table keeps its id and only its use count rises. The 99 asked for
    // here, and the 40 below, are ignored for "set".
    EXPECT_EQ(tokenizer.AddSymbol(Symbol("set", 99)), 28);
    EXPECT_EQ(tokenizer.GetSymbols().find(std::string("set"))->GetUseCount(), 2);
    EXPECT_EQ(tokenizer.AddSymbolWithId(5, Symbol("neu")), 5);
    EXPECT_EQ(tokenizer.AddSymbolWithId(40, Symbol("set")), 28);
    EXPECT_EQ(tokenizer.AddSymbolWithId(40, Symbol("hoch")), 40);
    // The explicit id 40 has moved the counter on, so the next automatic id is 41.
    EXPECT_EQ(tokenizer.AddSymbol(Symbol("inc")), 41);
    EXPECT_EQ(tokenizer.GetSymbols().find(std::string("inc"))->GetUseCount(), 1);

    // Symbols may share an id; the defaults go only into an empty table.
    EXPECT_EQ(tokenizer.AddSymbolWithId(24, Symbol(":=")), 24);
    const size_t count = tokenizer.GetSymbols().size();
    tokenizer.InitDefaultSymbols();
    EXPECT_EQ(tokenizer.GetSymbols().size(), count);
}

// Matching stops at the first symbol that fits, and "<" fits before "<=" is complete. That is why
// "<==>" falls into four single tokens although both longer symbols are registered.
TEST(CTokenizer, ALongerSymbolNeverBeatsItsPrefix) {
    CTokenizer tokenizer;
    tokenizer.AddSymbol(Symbol("<="));
    tokenizer.AddSymbol(Symbol("=>"));
    EXPECT_EQ(Pairs(tokenizer.Tokenize("<==>")),
              (Tokens{{25, "<"}, {24, "="}, {24, "="}, {26, ">"}}));
    // No default symbol is a lone "$", so "$$" can match. It gets id 30 because 28 and 29 went to
    // the two symbols above, and the third "$" is left over as unknown.
    tokenizer.AddSymbol(Symbol("$$"));
    EXPECT_EQ(Pairs(tokenizer.Tokenize("$$$")), (Tokens{{30, "$$"}, {5, "$"}}));
}

// An empty symbol would fit at every position without using up a character, so it must never be
// taken as a match.
TEST(CTokenizer, AnEmptySymbolMatchesNothing) {
    CTokenizer tokenizer;
    tokenizer.AddSymbol(Symbol(""));
    EXPECT_EQ(Pairs(tokenizer.Tokenize("$(")), (Tokens{{5, "$"}, {8, "("}}));
}

// The cut string becomes type 5 instead of 4. The character that cut it is used up: after LF no
// line break token follows, while after CR the LF remains and gives one.
TEST(CTokenizer, LineBreakInsideAStringIsLoggedAndCutsIt) {
    struct Case {
        const char* name;
        const char* text;
        Tokens tokens;
        const char* read;
    };
    // The "%s" in the second case must reach the log as plain text and not act as a format
    // directive.
    const Case cases[] = {
        {"cut-by-lf", "\"abc\nd", {{5, "abc"}, {1, "d"}}, "\"abc\"...\n"},
        {"cut-by-cr", "\"a%sb\r\nc", {{5, "a%sb"}, {6, "\n"}, {1, "c"}}, "\"a%sb\"...\n"},
    };
    const CTokenizer tokenizer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ViewerLines log;
        EXPECT_EQ(Pairs(tokenizer.Tokenize(c.text)), c.tokens);
        EXPECT_EQ(log.Lines(),
                  (std::vector<std::string>{
                      "Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n", c.read}));
        WriteFuzzSeed("tokenizer", c.name, c.text);
    }
}

TEST(CTokenizer, WithoutEscapesTheBackslashStays) {
    const RawTokenizer raw;
    EXPECT_EQ(Pairs(raw.Tokenize("\"a\\tb\"")), (Tokens{{4, "a\\tb"}}));
    // Without escapes the quote after the backslash ends the string, so b becomes a word of its
    // own.
    EXPECT_EQ(Pairs(raw.Tokenize("\"a\\\"b")), (Tokens{{4, "a\\"}, {1, "b"}}));
}

TEST(CTokenizer, CopiesKeepSymbolsAndAssignmentKeepsTheEscapeSetting) {
    RawTokenizer raw;
    raw.AddSymbol(Symbol("quit"));
    const RawTokenizer copy(raw);
    EXPECT_FALSE(copy.Escapes());
    // Twenty default symbols plus "quit".
    EXPECT_EQ(copy.GetSymbols().size(), 21u);

    RawTokenizer withEscapes(true);
    withEscapes = raw;
    // Copy construction took over the escape switch above, but assignment brings only the symbols
    // and leaves the target's switch on.
    EXPECT_TRUE(withEscapes.Escapes());
    EXPECT_TRUE(withEscapes.IsSingleToken("quit", 28));
}

TEST(CTokenizer, RemovesCommentsAndLineBreaks) {
    const CTokenizer tokenizer;
    std::list<CToken> tokens = tokenizer.Tokenize("x //c\r\ny /*z*/\n");
    tokenizer.RemoveComments(tokens);
    // The break after "//c" is a token of its own and survives the removal of the comment.
    EXPECT_EQ(Pairs(tokens), (Tokens{{1, "x"}, {6, "\n"}, {1, "y"}, {6, "\n"}}));
    tokenizer.RemoveNewLines(tokens);
    EXPECT_EQ(Pairs(tokens), (Tokens{{1, "x"}, {1, "y"}}));
}

TEST(CTokenizer, SingleTokenNeedsOneTokenOfTheType) {
    const CTokenizer tokenizer;
    EXPECT_TRUE(tokenizer.IsSingleToken("42", 2));
    EXPECT_FALSE(tokenizer.IsSingleToken("4 2", 2));
    EXPECT_FALSE(tokenizer.IsSingleToken("42", 3));
    // Empty text gives no token at all, so even type 0 does not match.
    EXPECT_FALSE(tokenizer.IsSingleToken("", 0));
}

TEST(CToken, CopiesKeepTheValueOfNumbersOnly) {
    const CTokenizer tokenizer;
    std::list<CToken> tokens = tokenizer.Tokenize("7 2.5 a");
    const CToken integer = tokens.front();
    EXPECT_EQ(integer.GetIntValue(), 7);
    CToken real;
    real = *std::next(tokens.begin());
    EXPECT_DOUBLE_EQ(real.GetRealValue(), 2.5);
    const CToken word = tokens.back();
    // A word has no numeric value and reads as 0.
    EXPECT_EQ(word.GetIntValue(), 0);
    EXPECT_EQ(CToken().GetType(), 0);
}

TEST(CTokenizer, ReplacesMatchingTokensInARange) {
    const CTokenizer tokenizer;
    std::list<CToken> tokens = tokenizer.Tokenize("a b a a");
    const CToken a(1, "a");
    const CToken z(1, "z");
    // The end of the range is exclusive. Only "b a" in the middle is searched, so the first and
    // last "a" stay.
    EXPECT_TRUE(VQ::ReplaceTokens(std::next(tokens.begin()), std::prev(tokens.end()), a, z));
    EXPECT_EQ(Pairs(tokens), (Tokens{{1, "a"}, {1, "b"}, {1, "z"}, {1, "a"}}));
    // Type and text must both match. No "a" here has type 5, so nothing is replaced and the result
    // is false.
    EXPECT_FALSE(VQ::ReplaceTokens(tokens.begin(), tokens.end(), CToken(5, "a"), z));
}

TEST(CTokenizer, StripsBlanksInPlace) {
    struct Case {
        const char* text;
        const char* leading;
        const char* trailing;
    };
    const Case cases[] = {
        {" \ta b\t ", "a b\t ", " \ta b"},
        {" \t ", "", ""},
        {"", "", ""},
        {"x", "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string leading = c.text;
        // The helpers change their argument and return a reference to it, which comparing the
        // addresses proves. Blanks are spaces and tabs, and those inside the text stay.
        EXPECT_EQ(&VQ::StripLeadingBlanks(leading), &leading);
        EXPECT_EQ(leading, c.leading);
        std::string trailing = c.text;
        EXPECT_EQ(&VQ::StripTrailingBlanks(trailing), &trailing);
        EXPECT_EQ(trailing, c.trailing);
    }
}

} // namespace
} // namespace quarnel::test
