// The main library's own proxies for foreign objects: while a drawing is
// edited inside a word processor, spreadsheet or presentation, the
// container adapters drive the container application's objects through
// them, by the same typed interfaces as the proxy module's (the foreign
// types of typed_interfaces.h). They pass named arguments, and report every
// failure but the object's own as E_OUTOFMEMORY.
//
// An adapter's road: LibraryProxyFromObject(the container's object, null,
// &proxy), then the typed slots of the type the class chose (for example
// IWordBasicProxy::ViewZoomPageWidth), then Release.
#pragma once

#include "automation/proxy/proxy_object.h"
#include "platform/com/class_objects.h"

constexpr CLSID CLSID_LibraryProxyObject = PlexaIid(0x00021A03);
constexpr CLSID CLSID_LibraryProxyClassFactory = PlexaIid(0x00021A04);
constexpr CLSID CLSID_PowerPointApplication = {0x81C3B541, 0x2E17, 0x101B, {0xAF, 0x3C, 0x00, 0xAA, 0x00, 0x38, 0xA9, 0x8A}};

// A library proxy of the foreign object (a reference added) as the type's
// typed interface; E_FAIL and a null out pointer when it cannot be made.
// A null object makes the empty proxy, whose member calls give E_OUTOFMEMORY.
HRESULT CreateLibraryProxy(IDispatch* object, LONG objectType, TypedProxyInterface** out);
// A library proxy of the object, its type chosen by the class id (null: the
// object's own, through IPersist); E_OUTOFMEMORY for an unknown class.
HRESULT LibraryProxyFromObject(IUnknown* object, const CLSID* clsid, TypedProxyInterface** out);
// The ObjectType a library proxy of an object of that class takes, or 0.
DWORD LibraryProxyTypeOfClass(REFCLSID clsid);
// The class object that makes empty library proxies (never registered).
HRESULT GetLibraryProxyClassFactory(IClassFactory** out);

// The DISPID of a member whose id is not fixed, looked up with the names of
// its named parameters (type bit 15), whose ids go to their places in
// rgvarg: params->rgdispidNamedArgs (room for 6) and cNamedArgs are set.
// DISPID_UNKNOWN on failure.
DISPID ResolveMemberIds(IDispatch* object, LCID locale, const METHODDATA* member, DISPPARAMS* params);
