// The registry: keys holding named, typed values, in the hives
// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_USERS; HKEY_CLASSES_ROOT is
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes. Key and value names compare without
// case. The hives live in one file of the settings folder (see
// registry_file.cpp), loaded on first use and written back after each change.
// Functions return Windows error numbers (ERROR_SUCCESS on success). When
// the file is there but cannot be read (a folder in its place, no right to
// read it), nothing can be saved: keys open for reading only, and making
// keys or setting values answers ERROR_ACCESS_DENIED.
#pragma once

#include <string>

#include "platform/kernel/last_error.h"
#include "platform/types.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using PLONG = LONG*;

// The predefined keys are fixed handle values; closing one does nothing.
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights of a key handle.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// RegCreateKeyEx options and dispositions. A volatile key is never written
// to the file; a key under a volatile key must be volatile itself.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name (one component) and value name, in characters.
constexpr DWORD kRegMaxKeyName = 255;
constexpr DWORD kRegMaxValueName = 16383;
// Keys nest at most this deep below their hive: creating a path that would
// go deeper gives ERROR_INVALID_PARAMETER, and a deeper key in the file is
// skipped as damaged. Every key names its full path in the file, so the bound
// also bounds what one key costs to write.
constexpr DWORD kRegMaxKeyDepth = 512;

// subKey is a path of names separated by '\'; null or empty names hKey itself
// (a new handle to it). A leading '\' or an empty name inside the path gives
// ERROR_BAD_PATHNAME; a trailing '\' is ignored.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                     void* securityAttributes, PHKEY result, LPDWORD disposition);
// With a null or empty subKey, *result is hKey itself.
LONG RegCreateKeyA(HKEY hKey, LPCSTR subKey, PHKEY result);
// ERROR_FILE_NOT_FOUND when a key on the path is missing; *result is 0 on failure.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegOpenKeyA(HKEY hKey, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY hKey);

// A null or empty value name is the key's default value. Data is kept as the
// bytes given (strings as given, with or without their NUL).
LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);
// Sets the default value of subKey (created when missing) to the text data;
// type must be REG_SZ; cbData is ignored.
LONG RegSetValueA(HKEY hKey, LPCSTR subKey, DWORD type, LPCSTR data, DWORD cbData);

// With data null and cbData given, *cbData receives the size. A buffer too
// small gives ERROR_MORE_DATA with the size needed in *cbData.
LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
// The default value of subKey as text, always NUL-terminated: a key without a
// default value gives the empty text. cbData is in bytes, NUL included.
LONG RegQueryValueA(HKEY hKey, LPCSTR subKey, LPSTR data, PLONG cbData);

// Subkeys come in the order of their names (without case), values in the
// order they were first set. cchName counts characters: on input the buffer
// size, NUL included; on output the name's length without it.
LONG RegEnumKeyExA(HKEY hKey, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD cchClass, FILETIME* lastWriteTime);
LONG RegEnumKeyA(HKEY hKey, DWORD index, LPSTR name, DWORD cchName);
LONG RegEnumValueA(HKEY hKey, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD cbData);

// A key that has subkeys is not deleted (ERROR_ACCESS_DENIED), except when
// the reported platform is Windows 95 (SetReportedPlatform), which deletes
// them with it. Handles still open on a deleted key answer ERROR_KEY_DELETED.
LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey);
LONG RegDeleteValueA(HKEY hKey, LPCSTR valueName);

// Writes the hives to their file now; the error of the last write otherwise.
LONG RegFlushKey(HKEY hKey);

// Between RegDeferWrites(true) and RegDeferWrites(false) (they nest) changes
// are kept in memory and written once: at RegFlushKey or at the end. For a
// run of many changes made together.
void RegDeferWrites(bool defer);

// The host path of the registry file.
std::string RegistryFileHostPath();
// Forgets the hives in memory (unsaved changes are lost, open handles answer
// ERROR_KEY_DELETED); the next call reads the file again. For tests.
void RegistryReloadForTest();
