#pragma once

// The program's texts are Latin-1 bytes; SDL speaks UTF-8.

#include "platform/text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat::detail {

using plat::Utf8FromLatin1;

// Characters beyond Latin-1 and malformed parts become `replacement`.
std::string Latin1FromUtf8(std::string_view utf8, char replacement);

// Decodes one code point at `at`, moving past it; -1 for a malformed part
// (an overlong form, a surrogate, a cut or stray byte).
int32_t NextCodePoint(std::string_view utf8, size_t& at);

// Calls `each` with every code point of `utf8` in order, -1 for each
// malformed part.
template <class Each> void DecodeUtf8(std::string_view utf8, Each each) {
    size_t at = 0;
    while (at < utf8.size()) {
        each(NextCodePoint(utf8, at));
    }
}

} // namespace plat::detail
