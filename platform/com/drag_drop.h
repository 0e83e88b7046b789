// Drag and drop of data between the windows of this process: the data
// object a drag carries and the medium it hands data over in, the drop
// source that decides when the drag ends, the drop targets windows register,
// and DoDragDrop, the modal loop that follows the pointer over them.
#pragma once

#include "platform/com/format_etc.h"
#include "platform/com/unknown.h"

constexpr DWORD DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = PLEXA_HR(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = PLEXA_HR(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = PLEXA_HR(0x80040102u);
constexpr HRESULT DV_E_FORMATETC = PLEXA_HR(0x80040064u);
constexpr HRESULT DV_E_TYMED = PLEXA_HR(0x80040069u);

struct POINTL {
    LONG x, y;
};

// Data handed over: a global block or a bitmap, released by the receiver
// (through pUnkForRelease when the giver keeps it). ReleaseStgMedium frees a
// global block; a bitmap is the receiver's to delete with DeleteObject.
struct STGMEDIUM {
    DWORD tymed;
    union {
        HBITMAP hBitmap;
        HGLOBAL hGlobal;
    };
    IUnknown* pUnkForRelease;
};
void ReleaseStgMedium(STGMEDIUM* medium);

constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IDataObject : IUnknown {
    STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) PURE;
    STDMETHOD(GetDataHere)(FORMATETC* format, STGMEDIUM* medium) PURE;
    STDMETHOD(QueryGetData)(FORMATETC* format) PURE;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* in, FORMATETC* out) PURE;
    STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) PURE;
    // Enumerators and advise sinks are not offered here.
    STDMETHOD(EnumFormatEtc)(DWORD direction, void** out) PURE;
    STDMETHOD(DAdvise)(FORMATETC* format, DWORD flags, void* sink, DWORD* connection) PURE;
    STDMETHOD(DUnadvise)(DWORD connection) PURE;
    STDMETHOD(EnumDAdvise)(void** out) PURE;

protected:
    ~IDataObject() = default;
};

// A data object that offers its data through GetData and QueryGetData only:
// the other operations answer E_NOTIMPL.
struct DataObjectBase : IDataObject {
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, void**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(void**) override { return E_NOTIMPL; }

protected:
    ~DataObjectBase() = default;
};

struct IDropSource : IUnknown {
    // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL cancels.
    STDMETHOD(QueryContinueDrag)(BOOL escapePressed, DWORD keyState) PURE;
    // Shows the cursor of the effect (the loop itself sets none).
    STDMETHOD(GiveFeedback)(DWORD effect) PURE;

protected:
    ~IDropSource() = default;
};

// Points are on the screen; key states are MK_ flags; effects go in as the
// allowed ones and come back as the chosen one.
struct IDropTarget : IUnknown {
    STDMETHOD(DragEnter)(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) PURE;
    STDMETHOD(DragOver)(DWORD keyState, POINTL point, DWORD* effect) PURE;
    STDMETHOD(DragLeave)() PURE;
    STDMETHOD(Drop)(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) PURE;

protected:
    ~IDropTarget() = default;
};

// A window's drop target, held (one reference) until it is revoked or the
// window is destroyed. E_INVALIDARG for no target, DRAGDROP_E_INVALIDHWND
// for no window, DRAGDROP_E_ALREADYREGISTERED for a second one.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);
// The target of the window or the nearest ancestor that has one; null for none.
IDropTarget* DropTargetOfWindow(HWND window);

// Runs the drag on this thread until the source drops or cancels: mouse and
// key input goes to the drag, every other message is dispatched. The target
// is the registered one under the pointer (or its nearest registered
// ancestor); it hears DragEnter, DragOver on every move or change of keys
// and every kDragPollInterval milliseconds while the pointer stands still
// (so that it can tell a pause), DragLeave when the pointer leaves it or the drag is cancelled, and Drop.
// DRAGDROP_S_DROP with the effect the target chose, or DRAGDROP_S_CANCEL
// (Escape, a quit message, or a release over no target or one that chose no
// effect) with DROPEFFECT_NONE. E_UNEXPECTED while another drag runs.
constexpr UINT kDragPollInterval = 50;
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);
