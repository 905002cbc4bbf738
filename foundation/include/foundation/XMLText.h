#pragma once

// Text helpers of the XML classes: the five predefined entities, replacing
// and case-blind searching, and the checked substring every XML routine
// cuts its texts with. Texts are 8-bit (ISO-8859-1 in files).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VQ::Strings {

// "&" first, then "<", ">", "'" and '"' by their entity references.
std::string XMLEncode(const std::string& text);
// "&lt;", "&gt;", "&apos;", "&quot;" in any letter case, and "&amp;" last,
// so a decoded ampersand never starts another reference.
std::string XMLDecode(const std::string& text);

namespace detail {
// What the reader trims off the ends of a content, in the order it trims
// them: leading spaces, then trailing spaces, then trailing line feeds,
// then trailing carriage returns. Tabs stay.
inline constexpr char kTrimmedInFront = ' ';
inline constexpr char kTrimmedAtTheEnd[] = {' ', '\n', '\r'};
} // namespace detail

// The part of a content the reader keeps, by the rule above, before it
// resolves references; inline, since the reader trims at every tag.
inline std::string_view XMLTrimContent(std::string_view text) {
    while (!text.empty() && text.front() == detail::kTrimmedInFront) {
        text.remove_prefix(1);
    }
    for (const char byte : detail::kTrimmedAtTheEnd) {
        while (!text.empty() && text.back() == byte) {
            text.remove_suffix(1);
        }
    }
    return text;
}
// An element's content as the writer puts it between the tags: "&" and
// "<" by their entity references, ">" by its own only where it would
// close "]]", every other byte as it stands ('"' and "'" included), and a
// first or last byte that XMLTrimContent would take off as the character
// reference "&#32;", "&#10;" or "&#13;", so the content reads back as it
// was. Readers decode all five entities, so older files read the same.
std::string XMLEncodeContent(const std::string& text);
// The size of XMLEncodeContent (text), without building it.
size_t XMLEncodedContentSize(std::string_view text);
// The byte one of those references stands for; nothing for any other text.
std::optional<char> XMLDecodeBlank(std::string_view reference);
// The byte one of the five entities ("&" to its ";") stands for, in any
// letter case, as XMLDecode reads them; nothing for any other text.
std::optional<char> XMLDecodeEntity(std::string_view reference);
// The byte an entity or one of the blanks' references stands for.
std::optional<char> XMLDecodeReference(std::string_view reference);

// Every occurrence, left to right; replacement text is not searched again.
// An empty `from` gives the text unchanged.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);
std::string ReplaceAllNoCase(const std::string& text, const std::string& from,
                             const std::string& to);

// The first position at or after `start` where the pattern occurs, bytes
// compared upper-cased in the "C" locale; std::string::npos when none.
size_t FindNoCase(const std::string& text, const std::string& pattern, size_t start = 0);

// At most `length` bytes from `offset`; "" when the offset is not below the
// length. Doubtful arguments are logged and the cut goes on.
std::string SubStr(const std::string& text, uint32_t offset, uint32_t length);
std::string SubStr(const std::string& text, uint32_t offset);

std::string RepeatChar(char byte, size_t count);

} // namespace VQ::Strings
