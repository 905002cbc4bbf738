#pragma once

// An emulated registry: three roots of keys with typed values, held in
// memory. Names compare ignoring ASCII case and keep the case they were
// made with; the empty (or null) value name is the key's default value.
// Every right is granted. At every start the shell-folder keys are seeded
// from the XDG folders; nothing is stored unless the program asks for it
// with RegistryUseStore. Calls return an error code (0 on success) as the
// original platform does.

#include "platform/error.h"
#include "platform/file.h"

#include <string>

namespace plat {

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Sub-key paths are separated by "\"; a null or empty path opens the key
// itself again. A missing key gives ERROR_FILE_NOT_FOUND.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Makes every missing key along the path; `disposition` tells whether the
// last one was new.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* result,
                     DWORD* disposition);
LONG RegCloseKey(HKEY key);
// Stores exactly `size` bytes of the given type.
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
// Without `data` only the type and size are reported; a buffer smaller than
// the value gives ERROR_MORE_DATA with the size needed and writes nothing.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
// A key with sub-keys of its own is not deleted (ERROR_ACCESS_DENIED).
LONG RegDeleteKeyA(HKEY key, const char* subKey);
LONG RegDeleteValueA(HKEY key, const char* name);
// The counts of sub-keys and values; every other output is 0 or empty.
LONG RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                      DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                      DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                      void* lastWriteTime);

// Opts into persistence: loads the store at `path` (null: the default,
// "$XDG_CONFIG_HOME/quarnel/registry"), then saves the whole registry there
// after every change, through a temporary file and a rename, mode 0600 in a
// folder made 0700. A damaged store is ignored with a diagnostic (the next
// save replaces it); one that is not the user's or that others may read or
// write is refused and gives false, and nothing is saved.
bool RegistryUseStore(const char* path);
// The store's default place ("" without a home folder).
std::string DefaultRegistryStore();

} // namespace plat

namespace plat::test {

// Forgets every key and the store, then seeds the shell folders again from
// the environment as it is now.
void ResetRegistry();

// The store's bytes for the registry as it is, and the reader on bytes
// (false with a diagnostic for anything it refuses, leaving the registry
// as it was); for tests and the fuzz target.
std::string RegistryStoreBytes();
bool RegistryLoadBytes(const void* data, size_t size);

} // namespace plat::test
