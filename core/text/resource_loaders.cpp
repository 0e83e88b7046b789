/*
 * Looks strings and raw data up in up to two places in turn, stopping at the first that has the
 * item. The handles come from the shared control block, so LoadEditionLibrary has to run before
 * the loaders can count on them; it also hands LoadErrorString to the error message code. After
 * FreeEditionLibrary the loaders go straight to the second place.
 */
#include "core/text/resource_loaders.h"

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/system.h"

namespace {
HMODULE ModuleOrProgram(HMODULE module) { return module ? module : rsvd_appcb.ResourceModule; }

int LoadErrorString(UINT id, char* buffer, int size) { return LoadResString(0, id, buffer, size); }
const ErrorMessageServices kMessageServices = {&LoadErrorString};

const char* const kEditionLibraries[] = {"PLXTK32.DLL", "PLXOE32.DLL"};
}  // namespace

int LoadResString(HMODULE module, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    // A count of 0 stands for a missing string and for an empty one alike, so an empty edition
    // string also falls through to the second module.
    if (rsvd_appcb.EditionLibrary) {
        int n = LoadStringA(rsvd_appcb.EditionLibrary, id, buffer, size);
        if (n > 0) return n;
    }
    return LoadStringA(ModuleOrProgram(module), id, buffer, size);
}

std::string LoadResText(UINT id) {
    char text[256] = {};
    return LoadResString(0, id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

int LoadResStringW(HMODULE, UINT id, WCHAR* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (rsvd_appcb.EditionLibrary) {
        int n = LoadStringAsWide(rsvd_appcb.EditionLibrary, id, buffer, size);
        if (n > 0) return n;
    }
    return LoadStringAsWide(rsvd_appcb.ResourceModule, id, buffer, size);
}

HGLOBAL FindResData(HMODULE module, UINT id, DWORD* size) {
    if (size) *size = 0;
    HMODULE places[2] = {rsvd_appcb.EditionLibrary, ModuleOrProgram(module)};
    for (HMODULE m : places) {
        // A null handle must be skipped, since FindResourceA would take it for the executable of
        // the process.
        if (!m) continue;
        HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(id), RT_RCDATA);
        if (!r) continue;
        HGLOBAL data = LoadResource(m, r);
        if (!data) continue;
        if (size) *size = SizeofResource(m, r);
        return data;
    }
    return 0;
}

const BYTE* LockResData(HGLOBAL data) { return data ? static_cast<const BYTE*>(LockResource(data)) : nullptr; }

UINT AddErrorMode(UINT flags) {
    // SetErrorMode returns the mode it replaces, so the first call reads the mode and the second
    // puts it back with the flags added.
    UINT previous = SetErrorMode(0);
    SetErrorMode(previous | flags);
    return previous;
}

// Lives here rather than beside the other conversions: it is a string loader.
int LoadStringAsWide(HMODULE module, UINT id, WCHAR* buffer, int length) {
    if (!buffer || length <= 0) return 0;
    buffer[0] = 0;
    // The compiled strings are ANSI on every platform kind: load and convert.
    char ansi[1024];
    // The text passes through 1024 bytes, so at most 1023 of them reach the conversion.
    if (LoadStringA(module, id, ansi, sizeof ansi) <= 0) return 0;
    AnsiToWideBuf(ansi, buffer, length);
    return WideLength(buffer);
}

void LoadEditionLibrary() {
    InitAppControlBlock();
    // A library that is already loaded is kept, so a repeated call takes no second reference to
    // it.
    if (!rsvd_appcb.EditionLibrary) {
        // Keeps Windows from showing a message box when a library cannot be loaded; the earlier
        // mode returns after the loop.
        UINT mode = AddErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        for (const char* name : kEditionLibraries) {
            rsvd_appcb.EditionLibrary = LoadLibraryA(name);
            if (rsvd_appcb.EditionLibrary) break;
        }
        SetErrorMode(mode);
    }
    RegisterErrorMessageServices(&kMessageServices);
}

void FreeEditionLibrary() {
    if (rsvd_appcb.EditionLibrary) FreeLibrary(rsvd_appcb.EditionLibrary);
    // With the handle at 0, a second call frees nothing.
    rsvd_appcb.EditionLibrary = 0;
}
