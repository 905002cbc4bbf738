#pragma once

// printf-style formatting into a caller's buffer of `size` units, which is
// always terminated when `size` is not 0. The result is the number of units
// stored without the terminator: a longer text is cut to size - 1. The
// formats are the C library's ("%f" included); in the wide forms "%s" takes
// a narrow text, so wide texts need "%ls".

#include <cstdarg>
#include <cstddef>

namespace plat {

int wsprintfA(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int wvsprintfA(char* out, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

int wsprintfW(wchar_t* out, size_t size, const wchar_t* format, ...);
int wvsprintfW(wchar_t* out, size_t size, const wchar_t* format, va_list args);

} // namespace plat
