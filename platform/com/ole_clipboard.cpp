#include "platform/com/ole_clipboard.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/com/unknown_impl.h"
#include "platform/kernel/memory.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

namespace {

constexpr char kOwnerClass[] = "PlexaOleClipboardOwner";

// The object on the clipboard, and the window that owns the clipboard for it.
IDataObject* g_held = nullptr;
HWND g_owner = 0;

void ReleaseHeld() {
    if (IDataObject* d = g_held) {
        g_held = nullptr;
        d->Release();
    }
}

// A copy of a global block: what the clipboard hands out stays its own.
HGLOBAL CopyBlock(HANDLE h) {
    const SIZE_T size = GlobalSize(h);
    const void* from = GlobalLock(h);
    if (!from) return 0;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (copy) {
        std::memcpy(GlobalLock(copy), from, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(h);
    return copy;
}

// The held object's data of the format as a global block for the
// clipboard; 0 when it gives none.
HGLOBAL RenderHeld(UINT format) {
    if (!g_held) return 0;
    FORMATETC f{static_cast<WORD>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (g_held->GetData(&f, &m) != S_OK) return 0;
    HGLOBAL out = 0;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) out = m.pUnkForRelease ? CopyBlock(m.hGlobal) : m.hGlobal;
    if (out && out == m.hGlobal) m.hGlobal = 0;  // handed to the clipboard
    ReleaseStgMedium(&m);
    return out;
}

// The global-memory formats the held object offers, in its order.
std::vector<UINT> HeldFormats() {
    std::vector<UINT> out;
    IEnumFORMATETC* e = nullptr;
    if (!g_held || g_held->EnumFormatEtc(DATADIR_GET, &e) != S_OK || !e) return out;
    FORMATETC f{};
    ULONG n = 0;
    while (e->Next(1, &f, &n) == S_OK && n == 1) {
        if ((f.tymed & TYMED_HGLOBAL) && f.cfFormat) {
            bool seen = false;
            for (UINT u : out) seen |= u == f.cfFormat;
            if (!seen) out.push_back(f.cfFormat);
        }
    }
    e->Release();
    return out;
}

void SetRendered(UINT format) {
    if (HGLOBAL h = RenderHeld(format))
        if (!SetClipboardData(format, h)) GlobalFree(h);
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RENDERFORMAT: SetRendered(static_cast<UINT>(wParam)); return 0;
    case WM_RENDERALLFORMATS:
        if (OpenClipboard(hwnd)) {
            for (UINT f : HeldFormats())
                if (f != CF_TEXT) SetRendered(f);
            CloseClipboard();
        }
        return 0;
    case WM_DESTROYCLIPBOARD: ReleaseHeld(); return 0;  // another owner took it
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND OwnerWindow() {
    // A handle of a window gone may name another window since.
    if (g_owner && IsWindow(g_owner) &&
        GetWindowLongPtrA(g_owner, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&OwnerProc))
        return g_owner;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = kOwnerClass;
    WNDCLASSA existing{};
    if (!GetClassInfoA(0, kOwnerClass, &existing) && !RegisterClassA(&wc)) return 0;
    g_owner = CreateWindowExA(0, kOwnerClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
    return g_owner;
}

// What the clipboard holds, seen as a data object.
class ClipboardData final : public UnknownImpl<DataObjectBase, IID_IDataObject> {
public:
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        *medium = STGMEDIUM{};
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        if (!OpenClipboard(0)) return CLIPBRD_E_CANT_OPEN;
        HANDLE h = GetClipboardData(format->cfFormat);
        HGLOBAL copy = h ? CopyBlock(h) : 0;
        CloseClipboard();
        if (!h) return DV_E_FORMATETC;
        if (!copy) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        return S_OK;
    }
    STDMETHODIMP QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        return IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
    }
};

}  // namespace

HRESULT OleSetClipboard(IDataObject* data) {
    // Emptied with nothing, no window owns it: the desktop's text shows again.
    const HWND owner = data ? OwnerWindow() : 0;
    if ((data && !owner) || !OpenClipboard(owner)) return CLIPBRD_E_CANT_OPEN;
    // Emptying tells the owner (this window when it held an object) to let go.
    IDataObject* previous = g_held;
    g_held = nullptr;
    const BOOL emptied = EmptyClipboard();
    if (previous) previous->Release();
    if (!emptied) {
        CloseClipboard();
        return CLIPBRD_E_CANT_EMPTY;
    }
    if (data) {
        data->AddRef();
        g_held = data;
        for (UINT f : HeldFormats()) {
            if (f == CF_TEXT) SetRendered(f);  // the desktop takes it on closing
            else SetClipboardData(f, 0);  // promised: a null handle answers either way
        }
    }
    return CloseClipboard() ? S_OK : CLIPBRD_E_CANT_CLOSE;
}

HRESULT OleGetClipboard(IDataObject** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (g_held && g_owner && GetClipboardOwner() == g_owner) {
        g_held->AddRef();
        *out = g_held;
        return S_OK;
    }
    *out = new (std::nothrow) ClipboardData;
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT OleFlushClipboard() {
    if (!g_held || !g_owner || GetClipboardOwner() != g_owner) {
        ReleaseHeld();
        return S_OK;
    }
    if (!OpenClipboard(g_owner)) return CLIPBRD_E_CANT_OPEN;
    for (UINT f : HeldFormats())
        if (f != CF_TEXT) SetRendered(f);
    ReleaseHeld();
    return CloseClipboard() ? S_OK : CLIPBRD_E_CANT_CLOSE;
}

HRESULT OleIsCurrentClipboard(IDataObject* data) {
    return data && data == g_held && g_owner && GetClipboardOwner() == g_owner ? S_OK : S_FALSE;
}
