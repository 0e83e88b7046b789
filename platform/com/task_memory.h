// The task allocator: the memory that COM interfaces hand from one party to
// the other (strings out of StringFromCLSID, arrays out of enumerators), freed
// by whoever receives it.
#pragma once

#include "platform/com/unknown.h"

constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IMalloc : IUnknown {
    STDMETHOD_(void*, Alloc)(SIZE_T cb) PURE;
    STDMETHOD_(void*, Realloc)(void* pv, SIZE_T cb) PURE;
    STDMETHOD_(void, Free)(void* pv) PURE;
    STDMETHOD_(SIZE_T, GetSize)(void* pv) PURE;  // (SIZE_T)-1 for null
    STDMETHOD_(int, DidAlloc)(void* pv) PURE;    // 1, 0, or -1 when it cannot tell
    STDMETHOD_(void, HeapMinimize)() PURE;
};

constexpr DWORD MEMCTX_TASK = 1;

// A null block on failure. A request of 0 bytes gives a valid, distinct block.
LPVOID CoTaskMemAlloc(SIZE_T cb);
// Null pv allocates; cb 0 with a block frees it and returns null; on failure
// the old block stays valid and null is returned.
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);  // null is ignored

// The process's task allocator (AddRef'd; it lives for the whole process).
// memContext must be MEMCTX_TASK, else E_INVALIDARG.
HRESULT CoGetMalloc(DWORD memContext, IMalloc** out);
