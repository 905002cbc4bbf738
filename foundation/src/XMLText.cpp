#include "foundation/XMLText.h"

#include "foundation/DebugLog.h"

#include <cctype>

namespace VQ::Strings {
namespace {

constexpr uint32_t kLongestSubStr = 999999;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool MatchesNoCase(const std::string& text, size_t at, const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (Upper(text[at + i]) != Upper(pattern[i])) {
            return false;
        }
    }
    return true;
}

template <class Find>
std::string Replace(const std::string& text, const std::string& from, const std::string& to,
                    Find find) {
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

// The bytes the reader trims off the ends of a content, and what the
// writer puts in their place there.
struct BlankReference {
    char blank;
    std::string_view reference;
};
constexpr BlankReference kBlankReferences[] = {{' ', "&#32;"}, {'\n', "&#10;"}, {'\r', "&#13;"}};

std::string_view ReferenceOf(char blank) {
    for (const BlankReference& entry : kBlankReferences) {
        if (entry.blank == blank) {
            return entry.reference;
        }
    }
    return std::string_view();
}

void CheckOffset(const std::string& text, uint32_t offset) {
    if (offset >= text.size()) {
        LogToViewer("%s", "SubStr Offset zu gross!");
    }
}

} // namespace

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
    return ReplaceAllNoCase(result, "&amp;", "&");
}

// The reader trims leading spaces, and trailing spaces, then line feeds,
// then carriage returns; tabs stay.
std::string XMLEncodeContent(const std::string& text) {
    const bool first = !text.empty() && text.front() == ' ';
    const size_t rest = text.size() - (first ? 1 : 0);
    const std::string_view last = rest > 0 ? ReferenceOf(text.back()) : std::string_view();
    if (!first && last.empty()) {
        return XMLEncode(text);
    }
    std::string result(first ? ReferenceOf(' ') : std::string_view());
    result += XMLEncode(text.substr(first ? 1 : 0, rest - (last.empty() ? 0 : 1)));
    result += last;
    return result;
}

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
    return offset >= text.size() ? std::string() : text.substr(offset, length);
}

std::string SubStr(const std::string& text, uint32_t offset) {
    CheckOffset(text, offset);
    return offset >= text.size() ? std::string() : text.substr(offset);
}

std::string RepeatChar(char byte, size_t count) { return std::string(count, byte); }

} // namespace VQ::Strings
