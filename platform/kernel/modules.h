// Modules: loading shared objects by their Windows names, reference counts,
// exports by name and by ordinal, module handles and file names.
//
// A module declares its ordinal table as a PlexaModuleRecord:
// - a shared object exports the C function PlexaModuleTable returning it
//   (PLEXA_MODULE_TABLE below); LoadLibraryA asks for it after loading;
// - the executable and code linked statically into an image register it at
//   static initialisation with a PlexaModuleRegistration object. The record's
//   name picks the module: the executable's file name without extension is
//   the executable, any other name a module of its own (so the platform's
//   built-in libraries answer LoadLibraryA by name).
// A module's resources come the same way from the resource compiler's output
// (see platform/kernel/resources.h).
#pragma once

#include "platform/types.h"

using FARPROC = INT_PTR (*)();

// One export: its ordinal (1-65535), its name (may be null for an export by
// ordinal only) and its function.
struct PlexaExport {
    WORD ordinal;
    const char* name;
    FARPROC proc;
};

struct PlexaModuleRecord {
    const char* name;  // the module's file name without extension, e.g. "plxlib32"
    const PlexaExport* exports;
    DWORD exportCount;
};

// Through void (*)(), the form that converts to any function type.
#define PLEXA_EXPORT(ordinal, fn) \
    PlexaExport { (ordinal), #fn, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&(fn))) }

#define PLEXA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// In a shared object: PLEXA_MODULE_TABLE(kRecord) exports the record.
#define PLEXA_MODULE_TABLE(record) \
    PLEXA_MODULE_EXPORT const PlexaModuleRecord* PlexaModuleTable() { return &(record); }

// In the executable or statically linked code:
//   static const PlexaModuleRegistration reg(&kRecord);
struct PlexaModuleRegistration {
    explicit PlexaModuleRegistration(const PlexaModuleRecord* record);
};
BOOL PlexaRegisterModule(const PlexaModuleRecord* record);

// LoadLibraryExA flags that are accepted; each loads the module as LoadLibraryA does.
constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

// A module may export the C function DllMain(HINSTANCE, DWORD reason,
// LPVOID): LoadLibraryA calls it with DLL_PROCESS_ATTACH when it loads the
// module (FALSE fails the load with ERROR_DLL_INIT_FAILED, the module
// unloaded again) and FreeLibrary with DLL_PROCESS_DETACH before it unloads.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

// A name without a folder is looked for among the modules already present,
// then in the program folder, then as a path from the current directory; a
// name with a folder is that path only. Names compare without case; ".DLL" or
// no extension means ".so", other extensions (".pxl") stand. Errors:
// ERROR_MOD_NOT_FOUND (126), ERROR_INVALID_PARAMETER, ERROR_FILENAME_EXCED_RANGE.
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
// Whether a path with a folder names a module file that LoadLibraryA
// would load (its name mapped as above): what a caller that keeps a
// library's path tests before storing it.
BOOL ModuleFileExists(LPCSTR path);
// Lowers the count; the module is unloaded at 0. Modules present from the
// start (the executable, statically registered ones) are never unloaded.
BOOL FreeLibrary(HMODULE module);
// procName is a name, or an ordinal below 0x10000 (MAKEINTRESOURCEA).
// ERROR_PROC_NOT_FOUND (127); ERROR_MOD_NOT_FOUND for a handle that is no module.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// Null gives the executable. Does not raise the count.
HMODULE GetModuleHandleA(LPCSTR name);
// The module's path in Windows form; null module is the executable. Returns
// the length without the NUL; a path that does not fit is cut to size - 1
// characters and a NUL, and the result is size (ERROR_INSUFFICIENT_BUFFER).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// The program folder (a Linux path) searched first by LoadLibraryA: the
// executable's folder unless set here. Null restores the executable's folder.
void PlexaSetProgramFolder(const char* linuxPath);

// For the layer's own use.
struct PlexaResourceDirectory;
// The resource directories of a module, most recently registered last; the
// count of directories, copying at most max of them into out.
DWORD ModuleResourceDirectories(HMODULE module, const PlexaResourceDirectory** out, DWORD max);
BOOL IsModuleHandle(HMODULE module);
// Attaches a directory to the module whose name it carries (static
// initialisation); a null name attaches it to the executable.
BOOL PlexaRegisterModuleResources(const char* moduleName, const PlexaResourceDirectory* directory);
