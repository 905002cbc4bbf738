/*
 * Keeps the program's command line as one string and derives the user's language from the
 * environment. SetCommandLine joins the arguments into that string, GetCommandLineA returns it,
 * and a test can replace it whole. The language is worked out afresh on each call from the first
 * locale variable that is not empty.
 */
#include "platform/program.h"

#include "diagnostics.h"
#include "platform/test.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace plat {
namespace {

std::string& CommandLine() {
    static auto* line = new std::string;
    return *line;
}

bool NeedsQuotes(const std::string& argument) {
    // An empty argument needs quotes too, or it would vanish between two spaces when the line is
    // split.
    return argument.empty() || argument.find(' ') != std::string::npos;
}

// A quote would end the quoted part early when the line is split again.
std::string WithoutQuotes(const char* text) {
    std::string argument = text != nullptr ? text : "";
    const auto quotes = std::remove(argument.begin(), argument.end(), '"');
    if (quotes != argument.end()) {
        argument.erase(quotes, argument.end());
        detail::DiagnoseOnce("command-line-quote",
                             "a double quote in a program argument is dropped");
    }
    return argument;
}

constexpr WORD kDefaultLanguage = 0x0409;

struct Language {
    const char* letters;
    WORD primary;
};

constexpr Language kLanguages[] = {
    {"en", 0x09}, {"de", 0x07}, {"fr", 0x0C}, {"es", 0x0A}, {"it", 0x10},
    {"nl", 0x13}, {"pt", 0x16}, {"sv", 0x1D}, {"da", 0x06}, {"fi", 0x0B},
    {"pl", 0x15}, {"cs", 0x05}, {"ru", 0x19}, {"ja", 0x11}, {"zh", 0x04},
};

const char* LocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, so the search moves on to the next
        // one.
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "";
}

} // namespace

void SetCommandLine(int argc, const char* const* argv) {
    std::string& line = CommandLine();
    line.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        const std::string argument = WithoutQuotes(argv[i]);
        if (i > 0) {
            line += ' ';
        }
        // The arguments tool, my file and an empty one become: tool "my file" "". Inner quotes are
        // already gone, so nothing needs escaping.
        line += NeedsQuotes(argument) ? '"' + argument + '"' : argument;
    }
}

// The pointer refers to the shared string and is good only until the command line is next set.
const char* GetCommandLineA() { return CommandLine().c_str(); }

namespace test {

void SetCommandLine(const char* text) { CommandLine() = text != nullptr ? text : ""; }

} // namespace test

LANGID GetUserDefaultLangID() {
    const std::string locale = LocaleName();
    // Cuts off country, encoding and modifier: de_DE.UTF-8 leaves de and gives 0x0407. With none
    // of these marks the whole name is kept, so C matches no entry and gets the default.
    const std::string letters = locale.substr(0, locale.find_first_of("_.@"));
    for (const Language& language : kLanguages) {
        if (letters == language.letters) {
            return static_cast<WORD>(0x0400 | language.primary);
        }
    }
    return kDefaultLanguage;
}

} // namespace plat
