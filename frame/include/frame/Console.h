#pragma once

// The frame's text console: the last 49 printed lines, which the frame
// draws as an overlay, and a tokenizer that knows the console's command
// words for programs that interpret lines through Execute and OnCommand.

#include "foundation/CTokenizer.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>

namespace Brakko {

class Console {
public:
    enum Command {
        kSet,
        kInc,
        kDec,
        kErase,
        kToggle,
        kQuit,
        kHelp,
        kSound,
        kPlay,
        kStop,
        kLoop,
        kInfo
    };
    static constexpr size_t kCommandCount = 12;
    // Lines left after each Print.
    static constexpr size_t kMaxLines = 49;
    // A printed line longer than this is cut.
    static constexpr size_t kMaxLineLength = 3003;

    Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    virtual ~Console();

    // Tokenizes the line and hands the tokens to OnCommand; null does nothing.
    virtual void Execute(const char* line);
    virtual void OnCommand(const std::list<VQ::CToken>& tokens, const char* line);

    // One line, a line break in it included; the oldest goes when 50 are
    // reached.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The id the tokenizer gave the command word.
    int32_t CommandId(Command command) const { return m_CommandIds[command]; }
    // Oldest first.
    const std::list<std::string>& Lines() const { return m_Lines; }

protected:
    int32_t AddCommand(const char* word);

private:
    std::list<std::string> m_Lines;
    std::array<int32_t, kCommandCount> m_CommandIds{};
    VQ::CTokenizer m_Tokenizer;
};

} // namespace Brakko
