#pragma once

#include <map>
#include <string>
#include <vector>

namespace Brakko {

// Every piece between two commas, empty ones included, then the rest after
// the last comma; an empty text gives no piece.
std::vector<std::string> SplitAtCommas(const std::string& text);

struct StateText {
    std::string name;
    std::map<std::string, std::string> parameters;
};

// "Name" or "Name(key=value, ...)": the parameters start as `values`; each
// piece between the parentheses is trimmed of blanks at both ends and sets
// the key before its first "=". Without a closing ")" no piece counts, but
// the name still ends at the "(".
StateText ParseStateText(const std::string& text, const std::map<std::string, std::string>& values);

} // namespace Brakko
