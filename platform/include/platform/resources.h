#pragma once

// Resources of a module, version blocks and the ANSI code page. Programs
// here carry no resources of their own: a resource exists once it was
// registered for a module (by the program or a test). Files carry no
// version information unless a block was registered for the path.

#include "platform/windowtypes.h"

#include <string>

namespace plat {

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;

inline constexpr IntResource RT_BITMAP{2};
inline constexpr IntResource RT_ICON{3};
inline constexpr IntResource RT_MENU{4};
inline constexpr IntResource RT_DIALOG{5};
inline constexpr IntResource RT_STRING{6};
inline constexpr IntResource RT_GROUP_ICON{14};
inline constexpr IntResource RT_VERSION{16};

// A text or a number where a template allows either.
struct ResourceName {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
};

// The bytes of a resource, named by number (MAKEINTRESOURCEA) or by text
// (compared ignoring ASCII case), as of `language`. A second registration of
// the same type, name and language replaces the first.
void RegisterResource(HMODULE module, const char* type, const char* name, WORD language,
                      std::string bytes);

// The first resource of that type and name in any language; null
// (ERROR_RESOURCE_NAME_NOT_FOUND) when there is none.
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
// The resource in exactly that language.
HRSRC FindResourceExA(HMODULE module, const char* type, const char* name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes; they live as long as the registration.
void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Versions.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// 0 for a file without version information.
DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle);
BOOL GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD size, void* data);
// Walks the VS_VERSIONINFO tree within `block` (keys ignoring case): "\" is
// the fixed information, "\VarFileInfo\Translation" its bytes,
// "\StringFileInfo\<lang><cp>\<name>" the text (its characters above 0xFF
// as '?'). Reads never leave the block's own length; false when the path is
// not there or the block is damaged.
BOOL VerQueryValueA(const void* block, const char* subBlock, void** value, UINT* length);

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
// Platform 3 (none of the original platform's), version 0.0, unless a test
// set another.
BOOL GetVersionExA(OSVERSIONINFOA* info);
// "/usr/lib" unless a test set another folder.
UINT GetSystemDirectoryA(char* buffer, UINT size);

// The ANSI code page is Latin-1: units above 0xFF become '?'. The count is
// the characters (-1: up to and with the terminator); with size 0 the bytes
// needed are returned.
inline constexpr UINT CP_ACP = 0;
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* wide, int count, char* out,
                        int size, const char* defaultChar, BOOL* usedDefault);

} // namespace plat

namespace plat::test {

// Forgets every resource and version block and the version settings.
void ClearResources();
// GetFileVersionInfoA of `fileName` gives these bytes.
void RegisterVersionInfo(const std::string& fileName, std::string block);
void SetVersionEx(DWORD platformId, DWORD major, DWORD minor);
void SetSystemDirectory(const std::string& folder);

} // namespace plat::test
