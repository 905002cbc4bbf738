#pragma once

// Words of a line of a readable level, shared by its lines and its
// solution tokens.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace leveltext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

inline std::string_view TrimStart(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    return line;
}

inline std::string_view TrimEnd(std::string_view line) {
    while (!line.empty() && IsBlank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

inline std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    line = TrimStart(line);
    while (!line.empty()) {
        size_t end = 0;
        while (end < line.size() && !IsBlank(line[end])) {
            ++end;
        }
        words.push_back(line.substr(0, end));
        line = TrimStart(line.substr(end));
    }
    return words;
}

// The whole word as a decimal number.
inline bool ParseInt(std::string_view word, int32_t& value) {
    const char* end = word.data() + word.size();
    const auto [last, fault] = std::from_chars(word.data(), end, value);
    return fault == std::errc() && last == end;
}

// The word in single quotes, for messages.
inline std::string Quoted(std::string_view word) {
    std::string quoted(1, '\'');
    quoted.append(word);
    quoted += '\'';
    return quoted;
}

} // namespace leveltext
