#pragma once

// Texts with numbered placeholders: "%1%" is the first argument, "%%" a
// single '%'. A placeholder reads [fill][index][:width[:precision]] with an
// optional 'x' anywhere for hexadecimal; a '-' before the width keeps only
// the last width characters. "%01:4%" pads the first argument with '0' to
// four characters.
//
//   FormatArg(MakeFormatter("Invalid Index (%1%)"), 7).Result()
//
// Each FormatArg returns a copy with one more argument, so a formatter is a
// plain value. Widths and precisions are capped at 4096 characters.

#include <string>
#include <vector>

namespace VQ {

template <class Char> class BasicFormatter {
public:
    using String = std::basic_string<Char>;

    // kind 0: a text (strings and integers as their decimal text), value 0;
    // kind 1: a number, rendered from its value; its text is its "%f" form.
    struct Arg {
        String text;
        double value = 0.0;
        int kind = 0;
    };

    // Replaces the format text and drops every argument.
    void SetFormat(const String& format);
    void AddArg(const Arg& arg);
    String Render() const;
    String Result() const { return Render(); }

private:
    String m_Format;
    std::vector<Arg> m_Args;
};

extern template class BasicFormatter<char>;
extern template class BasicFormatter<wchar_t>;

using Formatter = BasicFormatter<char>;
using FormatterW = BasicFormatter<wchar_t>;

Formatter MakeFormatter(const std::string& format);
FormatterW MakeFormatter(const std::wstring& format);

Formatter FormatArg(Formatter formatter, const std::string& value);
Formatter FormatArg(Formatter formatter, const char* value); // null counts as ""
Formatter FormatArg(Formatter formatter, unsigned int value);
Formatter FormatArg(Formatter formatter, int value);
Formatter FormatArg(Formatter formatter, long value);
Formatter FormatArg(Formatter formatter, unsigned long value);
Formatter FormatArg(Formatter formatter, long long value);
Formatter FormatArg(Formatter formatter, unsigned long long value);
Formatter FormatArg(Formatter formatter, double value);
Formatter FormatArg(Formatter formatter, bool value);

FormatterW FormatArg(FormatterW formatter, const std::wstring& value);
FormatterW FormatArg(FormatterW formatter, const wchar_t* value); // null counts as ""
FormatterW FormatArg(FormatterW formatter, unsigned int value);
FormatterW FormatArg(FormatterW formatter, int value);
FormatterW FormatArg(FormatterW formatter, long value);
FormatterW FormatArg(FormatterW formatter, unsigned long value);
FormatterW FormatArg(FormatterW formatter, long long value);
FormatterW FormatArg(FormatterW formatter, unsigned long long value);
FormatterW FormatArg(FormatterW formatter, double value);
FormatterW FormatArg(FormatterW formatter, bool value);

} // namespace VQ
