#pragma once

// The program's own file name and folder, and shared objects loaded at run
// time. Libraries load only from the running executable's folder.

#include "platform/types.h"

#include <string>

namespace plat {

// The executable's full name (`module` must be null), always terminated.
// Cut short, the result is `size` with ERROR_INSUFFICIENT_BUFFER. The wide
// form widens each byte to one unit.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size);

// The program's module: a fixed non-null handle.
HMODULE GetModuleHandleA(const char* moduleName);

// The running executable's folder with a trailing '/'; the test override of
// the module file name does not change it.
const std::string& ProgramFolder();

// A bare file name in the program folder, or an absolute name whose folder
// is the program folder and which has no "." or ".." part. Anything else
// gives null with ERROR_ACCESS_DENIED; a file that does not load gives
// ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryA(const char* name);

// Null with ERROR_PROC_NOT_FOUND for an unknown symbol.
FARPROC GetProcAddress(HMODULE module, const char* name);

BOOL FreeLibrary(HMODULE module);

} // namespace plat
