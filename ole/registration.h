// The program's registry entries: its drawing classes for embedding and
// linking (with the classes of earlier releases, converted or emulated), its
// file types and shell commands, its Automation and user-interface object
// classes, the shell's icon handler and quick viewers, and its application
// path. Each normal start checks the entries that matter and rewrites the
// whole registration when one differs; "/r" and "/s" force it, "/u" removes
// it. Paths are the layer's Windows paths ("PLXLIB32.DLL" loads the
// library's shared object).
#pragma once

#include <cstddef>

#include "platform/com/unknown.h"
#include "platform/registry/registry.h"
#include "platform/types.h"

// RegistrationFlags, bit by bit.
constexpr DWORD kRegisterOle1Class = 0x1;       // "TarnwightPLEXA10"
constexpr DWORD kRegisterRelease2 = 0x2;        // "TarnwightPLEXA20"
constexpr DWORD kRegisterRelease3 = 0x4;        // "Plexa.Drawing.3" and "Plexa.Application.3"
constexpr DWORD kRegisterAutoConvert = 0x8;     // older classes convert to the current one
constexpr DWORD kRegisterTreatAs = 0x10;        // older classes are emulated by it (0x8 clear)
constexpr DWORD kRegisterExtensions = 0x20;
constexpr DWORD kRegisterNotesFormats = 0x40;
constexpr DWORD kRegisterAutomation = 0x100;
constexpr DWORD kRegisterUncPaths = 0x200;      // paths on network drives in UNC form
constexpr DWORD kRegisterUIObject = 0x400;      // "Plexa.UIObject"
constexpr DWORD kRegisterRelease4 = 0x800;      // "Plexa.Drawing.4" and "Plexa.Application.4"
constexpr DWORD kRegisterShellExtensions = 0x1000;  // icon handler and quick viewers, Windows 95 only

constexpr UINT kStrRegistryCorrupt = 26400;

// At the OLE module's creation: nothing for a copy started for embedding,
// with "noreg" or with RegistrationFlags 0; else UpdateRegistry with the
// check first when no start-up switch was given.
void UpdateRegistryAtStart();

// Takes the program path (the executable's when null) and the main
// library's; with 0x200 rewrites those on network drives in UNC form. With
// "u" only removes; else registers when the check says so (checkFirst 1) or
// always (checkFirst 0).
void UpdateRegistry(const char* programPath, int checkFirst, DWORD flags);

// 1 when the entries that matter differ from what a registration would
// write (the server paths, left-over conversion or emulation keys, CurVer);
// 0 when all are equal, or when the classes root cannot be opened (alert
// 26400).
int CheckCurVer(const char* programPath, const char* libraryPath, DWORD flags);

// The removal pass, then every group the flags ask for; the application
// path last. Nothing is written when the classes root cannot be opened
// (alert 26400).
void RegisterAllKeys(const char* programPath, const char* libraryPath, DWORD flags);

// Removes the keys of the flags' groups (each with its subkeys), the
// platform's shell extensions, their WIN.INI entries and the application
// path. A null key opens the classes root itself (alert 26400 when it
// cannot).
void UnregisterOldKeys(HKEY key, DWORD flags, const char* programPath);

// Removes the name's entry from WIN.INI's [embedding] section.
void RemoveOle1Registration(HKEY key, const char* name);

// Appends the class id's braced form to the text in the buffer (size bytes
// in all); nothing when it does not fit.
void GuidToString(char* buffer, size_t size, REFCLSID id);
