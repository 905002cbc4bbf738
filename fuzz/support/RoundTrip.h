#pragma once

// The check of the round-trip targets: load, save, load back, save again.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quarnel::fuzz {

// A round trip's two saves must be the same bytes; otherwise the process
// ends, naming `what` and the first offset where they differ.
inline void RequireSameBytes(std::string_view first, std::string_view second, const char* what) {
    if (first == second) {
        return;
    }
    const auto difference = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    std::fprintf(stderr, "%s: the saves differ first at offset %zu (sizes %zu and %zu)\n", what,
                 static_cast<size_t>(difference.first - first.begin()), first.size(),
                 second.size());
    std::abort();
}

} // namespace quarnel::fuzz
