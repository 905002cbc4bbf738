/*
 * Turns text into its XML-escaped form and back, and supplies the replace, search and substring
 * helpers that this needs. Two encoders exist: one escapes five characters wherever they stand,
 * the other escapes only what element content requires and also protects blanks at the ends of the
 * text. Decoding works either on a whole string, through successive case-blind replacements, or on
 * one isolated reference, through table lookups. Functions take their input by const reference or
 * view and share no changing state, so calls need no particular order.
 */
#include "foundation/XMLText.h"

#include "foundation/DebugLog.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace VQ::Strings {
namespace {

// Exceeding this length only causes a log line in SubStr; the result is not cut to it.
constexpr uint32_t kLongestSubStr = 999999;

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, which bytes above 0x7F become where char is signed.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// What Upper gives in the "C" locale, without asking the locale: a
// document's every reference is compared so.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The caller must make sure that at + pattern.size() does not pass the end of text; the loop
// itself checks no bounds. FindNoCase does this in its loop condition.
bool MatchesNoCase(const std::string& text, size_t at, const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (Upper(text[at + i]) != Upper(pattern[i])) {
            return false;
        }
    }
    return true;
}

// Copies the stretches between matches and puts the replacement in place of each match. The search
// resumes behind the match in the source text, so inserted text is never searched again and
// matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
template <class Find>
std::string Replace(const std::string& text, const std::string& from, const std::string& to,
                    Find find) {
    // An empty pattern would match at the same position forever, since done would not move on.
    if (from.empty()) {
        return text;
    }
    std::string result;
    size_t done = 0;
    for (size_t at = find(text, from, 0); at != std::string::npos; at = find(text, from, done)) {
        result.append(text, done, at - done);
        result += to;
        done = at + from.size();
    }
    result.append(text, done, std::string::npos);
    return result;
}

using detail::kTrimmedAtTheEnd;
using detail::kTrimmedInFront;

// The character reference the writer puts for a byte the reader would
// trim: every trimmed byte has one, which only the blanks' decoding knows.
struct BlankReference {
    char blank;
    std::string_view reference;
};
constexpr BlankReference kBlankReferences[] = {{' ', "&#32;"}, {'\n', "&#10;"}, {'\r', "&#13;"}};

// An empty view means that the byte has no reference; the check below rules that out at compile
// time for every trimmed byte.
constexpr std::string_view ReferenceOf(char blank) {
    for (const BlankReference& entry : kBlankReferences) {
        if (entry.blank == blank) {
            return entry.reference;
        }
    }
    return std::string_view();
}

constexpr bool EveryTrimmedByteHasAReference() {
    for (const char blank : kTrimmedAtTheEnd) {
        if (ReferenceOf(blank).empty()) {
            return false;
        }
    }
    return !ReferenceOf(kTrimmedInFront).empty();
}
// Without a reference, EncodeContent would put an empty piece for a trimmed byte and so drop it
// from the output. Adding a byte to the trimmed set therefore requires an entry in
// kBlankReferences.
static_assert(EveryTrimmedByteHasAReference());

bool IsTrimmedAtTheEnd(char c) {
    return std::find(std::begin(kTrimmedAtTheEnd), std::end(kTrimmedAtTheEnd), c) !=
           std::end(kTrimmedAtTheEnd);
}

// Calls put (piece) for the pieces of a content's written form, in order:
// '&' and '<' as references, '>' as one only where it would close "]]",
// every other byte as it stands, and a first or last byte that the reader
// would trim as its character reference.
template <typename Put> void EncodeContent(std::string_view text, Put put) {
    const bool first = !text.empty() && text.front() == kTrimmedInFront;
    // A text of one byte that is already taken as the first must not be taken again as the last,
    // or it would be written twice.
    const bool last = text.size() > (first ? 1u : 0u) && IsTrimmedAtTheEnd(text.back());
    if (first) {
        put(ReferenceOf(text.front()));
    }
    const size_t end = text.size() - (last ? 1 : 0);
    size_t done = first ? 1 : 0;
    for (size_t at = done; at < end; ++at) {
        const char c = text[at];
        // Looks back in the source text, not in the pieces already put. For "a]]>b" the pieces are
        // "a]]", "&gt;" and "b", while the '>' in "a>b" stays.
        const bool closesMarkup = c == '>' && at >= 2 && text[at - 1] == ']' && text[at - 2] == ']';
        if (c != '&' && c != '<' && !closesMarkup) {
            continue;
        }
        // This piece is empty when two escaped bytes are adjacent, so put must accept empty views.
        put(text.substr(done, at - done));
        put(c == '&' ? std::string_view("&amp;") : c == '<' ? "&lt;" : "&gt;");
        done = at + 1;
    }
    put(text.substr(done, end - done));
    if (last) {
        put(ReferenceOf(text.back()));
    }
}

void CheckOffset(const std::string& text, uint32_t offset) {
    if (offset >= text.size()) {
        LogToViewer("%s", "SubStr Offset zu gross!");
    }
}

} // namespace

// A single pass over the source, so the '&' of a reference just written is not escaped again.
std::string XMLEncode(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '\'':
            result += "&apos;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
            break;
        }
    }
    return result;
}

std::string XMLDecode(const std::string& text) {
    if (text.find('&') == std::string::npos) {
        return text;
    }
    std::string result = ReplaceAllNoCase(text, "&lt;", "<");
    result = ReplaceAllNoCase(result, "&gt;", ">");
    result = ReplaceAllNoCase(result, "&apos;", "'");
    result = ReplaceAllNoCase(result, "&quot;", "\"");
    // "&amp;" has to come last. "&amp;lt;" then becomes the text "&lt;"; decoded first, its '&'
    // would form a new reference that a later step would turn into "<".
    return ReplaceAllNoCase(result, "&amp;", "&");
}

std::string XMLEncodeContent(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    EncodeContent(text, [&result](std::string_view piece) { result += piece; });
    return result;
}

// Runs the same encoder as XMLEncodeContent but only adds up piece lengths, so the two agree:
// "a<b" gives 1 + 4 + 1 = 6.
size_t XMLEncodedContentSize(std::string_view text) {
    size_t size = 0;
    EncodeContent(text, [&size](std::string_view piece) { size += piece.size(); });
    return size;
}

std::optional<char> XMLDecodeEntity(std::string_view reference) {
    struct Entity {
        std::string_view reference;
        char plain;
    };
    static constexpr Entity kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}, {"&amp;", '&'}};
    for (const Entity& entity : kEntities) {
        // The sizes are compared first because this form of std::equal reads as many bytes from
        // the entity as the reference has.
        if (entity.reference.size() == reference.size() &&
            std::equal(reference.begin(), reference.end(), entity.reference.begin(),
                       [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); })) {
            return entity.plain;
        }
    }
    return std::nullopt;
}

std::optional<char> XMLDecodeReference(std::string_view reference) {
    const std::optional<char> plain = XMLDecodeEntity(reference);
    return plain ? plain : XMLDecodeBlank(reference);
}

// Compares the exact bytes, unlike the named entities, which match in either case.
std::optional<char> XMLDecodeBlank(std::string_view reference) {
    for (const BlankReference& entry : kBlankReferences) {
        if (entry.reference == reference) {
            return entry.blank;
        }
    }
    return std::nullopt;
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    return Replace(text, from, to, [](const std::string& t, const std::string& f, size_t start) {
        return t.find(f, start);
    });
}

std::string ReplaceAllNoCase(const std::string& text, const std::string& from,
                             const std::string& to) {
    return Replace(text, from, to, [](const std::string& t, const std::string& f, size_t start) {
        return FindNoCase(t, f, start);
    });
}

size_t FindNoCase(const std::string& text, const std::string& pattern, size_t start) {
    // Testing start first keeps the subtraction from wrapping below zero. An empty pattern matches
    // at start, even at the very end of the text.
    if (start > text.size() || pattern.size() > text.size() - start) {
        return std::string::npos;
    }
    for (size_t at = start; at + pattern.size() <= text.size(); ++at) {
        if (MatchesNoCase(text, at, pattern)) {
            return at;
        }
    }
    return std::string::npos;
}

// The checks only log; the result is cut to what exists. With a text of 6 bytes, offset 5 and
// length 3, the sum 8 is logged and one byte comes back.
std::string SubStr(const std::string& text, uint32_t offset, uint32_t length) {
    CheckOffset(text, offset);
    if (length > kLongestSubStr) {
        LogToViewer("%s", "L\xE4nge zu gross");
    }
    // The end is computed as the 32-bit sum, so a huge length wraps and
    // passes this check.
    if (static_cast<uint32_t>(offset + length) > text.size()) {
        LogToViewer("%s", "L\xE4nge \xFC"
                          "ber den Originalstring raus!");
    }
    // std::string::substr throws for an offset beyond the size, so such offsets are answered here
    // with an empty string.
    return offset >= text.size() ? std::string() : text.substr(offset, length);
}

std::string SubStr(const std::string& text, uint32_t offset) {
    CheckOffset(text, offset);
    return offset >= text.size() ? std::string() : text.substr(offset);
}

std::string RepeatChar(char byte, size_t count) { return std::string(count, byte); }

} // namespace VQ::Strings
