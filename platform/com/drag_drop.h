// Drag and drop of data between the windows of this process: the drop
// source that decides when the drag ends, the drop targets windows register,
// and DoDragDrop, the modal loop that follows the pointer over them.
#pragma once

#include "platform/com/data_object.h"

constexpr DWORD DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = PLEXA_HR(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = PLEXA_HR(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = PLEXA_HR(0x80040102u);

constexpr IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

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
