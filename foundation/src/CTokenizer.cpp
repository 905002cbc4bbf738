/*
 * Splits a text into a list of tokens: strings, comments, line breaks, numbers, identifiers and
 * symbols. Tokenize picks a reader by the character at the current index; the reader fills in the
 * token and returns the index behind it, which must lie past the start or the loop would never
 * end. Symbols live in a sorted table, and a symbol's id becomes the type of its token. A
 * character that fits nowhere becomes a kUnknown token and reading goes on.
 */
#include "foundation/CTokenizer.h"

#include "foundation/DebugLog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace VQ {
namespace {

// Membership of each byte value, so that bytes above 0x7F are looked up
// without passing a negative char to the C classification functions.
class CharClass {
public:
    constexpr explicit CharClass(std::string_view chars) {
        for (const char c : chars) {
            m_Member[static_cast<unsigned char>(c)] = true;
        }
    }
    // The cast keeps the index within 0 to 255. Where char is signed, the byte 0xE4 would
    // otherwise index the array at -28.
    constexpr bool Has(char c) const { return m_Member[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> m_Member{};
};

constexpr CharClass kDigits("0123456789");
// The German letters in their Latin-1 bytes: ä ö ü Ä Ö Ü ß.
constexpr CharClass kIdentifierChars(
    "_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\xE4\xF6\xFC\xC4\xD6\xDC\xDF");
constexpr CharClass kBlanks(" \t");
constexpr CharClass kDigitsAndPoint("0123456789.");

constexpr std::string_view kLineBreak = "\n";

// The ids end up as token types, so they share one range of numbers with the CToken kinds and must
// not collide with them.
const std::array<std::pair<const char*, int>, 20> kDefaultSymbols{{
    {"(", 8},  {")", 9},  {"[", 10}, {"]", 11}, {"{", 12}, {"}", 13}, {":", 14},
    {".", 15}, {"+", 16}, {"-", 17}, {";", 18}, {",", 19}, {"*", 20}, {"/", 21},
    {"|", 22}, {"#", 23}, {"=", 24}, {"<", 25}, {">", 26}, {"!", 27},
}};

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The comparison is cut off at the end of the text, so a prefix reaching past it is simply
// unequal. The index itself must not exceed the text's size, or compare throws.
bool StartsWithAt(const std::string& text, size_t index, std::string_view prefix) {
    return text.compare(index, prefix.size(), prefix) == 0;
}

size_t SkipClass(const std::string& text, size_t index, const CharClass& chars) {
    while (index < text.size() && chars.Has(text[index])) {
        ++index;
    }
    return index;
}

char Escaped(char c) {
    switch (c) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        // A quote, a backslash and everything else stand for themselves.
        return c;
    }
}

// As the C runtime's atoi reads a digit string, without a locale; too many
// digits give the largest value instead of undefined behaviour.
int32_t IntegerValue(std::string_view digits) {
    int32_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars leaves the value at 0, so only the error code tells it from a real
    // zero: "2147483648" gives 2147483647.
    return result.ec == std::errc::result_out_of_range ? std::numeric_limits<int32_t>::max()
                                                       : value;
}

// As atof reads digits and points: it stops at a second point. A value too
// large for a double is +infinity, one too small 0.
double RealValue(std::string_view digits) {
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc::result_out_of_range) {
        return value;
    }
    // The same error code stands for too large and too small, so the digits before the point
    // decide. A 1 followed by 400 zeros and a point gives infinity, while "0." followed by 400
    // zeros and a 1 gives 0.
    const std::string_view whole = digits.substr(0, digits.find('.'));
    const bool large = whole.find_first_not_of('0') != std::string_view::npos;
    return large ? std::numeric_limits<double>::infinity() : 0.0;
}

// The line break is left unread, so it still gives a kNewLine token after the comment. Without
// one, the comment runs to the end of the text.
size_t ReadLineComment(const std::string& text, size_t start, CToken& token) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    token = CToken(CToken::kComment, text.substr(start, end - start));
    return end;
}

size_t ReadBlockComment(const std::string& text, size_t start, CToken& token) {
    const size_t close = text.find("*/", start + 2);
    if (close == std::string::npos) {
        token = CToken(CToken::kComment, text.substr(start) + "*/");
        return text.size();
    }
    const size_t end = close + 2;
    token = CToken(CToken::kComment, text.substr(start, end - start));
    return end;
}

// The token's text is "\n" for each kind of break, and "\r\n" counts as one break, not two.
size_t ReadLineBreak(const std::string& text, size_t start, CToken& token) {
    token = CToken(CToken::kNewLine, std::string(kLineBreak));
    return StartsWithAt(text, start, "\r\n") ? start + 2 : start + 1;
}

} // namespace

CToken::CToken(int tokenType, std::string tokenText)
    : type(tokenType), text(std::move(tokenText)) {}

CToken::CToken(const CToken& other) : type(other.type), text(other.text) { CopyValue(other); }

CToken& CToken::operator=(const CToken& other) {
    type = other.type;
    text = other.text;
    CopyValue(other);
    return *this;
}

CToken::~CToken() = default;

// Only number tokens carry values; a copy of any other type gets zeros, whatever the source's
// fields held.
void CToken::CopyValue(const CToken& other) {
    const bool number = other.type == kInteger || other.type == kReal;
    intValue = number ? other.intValue : 0;
    realValue = number ? other.realValue : 0.0;
}

CTokenizer::CSymbol::~CSymbol() = default;

CTokenizer::CTokenizer() { InitDefaultSymbols(); }

CTokenizer& CTokenizer::operator=(const CTokenizer& other) {
    symbols = other.symbols;
    return *this;
}

CTokenizer::~CTokenizer() = default;

// The new id is one above the highest in the table, which is 28 when only the default symbols are
// present. A text already in the table keeps its id, and that id is returned.
int CTokenizer::AddSymbol(const CSymbol& symbol) {
    int highest = 0;
    for (const CSymbol& known : symbols) {
        highest = std::max(highest, known.id);
    }
    return Register(highest + 1, symbol);
}

int CTokenizer::AddSymbolWithId(const int& id, const CSymbol& symbol) {
    return Register(id, symbol);
}

int CTokenizer::Register(int newId, const CSymbol& symbol) {
    const auto known = symbols.find(symbol.text);
    if (known != symbols.end()) {
        // Elements of the table are const while they are in it, so the node is taken out to raise
        // its count and then put back. The id asked for in newId is ignored for a known text.
        auto node = symbols.extract(known);
        ++node.value().useCount;
        const int id = node.value().id;
        symbols.insert(std::move(node));
        return id;
    }
    CSymbol stored(symbol.text, newId);
    stored.useCount = 1;
    symbols.insert(std::move(stored));
    return newId;
}

void CTokenizer::InitDefaultSymbols() {
    if (!symbols.empty()) {
        return;
    }
    for (const auto& [text, id] : kDefaultSymbols) {
        AddSymbolWithId(id, CSymbol(text));
    }
}

std::list<CToken> CTokenizer::Tokenize(const std::string& text) const {
    std::list<CToken> tokens;
    size_t index = 0;
    while (index < text.size()) {
        const char c = text[index];
        if (kBlanks.Has(c)) {
            ++index;
            continue;
        }
        CToken token;
        // The order of the tests matters. Comments come before symbols because "/" is a symbol
        // itself, and digits come before identifiers because the identifier class contains them
        // too: "12ab" gives the integer 12 and the identifier "ab", while "a12" is one identifier.
        if (c == '"') {
            index = ReadStringConstant(text, index, token);
        } else if (StartsWithAt(text, index, "//")) {
            index = ReadLineComment(text, index, token);
        } else if (StartsWithAt(text, index, "/*")) {
            index = ReadBlockComment(text, index, token);
        } else if (IsLineBreak(c)) {
            index = ReadLineBreak(text, index, token);
        } else if (kDigits.Has(c)) {
            index = ReadNumber(text, index, token);
        } else if (kIdentifierChars.Has(c)) {
            index = ReadIdentifier(text, index, token);
        } else {
            index = ReadSymbol(text, index, token);
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The token's text leaves out both quotes and holds the escapes already resolved, so it can be
// shorter than the source it came from.
size_t CTokenizer::ReadStringConstant(const std::string& text, size_t start, CToken& token) const {
    std::string value;
    size_t index = start + 1;
    while (index < text.size()) {
        const char c = text[index];
        if (c == '"') {
            token = CToken(CToken::kString, value);
            return index + 1;
        }
        // A constant may not run across lines. What was read so far becomes a kUnknown token, and
        // reading goes on behind the break character.
        if (IsLineBreak(c)) {
            LogToViewer("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!");
            LogToViewer("\"%s\"...", value.c_str());
            token = CToken(CToken::kUnknown, value);
            return index + 1;
        }
        // With escapes off, a backslash is an ordinary character and a quote behind it still ends
        // the constant. With escapes on, a backslash as the last character of the text has nothing
        // to escape and is dropped.
        if (c == '\\' && escapes) {
            if (index + 1 == text.size()) {
                break;
            }
            value.push_back(Escaped(text[index + 1]));
            index += 2;
            continue;
        }
        value.push_back(c);
        ++index;
    }
    // Reached when the text ends before a closing quote; the constant is still accepted as a
    // kString.
    token = CToken(CToken::kString, value);
    return text.size();
}

// Points are taken in without counting them, so "1.2.3" is a single kReal token that keeps its
// full text and has the value 1.2. Signs are not part of a number: "-5" gives the symbol "-" and
// the integer 5.
size_t CTokenizer::ReadNumber(const std::string& text, size_t start, CToken& token) {
    const size_t end = SkipClass(text, start, kDigitsAndPoint);
    const std::string digits = text.substr(start, end - start);
    if (digits.find('.') == std::string::npos) {
        token = CToken(CToken::kInteger, digits);
        token.intValue = IntegerValue(digits);
    } else {
        token = CToken(CToken::kReal, digits);
        token.realValue = RealValue(digits);
    }
    return end;
}

// The whole word is looked up, not its beginning, so a registered symbol "if" is found in "if" but
// not in "iffy".
size_t CTokenizer::ReadIdentifier(const std::string& text, size_t start, CToken& token) const {
    const size_t end = SkipClass(text, start, kIdentifierChars);
    std::string word = text.substr(start, end - start);
    const auto symbol = symbols.find(word);
    token = symbol != symbols.end() ? CToken(symbol->id, symbol->text)
                                    : CToken(CToken::kIdentifier, std::move(word));
    return end;
}

size_t CTokenizer::ReadSymbol(const std::string& text, size_t start, CToken& token) const {
    // The table's order decides: a text sorts before every longer text that
    // begins with it, so such a longer symbol never wins here. An empty
    // symbol would match everywhere without moving on.
    for (const CSymbol& symbol : symbols) {
        if (!symbol.text.empty() && StartsWithAt(text, start, symbol.text)) {
            token = CToken(symbol.id, symbol.text);
            return start + symbol.text.size();
        }
    }
    token = CToken(CToken::kUnknown, std::string(1, text[start]));
    return start + 1;
}

void CTokenizer::RemoveNewLines(std::list<CToken>& tokens) const {
    tokens.remove_if([](const CToken& token) { return token.GetType() == CToken::kNewLine; });
}

void CTokenizer::RemoveComments(std::list<CToken>& tokens) const {
    tokens.remove_if([](const CToken& token) { return token.GetType() == CToken::kComment; });
}

// Blanks around the token do not matter, but a comment or a line break counts as a token of its
// own and makes the answer false.
bool CTokenizer::IsSingleToken(const std::string& text, const int& type) const {
    const std::list<CToken> tokens = Tokenize(text);
    return tokens.size() == 1 && tokens.front().GetType() == type;
}

// Tokens match by type and text alone; their numeric values are not compared. Replacing in place
// keeps the list's length and the caller's iterators valid.
bool ReplaceTokens(std::list<CToken>::iterator first, std::list<CToken>::iterator last,
                   const CToken& search, const CToken& replacement) {
    bool replaced = false;
    for (auto token = first; token != last; ++token) {
        if (token->GetType() == search.GetType() && token->GetText() == search.GetText()) {
            *token = replacement;
            replaced = true;
        }
    }
    return replaced;
}

std::string& StripLeadingBlanks(std::string& text) {
    // For a text of blanks only the search gives npos, which min cuts down to the full length, so
    // the text becomes empty.
    text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
    return text;
}

std::string& StripTrailingBlanks(std::string& text) {
    const size_t last = text.find_last_not_of(" \t");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

} // namespace VQ
