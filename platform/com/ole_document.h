// Document objects: a container that gives its whole document area to an
// object asks it for a view (IOleDocument, IOleDocumentView) through its
// document site, routes the standard commands to it (IOleCommandTarget) and
// has it print (IPrint, asking IContinueCallback before each page).
#pragma once

#include "platform/com/ole_object.h"

struct IOleDocumentView;
struct VARIANT;  // platform/oleaut/variant.h
struct IEnumOleDocumentViews;

constexpr IID IID_IOleDocument = {0xB722BCC5, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
constexpr IID IID_IOleDocumentView = {0xB722BCC6, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
constexpr IID IID_IOleDocumentSite = {0xB722BCC7, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
constexpr IID IID_IEnumOleDocumentViews = {0xB722BCC8, 0x4E68, 0x101B,
                                           {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
constexpr IID IID_IPrint = {0xB722BCC9, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
constexpr IID IID_IContinueCallback = {0xB722BCCA, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
constexpr IID IID_IOleCommandTarget = {0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};

// The standard commands of a document object (the standard group, a null
// group id).
constexpr DWORD OLECMDID_OPEN = 1;
constexpr DWORD OLECMDID_NEW = 2;
constexpr DWORD OLECMDID_SAVE = 3;
constexpr DWORD OLECMDID_SAVEAS = 4;
constexpr DWORD OLECMDID_SAVECOPYAS = 5;
constexpr DWORD OLECMDID_PRINT = 6;
constexpr DWORD OLECMDID_PRINTPREVIEW = 7;
constexpr DWORD OLECMDID_PAGESETUP = 8;
constexpr DWORD OLECMDID_SPELL = 9;
constexpr DWORD OLECMDID_PROPERTIES = 10;
constexpr DWORD OLECMDID_CUT = 11;
constexpr DWORD OLECMDID_COPY = 12;
constexpr DWORD OLECMDID_PASTE = 13;
constexpr DWORD OLECMDID_PASTESPECIAL = 14;
constexpr DWORD OLECMDID_UNDO = 15;
constexpr DWORD OLECMDID_REDO = 16;
constexpr DWORD OLECMDID_SELECTALL = 17;
constexpr DWORD OLECMDID_CLEARSELECTION = 18;
constexpr DWORD OLECMDID_ZOOM = 19;
constexpr DWORD OLECMDID_GETZOOMRANGE = 20;

constexpr DWORD OLECMDF_SUPPORTED = 1;
constexpr DWORD OLECMDF_ENABLED = 2;
constexpr DWORD OLECMDF_LATCHED = 4;
constexpr DWORD OLECMDF_NINCHED = 8;

constexpr DWORD OLECMDTEXTF_NONE = 0;
constexpr DWORD OLECMDTEXTF_NAME = 1;
constexpr DWORD OLECMDTEXTF_STATUS = 2;

constexpr DWORD OLECMDEXECOPT_DODEFAULT = 0;
constexpr DWORD OLECMDEXECOPT_PROMPTUSER = 1;
constexpr DWORD OLECMDEXECOPT_DONTPROMPTUSER = 2;
constexpr DWORD OLECMDEXECOPT_SHOWHELP = 3;

// The command-target errors, from the interface's own range.
constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = PLEXA_HR(0x80040100u);
constexpr HRESULT OLECMDERR_E_DISABLED = PLEXA_HR(0x80040101u);
constexpr HRESULT OLECMDERR_E_NOHELP = PLEXA_HR(0x80040102u);
constexpr HRESULT OLECMDERR_E_CANCELED = PLEXA_HR(0x80040103u);
constexpr HRESULT OLECMDERR_E_UNKNOWNGROUP = PLEXA_HR(0x80040104u);

// IPrint's flags.
constexpr DWORD PRINTFLAG_MAYBOTHERUSER = 1;
constexpr DWORD PRINTFLAG_PROMPTUSER = 2;
constexpr DWORD PRINTFLAG_USERMAYCHANGEPRINTER = 4;
constexpr DWORD PRINTFLAG_RECOMPOSETODEVICE = 8;
constexpr DWORD PRINTFLAG_DONTACTUALLYPRINT = 16;
constexpr DWORD PRINTFLAG_FORCEPROPERTIES = 32;
constexpr DWORD PRINTFLAG_PRINTTOFILE = 64;
constexpr ULONG PAGESET_TOLASTPAGE = 0xFFFFFFFFu;

struct OLECMD {
    ULONG cmdID;
    DWORD cmdf;
};

// A command's name or status text: the caller gives the buffer (cwBuf
// characters) and what it asks for; cwActual is the length written.
struct OLECMDTEXT {
    DWORD cmdtextf;
    ULONG cwActual;
    ULONG cwBuf;
    WCHAR rgwz[1];
};

// One range of pages, 1-based; nLastPage PAGESET_TOLASTPAGE (or 0xFFFF as
// some containers write it) for the document's end.
struct PAGERANGE {
    LONG nFromPage;
    LONG nToPage;
};
struct PAGESET {
    ULONG cbStruct;  // 24 with one range
    BOOL fOddPages;
    BOOL fEvenPages;
    ULONG cPageRange;
    PAGERANGE rgPages[1];
};
static_assert(sizeof(PAGESET) == 24);

// A container's standard commands routed to an object, or an object's to
// its container.
struct IOleCommandTarget : IUnknown {
    STDMETHOD(QueryStatus)(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) PURE;
    STDMETHOD(Exec)(const GUID* group, DWORD command, DWORD option, VARIANT* in, VARIANT* out) PURE;

protected:
    ~IOleCommandTarget() = default;
};

struct IOleDocument : IUnknown {
    STDMETHOD(CreateView)(IOleInPlaceSite* site, IStream* state, DWORD reserved, IOleDocumentView** out) PURE;
    STDMETHOD(GetDocMiscStatus)(DWORD* status) PURE;
    STDMETHOD(EnumViews)(IEnumOleDocumentViews** views, IOleDocumentView** view) PURE;

protected:
    ~IOleDocument() = default;
};

struct IOleDocumentView : IUnknown {
    STDMETHOD(SetInPlaceSite)(IOleInPlaceSite* site) PURE;
    STDMETHOD(GetInPlaceSite)(IOleInPlaceSite** site) PURE;
    STDMETHOD(GetDocument)(IUnknown** document) PURE;
    STDMETHOD(SetRect)(RECT* view) PURE;
    STDMETHOD(GetRect)(RECT* view) PURE;
    STDMETHOD(SetRectComplex)(RECT* view, RECT* horizontal, RECT* vertical, RECT* sizeBox) PURE;
    STDMETHOD(Show)(BOOL show) PURE;
    STDMETHOD(UIActivate)(BOOL activate) PURE;
    STDMETHOD(Open)() PURE;
    STDMETHOD(CloseView)(DWORD reserved) PURE;
    STDMETHOD(SaveViewState)(IStream* stream) PURE;
    STDMETHOD(ApplyViewState)(IStream* stream) PURE;
    STDMETHOD(Clone)(IOleInPlaceSite* site, IOleDocumentView** out) PURE;

protected:
    ~IOleDocumentView() = default;
};

// The container's site of a document object: it asks the container to
// activate it as a document.
struct IOleDocumentSite : IUnknown {
    STDMETHOD(ActivateMe)(IOleDocumentView* view) PURE;

protected:
    ~IOleDocumentSite() = default;
};

// Asked before each page of a long print whether to go on: S_OK to go on,
// S_FALSE to stop.
struct IContinueCallback : IUnknown {
    STDMETHOD(FContinue)() PURE;
    STDMETHOD(FContinuePrinting)(LONG printed, LONG page, LPOLESTR status) PURE;

protected:
    ~IContinueCallback() = default;
};

struct IPrint : IUnknown {
    STDMETHOD(SetInitialPageNum)(LONG first) PURE;
    STDMETHOD(GetPageInfo)(LONG* first, LONG* count) PURE;
    STDMETHOD(Print)(DWORD flags, DVTARGETDEVICE** device, PAGESET** pages, STGMEDIUM* options,
                     IContinueCallback* callback, LONG firstPage, LONG* printed, LONG* lastPage) PURE;

protected:
    ~IPrint() = default;
};
