/*
 * Splits comma lists and parses state texts such as "Name(key=value, ...)". There is no quoting or
 * nesting, so a parameter written in the text cannot contain a comma or a closing parenthesis.
 */
#include "StateText.h"

namespace Brakko {

namespace {

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // Also reached after a trailing comma, so "a," gives "a" and an empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

StateText ParseStateText(const std::string& text,
                         const std::map<std::string, std::string>& values) {
    StateText parsed{text, values};
    const size_t open = text.find('(');
    if (open == std::string::npos) {
        return parsed;
    }
    parsed.name = text.substr(0, open);
    const size_t close = text.find(')', open + 1);
    if (close == std::string::npos) {
        return parsed;
    }
    for (const std::string& raw : SplitAtCommas(text.substr(open + 1, close - open - 1))) {
        const std::string piece = TrimBlanks(raw);
        // Blanks around the "=" stay: "level = 3" sets the key "level " to " 3". A piece without
        // "=" is skipped, and a repeated key keeps its last value.
        const size_t equals = piece.find('=');
        if (equals != std::string::npos) {
            parsed.parameters[piece.substr(0, equals)] = piece.substr(equals + 1);
        }
    }
    return parsed;
}

} // namespace Brakko
