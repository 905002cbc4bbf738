#pragma once

// The script file of the scripted input: per update number the raw records
// to play and, optionally, how far the fake clock moves in that update.

#include "platform/rawinput.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::test {

struct ScriptStep {
    // Button records get the mouse position when they are played.
    std::vector<plat::RawInputRecord> records;
    std::optional<double> clockSeconds;
};

using InputScript = std::map<int, ScriptStep>;

// Skips malformed lines with a log line each; a file that does not open
// gives an empty script and a log line.
InputScript LoadInputScript(const std::string& path);

} // namespace quarnel::test
