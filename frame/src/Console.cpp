/*
 * Registers a fixed set of command words with a tokenizer, then turns a non-null line given to
 * Execute into tokens for OnCommand, whose body here is empty. Print formats text into a capped
 * line history.
 */
#include "frame/Console.h"

#include <cstdarg>
#include <cstdio>

namespace Brakko {

namespace {

constexpr const char* kCommandWords[Console::kCommandCount] = {
    "set", "inc", "dec", "erase", "toggle", "quit", "help", "sound", "play", "stop", "loop", "info",
};

} // namespace

Console::Console() {
    for (size_t i = 0; i < kCommandCount; ++i) {
        m_CommandIds[i] = AddCommand(kCommandWords[i]);
    }
}

Console::~Console() = default;

void Console::Execute(const char* line) {
    if (line == nullptr) {
        return;
    }
    OnCommand(m_Tokenizer.Tokenize(line), line);
}

void Console::OnCommand(const std::list<VQ::CToken>& /*tokens*/, const char* /*line*/) {}

void Console::Print(const char* format, ...) {
    char buffer[kMaxLineLength + 1];
    va_list args;
    va_start(args, format);
    // Text beyond kMaxLineLength characters is cut off; the extra byte in the buffer holds the
    // terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    m_Lines.emplace_back(buffer);
    // One line is added per call, so dropping one from the front restores the limit.
    if (m_Lines.size() > kMaxLines) {
        m_Lines.pop_front();
    }
}

int32_t Console::AddCommand(const char* word) {
    return m_Tokenizer.AddSymbol(VQ::CTokenizer::CSymbol(word));
}

} // namespace Brakko
