#pragma once

// Files by Win32 name. Every '\' in a name becomes '/'. Only regular files
// open; folders, pipes and devices are refused with ERROR_ACCESS_DENIED.
// Every call sets GetLastError(), 0 on success.

#include "platform/types.h"

namespace plat {

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;

// Sharing is accepted and ignored.
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;

inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;

inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;

// Only ever passed as null here.
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

// INVALID_HANDLE_VALUE on failure. OPEN_ALWAYS creates a missing file and
// never appends; CREATE_ALWAYS also empties an existing one.
HANDLE CreateFileA(const char* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD creation, DWORD flags, HANDLE templateFile);

// Each unit is one byte of the name; a unit above 0xFF gives
// ERROR_INVALID_NAME.
HANDLE CreateFileW(const char16_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                   DWORD creation, DWORD flags, HANDLE templateFile);

// Moves all `count` bytes unless the file ends or fails first; at the end of
// the file the result is TRUE with 0 bytes. `overlapped` must be null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten,
               OVERLAPPED* overlapped);

// The new position's low 32 bits (high part through `distanceHigh` when it is
// given), or INVALID_SET_FILE_POINTER with the position unchanged.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);

// The size's low 32 bits, or INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// Waits until the file's data is on the disk.
BOOL FlushFileBuffers(HANDLE file);

BOOL CloseHandle(HANDLE handle);

// Renames and then flushes the target's folder, so the new name survives a
// crash. Without MOVEFILE_REPLACE_EXISTING an existing target gives
// ERROR_ALREADY_EXISTS.
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);

BOOL DeleteFileA(const char* name);

} // namespace plat
