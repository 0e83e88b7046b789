// Proxy objects: a small object in the client's process standing for one
// object of the program's model (its IDispatch), whose typed part turns
// each member slot call into Invoke with the member's DISPID and wraps the
// objects members return in new proxies of their types.
#pragma once

#include "automation/proxy/typed_interfaces.h"

// The class the proxy module serves and that the program's registration names.
constexpr CLSID CLSID_ProxyObject = PlexaIid(0x00021A03);
// The program's Application class, and its drawing and document classes.
constexpr CLSID CLSID_ProgramApplication = PlexaIid(0x00021A20);
constexpr CLSID CLSID_PlexaDrawing = PlexaIid(0x00021A00);
constexpr CLSID CLSID_PlexaDrawingObject = PlexaIid(0x00021A01);
constexpr CLSID CLSID_PlexaDocumentObject = PlexaIid(0x00021A11);
// The foreign applications' classes the proxies know.
constexpr CLSID CLSID_WordDocument = PlexaIid(0x00020900);
constexpr CLSID CLSID_WordBasic = PlexaIid(0x000209FF);
constexpr CLSID CLSID_ExcelWorkSheet = PlexaIid(0x00020810);

struct ProxyEntryInterface : IUnknown {
    STDMETHOD_(DWORD, GetProxyVersion)() PURE;
    // 1 when the module serves clients built for that version, else 0.
    STDMETHOD_(DWORD, IsProxyVersionSupported)(DWORD version) PURE;
    // active: the running program's Application; else one started as a
    // local server. The out pointer receives an IApplicationProxy.
    STDMETHOD(GetApplicationProxy)(LONG active, TypedProxyInterface** out) PURE;
    // A proxy of a foreign or drawing object, its type chosen by the class
    // id (null: the object's own, through IPersist).
    STDMETHOD(ProxyFromObject)(IUnknown* object, const CLSID* clsid, TypedProxyInterface** out) PURE;
    // The object behind the proxy with a reference added, or null.
    STDMETHOD_(IDispatch*, GetProxyDispatch)() PURE;
};

struct ProxyUnwrapInterface : IUnknown {
    // The object behind the proxy, no reference added.
    STDMETHOD_(IDispatch*, GetInnerDispatch)() PURE;
    // Inside the main library its full path, else null.
    STDMETHOD_(BSTR, GetServerLibraryPath)() PURE;
};

// One count for every object of the module: each AddRef adds 1, each
// Release takes 1, a server lock adds 1; never below 0.
LONG ProxyObjectCount();
void AddProxyObjectCount();
void TakeProxyObjectCount();
// Whether the count is above 0 (the main library does not unload then).
bool AnyProxyObjectsAlive();

// A proxy for the object (null for the empty proxy of the class object,
// type 0), asked for riid; with an outer unknown only IUnknown may be asked
// (else E_FAIL). The object's reference passes to the proxy, also when the
// call fails.
HRESULT CreateProxy(IDispatch* object, LONG objectType, void** out, REFIID riid, IUnknown* outer);

// Carries one member slot call of a proxy's typed part to its object.
HRESULT ForwardMemberCall(const TypedPart& part, UINT slot, const ProxyArg* args, void* result);

// The entry operations behind every proxy's ProxyEntryInterface.
HRESULT GetApplicationProxy(LONG active, TypedProxyInterface** out);
HRESULT ProxyFromObject(IUnknown* object, const CLSID* clsid, TypedProxyInterface** out);
// The ObjectType a proxy of an object of that class takes, or 0.
DWORD ProxyTypeOfClass(REFCLSID clsid);

// The main library's path for GetServerLibraryPath; null in the proxy
// library (each build has its own definition).
BSTR ProxyServerLibraryPath();
