#include "platform/format.h"
#include "outcome.h"

#include <cstdio>
#include <cwchar>

namespace plat {
namespace {

// A buffer that can take a text, and a format; an unusable format still
// leaves an empty text in a usable buffer.
template <class Unit> bool Usable(Unit* out, size_t size, const Unit* format) {
    if (out == nullptr || size == 0) {
        return false;
    }
    if (format == nullptr) {
        out[0] = 0;
        return false;
    }
    return true;
}

} // namespace

int wvsprintfA(char* out, size_t size, const char* format, va_list args) {
    if (!Usable(out, size, format)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    const int wanted = std::vsnprintf(out, size, format, args);
    if (wanted < 0) {
        out[0] = 0;
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    // vsnprintf reports the length it wanted; what fits is what was stored.
    return detail::Succeed(static_cast<size_t>(wanted) < size ? wanted
                                                              : static_cast<int>(size - 1));
}

int wsprintfA(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int stored = wvsprintfA(out, size, format, args);
    va_end(args);
    return stored;
}

int wvsprintfW(wchar_t* out, size_t size, const wchar_t* format, va_list args) {
    if (!Usable(out, size, format)) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, 0);
    }
    // vswprintf gives -1 both for a cut text and for a conversion error and
    // promises no terminator then; a cleared buffer keeps what it stored.
    std::wmemset(out, 0, size);
    const int stored = std::vswprintf(out, size, format, args);
    if (stored >= 0) {
        return detail::Succeed(stored);
    }
    out[size - 1] = 0;
    return detail::Succeed(static_cast<int>(std::wcslen(out)));
}

int wsprintfW(wchar_t* out, size_t size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int stored = wvsprintfW(out, size, format, args);
    va_end(args);
    return stored;
}

} // namespace plat
