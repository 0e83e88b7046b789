// The proxy module's server face: the class objects of the proxies and of
// the event sink, and the count that decides whether the module may be
// unloaded. The main library's exports ask these first; the proxy library
// exports them as its own.
#pragma once

#include "platform/com/class_objects.h"

// A new class object of {00021A03-...} or {00021A90-...} asked for iid;
// CLASS_E_CLASSNOTAVAILABLE for another class, a null out pointer or no memory.
HRESULT ProxyGetClassObject(REFCLSID clsid, REFIID iid, void** out);
// S_FALSE while any object of the module lives or a server lock is held, else S_OK.
HRESULT ProxyCanUnloadNow();
