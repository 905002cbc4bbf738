#pragma once

// Registry and shell helpers of the window layer: typed values, a
// per-product counter, document types, an uninstall entry, the shell's
// folders and shortcut files. They keep no state and never log.

#include "platform/registry.h"

#include <string>

namespace Brakko {

// Texts are stored with their terminator.
bool WriteRegistryString(plat::HKEY root, const char* subKey, const char* name, const char* text);
bool WriteRegistryBinary(plat::HKEY root, const char* subKey, const char* name, const void* bytes,
                         plat::DWORD size);
// `out` holds 260 characters: at most 259 and the terminator; a longer
// value (or expansion of a REG_EXPAND_SZ one) gives false and "".
bool ReadRegistryString(plat::HKEY root, const char* subKey, const char* name, char* out);
// Any type of at most 4 bytes; `out` is 0 otherwise.
bool ReadRegistryDWORD(plat::HKEY root, const char* subKey, const char* name, plat::DWORD* out);
bool ReadRegistryBinary(plat::HKEY root, const char* subKey, const char* name, void* buffer,
                        plat::DWORD size);
// True as well when the root cannot be opened.
bool DeleteRegistryKey(plat::HKEY root, const char* subKey);
bool DeleteRegistryValue(plat::HKEY root, const char* subKey, const char* name);
bool IsRegistryKeyEmpty(plat::HKEY root, const char* subKey);

// A decimal counter under "Software\<product>", per user or for all.
int IncrementRegistryCounter(const char* product, const char* name, bool perUser);
// True when the count reached 0 (or was absent): the value is gone, and
// the product's key when nothing else is in it.
bool DecrementRegistryCounter(const char* product, const char* name, bool perUser);

bool RegisterDocumentType(const char* extension, const char* typeName, const char* icon,
                          const char* openCommand);
bool IsDocumentTypeRegistered(const char* extension, const char* typeName);
bool UnregisterDocumentType(const char* extension, const char* typeName);

// Replaces the whole entry, dropping values it had.
bool RegisterUninstallEntry(const char* entry, const char* displayName,
                            const char* uninstallCommand);

// The folders of "...\Explorer\Shell Folders": per user from
// HKEY_CURRENT_USER, else "Common <name>" from HKEY_LOCAL_MACHINE; "" when
// missing.
std::string GetShellFolder(const char* name, bool perUser);
std::string GetWindowsPath(const char* name);
std::string GetProgramsFolder(bool perUser);
// Makes "<programs>\<name>" the current folder, or creates it. False
// without a programs folder.
bool CreateProgramsSubfolder(const char* name, bool perUser);

// Writes "<folder>\<link>.lnk" as a desktop entry (Type, Name, Exec with
// the quoted target and the arguments, Path the target's folder with its
// separator, Icon and X-Icon-Index); the old link stays when saving fails.
// False for an empty folder.
bool CreateShortcut(const char* folder, const char* link, const char* target, const char* iconFile,
                    int iconIndex, const char* arguments);
bool CreateProgramsShortcut(const char* link, const char* target, const char* arguments,
                            const char* iconFile, int iconIndex, bool perUser);
bool CreateDesktopShortcut(const char* link, const char* target, const char* iconFile,
                           int iconIndex, bool perUser);

} // namespace Brakko
