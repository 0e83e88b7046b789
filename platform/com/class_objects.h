// Class objects: registration of class factories by class id, and creation of
// objects by class id from those registrations or from in-process servers
// named in the registry (HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, whose
// default value is the module's name or path; the module exports
// DllGetClassObject and, to be unloadable, DllCanUnloadNow).
#pragma once

#include "platform/com/unknown.h"

constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IClassFactory : IUnknown {
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) PURE;
    STDMETHOD(LockServer)(BOOL lock) PURE;
};

using LPUNKNOWN = IUnknown*;
using LPCLASSFACTORY = IClassFactory*;

// Execution contexts.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// Registration kinds. A single-use registration hands out its class object
// once; a multiple-use one registered for CLSCTX_LOCAL_SERVER also answers
// in-process requests.
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;
constexpr DWORD REGCLS_SUSPENDED = 4;  // refused: there is no CoResumeClassObjects

// The exports of an in-process server.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID riid, LPVOID* ppv);
using LPFNCANUNLOADNOW = HRESULT (*)();

struct COSERVERINFO;

// COM must be initialised on the calling thread (CO_E_NOTINITIALIZED).
// The class object is AddRef'd; the cookie names the registration for revoking.
HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD clsctx, DWORD flags, LPDWORD cookie);
// Releases the class object. E_INVALIDARG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD cookie);

// Registered class objects first, then (for CLSCTX_INPROC_SERVER) the
// registry's in-process server, then (for CLSCTX_LOCAL_SERVER) the
// registry's LocalServer program, started with "/Automation" and reached
// over the Automation channel. REGDB_E_CLASSNOTREG when neither knows the class,
// CO_E_DLLNOTFOUND when the server cannot be loaded, CO_E_ERRORINDLL when it
// has no DllGetClassObject; else the class object's own answer. serverInfo
// must be null (no remote servers). *ppv is null on every failure.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, COSERVERINFO* serverInfo, REFIID riid, LPVOID* ppv);

// A class object this process registered for CLSCTX_LOCAL_SERVER (served
// to other processes), taken as CoGetClassObject takes it.
HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv);

// The class object's IClassFactory::CreateInstance, the factory released after.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsctx, REFIID riid, LPVOID* ppv);

// Frees the in-process servers whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// For CoUninitialize: revokes the class objects the calling thread
// registered and frees the servers that can be unloaded.
void ReleaseThreadClassObjects();
