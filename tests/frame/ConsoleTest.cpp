/*
 * Checks that a console keeps a bounded list of printed lines and turns command text into tokens
 * for a virtual handler. Each test builds its own console, so no lines or symbols carry over. The
 * last test derives a recorder to see what Execute hands on.
 */
#include "frame/Console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Brakko::Console;

TEST(Console, KeepsTheLast49Lines) {
    Console console;
    for (int i = 1; i <= 49; ++i) {
        console.Print("line %d", i);
    }
    EXPECT_EQ(console.Lines().size(), 49u);
    console.Print("line %d", 50);
    ASSERT_EQ(console.Lines().size(), 49u);
    EXPECT_EQ(console.Lines().front(), "line 2");
    EXPECT_EQ(console.Lines().back(), "line 50");
}

TEST(Console, LinesAreCutAndKeepTheirBreaks) {
    Console console;
    const std::string longText(5000, 'x');
    console.Print("%s", longText.c_str());
    console.Print("one\ntwo");
    ASSERT_EQ(console.Lines().size(), 2u);
    EXPECT_EQ(console.Lines().front(), std::string(Console::kMaxLineLength, 'x'));
    EXPECT_EQ(console.Lines().back(), "one\ntwo");
}

TEST(Console, CommandWordsGetTheTokenizersIdsInOrder) {
    Console console;
    // Ids match only if both sides add the words in the same order, so this array must follow the
    // Command enum from 0 to 11.
    VQ::CTokenizer reference;
    const char* words[] = {"set",  "inc",   "dec",  "erase", "toggle", "quit",
                           "help", "sound", "play", "stop",  "loop",   "info"};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(words[i]);
        EXPECT_EQ(console.CommandId(static_cast<Console::Command>(i)),
                  reference.AddSymbol(VQ::CTokenizer::CSymbol(words[i])));
    }
}

class CommandRecorder : public Console {
public:
    void OnCommand(const std::list<VQ::CToken>& tokens, const char* line) override {
        ++calls;
        lastLine = line;
        // front() on an empty list is undefined, hence the 0.
        firstType = tokens.empty() ? 0 : tokens.front().GetType();
        count = tokens.size();
    }
    int calls = 0;
    std::string lastLine;
    int firstType = 0;
    size_t count = 0;
};

TEST(Console, ExecuteTokenizesForOnCommand) {
    CommandRecorder console;
    // A null line must not reach OnCommand.
    console.Execute(nullptr);
    EXPECT_EQ(console.calls, 0);

    console.Execute("quit 5");
    EXPECT_EQ(console.calls, 1);
    EXPECT_EQ(console.lastLine, "quit 5");
    EXPECT_EQ(console.firstType, console.CommandId(Console::kQuit));
    EXPECT_EQ(console.count, 2u);
}

} // namespace
