/*
 * Gives each MDI child frame a COM object that sits on the frame's handler chain, owns its border
 * manager and answers in-place border requests. Create builds a handler node holding the object,
 * then the frame, then pushes the node; from then on the map's entry functions hand the frame's
 * messages to the On methods, which do their work and pass the message on. The border manager
 * comes into being with a size message, so its users must cope with null. The free functions at
 * the end hold only a window handle and reach the manager by sending it a query record.
 */
#include "shell/windows/mdi_child_window.h"

#include <new>

#include "core/base/heap.h"
#include "core/component/class_table.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/application_state.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/windows/program_windows.h"
#include "shell/windows/system_metrics.h"

PLX_DEFINE_CLASS(CVMDIChildWindow, CVCOMPair, CLSID_CVMDIChildWindow, IID_VMDIChildWindow, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVMDIChildWindow)
PLX_INTERFACE(0x104, IID_VMDIChildWindow, CVInterface<VMDIChildWindow>)
PLX_INTERFACE(0x104, IID_VMDIChildWindowEvents, CVInterface<VMDIChildWindowEvents>)
PLX_INTERFACE(0x104, IID_IOleInPlaceUIWindow, CVInterface<IOleInPlaceUIWindow>)
PLX_INTERFACE_MAP_END()

namespace {

constexpr WPARAM kSizeMinimized = 1;

// What 2220 carries: the third word receives the border manager.
struct BorderManagerQuery {
    // Nothing here reads these two words; they hold manager at its place as the third word of the
    // record.
    DWORD reserved[2];
    BorderManager* manager;
};

// The node keeps the object as a bare IUnknown, so this downcast is right only because Create
// hands the node the VMDIChildWindowEvents pointer itself. The class inherits IUnknown through
// several interfaces, and any other of them would send the calls through the wrong vtable.
VMDIChildWindowEvents* EventsOf(IUnknown* object) { return static_cast<VMDIChildWindowEvents*>(object); }

// Plain functions the message map can point at; each turns the node's object back into its events
// interface and makes the virtual call.
WORD SizeEntry(IUnknown* o, HandlerNode* n, MessageRecord* r, void* p) { return EventsOf(o)->OnSize(n, r, p); }
WORD DestroyEntry(IUnknown* o, HandlerNode* n, MessageRecord* r, void* p) { return EventsOf(o)->OnDestroy(n, r, p); }
WORD ActivateEntry(IUnknown* o, HandlerNode* n, MessageRecord* r, void* p) {
    return EventsOf(o)->OnMdiActivate(n, r, p);
}
WORD PosChangingEntry(IUnknown* o, HandlerNode* n, MessageRecord* r, void* p) {
    return EventsOf(o)->OnWindowPosChanging(n, r, p);
}
WORD BorderManagerEntry(IUnknown* o, HandlerNode* n, MessageRecord* r, void* p) {
    return EventsOf(o)->OnGetBorderManager(n, r, p);
}

constexpr UINT kWmWindowPosChanging = 0x0046;

// Every other message goes on to the frame's own records; the end record
// frees the node (and lets go of the object) when the frame's chain goes.
const MessageMapEntry kMdiChildObjectMap[] = {
    MapObject(WM_SIZE, WM_SIZE, &SizeEntry),
    MapObject(WM_DESTROY, WM_DESTROY, &DestroyEntry),
    MapObject(WM_MDIACTIVATE, WM_MDIACTIVATE, &ActivateEntry),
    MapObject(kWmWindowPosChanging, kWmWindowPosChanging, &PosChangingEntry),
    MapObject(kMsgForwardToParent, kMsgForwardToParent, &BorderManagerEntry),
    MapNode(0, kMsgDestroyChain - 1, &PassToNextHandler),
    MapNode(kMsgDestroyChain + 1, 0xFFFFFFFFu, &PassToNextHandler),
    MapEnd(),
};

}  // namespace

CVMDIChildWindow::CVMDIChildWindow() = default;

// The manager was built by placement new in MemAlloc memory, so it is destroyed by hand and given
// back with the same size; delete would use the wrong heap.
CVMDIChildWindow::~CVMDIChildWindow() {
    if (manager_) {
        manager_->~BorderManager();
        MemFree(manager_, sizeof(BorderManager));
    }
}

// Writes the handle even when it fails, so the caller reads 0 rather than a leftover value once
// the frame is gone.
STDMETHODIMP CVMDIChildWindow::GetWindow(HWND* frame) {
    if (!frame) return E_FAIL;
    *frame = frame_;
    return frame_ ? S_OK : E_FAIL;
}

STDMETHODIMP CVMDIChildWindow::Create(HWND view, WORD menuSet, DWORD extraStyle) {
    auto* events = static_cast<VMDIChildWindowEvents*>(this);
    // The node is made before the frame, so running out of memory here leaves no window to clean
    // up.
    HandlerNode* node = CreateObjectHandlerNode(sizeof(HandlerNode), events, kMdiChildObjectMap);
    if (!node) return E_FAIL;
    HWND frame = CreateMdiFrameWindow(view, menuSet, extraStyle);
    // Messages sent while the frame is being created, its first activation among them, arrive
    // before this push and do not reach the object; OnSize makes up for that.
    if (!frame || !PushHandlerNode(frame, node)) {
        if (frame)
            DestroyProgramWindow(frame, false);
        // A node that was not pushed still belongs to this method.
        FreeHandlerNode(node);
        frame_ = 0;
        return E_FAIL;
    }
    frame_ = frame;
    view_ = view;
    // space_ is filled before its address goes to MdiChildUiWindow, and OnDestroy later clears the
    // same member in place.
    space_ = MdiChildBorderSpace{frame, view};
    ui_ = MdiChildUiWindow(&space_);
    return S_OK;
}

STDMETHODIMP_(WORD) CVMDIChildWindow::OnSize(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!manager_) {
        void* memory = MemAlloc(sizeof(BorderManager));
        // When the memory cannot be had manager_ stays null, and the next size message tries
        // again.
        if (memory) {
            manager_ = new (memory) BorderManager();
            manager_->frame = App().frameWindow;
            manager_->ui = &ui_;
            // Made after its frame was activated, it learns so here.
            const HWND mdi = App().mdiClientWindow;
            manager_->active = mdi && static_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)) == frame_;
        }
    }
    WindowMessageArgs* args = MessageArgs(record, parameter);
    RECT border{};
    // A minimised frame keeps the border layout it had.
    if (manager_ && args && args->wParam != kSizeMinimized && GetBorder(&border) == S_OK)
        LayoutBorders(*manager_, border, &ui_);
    return PassToNextHandler(node, record, parameter);
}

STDMETHODIMP_(WORD) CVMDIChildWindow::OnMdiActivate(HandlerNode* node, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = MessageArgs(record, parameter);
    // WM_MDIACTIVATE goes to both the child losing and the child gaining activation, with the
    // gaining one in lParam; comparing it with frame_ tells which side this frame is on.
    if (manager_ && args) SetActive(*manager_, static_cast<HWND>(args->lParam) == frame_);
    WORD result = PassToNextHandler(node, record, parameter);
    AdjustMdiClientEdge();
    return result;
}

STDMETHODIMP_(WORD) CVMDIChildWindow::OnDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Needs frame_, so it must run before the handles are cleared. Afterwards GetWindow fails and
    // the edge is left alone, even if others still hold the object.
    AdjustMdiClientEdge();
    frame_ = 0;
    view_ = 0;
    space_ = MdiChildBorderSpace{};
    return PassToNextHandler(node, record, parameter);
}

STDMETHODIMP_(WORD) CVMDIChildWindow::OnWindowPosChanging(HandlerNode* node, MessageRecord* record, void* parameter) {
    WindowMessageArgs* args = MessageArgs(record, parameter);
    // A maximised frame fills the MDI client as its edge now is.
    if (AdjustMdiClientEdge() && args && frame_ && IsZoomed(frame_)) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(static_cast<uintptr_t>(args->lParam));
        RECT r{};
        if (pos && GetClientRect(App().mdiClientWindow, &r)) {
            // Grows the client rectangle by the frame's borders and caption, so that the frame's
            // client area and not its outer edge covers the MDI client. With 4 pixel borders and a
            // 20 pixel caption, 0,0,600,400 becomes -4,-24,604,404, that is x -4, y -24, 608 wide
            // and 428 high.
            AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLongA(frame_, GWL_STYLE)), FALSE);
            pos->x = r.left;
            pos->y = r.top;
            pos->cx = r.right - r.left;
            pos->cy = r.bottom - r.top;
        }
    }
    return PassToNextHandler(node, record, parameter);
}

STDMETHODIMP_(WORD) CVMDIChildWindow::OnGetBorderManager(HandlerNode* node, MessageRecord* record, void* parameter) {
    // The answer goes into the sender's record, not into the result. The object keeps ownership,
    // so the pointer is good only while the object lives.
    if (auto* query = static_cast<BorderManagerQuery*>(parameter)) query->manager = manager_;
    return PassToNextHandler(node, record, parameter);
}

STDMETHODIMP CVMDIChildWindow::GetBorder(RECT* border) { return GetMdiChildBorder(&space_, border); }
STDMETHODIMP CVMDIChildWindow::RequestBorderSpace(LPCBORDERWIDTHS widths) {
    return RequestMdiChildBorderSpace(&space_, widths);
}
STDMETHODIMP CVMDIChildWindow::SetBorderSpace(LPCBORDERWIDTHS widths) { return SetMdiChildBorderSpace(&space_, widths); }

void CVMDIChildWindow::OnLastExternalRelease() {
    // Closes the manager's windows only; its memory stays until the destructor.
    if (manager_) CloseAll(*manager_);
}

bool CVMDIChildWindow::AdjustMdiClientEdge() {
    HWND mdi = App().mdiClientWindow;
    if (!IsWindows95Looks() || !mdi || !frame_) return false;
    HWND active = static_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0));
    // Another active child decides about the edge itself. With no active child the code goes on
    // and gives the edge back.
    if (active && active != frame_) return false;
    DWORD style = static_cast<DWORD>(GetWindowLongA(mdi, GWL_EXSTYLE));
    bool edge = !(active == frame_ && IsZoomed(frame_));
    DWORD wanted = edge ? style | WS_EX_CLIENTEDGE : style & ~WS_EX_CLIENTEDGE;
    // False also means no change, and OnWindowPosChanging refits a maximised frame only on true.
    if (wanted == style) return false;
    InvalidateRect(mdi, nullptr, TRUE);
    SetWindowLongA(mdi, GWL_EXSTYLE, static_cast<LONG>(wanted));
    // A new extended style does not change the border until the frame is computed again, so this
    // must follow SetWindowLongA.
    RecomputeWindowFrame(mdi);
    return true;
}

HWND CreateMdiChildWindowObject(HWND view, WORD menuSet, DWORD extraStyle) {
    VMDIChildWindow* object = nullptr;
    if (CreateRegisteredObject(CLSID_CVMDIChildWindow, nullptr, IID_VMDIChildWindow,
                               reinterpret_cast<void**>(&object)) != S_OK)
        return 0;
    HWND frame = 0;
    if (object->Create(view, menuSet, extraStyle) == S_OK) object->GetWindow(&frame);
    object->Release();  // the frame's handler node keeps its own
    return frame;
}

BorderManager* GetBorderManagerOfWindow(HWND window) {
    // Zeroed, so a window whose handlers do not answer yields null. A view works as well as a
    // frame, because its map forwards the query to its parent.
    BorderManagerQuery query{};
    SendObjectMessage(window, kMsgForwardToParent, &query);
    return query.manager;
}

void SetDockedShown(HWND window, bool shown) {
    BorderManager* m = GetBorderManagerOfWindow(window);
    // Leaving early when the state already matches spares a needless layout.
    if (!m || (m->showDocked != 0) == shown) return;
    SetShowDocked(*m, shown);
    Relayout(*m);  // the docked areas take their room, or give it back
}

void SetFloatingShown(HWND window, bool shown) {
    if (BorderManager* m = GetBorderManagerOfWindow(window)) SetShowFloating(*m, shown);
}

void NotifyChildPreview(HWND view, bool outside) {
    SetDockedShown(view, outside);
    SetFloatingShown(view, outside);
}

void CloseBorderWindows(HWND window) {
    if (BorderManager* m = GetBorderManagerOfWindow(window)) CloseAll(*m);
}
