#pragma once

// Splits a line of text into tokens: identifiers, numbers, quoted strings,
// punctuation, line breaks and comments. Keywords and punctuation are
// entries of the symbol table; a token of a symbol has the symbol's id as
// its type, so a caller recognises its words by the ids it got when it
// registered them.

#include <cstdint>
#include <list>
#include <set>
#include <string>

namespace VQ {

class CToken {
public:
    // Token types; registered symbols use their ids, from 8 up.
    static constexpr int kIdentifier = 1;
    static constexpr int kInteger = 2;
    static constexpr int kReal = 3;
    static constexpr int kString = 4;
    static constexpr int kUnknown = 5;
    static constexpr int kNewLine = 6;
    static constexpr int kComment = 7;

    CToken() = default;
    CToken(int tokenType, std::string tokenText);
    // The number travels along only for number tokens.
    CToken(const CToken& other);
    CToken& operator=(const CToken& other);
    virtual ~CToken();

    int GetType() const { return type; }
    std::string GetText() const { return text; }
    // The decimal value of an integer token; 0 for other types.
    int32_t GetIntValue() const { return intValue; }
    // The decimal value of a real token; 0 for other types.
    double GetRealValue() const { return realValue; }

private:
    friend class CTokenizer;
    void CopyValue(const CToken& other);

    int type = 0;
    std::string text;
    int32_t intValue = 0;
    double realValue = 0.0;
};

class CTokenizer {
public:
    class CSymbol {
    public:
        explicit CSymbol(std::string symbolText) : text(std::move(symbolText)) {}
        CSymbol(std::string symbolText, int symbolId) : text(std::move(symbolText)), id(symbolId) {}
        CSymbol(const CSymbol& other) = default;
        CSymbol& operator=(const CSymbol& other) = default;
        virtual ~CSymbol();

        int GetId() const { return id; }
        const std::string& GetText() const { return text; }
        // How often the text was registered.
        int GetUseCount() const { return useCount; }

        // Byte order of the texts, bytes compared unsigned.
        friend bool operator<(const CSymbol& a, const CSymbol& b) { return a.text < b.text; }
        friend bool operator<(const CSymbol& a, const std::string& b) { return a.text < b; }
        friend bool operator<(const std::string& a, const CSymbol& b) { return a < b.text; }

    private:
        friend class CTokenizer;

        std::string text;
        int id = 0;
        int useCount = 0;
    };

    using SymbolSet = std::set<CSymbol, std::less<>>;

    // Starts with the default punctuation symbols, ids 8 to 27.
    CTokenizer();
    CTokenizer(const CTokenizer& other) = default;
    // Copies the symbols; the escape setting stays.
    CTokenizer& operator=(const CTokenizer& other);
    virtual ~CTokenizer();

    // A new text gets the highest id in the table + 1; a known text counts
    // one more use and keeps its id.
    virtual int AddSymbol(const CSymbol& symbol);
    // A cut string constant logs two lines and becomes a type 5 token; no
    // other input is refused.
    virtual std::list<CToken> Tokenize(const std::string& text) const;
    virtual void RemoveNewLines(std::list<CToken>& tokens) const;
    virtual void RemoveComments(std::list<CToken>& tokens) const;
    // As AddSymbol, but a new text takes the given id (ids may repeat).
    virtual int AddSymbolWithId(const int& id, const CSymbol& symbol);
    // Only into an empty table.
    virtual void InitDefaultSymbols();

    const SymbolSet& GetSymbols() const { return symbols; }
    bool IsSingleToken(const std::string& text, const int& type) const;

protected:
    // Whether a backslash in a string constant starts an escape.
    bool escapes = true;

private:
    int Register(int newId, const CSymbol& symbol);
    size_t ReadStringConstant(const std::string& text, size_t start, CToken& token) const;
    static size_t ReadNumber(const std::string& text, size_t start, CToken& token);
    size_t ReadIdentifier(const std::string& text, size_t start, CToken& token) const;
    size_t ReadSymbol(const std::string& text, size_t start, CToken& token) const;

    SymbolSet symbols;
};

// Overwrites every token in [first, last) whose type and text equal those of
// `search` with a copy of `replacement`; true when any was replaced.
bool ReplaceTokens(std::list<CToken>::iterator first, std::list<CToken>::iterator last,
                   const CToken& search, const CToken& replacement);
// In place; both return the text.
std::string& StripLeadingBlanks(std::string& text);
std::string& StripTrailingBlanks(std::string& text);

} // namespace VQ
