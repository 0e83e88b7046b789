// Monikers, bind contexts and the running-object table: a file moniker
// names a document by its path; the running-object table of the process
// maps monikers to the objects that are open under them, so that a second
// request for a name finds the open object instead of opening it again.
#pragma once

#include "platform/com/persist.h"
#include "platform/types.h"

struct IMoniker;
struct IRunningObjectTable;
struct IEnumMoniker;
struct IEnumString;

constexpr IID IID_IBindCtx = {0x0000000E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IMoniker = {0x0000000F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IRunningObjectTable = {0x00000010, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_FileMoniker = {0x00000303, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr HRESULT MK_E_UNAVAILABLE = PLEXA_HR(0x800401E3u);
constexpr HRESULT MK_E_NOOBJECT = PLEXA_HR(0x800401E5u);
constexpr HRESULT MK_E_NOTBINDABLE = PLEXA_HR(0x800401E8u);
constexpr HRESULT MK_S_REDUCED_TO_SELF = PLEXA_HR(0x000401E2u);
constexpr HRESULT MK_S_MONIKERALREADYREGISTERED = PLEXA_HR(0x000401E7u);

// How long a bind may take (IOleItemContainer::GetObject reads it).
constexpr DWORD BINDSPEED_INDEFINITE = 1;
constexpr DWORD BINDSPEED_MODERATE = 2;
constexpr DWORD BINDSPEED_IMMEDIATE = 3;

struct BIND_OPTS {
    DWORD cbStruct;
    DWORD grfFlags;
    DWORD grfMode;
    DWORD dwTickCountDeadline;
};

// What one bind operation has in hand: the objects bound on the way (held
// until the context goes or ReleaseBoundObjects), its options, the
// running-object table, and objects kept under names.
struct IBindCtx : IUnknown {
    STDMETHOD(RegisterObjectBound)(IUnknown* object) PURE;
    STDMETHOD(RevokeObjectBound)(IUnknown* object) PURE;
    STDMETHOD(ReleaseBoundObjects)() PURE;
    STDMETHOD(SetBindOptions)(BIND_OPTS* options) PURE;
    STDMETHOD(GetBindOptions)(BIND_OPTS* options) PURE;
    STDMETHOD(GetRunningObjectTable)(IRunningObjectTable** table) PURE;
    STDMETHOD(RegisterObjectParam)(LPOLESTR key, IUnknown* object) PURE;
    STDMETHOD(GetObjectParam)(LPOLESTR key, IUnknown** object) PURE;
    STDMETHOD(EnumObjectParam)(IEnumString** keys) PURE;  // E_NOTIMPL
    STDMETHOD(RevokeObjectParam)(LPOLESTR key) PURE;
};

struct IMoniker : IPersistStream {
    STDMETHOD(BindToObject)(IBindCtx* context, IMoniker* left, REFIID riid, void** ppv) PURE;
    STDMETHOD(BindToStorage)(IBindCtx* context, IMoniker* left, REFIID riid, void** ppv) PURE;
    STDMETHOD(Reduce)(IBindCtx* context, DWORD howFar, IMoniker** toLeft, IMoniker** reduced) PURE;
    STDMETHOD(ComposeWith)(IMoniker* right, BOOL onlyIfNotGeneric, IMoniker** composite) PURE;
    STDMETHOD(Enum)(BOOL forward, IEnumMoniker** out) PURE;
    STDMETHOD(IsEqual)(IMoniker* other) PURE;  // S_OK or S_FALSE
    STDMETHOD(Hash)(DWORD* hash) PURE;
    STDMETHOD(IsRunning)(IBindCtx* context, IMoniker* left, IMoniker* newlyRunning) PURE;
    STDMETHOD(GetTimeOfLastChange)(IBindCtx* context, IMoniker* left, FILETIME* time) PURE;
    STDMETHOD(Inverse)(IMoniker** out) PURE;
    STDMETHOD(CommonPrefixWith)(IMoniker* other, IMoniker** prefix) PURE;
    STDMETHOD(RelativePathTo)(IMoniker* other, IMoniker** path) PURE;
    // The name in a new task-allocator block.
    STDMETHOD(GetDisplayName)(IBindCtx* context, IMoniker* left, LPOLESTR* name) PURE;
    STDMETHOD(ParseDisplayName)(IBindCtx* context, IMoniker* left, LPOLESTR name, ULONG* eaten, IMoniker** out) PURE;
    STDMETHOD(IsSystemMoniker)(DWORD* kind) PURE;
};

constexpr DWORD MKSYS_NONE = 0;
constexpr DWORD MKSYS_FILEMONIKER = 2;
// A registration that holds the object strongly (every registration here
// holds a reference; the flag is accepted).
constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;

struct IRunningObjectTable : IUnknown {
    // Holds a reference on the object until Revoke. A second registration
    // of an equal moniker is made and answers MK_S_MONIKERALREADYREGISTERED.
    STDMETHOD(Register)(DWORD flags, IUnknown* object, IMoniker* name, DWORD* cookie) PURE;
    STDMETHOD(Revoke)(DWORD cookie) PURE;  // E_INVALIDARG for an unknown cookie
    STDMETHOD(IsRunning)(IMoniker* name) PURE;  // S_OK or S_FALSE
    STDMETHOD(GetObject)(IMoniker* name, IUnknown** object) PURE;  // MK_E_UNAVAILABLE when not running
    STDMETHOD(NoteChangeTime)(DWORD cookie, FILETIME* time) PURE;
    STDMETHOD(GetTimeOfLastChange)(IMoniker* name, FILETIME* time) PURE;
    STDMETHOD(EnumRunning)(IEnumMoniker** out) PURE;  // E_NOTIMPL
};

// A moniker of a path (compared without case, as paths are). An empty or
// null path gives E_INVALIDARG.
HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker** out);
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** out);
// The process's one table (this program serves its own process only).
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** out);

// The user-interface library's temporary file moniker: a file moniker of
// the name prefix followed by the decimal number ("PLEXA3"), the name also
// written to name (size bytes) when it is given.
HRESULT OleStdCreateTempFileMoniker(LPCSTR prefix, UINT number, LPSTR name, int size, IMoniker** out);

// For tests: the registrations the table holds.
ULONG RunningObjectCount();
