// OLE object interfaces: an embedded or linked object (IOleObject) and its
// container's client site, the advise sinks and holder that carry an
// object's notices, its views and presentation cache, running and
// containers, and the in-place interfaces an object activated inside a
// container's window talks to its site, document window and frame through.
#pragma once

#include "platform/com/data_object.h"
#include "platform/com/format_etc.h"
#include "platform/com/inplace_ui_window.h"
#include "platform/com/moniker.h"
#include "platform/com/unknown.h"
#include "platform/types.h"

struct IStorage;
struct IEnumUnknown;
struct IEnumOLEVERB;
struct MSG;
struct LOGPALETTE;

constexpr IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleClientSite = {0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IAdviseSink2 = {0x00000125, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleAdviseHolder = {0x00000111, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IViewObject = {0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IViewObject2 = {0x00000127, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleCache = {0x0000011E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IRunnableObject = {0x00000126, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IParseDisplayName = {0x0000011A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleContainer = {0x0000011B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleItemContainer = {0x0000011C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleLink = {0x0000011D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IEnumOLEVERB = {0x00000104, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IEnumUnknown = {0x00000100, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IStdMarshalInfo = {0x00000018, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleInPlaceObject = {0x00000113, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleInPlaceFrame = {0x00000116, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleInPlaceActiveObject = {0x00000117, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleInPlaceSite = {0x00000119, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Verbs: the standard ones are negative; 0 is the primary verb and the
// object's own verbs count up from it.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;

// The object's status bits (OLEMISC_CANTLINKINSIDE and
// OLEMISC_CANLINKBYOLE1 are data_object.h's).
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_ONLYICONIC = 0x2;
constexpr DWORD OLEMISC_INSERTNOTREPLACE = 0x4;
constexpr DWORD OLEMISC_STATIC = 0x8;
constexpr DWORD OLEMISC_ISLINKOBJECT = 0x40;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_RENDERINGISDEVICEINDEPENDENT = 0x200;
constexpr DWORD OLEMISC_INVISIBLEATRUNTIME = 0x400;
constexpr DWORD OLEMISC_ALWAYSRUN = 0x800;
constexpr DWORD OLEMISC_ACTSLIKEBUTTON = 0x1000;
constexpr DWORD OLEMISC_ACTSLIKELABEL = 0x2000;
constexpr DWORD OLEMISC_NOUIACTIVATE = 0x4000;
constexpr DWORD OLEMISC_ALIGNABLE = 0x8000;
constexpr DWORD OLEMISC_SIMPLEFRAME = 0x10000;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;
constexpr DWORD OLEMISC_IMEMODE = 0x40000;
constexpr DWORD OLEMISC_IGNOREACTIVATEWHENVISIBLE = 0x80000;
constexpr DWORD OLEMISC_WANTSTOMENUMERGE = 0x100000;
constexpr DWORD OLEMISC_SUPPORTSMULTILEVELUNDO = 0x200000;

// IOleObject::Close's save option.
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;

// Which moniker IOleClientSite::GetMoniker and IOleObject::GetMoniker give,
// and whether one is made when there is none.
constexpr DWORD OLEWHICHMK_CONTAINER = 1;
constexpr DWORD OLEWHICHMK_OBJREL = 2;
constexpr DWORD OLEWHICHMK_OBJFULL = 3;
constexpr DWORD OLEGETMONIKER_ONLYIFTHERE = 1;
constexpr DWORD OLEGETMONIKER_FORCEASSIGN = 2;
constexpr DWORD OLEGETMONIKER_UNASSIGN = 3;
constexpr DWORD OLEGETMONIKER_TEMPFORUSER = 4;

// The forms of a class's user type name.
constexpr DWORD USERCLASSTYPE_FULL = 1;
constexpr DWORD USERCLASSTYPE_SHORT = 2;
constexpr DWORD USERCLASSTYPE_APPNAME = 3;

// How a new object is rendered, and a link's update option.
constexpr DWORD OLERENDER_NONE = 0;
constexpr DWORD OLERENDER_DRAW = 1;
constexpr DWORD OLERENDER_FORMAT = 2;
constexpr DWORD OLERENDER_ASIS = 3;
constexpr DWORD OLEUPDATE_ALWAYS = 1;
constexpr DWORD OLEUPDATE_ONCALL = 3;
constexpr DWORD OLELINKBIND_EVENIFCLASSDIFF = 1;

// What IOleContainer::EnumObjects lists.
constexpr DWORD OLECONTF_EMBEDDINGS = 1;
constexpr DWORD OLECONTF_LINKS = 2;
constexpr DWORD OLECONTF_OTHERS = 4;
constexpr DWORD OLECONTF_ONLYUSER = 8;
constexpr DWORD OLECONTF_ONLYIFRUNNING = 16;

// Where a marshalled interface goes (IStdMarshalInfo).
constexpr DWORD MSHCTX_LOCAL = 0;
constexpr DWORD MSHCTX_NOSHAREDMEM = 1;
constexpr DWORD MSHCTX_DIFFERENTMACHINE = 2;
constexpr DWORD MSHCTX_INPROC = 3;

// A verb menu entry's flags and attributes.
constexpr DWORD OLEVERBATTRIB_NEVERDIRTIES = 1;
constexpr DWORD OLEVERBATTRIB_ONCONTAINERMENU = 2;

constexpr HRESULT OLE_S_USEREG = PLEXA_HR(0x00040000u);
constexpr HRESULT OLE_S_STATIC = PLEXA_HR(0x00040001u);
constexpr HRESULT OLE_S_MAC_CLIPFORMAT = PLEXA_HR(0x00040002u);
constexpr HRESULT OLE_E_OLEVERB = PLEXA_HR(0x80040000u);
constexpr HRESULT OLE_E_ADVF = PLEXA_HR(0x80040001u);
constexpr HRESULT OLE_E_ENUM_NOMORE = PLEXA_HR(0x80040002u);
constexpr HRESULT OLE_E_NOCACHE = PLEXA_HR(0x80040006u);
constexpr HRESULT OLE_E_NOTRUNNING = PLEXA_HR(0x80040005u);
constexpr HRESULT OLE_E_CANT_GETMONIKER = PLEXA_HR(0x80040009u);
constexpr HRESULT OLE_E_CANT_BINDTOSOURCE = PLEXA_HR(0x8004000Au);
constexpr HRESULT OLE_E_STATIC = PLEXA_HR(0x8004000Bu);
constexpr HRESULT OLE_E_PROMPTSAVECANCELLED = PLEXA_HR(0x8004000Cu);
constexpr HRESULT OLE_E_WRONGCOMPOBJ = PLEXA_HR(0x8004000Eu);
constexpr HRESULT OLE_E_INVALIDHWND = PLEXA_HR(0x8004000Fu);
constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = PLEXA_HR(0x80040010u);
constexpr HRESULT OLE_E_CANTCONVERT = PLEXA_HR(0x80040011u);
constexpr HRESULT OLE_E_NOSTORAGE = PLEXA_HR(0x80040012u);
constexpr HRESULT OLE_E_CLASSDIFF = PLEXA_HR(0x80040008u);
constexpr HRESULT OLEOBJ_E_NOVERBS = PLEXA_HR(0x80040180u);
constexpr HRESULT OLEOBJ_E_INVALIDVERB = PLEXA_HR(0x80040181u);
constexpr HRESULT OLEOBJ_S_INVALIDVERB = PLEXA_HR(0x00040180u);
constexpr HRESULT OLEOBJ_S_CANNOT_DOVERB_NOW = PLEXA_HR(0x00040181u);
constexpr HRESULT OLEOBJ_S_INVALIDHWND = PLEXA_HR(0x00040182u);
constexpr HRESULT VIEW_E_DRAW = PLEXA_HR(0x80040140u);
constexpr HRESULT VIEW_S_ALREADY_FROZEN = PLEXA_HR(0x00040140u);
constexpr HRESULT CACHE_E_NOCACHE_UPDATED = PLEXA_HR(0x80040170u);
constexpr HRESULT CACHE_S_FORMATETC_NOTSUPPORTED = PLEXA_HR(0x00040170u);
constexpr HRESULT CACHE_S_SAMECACHE = PLEXA_HR(0x00040171u);
constexpr HRESULT INPLACE_E_NOTUNDOABLE = PLEXA_HR(0x800401A0u);
constexpr HRESULT INPLACE_S_TRUNCATED = PLEXA_HR(0x000401A0u);

// A rectangle in 32-bit logical units, as views draw into.
struct RECTL {
    LONG left, top, right, bottom;
};

// One verb an object offers, with its menu text.
struct OLEVERB {
    LONG lVerb;
    LPOLESTR lpszVerbName;
    DWORD fuFlags;  // menu item flags
    DWORD grfAttribs;
};

struct IEnumOLEVERB : IUnknown {
    STDMETHOD(Next)(ULONG count, OLEVERB* out, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumOLEVERB** out) PURE;

protected:
    ~IEnumOLEVERB() = default;
};

struct IEnumUnknown : IUnknown {
    STDMETHOD(Next)(ULONG count, IUnknown** out, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumUnknown** out) PURE;

protected:
    ~IEnumUnknown() = default;
};

// A linked source's change of name (beyond IAdviseSink).
struct IAdviseSink2 : IAdviseSink {
    STDMETHOD_(void, OnLinkSrcChange)(IMoniker* moniker) PURE;

protected:
    ~IAdviseSink2() = default;
};

// The sinks of an object's close, save and rename notices. Connections
// count from 1; OLE_E_NOCONNECTION for one that is not there.
struct IOleAdviseHolder : IUnknown {
    STDMETHOD(Advise)(IAdviseSink* sink, DWORD* connection) PURE;
    STDMETHOD(Unadvise)(DWORD connection) PURE;
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) PURE;
    STDMETHOD(SendOnRename)(IMoniker* moniker) PURE;
    STDMETHOD(SendOnSave)() PURE;
    STDMETHOD(SendOnClose)() PURE;

protected:
    ~IOleAdviseHolder() = default;
};
HRESULT CreateOleAdviseHolder(IOleAdviseHolder** out);

struct IOleContainer;

// The container's side of one object: where it is saved, named and shown.
struct IOleClientSite : IUnknown {
    STDMETHOD(SaveObject)() PURE;
    STDMETHOD(GetMoniker)(DWORD assign, DWORD which, IMoniker** out) PURE;
    STDMETHOD(GetContainer)(IOleContainer** out) PURE;
    STDMETHOD(ShowObject)() PURE;
    STDMETHOD(OnShowWindow)(BOOL show) PURE;
    STDMETHOD(RequestNewObjectLayout)() PURE;

protected:
    ~IOleClientSite() = default;
};

// An embedded or linked object as its container drives it (24 slots with
// IUnknown's).
struct IOleObject : IUnknown {
    STDMETHOD(SetClientSite)(IOleClientSite* site) PURE;
    STDMETHOD(GetClientSite)(IOleClientSite** site) PURE;
    STDMETHOD(SetHostNames)(LPCOLESTR containerApp, LPCOLESTR containerObject) PURE;
    STDMETHOD(Close)(DWORD saveOption) PURE;
    STDMETHOD(SetMoniker)(DWORD which, IMoniker* moniker) PURE;
    STDMETHOD(GetMoniker)(DWORD assign, DWORD which, IMoniker** out) PURE;
    STDMETHOD(InitFromData)(IDataObject* data, BOOL creation, DWORD reserved) PURE;
    STDMETHOD(GetClipboardData)(DWORD reserved, IDataObject** out) PURE;
    STDMETHOD(DoVerb)(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                      const RECT* position) PURE;
    STDMETHOD(EnumVerbs)(IEnumOLEVERB** out) PURE;
    STDMETHOD(Update)() PURE;
    STDMETHOD(IsUpToDate)() PURE;
    STDMETHOD(GetUserClassID)(CLSID* clsid) PURE;
    STDMETHOD(GetUserType)(DWORD form, LPOLESTR* name) PURE;  // task memory
    STDMETHOD(SetExtent)(DWORD aspect, SIZEL* size) PURE;    // HIMETRIC
    STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) PURE;
    STDMETHOD(Advise)(IAdviseSink* sink, DWORD* connection) PURE;
    STDMETHOD(Unadvise)(DWORD connection) PURE;
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) PURE;
    STDMETHOD(GetMiscStatus)(DWORD aspect, DWORD* status) PURE;
    STDMETHOD(SetColorScheme)(LOGPALETTE* palette) PURE;

protected:
    ~IOleObject() = default;
};

// Draws an object's presentation into a device context.
struct IViewObject : IUnknown {
    STDMETHOD(Draw)(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetInfo, HDC draw,
                    const RECTL* bounds, const RECTL* window, BOOL (*keepGoing)(ULONG_PTR), ULONG_PTR argument) PURE;
    STDMETHOD(GetColorSet)(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetInfo,
                           LOGPALETTE** colors) PURE;
    STDMETHOD(Freeze)(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) PURE;
    STDMETHOD(Unfreeze)(DWORD freeze) PURE;
    STDMETHOD(SetAdvise)(DWORD aspects, DWORD flags, IAdviseSink* sink) PURE;
    STDMETHOD(GetAdvise)(DWORD* aspects, DWORD* flags, IAdviseSink** sink) PURE;

protected:
    ~IViewObject() = default;
};

struct IViewObject2 : IViewObject {
    STDMETHOD(GetExtent)(DWORD aspect, LONG index, DVTARGETDEVICE* device, SIZEL* size) PURE;  // HIMETRIC

protected:
    ~IViewObject2() = default;
};

// The presentations a container keeps of an object, to draw it while the
// object is not running.
struct IOleCache : IUnknown {
    STDMETHOD(Cache)(FORMATETC* format, DWORD flags, DWORD* connection) PURE;
    STDMETHOD(Uncache)(DWORD connection) PURE;
    STDMETHOD(EnumCache)(IEnumSTATDATA** out) PURE;
    STDMETHOD(InitCache)(IDataObject* data) PURE;
    STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) PURE;

protected:
    ~IOleCache() = default;
};

// Whether an object's server runs, and making it run.
struct IRunnableObject : IUnknown {
    STDMETHOD(GetRunningClass)(CLSID* clsid) PURE;
    STDMETHOD(Run)(IBindCtx* context) PURE;
    STDMETHOD_(BOOL, IsRunning)() PURE;
    STDMETHOD(LockRunning)(BOOL lock, BOOL lastUnlockCloses) PURE;
    STDMETHOD(SetContainedObject)(BOOL contained) PURE;

protected:
    ~IRunnableObject() = default;
};

// Turns a display name into a moniker, as far as the object understands it.
struct IParseDisplayName : IUnknown {
    STDMETHOD(ParseDisplayName)(IBindCtx* context, LPOLESTR name, ULONG* eaten, IMoniker** out) PURE;

protected:
    ~IParseDisplayName() = default;
};

// A document that holds objects.
struct IOleContainer : IParseDisplayName {
    STDMETHOD(EnumObjects)(DWORD flags, IEnumUnknown** out) PURE;
    STDMETHOD(LockContainer)(BOOL lock) PURE;

protected:
    ~IOleContainer() = default;
};

// A container whose items are named: item monikers bind through it.
struct IOleItemContainer : IOleContainer {
    STDMETHOD(GetObject)(LPOLESTR item, DWORD speed, IBindCtx* context, REFIID riid, void** ppv) PURE;
    STDMETHOD(GetObjectStorage)(LPOLESTR item, IBindCtx* context, REFIID riid, void** ppv) PURE;
    STDMETHOD(IsRunning)(LPOLESTR item) PURE;  // S_OK, or S_FALSE

protected:
    ~IOleItemContainer() = default;
};

// A linked object's source.
struct IOleLink : IUnknown {
    STDMETHOD(SetUpdateOptions)(DWORD option) PURE;
    STDMETHOD(GetUpdateOptions)(DWORD* option) PURE;
    STDMETHOD(SetSourceMoniker)(IMoniker* moniker, REFCLSID clsid) PURE;
    STDMETHOD(GetSourceMoniker)(IMoniker** moniker) PURE;
    STDMETHOD(SetSourceDisplayName)(LPCOLESTR name) PURE;
    STDMETHOD(GetSourceDisplayName)(LPOLESTR* name) PURE;
    STDMETHOD(BindToSource)(DWORD flags, IBindCtx* context) PURE;
    STDMETHOD(BindIfRunning)() PURE;
    STDMETHOD(GetBoundSource)(IUnknown** source) PURE;
    STDMETHOD(UnbindSource)() PURE;
    STDMETHOD(Update)(IBindCtx* context) PURE;

protected:
    ~IOleLink() = default;
};

// The class whose handler stands for an object in another context.
struct IStdMarshalInfo : IUnknown {
    STDMETHOD(GetClassForHandler)(DWORD destination, void* reserved, CLSID* clsid) PURE;

protected:
    ~IStdMarshalInfo() = default;
};

// In-place activation.

// The shared menu's six groups (file, edit, container, object, window,
// help): the container fills entries 0, 2 and 4, the object 1, 3 and 5.
struct OLEMENUGROUPWIDTHS {
    LONG width[6];
};
using HOLEMENU = HGLOBAL;

// What the container's frame tells an object activated in place.
struct OLEINPLACEFRAMEINFO {
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
};

// The object in place: deactivating it and moving it within the container.
struct IOleInPlaceObject : IOleWindow {
    STDMETHOD(InPlaceDeactivate)() PURE;
    STDMETHOD(UIDeactivate)() PURE;
    STDMETHOD(SetObjectRects)(const RECT* position, const RECT* clip) PURE;
    STDMETHOD(ReactivateAndUndo)() PURE;

protected:
    ~IOleInPlaceObject() = default;
};

// The object in place while its user interface is active: the container
// hands it keys first and tells it of activation and resizing.
struct IOleInPlaceActiveObject : IOleWindow {
    STDMETHOD(TranslateAccelerator)(MSG* message) PURE;  // S_OK when consumed
    STDMETHOD(OnFrameWindowActivate)(BOOL activate) PURE;
    STDMETHOD(OnDocWindowActivate)(BOOL activate) PURE;
    STDMETHOD(ResizeBorder)(const RECT* border, IOleInPlaceUIWindow* window, BOOL isFrame) PURE;
    STDMETHOD(EnableModeless)(BOOL enable) PURE;

protected:
    ~IOleInPlaceActiveObject() = default;
};

// The container's frame: the shared menu, the status line, keys.
struct IOleInPlaceFrame : IOleInPlaceUIWindow {
    STDMETHOD(InsertMenus)(HMENU shared, OLEMENUGROUPWIDTHS* widths) PURE;
    STDMETHOD(SetMenu)(HMENU shared, HOLEMENU descriptor, HWND activeObject) PURE;
    STDMETHOD(RemoveMenus)(HMENU shared) PURE;
    STDMETHOD(SetStatusText)(LPCOLESTR text) PURE;
    STDMETHOD(EnableModeless)(BOOL enable) PURE;
    STDMETHOD(TranslateAccelerator)(MSG* message, WORD id) PURE;

protected:
    ~IOleInPlaceFrame() = default;
};

// The container's site of an object activated in place.
struct IOleInPlaceSite : IOleWindow {
    STDMETHOD(CanInPlaceActivate)() PURE;  // S_OK, or S_FALSE
    STDMETHOD(OnInPlaceActivate)() PURE;
    STDMETHOD(OnUIActivate)() PURE;
    STDMETHOD(GetWindowContext)(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                OLEINPLACEFRAMEINFO* frameInfo) PURE;
    STDMETHOD(Scroll)(SIZE extent) PURE;
    STDMETHOD(OnUIDeactivate)(BOOL undoable) PURE;
    STDMETHOD(OnInPlaceDeactivate)() PURE;
    STDMETHOD(DiscardUndoState)() PURE;
    STDMETHOD(DeactivateAndUndo)() PURE;
    STDMETHOD(OnPosRectChange)(const RECT* position) PURE;

protected:
    ~IOleInPlaceSite() = default;
};
