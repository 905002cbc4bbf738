// The console's tokenizer over any bytes, with and without escapes and with
// caller symbols that overlap the defaults: every token consumes at least
// one character, so there are never more tokens than bytes.

#include "foundation/CTokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

namespace {

class Tokenizer : public VQ::CTokenizer {
public:
    explicit Tokenizer(bool withEscapes) {
        escapes = withEscapes;
        AddSymbol(CSymbol("set"));
        AddSymbol(CSymbol("<="));
        AddSymbol(CSymbol(""));
        AddSymbolWithId(24, CSymbol("=="));
    }
};

void Check(const Tokenizer& tokenizer, const std::string& text) {
    std::list<VQ::CToken> tokens = tokenizer.Tokenize(text);
    if (tokens.size() > text.size()) {
        std::abort();
    }
    tokenizer.RemoveComments(tokens);
    tokenizer.RemoveNewLines(tokens);
    VQ::ReplaceTokens(tokens.begin(), tokens.end(), VQ::CToken(1, "x"), VQ::CToken(2, "1"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Tokenizer withEscapes(true);
    static const Tokenizer withoutEscapes(false);
    std::string text(reinterpret_cast<const char*>(data), size);
    Check(withEscapes, text);
    Check(withoutEscapes, text);
    VQ::StripTrailingBlanks(VQ::StripLeadingBlanks(text));
    return 0;
}
