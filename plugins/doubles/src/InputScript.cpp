/*
 * Turns the text of a script into a map from update number to step. LoadInputScript hands each
 * line that is not blank to ParseLine, which reads the number and the command word and lets
 * ParseCommand pass the rest of the stream to the function for that command. These functions fill
 * a step that belongs to the line alone and may leave it half filled when they fail; ParseLine
 * merges it into the script only once the whole line is accepted. Lines for one update need not
 * stand together: their records add up in file order.
 */
#include "doubles/InputScript.h"

#include "foundation/DebugLog.h"
#include "input/ScanCodes.h"

#include <fstream>
#include <sstream>

namespace quarnel::test {
namespace {

using plat::RawInputRecord;
using plat::RawKind;

// Longer steps are typing errors, and would overflow the clock's count.
constexpr double kLongestClockStep = 3600.0;

// The next word must be one of the two; `first` tells which it was.
bool Choice(std::istream& in, const char* first, const char* second, bool& isFirst) {
    std::string word;
    if (!(in >> word) || (word != first && word != second)) {
        return false;
    }
    isFirst = word == first;
    return true;
}

bool KeyCommand(std::istream& in, ScriptStep& step) {
    int code = 0;
    bool down = false;
    if (!(in >> code) || !Choice(in, "down", "up", down)) {
        return false;
    }
    RawInputRecord record;
    record.scancode = Brakko::SdlScancodeFor(code);
    record.kind = down ? RawKind::KeyDown : RawKind::KeyUp;
    step.records.push_back(record);
    // Scancode 0 means that no key produces the code. The record is already in the step by then,
    // but a failing line's step is thrown away.
    return record.scancode != 0;
}

bool MouseCommand(std::istream& in, ScriptStep& step) {
    RawInputRecord record;
    record.kind = RawKind::Motion;
    step.records.push_back(record);
    return static_cast<bool>(in >> step.records.back().x >> step.records.back().y);
}

bool ButtonCommand(std::istream& in, ScriptStep& step) {
    bool left = false;
    bool down = false;
    if (!Choice(in, "left", "right", left) || !Choice(in, "down", "up", down)) {
        return false;
    }
    RawInputRecord record;
    record.kind = down ? RawKind::ButtonDown : RawKind::ButtonUp;
    record.button = left ? plat::RawButton::Left : plat::RawButton::Right;
    step.records.push_back(record);
    return true;
}

bool WheelCommand(std::istream& in, ScriptStep& step) {
    RawInputRecord record;
    record.kind = RawKind::Wheel;
    step.records.push_back(record);
    int& steps = step.records.back().wheel;
    // Reading an int accepts a leading plus sign, so "+1" and "1" are the same; 0 or 2 fails the
    // line.
    return (in >> steps) && (steps == 1 || steps == -1);
}

bool TextCommand(std::istream& in, ScriptStep& step) {
    int code = 0;
    if (!(in >> code) || code < 32 || code > 255) {
        return false;
    }
    RawInputRecord record;
    record.kind = RawKind::Text;
    record.character = static_cast<uint8_t>(code);
    step.records.push_back(record);
    return true;
}

bool ClockCommand(std::istream& in, ScriptStep& step) {
    double seconds = 0.0;
    // Put as a negated range so that a value that is not a number, for which both comparisons are
    // false, is refused too. 3600 still passes, 3600.5 does not.
    if (!(in >> seconds) || !(seconds >= 0.0 && seconds <= kLongestClockStep)) {
        return false;
    }
    step.clockSeconds = seconds;
    return true;
}

bool ParseCommand(const std::string& command, std::istream& in, ScriptStep& step) {
    if (command == "key") {
        return KeyCommand(in, step);
    }
    if (command == "mouse") {
        return MouseCommand(in, step);
    }
    if (command == "button") {
        return ButtonCommand(in, step);
    }
    if (command == "wheel") {
        return WheelCommand(in, step);
    }
    if (command == "text") {
        return TextCommand(in, step);
    }
    return command == "clock" && ClockCommand(in, step);
}

// Whole lines only: a line that fails anywhere adds nothing.
bool ParseLine(const std::string& line, InputScript& script) {
    std::istringstream in(line);
    int update = 0;
    std::string command;
    ScriptStep parsed;
    if (!(in >> update >> command) || update < 1 || !ParseCommand(command, in, parsed)) {
        return false;
    }
    // A word left over fails the line: "5 wheel 1 1" adds nothing, although "5 wheel 1" would.
    std::string rest;
    if (in >> rest) {
        return false;
    }
    // Indexing creates the step for a new update number, so it must come after every check, or a
    // bad line would leave an empty step behind.
    ScriptStep& step = script[update];
    step.records.insert(step.records.end(), parsed.records.begin(), parsed.records.end());
    // The last clock line of an update wins: 0.5 and later 2 for the same update leave 2, not 2.5.
    if (parsed.clockSeconds) {
        step.clockSeconds = parsed.clockSeconds;
    }
    return true;
}

// The carriage return counts as blank because getline leaves it at the end of a line that closes
// with CR LF.
bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

} // namespace

InputScript LoadInputScript(const std::string& path) {
    InputScript script;
    std::ifstream file(path);
    if (!file) {
        LogToViewer("ScriptedInput: cannot open the script %s", path.c_str());
        return script;
    }
    std::string line;
    // Blank lines are counted as well, so the number logged is the line's place in the file.
    for (int number = 1; std::getline(file, line); ++number) {
        if (!Blank(line) && !ParseLine(line, script)) {
            LogToViewer("ScriptedInput: line %d skipped: %s", number, line.c_str());
        }
    }
    return script;
}

} // namespace quarnel::test
