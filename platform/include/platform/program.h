#pragma once

// What the program starts with: its command line and the user's language.

#include "platform/types.h"

namespace plat {

// `main` hands over its arguments; GetCommandLineA joins them with blanks,
// quoting an empty argument or one with a blank, so splitting at blanks with
// double quotes gives them back. A double quote inside an argument could not
// be given back that way: it is dropped, with one diagnostic.
void SetCommandLine(int argc, const char* const* argv);
const char* GetCommandLineA();

using LANGID = WORD;
// From LC_ALL, then LC_MESSAGES, then LANG (the first one set and not
// empty): the letters before "_", "." or "@" choose the primary language,
// with sub-language 1 ("de_DE" gives 0x0407). "C", "POSIX", nothing or an
// unknown language give 0x0409.
LANGID GetUserDefaultLangID();

} // namespace plat
