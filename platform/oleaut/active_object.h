// The active objects of classes: the running object a client asks for by
// class id (the program's Application while it is the active copy).
#pragma once

#include "platform/com/moniker.h"  // MK_E_UNAVAILABLE
#include "platform/com/unknown.h"

constexpr DWORD ACTIVEOBJECT_STRONG = 0;  // the registration holds a reference
constexpr DWORD ACTIVEOBJECT_WEAK = 1;

// A cookie (never 0) names the registration. A class registered twice is
// answered by its first registration still held.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
// E_INVALIDARG for a cookie that names no registration.
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// The object's IUnknown, AddRef'd: this process's registration, else the
// active copy's over the Automation channel; MK_E_UNAVAILABLE when none.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** out);
// This process's registration only.
HRESULT GetLocalActiveObject(REFCLSID clsid, IUnknown** out);
