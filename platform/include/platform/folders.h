#pragma once

// Folders, file attributes, the working folder and the environment.
// Names take "\" or "/" alike. Every call sets GetLastError(), 0 on success.

#include "platform/file.h"

namespace plat {

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD MAX_PATH = 260;

// A new folder, made with mode 0777 under the umask; ERROR_ALREADY_EXISTS
// when the name exists. The security argument is ignored.
BOOL CreateDirectoryA(const char* name, SECURITY_ATTRIBUTES* security);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for anything
// else that exists (READONLY added when the user cannot write it), else
// INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributesA(const char* name);
BOOL SetCurrentDirectoryA(const char* name);
// The length written without the terminator, or the size needed with it
// when `size` is too small; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);

// Replaces every %NAME% by the variable's value; unknown names and a lone
// "%" stay as written. Returns the characters of the result with its
// terminator; when that exceeds `size`, nothing is written beyond the
// buffer and the size needed is returned.
DWORD ExpandEnvironmentStringsA(const char* source, char* destination, DWORD size);

// The variable's length without the terminator when it fits, else the
// size needed; 0 (ERROR_ENVVAR_NOT_FOUND) when it is not set.
inline constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableA(const char* name, const char* value);

} // namespace plat
