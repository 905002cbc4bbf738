/*
 * Expands format strings whose placeholders stand between two percent signs and pick an argument
 * by its number, counted from 1. MakeFormatter sets the format, each FormatArg call takes the
 * formatter by value and returns it with one more argument, and Render builds the result at the
 * end. Integers, booleans and strings are stored as finished text; only a double keeps its value,
 * since its precision is not known until the placeholder is read. The same code serves narrow and
 * wide strings.
 */
#include "foundation/Formatter.h"

#include "NumberText.h"
#include "foundation/StringConversions.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace VQ {

namespace {

// Bounds what a placeholder can ask for, whatever digits a format holds.
constexpr int64_t kFieldLimit = 1000000000;
constexpr int64_t kWidthLimit = 4096;

template <class Char> struct Placeholder {
    int64_t index = 0;
    int64_t width = 0;
    int64_t precision = 0;
    bool hasFill = false;
    Char fill = ' ';
    bool hex = false;
};

// Number text is produced as narrow characters and converted here. There is no general definition,
// so a further character type needs its own specialization.
template <class Char> std::basic_string<Char> FromAscii(const std::string& text);
template <> std::string FromAscii<char>(const std::string& text) { return text; }
template <> std::wstring FromAscii<wchar_t>(const std::string& text) {
    return detail::WidenBytes(text);
}

// The cap limits padding to 4096 characters and keeps the later negation of a width from
// overflowing.
int64_t CapWidth(int64_t value) { return std::clamp(value, -kWidthLimit, kWidthLimit); }

// [fill][index][:width[:precision]] with 'x' anywhere; a '-' negates its field.
template <class Char> Placeholder<Char> ParsePlaceholder(const std::basic_string<Char>& text) {
    Placeholder<Char> spec;
    int64_t field = 0;
    bool negative = false;
    int fieldNumber = 0;
    // Stores the finished field and resets the state for the next one. The index is not capped
    // here because Render checks it against the argument count.
    const auto endField = [&] {
        const int64_t value = negative ? -field : field;
        if (fieldNumber == 0) {
            spec.index = value;
        } else if (fieldNumber == 1) {
            spec.width = CapWidth(value);
        } else if (fieldNumber == 2) {
            spec.precision = CapWidth(value);
        }
        // Stops at 3, so a fourth field and those after it are read but ignored.
        fieldNumber = std::min(fieldNumber + 1, 3);
        field = 0;
        negative = false;
    };
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const Char c = text[pos];
        // A '0' in first place is the fill, not a digit: "01:5" means fill '0', index 1, width 5,
        // while "10:5" means index 10 without a fill.
        if ((c >= '1' && c <= '9') || (c == '0' && pos != 0)) {
            // Limiting after each digit keeps the next multiplication by ten well inside 64 bits,
            // however long the run of digits.
            field = std::min(field * 10 + static_cast<int64_t>(c - '0'), kFieldLimit);
        } else if (c == '-') {
            negative = true;
        } else if (c == ':') {
            endField();
        } else if (c == 'x') {
            // An 'x' in first place counts as the hex mark and so cannot be a fill.
            spec.hex = true;
        } else if (pos == 0) {
            spec.hasFill = true;
            spec.fill = c;
        }
    }
    // The last field has no ':' behind it, so it is stored here.
    endField();
    return spec;
}

// Width, fill and cut: a fill pads in front ('0' after a leading '-'),
// without one blanks pad behind; a negative width keeps the last characters.
template <class Char>
void ApplyWidth(std::basic_string<Char>& text, int64_t width, const Placeholder<Char>& spec) {
    // The sign only decides whether longer text is cut; shorter text is padded to the same size
    // either way. Width -3 turns "abcdef" into "def", and width 0 leaves the text alone.
    const bool cut = width < 0;
    const size_t size = static_cast<size_t>(cut ? -width : width);
    if (size == 0) {
        return;
    }
    if (text.size() < size) {
        const size_t missing = size - text.size();
        if (!spec.hasFill) {
            text.append(missing, Char(' '));
        } else if (spec.fill == '0' && !text.empty() && text[0] == '-') {
            // Zeros go behind the sign: "-42" with width 6 becomes "-00042". Another fill goes in
            // front of it, as in "***-42".
            text.insert(1, missing, Char('0'));
        } else {
            text.insert(0, missing, spec.fill);
        }
    }
    if (cut && text.size() > size) {
        text.erase(0, text.size() - size);
    }
}

template <class Char>
std::basic_string<Char> ExpandText(std::basic_string<Char> text, const Placeholder<Char>& spec) {
    // Integers arrive as decimal text, so hex parses them back first. A negative value becomes its
    // 64-bit two's complement, so -1 has sixteen digits, and a width of -8 keeps the last eight.
    if (spec.hex) {
        const int64_t width = spec.width < 0 ? -spec.width : spec.width;
        text = FromAscii<Char>(UInt64ToHex(static_cast<uint64_t>(StringToInt64(text, 10)),
                                           static_cast<unsigned>(width)));
    }
    ApplyWidth(text, spec.width, spec);
    return text;
}

template <class Char>
std::basic_string<Char> ExpandNumber(double value, const Placeholder<Char>& spec) {
    std::basic_string<Char> text = FromAscii<Char>(detail::TruncatedIntegerText(value));
    // The width covers the integer part alone, as the fraction is added afterwards. With "3" and
    // "25" from the two helpers, width 3 and fill '0' give "003.25". A precision of zero or less
    // adds no point, and the hex mark has no effect on a double.
    ApplyWidth(text, spec.width, spec);
    if (spec.precision > 0) {
        text.push_back(Char('.'));
        text += FromAscii<Char>(detail::FractionDigits(value, static_cast<int>(spec.precision)));
    }
    return text;
}

// The text parameter takes no part in deduction, so the formatter alone fixes the character type
// and a literal converts to the matching string.
template <class Char>
BasicFormatter<Char> WithText(BasicFormatter<Char> formatter,
                              std::type_identity_t<std::basic_string<Char>> text) {
    formatter.AddArg({std::move(text), 0.0, 0});
    return formatter;
}

template <class Char>
BasicFormatter<Char> WithNumber(BasicFormatter<Char> formatter, double value) {
    // Kind 1 makes Render expand the value instead of the text.
    formatter.AddArg({FromAscii<Char>(std::to_string(value)), value, 1});
    return formatter;
}

template <class Char> BasicFormatter<Char> WithSigned(BasicFormatter<Char> f, int64_t value) {
    return WithText(std::move(f), FromAscii<Char>(Int64ToString(value)));
}

// Kept apart from the signed path, where values above the signed 64-bit maximum would turn
// negative.
template <class Char> BasicFormatter<Char> WithUnsigned(BasicFormatter<Char> f, uint64_t value) {
    return WithText(std::move(f), FromAscii<Char>(detail::UInt64ToDecimal(value)));
}

} // namespace

// Drops the arguments collected so far, so the format has to be set before they are added.
template <class Char> void BasicFormatter<Char>::SetFormat(const String& format) {
    m_Format = format;
    m_Args.clear();
}

template <class Char> void BasicFormatter<Char>::AddArg(const Arg& arg) { m_Args.push_back(arg); }

// Walks the format once, collecting characters while a placeholder is open. "%2%-%1%" with the
// arguments "a" and "b" gives "b-a", and an argument may be used more than once. Inserted text is
// not scanned again, so percent signs in an argument stay as they are. A placeholder still open at
// the end adds nothing to the result.
template <class Char> typename BasicFormatter<Char>::String BasicFormatter<Char>::Render() const {
    String result;
    String placeholder;
    bool open = false;
    for (const Char c : m_Format) {
        if (!open) {
            if (c == '%') {
                open = true;
                placeholder.clear();
            } else {
                result.push_back(c);
            }
        } else if (c != '%') {
            placeholder.push_back(c);
        } else {
            open = false;
            // Two percent signs in a row stand for one literal percent sign.
            if (placeholder.empty()) {
                result.push_back(Char('%'));
                continue;
            }
            const Placeholder<Char> spec = ParsePlaceholder(placeholder);
            // An index without a matching argument expands to nothing; this also covers a missing
            // index, which reads as 0, and a negative one.
            if (spec.index < 1 || spec.index > static_cast<int64_t>(m_Args.size())) {
                continue;
            }
            const Arg& arg = m_Args[static_cast<size_t>(spec.index - 1)];
            result += arg.kind == 1 ? ExpandNumber(arg.value, spec) : ExpandText(arg.text, spec);
        }
    }
    return result;
}

// The member templates are defined in this source file, so other sources link against these two
// instantiations.
template class BasicFormatter<char>;
template class BasicFormatter<wchar_t>;

Formatter MakeFormatter(const std::string& format) {
    Formatter formatter;
    formatter.SetFormat(format);
    return formatter;
}

FormatterW MakeFormatter(const std::wstring& format) {
    FormatterW formatter;
    formatter.SetFormat(format);
    return formatter;
}

Formatter FormatArg(Formatter f, const std::string& value) { return WithText(std::move(f), value); }
// Without this overload a character pointer would pick the bool one, since that conversion ranks
// ahead of building a string.
Formatter FormatArg(Formatter f, const char* value) {
    return WithText(std::move(f), ToString(value));
}
Formatter FormatArg(Formatter f, unsigned int value) { return WithUnsigned(std::move(f), value); }
Formatter FormatArg(Formatter f, int value) { return WithSigned(std::move(f), value); }
Formatter FormatArg(Formatter f, long value) { return WithSigned(std::move(f), value); }
Formatter FormatArg(Formatter f, unsigned long value) { return WithUnsigned(std::move(f), value); }
Formatter FormatArg(Formatter f, long long value) { return WithSigned(std::move(f), value); }
Formatter FormatArg(Formatter f, unsigned long long value) {
    return WithUnsigned(std::move(f), value);
}
Formatter FormatArg(Formatter f, double value) { return WithNumber(std::move(f), value); }
Formatter FormatArg(Formatter f, bool value) { return WithText(std::move(f), value ? "1" : "0"); }

FormatterW FormatArg(FormatterW f, const std::wstring& value) {
    return WithText(std::move(f), value);
}
FormatterW FormatArg(FormatterW f, const wchar_t* value) {
    // A null pointer becomes empty text, as a wide string must not be built from null.
    return WithText(std::move(f), value != nullptr ? value : L"");
}
FormatterW FormatArg(FormatterW f, unsigned int value) { return WithUnsigned(std::move(f), value); }
FormatterW FormatArg(FormatterW f, int value) { return WithSigned(std::move(f), value); }
FormatterW FormatArg(FormatterW f, long value) { return WithSigned(std::move(f), value); }
FormatterW FormatArg(FormatterW f, unsigned long value) {
    return WithUnsigned(std::move(f), value);
}
FormatterW FormatArg(FormatterW f, long long value) { return WithSigned(std::move(f), value); }
FormatterW FormatArg(FormatterW f, unsigned long long value) {
    return WithUnsigned(std::move(f), value);
}
FormatterW FormatArg(FormatterW f, double value) { return WithNumber(std::move(f), value); }
// Stored as text, so width and fill apply to it as to a string.
FormatterW FormatArg(FormatterW f, bool value) {
    return WithText(std::move(f), value ? L"1" : L"0");
}

} // namespace VQ
