// The module's exports: the class objects, the unload test, the load hook
// and the type library that LoadTypeLib of the module's path builds.
#pragma once

#include "platform/kernel/modules.h"
#include "platform/oleaut/typeinfo.h"

const TypeLibTable* ShapeDatabaseTypeLibrary();

extern "C" {
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* out);
HRESULT DllCanUnloadNow();
BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
const TypeLibTable* const* PlexaTypeLibraries(UINT* count);
}
