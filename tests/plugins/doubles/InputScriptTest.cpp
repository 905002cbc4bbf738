/*
 * Checks how a text script of input turns into steps that are keyed by update number. The tests
 * write a script file, or leave it out, and load it with LoadInputScript while a ViewerLines
 * collects what gets logged. Describe puts the loaded script back into script words, so one string
 * comparison covers the updates, their records and their clock, and the logged lines are compared
 * beside it.
 */
#include "doubles/InputScript.h"

#include "input/ScanCodes.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quarnel::test {
namespace {

using plat::RawKind;

// The update and what it plays, in the script's own words: "" when the
// script came out empty.
std::string Describe(const InputScript& script) {
    std::ostringstream out;
    const char* separator = "";
    for (const auto& [update, step] : script) {
        // The separator is empty before the first update and "; " from then on, so an empty script
        // gives "" and two updates give "1 ...; 2 ...".
        out << separator << update;
        separator = "; ";
        for (const plat::RawInputRecord& r : step.records) {
            switch (r.kind) {
            case RawKind::KeyDown:
            case RawKind::KeyUp:
                // The record holds the platform's scancode; mapping it back gives the number the
                // script line used, so 61 in the file reads 61 here.
                out << " key " << Brakko::ScanCodeFor(r.scancode)
                    << (r.kind == RawKind::KeyDown ? " down" : " up");
                break;
            case RawKind::Motion:
                out << " mouse " << r.x << " " << r.y;
                break;
            case RawKind::ButtonDown:
            case RawKind::ButtonUp:
                out << " button " << (r.button == plat::RawButton::Left ? "left" : "right")
                    << (r.kind == RawKind::ButtonDown ? " down" : " up");
                break;
            case RawKind::Wheel:
                out << " wheel " << r.wheel;
                break;
            case RawKind::Text:
                // The cast prints the code and not the glyph: 223 comes out as "223".
                out << " text " << static_cast<int>(r.character);
                break;
            }
        }
        // Tests whether a clock was given, not its value, so "4 clock 0" still prints. It comes
        // after the records wherever its line stood in the file.
        if (step.clockSeconds) {
            out << " clock " << *step.clockSeconds;
        }
    }
    return out.str();
}

TEST(InputScript, EachLineIsOneCommandOrSkippedWithALogLine) {
    struct Case {
        const char* line;
        const char* parsed; // "" for a skipped line
    };
    // The pairs mark the limits: text passes at 32 and fails at 31 and 256, the wheel takes one
    // notch either way but not 0 or 2, and updates count from 1. Leading blanks and a trailing
    // carriage return do no harm, while a "#" line is skipped and logged like any other unknown
    // one.
    const Case cases[] = {
        {"1 key 61 down", "1 key 61 down"},
        {"2 key 203 up", "2 key 203 up"},
        {"  3 mouse 10 -5\r", "3 mouse 10 -5"},
        {"1 button left down", "1 button left down"},
        {"1 button right up", "1 button right up"},
        {"1 wheel +1", "1 wheel 1"},
        {"1 wheel -1", "1 wheel -1"},
        {"1 text 223", "1 text 223"},
        {"1 text 32", "1 text 32"},
        {"4 clock 0.5", "4 clock 0.5"},
        {"4 clock 0", "4 clock 0"},
        {"2 bogus", ""},
        {"x key 1 down", ""},
        {"0 key 1 down", ""},
        {"-1 key 1 down", ""},
        {"99999999999 key 1 down", ""},
        {"1 key 999 down", ""},
        {"1 key 0 down", ""},
        {"1 key 61 sideways", ""},
        {"1 key 61", ""},
        {"1 key 61 down now", ""},
        {"1 mouse 10", ""},
        {"1 mouse a b", ""},
        {"1 button middle down", ""},
        {"1 button left", ""},
        {"1 wheel 0", ""},
        {"1 wheel 2", ""},
        {"1 text 31", ""},
        {"1 text 256", ""},
        {"1 clock -1", ""},
        {"1 clock 1e30", ""},
        {"1 clock", ""},
        {"1", ""},
        {"# a comment", ""},
    };
    TempDir dir;
    const std::string path = dir.File("script.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(WriteFileBytes(path, std::string(c.line) + "\n"));
        ViewerLines viewer;
        EXPECT_EQ(Describe(LoadInputScript(path)), c.parsed);
        const std::vector<std::string> skipped{
            "ScriptedInput: line 1 skipped: " + std::string(c.line) + "\n"};
        EXPECT_EQ(viewer.Lines(), *c.parsed != 0 ? std::vector<std::string>() : skipped);
    }
}

// Lines of one update gather in file order; a clock line counts once.
TEST(InputScript, LinesOfOneUpdateJoinAroundBlankAndBadLines) {
    TempDir dir;
    const std::string path = dir.File("script.txt");
    ASSERT_TRUE(WriteFileBytes(path, "2 key 42 down\n"
                                     "\n"
                                     "1 text 65\n"
                                     "2 clock 0.25\n"
                                     "2 key 42 up 7\n"
                                     "2 key 42 up\n"));
    ViewerLines viewer;
    EXPECT_EQ(Describe(LoadInputScript(path)), "1 text 65; 2 key 42 down key 42 up clock 0.25");
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{"ScriptedInput: line 5 skipped: 2 key 42 up 7\n"}));
}

TEST(InputScript, AMissingFileIsAnEmptyScript) {
    TempDir dir;
    ViewerLines viewer;
    const std::string path = dir.File("none.txt");
    EXPECT_TRUE(LoadInputScript(path).empty());
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{"ScriptedInput: cannot open the script " + path + "\n"}));
}

} // namespace
} // namespace quarnel::test
