/*
 * Keeps the window classes and window records, creates and destroys windows, and gives the default
 * answers to their messages. CreateWindowExA copies a registered class into a WindowRecord, adds
 * it to the handle table, places it with Restack and sends the creation messages; DestroyWindow
 * takes owned windows, then the window and its children, apart again. A window procedure may
 * destroy its window during any message, so code that goes on after sending often checks the
 * handle again. Classes are guarded by their own mutex, and sibling lists are changed under
 * ZOrderMutex.
 */
#include "platform/user/windows/window.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/user/windows/activation.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_pos.h"

#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/user_internal.h"
#include "platform/user/windows/window_record.h"
#include "platform/user/system/metrics.h"

namespace {

struct WindowClass {
    WNDCLASSA wc;
    std::string name;  // as registered
    ATOM atom;
    // The class's own extra bytes, cbClsExtra of them and zero at first, shared by all its
    // windows.
    std::vector<BYTE> extra;
    // Windows made from the class and not yet freed. CreateWindowExA raises it, its failure paths
    // and SendNcDestroyAndFree lower it, and UnregisterClassA refuses while it is above zero.
    int windows = 0;
};

struct ClassTable {
    std::mutex mutex;
    std::map<std::string, WindowClass> byName;  // folded name
    // Counts up from 0xC000. After 0xFFFF it wraps to 0, which RegisterClassA takes as the sign
    // that no atoms are left.
    ATOM nextAtom = 0xC000;
};

ClassTable& Classes() {
    // Allocated once and never deleted, so the table can still be used while static objects are
    // being destroyed at exit.
    static ClassTable* t = new ClassTable;
    return *t;
}

HandleTable<WindowRecord>& Windows() { return WindowTable(); }

// Gives each window procedure a 32-bit number, for the LONG calls that cannot carry a 64-bit
// pointer.
struct ProcHandles {
    std::mutex mutex;
    std::map<WNDPROC, LONG> handles;
};
ProcHandles& Procs() {
    static auto* p = new ProcHandles;
    return *p;
}

// The registered class of that (folded) name, null when none; the caller
// holds Classes().mutex.
WindowClass* ClassNamed(const std::string& className) {
    auto it = Classes().byName.find(className);
    return it == Classes().byName.end() ? nullptr : &it->second;
}

// The class a name or an atom designates; caller holds the class mutex.
WindowClass* FindClassLocked(LPCSTR className) {
    ClassTable& t = Classes();
    // A class name may really be an atom in the low 16 bits of the pointer. It must not be read as
    // text, and since the map is keyed by name it takes a scan.
    if (IS_INTRESOURCE(className)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className));
        for (auto& [key, cls] : t.byName)
            if (cls.atom == atom) return &cls;
        return nullptr;
    }
    return ClassNamed(FoldName(className));
}

// The keyboard focus of each thread.
thread_local HWND g_focus = 0;

WindowRecord* Live(HWND hwnd) { return LiveWindow(hwnd); }

// The sign is tested before the cast, which would turn a negative index into a huge one. With 8
// extra bytes, a 4-byte value at index 4 fits and an 8-byte value there does not.
bool ExtraInRange(const std::vector<BYTE>& extra, int index, size_t width) {
    return index >= 0 && static_cast<size_t>(index) + width <= extra.size();
}

template <typename T>
T ReadExtra(const std::vector<BYTE>& extra, int index) {
    T v;
    // The index need not be aligned for T, so the bytes are copied rather than read through a T
    // pointer. The caller has checked the range with ExtraInRange.
    std::memcpy(&v, extra.data() + index, sizeof(T));
    return v;
}

template <typename T>
T WriteExtra(std::vector<BYTE>& extra, int index, T value) {
    T old = ReadExtra<T>(extra, index);
    std::memcpy(extra.data() + index, &value, sizeof(T));
    return old;
}

// After WM_CREATE: WM_SIZE and WM_MOVE, then the styles of showing asked at
// creation (maximised, minimised, visible).
void FinishCreation(HWND hwnd, DWORD showStyle) {
    WindowRecord* w = Windows().Find(hwnd);
    if (!w) return;
    // Taken before the first message, so WM_SIZE and WM_MOVE both describe the client area as it
    // was at creation, whatever the handler changes.
    const RECT c = w->client;
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    if (!IsWindow(hwnd)) return;
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)));
    if (!IsWindow(hwnd)) return;
    const bool visible = (showStyle & WS_VISIBLE) != 0;
    // Maximised wins when both styles were asked for.
    if (showStyle & WS_MAXIMIZE) ApplyShowCommand(hwnd, SW_SHOWMAXIMIZED, visible);
    else if (showStyle & WS_MINIMIZE) ApplyShowCommand(hwnd, SW_SHOWMINIMIZED, visible);
    else if (visible) ShowWindow(hwnd, SW_SHOW);
}

// WM_DESTROY goes to the window first and then down through its children. No record is removed
// here, so handlers can still reach the whole tree.
void SendDestroy(HWND hwnd) {
    WNDPROC proc = GetWindowProcOf(hwnd);
    if (proc) proc(hwnd, WM_DESTROY, 0, 0);
    WindowRecord* w = Windows().Find(hwnd);
    if (!w) return;
    // A copy, since handlers may add or remove children while it is walked.
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        WindowRecord* cw = Windows().Find(c);
        // The flag lets each child through once: one already being destroyed by a handler is
        // passed over.
        if (cw && !cw->destroying) {
            cw->destroying = true;
            SendDestroy(c);
        }
    }
}

// Works from the bottom up: the children are freed before their parent gets WM_NCDESTROY. Their
// handles are copied first because Unlink removes each from this window's list.
void SendNcDestroyAndFree(HWND hwnd) {
    WindowRecord* w = Windows().Find(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children) SendNcDestroyAndFree(c);
    WNDPROC proc = GetWindowProcOf(hwnd);
    if (proc) proc(hwnd, WM_NCDESTROY, 0, 0);
    // The timers, the pending paint and the sibling link are all found through the record, so they
    // must go before Remove.
    DropWindowTimers(hwnd);
    DropWindowPaint(hwnd);
    CaptureWindowGone(hwnd);
    CaretWindowGone(hwnd);
    ActivationWindowGone(hwnd);
    Unlink(hwnd);
    WindowRecord gone;
    // The removed record comes back in gone, whose class name is still needed. If a handler
    // already freed the window, the class count is not lowered a second time.
    if (!Windows().Remove(hwnd, &gone)) return;
    std::lock_guard<std::mutex> lock(Classes().mutex);
    if (WindowClass* cls = ClassNamed(gone.className)) --cls->windows;
}

}  // namespace

std::string FoldName(LPCSTR name) {
    std::string s;
    if (!name) return s;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Lower-case letters of code page 1252 lie 0x20 above their capitals, so 0xE9 becomes
        // 0xC9. 0xF7 is the division sign and has no capital.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<unsigned char>(c - 0x20);
        s.push_back(static_cast<char>(c));
    }
    return s;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
    // A class must be registered under text, not an atom. IS_INTRESOURCE is tested before the
    // first character is read, because an atom is not an address.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
        wc->cbClsExtra > kMaxExtraBytes || wc->cbWndExtra > kMaxExtraBytes ||
        (!IS_INTRESOURCE(wc->lpszClassName) && wc->lpszClassName[0] == 0) || IS_INTRESOURCE(wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::string key = FoldName(wc->lpszClassName);
    // The key is folded, so "Panel" and "PANEL" are the same class.
    if (t.byName.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    if (t.nextAtom == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    WindowClass cls;
    cls.wc = *wc;
    cls.name = wc->lpszClassName;
    cls.wc.lpszClassName = nullptr;  // the caller's text need not outlive the call
    cls.wc.lpszMenuName = nullptr;
    cls.atom = t.nextAtom++;
    cls.extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    ATOM atom = cls.atom;
    t.byName.emplace(key, std::move(cls));
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> lock(t.mutex);
    WindowClass* cls = className ? FindClassLocked(className) : nullptr;
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows find their class again by name for class data and for the count, so it must outlive
    // them.
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // The class may have been found by atom, so its key is not at hand; the entry is recognised by
    // its address.
    for (auto it = t.byName.begin(); it != t.byName.end(); ++it)
        if (&it->second == cls) {
            t.byName.erase(it);
            break;
        }
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* out) {
    std::lock_guard<std::mutex> lock(Classes().mutex);
    WindowClass* cls = className ? FindClassLocked(className) : nullptr;
    if (!cls || !out) {
        SetLastError(cls ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = cls->wc;
    // The pointer leads into the class table and holds only until the class is unregistered.
    out->lpszClassName = cls->name.c_str();
    return TRUE;
}

// Builds the record from the class, stacks it hidden, then sends WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE and WM_MOVE before showing it. Returns 0 if a step fails or a handler
// destroys the window.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    WindowRecord rec{};
    {
        std::lock_guard<std::mutex> lock(Classes().mutex);
        WindowClass* cls = className ? FindClassLocked(className) : nullptr;
        if (!cls) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return 0;
        }
        rec.className = FoldName(cls->name.c_str());
        rec.registeredName = cls->name;
        rec.proc = cls->wc.lpfnWndProc;
        rec.extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
        // Raised under the same lock that found the class, so UnregisterClassA cannot remove it
        // while the window is being built. Each early return below has to lower it again.
        ++cls->windows;
    }
    bool child = (style & WS_CHILD) != 0;
    // Contains is used rather than LiveWindow because the count must be given back before the
    // error is set.
    if (parent && !Windows().Contains(parent)) {
        std::lock_guard<std::mutex> lock(Classes().mutex);
        if (WindowClass* cls = FindClassLocked(className)) --cls->windows;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (child && !parent) {
        std::lock_guard<std::mutex> lock(Classes().mutex);
        if (WindowClass* cls = FindClassLocked(className)) --cls->windows;
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    rec.style = style;
    rec.exStyle = exStyle;
    // One argument, two meanings: a child is linked to its parent, any other window to its owner.
    // The other field stays 0.
    rec.parent = child ? parent : 0;
    rec.owner = child ? 0 : parent;
    rec.instance = instance;
    // For a child window the menu argument is the control's identifier.
    rec.id = child ? static_cast<LONG_PTR>(menu) : 0;
    rec.queue = CurrentThreadQueue();
    rec.text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    const int cx = width == CW_USEDEFAULT || width < 0 ? 0 : width;
    const int cy = height == CW_USEDEFAULT || height < 0 ? 0 : height;
    const int left = x == CW_USEDEFAULT ? 0 : x;
    // CW_USEDEFAULT in x makes y meaningless, so the test is on x for both.
    const int top = x == CW_USEDEFAULT ? 0 : y;
    rec.window = RECT{left, top, left + cx, top + cy};
    // The client area equals the window until RecalcClient asks the procedure for it after
    // WM_NCCREATE.
    rec.client = rec.window;
    rec.normal = rec.window;
    // Shown, maximised or minimised once the window has been created.
    const DWORD showStyle = style & (WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    // Removed so that the window counts as hidden during WM_NCCREATE and WM_CREATE. FinishCreation
    // applies them later, and the CREATESTRUCTA still shows the style as asked.
    rec.style &= ~showStyle;
    HWND hwnd = Windows().Add(std::move(rec));
    if (!hwnd) {
        std::lock_guard<std::mutex> lock(Classes().mutex);
        if (WindowClass* cls = FindClassLocked(className)) --cls->windows;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // A new child goes behind its siblings, a new top-level window in front.
    Restack(hwnd, child ? HWND_BOTTOM : HWND_TOP);

    // Handlers see the caller's own arguments, so CW_USEDEFAULT arrives here unresolved although
    // the record already holds 0.
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                     className, exStyle};
    WNDPROC proc = GetWindowProcOf(hwnd);
    LRESULT r = proc ? proc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) : FALSE;
    if (r != FALSE && IsWindow(hwnd)) {
        RecalcClient(hwnd);
        // Read again, since the WM_NCCREATE handler may have replaced the procedure.
        proc = GetWindowProcOf(hwnd);
        r = proc ? proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) : 0;
        // Only -1 from WM_CREATE refuses the window; for WM_NCCREATE it is FALSE.
        if (r != -1 && IsWindow(hwnd)) {
            NotifyWindowChanged(hwnd);
            FinishCreation(hwnd, showStyle);
            return IsWindow(hwnd) ? hwnd : 0;
        }
    }
    // The window is in the table by now, so a refused creation is undone by normal destruction,
    // which also lowers the class count.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return 0;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* w = Live(hwnd);
    if (!w) return FALSE;
    if (hwnd == GetDesktopWindow()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    // A handler calling DestroyWindow on a window already going gets TRUE and starts nothing new.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // IsChild climbs the parent links, so this must come before they are cut. The focus is dropped
    // without WM_KILLFOCUS, and only for the calling thread.
    if (g_focus == hwnd || (g_focus && IsChild(hwnd, g_focus))) g_focus = 0;
    // Owned windows go first.
    std::vector<HWND> owned;
    // Collected first and destroyed afterwards, as destroying removes records from the table being
    // walked.
    Windows().ForEach([&](HWND h, WindowRecord& r) {
        if (r.owner == hwnd && !r.destroying) owned.push_back(h);
    });
    for (HWND o : owned) DestroyWindow(o);
    ClipboardOwnerGoing(hwnd);
    if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindow(hwnd)) return TRUE;
    // Two passes: WM_DESTROY from the top down while all records exist, then WM_NCDESTROY from the
    // bottom up as each is freed.
    SendDestroy(hwnd);
    SendNcDestroyAndFree(hwnd);
    // The record is gone by now, so the drawing library gets a handle that no longer leads to a
    // window.
    NotifyWindowChanged(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Windows().Contains(hwnd) ? TRUE : FALSE; }

HWND GetParent(HWND hwnd) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    if (w->style & WS_CHILD) return w->parent;
    // An owned window without WS_POPUP gives 0 here; GetWindow with GW_OWNER still names its
    // owner.
    if (w->style & WS_POPUP) return w->owner;
    return 0;
}

HWND GetTopWindow(HWND hwnd) {
    // The desktop's children are the top-level windows, kept in the list for parent 0.
    if (hwnd == GetDesktopWindow()) hwnd = 0;
    if (hwnd && !Live(hwnd)) return 0;
    std::vector<HWND> v = ChildrenInZOrder(hwnd);
    return v.empty() ? 0 : v.front();
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    if (relation == GW_CHILD) return GetTopWindow(hwnd);
    if (relation == GW_OWNER) return w->owner;
    if (hwnd == GetDesktopWindow()) return 0;
    // A parent of 0 gives the top-level windows, so the same search serves both kinds. The list
    // runs from front to back: GW_HWNDNEXT is the window behind.
    const std::vector<HWND> v = ChildrenInZOrder(w->parent);
    auto it = std::find(v.begin(), v.end(), hwnd);
    if (it == v.end()) return 0;
    switch (relation) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    case GW_HWNDNEXT: return (it + 1 == v.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == v.begin()) ? 0 : *(it - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// The same procedure gives the same number each time, and LongToWndProc turns it back.
LONG WndProcToLong(WNDPROC proc) {
    if (!proc) return 0;
    ProcHandles& p = Procs();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto it = p.handles.find(proc);
    if (it != p.handles.end()) return it->second;
    // Procedures are code and live as long as the process: one reference each, never released.
    LONG h = static_cast<LONG>(AddressToHandle32(reinterpret_cast<void*>(proc)));
    // A 0 is not kept, so a later call for that procedure tries again.
    if (h) p.handles.emplace(proc, h);
    return h;
}

// Knows only numbers handed out by WndProcToLong; any other gives null, which SetWindowLongA
// reports as an invalid parameter.
WNDPROC LongToWndProc(LONG value) {
    ProcHandles& p = Procs();
    std::lock_guard<std::mutex> lock(p.mutex);
    for (auto& [proc, h] : p.handles)
        if (h == value) return proc;
    return nullptr;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return static_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return static_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_ID: return w->id;
    // The cast through LONG sign-extends: a style with WS_POPUP, 0x80000000, comes back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default:
        // Indexes from 0 up address the window's extra bytes. An unknown negative index also lands
        // here and fails the range test.
        if (!ExtraInRange(w->extra, index, sizeof(LONG_PTR))) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return ReadExtra<LONG_PTR>(w->extra, index);
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    LONG_PTR old;
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused and the old one kept.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_ID: old = w->id; w->id = value; return old;
    // Only the stored bits change: no layout, repaint or message follows, and the client rectangle
    // stays until it is next calculated.
    case GWL_STYLE: old = static_cast<LONG>(w->style); w->style = static_cast<DWORD>(value); return old;
    case GWL_EXSTYLE: old = static_cast<LONG>(w->exStyle); w->exStyle = static_cast<DWORD>(value); return old;
    case GWLP_USERDATA: old = w->userData; w->userData = value; return old;
    case GWL_HINSTANCE: old = static_cast<LONG_PTR>(w->instance); w->instance = static_cast<HINSTANCE>(value); return old;
    // The link is also held in the sibling lists, so parent and owner cannot be changed by storing
    // a value here.
    case GWL_HWNDPARENT:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    default:
        if (!ExtraInRange(w->extra, index, sizeof(LONG_PTR))) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return WriteExtra<LONG_PTR>(w->extra, index, value);
    }
}

LONG GetWindowLongA(HWND hwnd, int index) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    // The procedure goes out as its 32-bit number, not as a truncated address.
    if (index == GWL_WNDPROC) return WndProcToLong(w->proc);
    if (index >= 0) {
        // Checked for 4 bytes, not for a pointer's 8: with 4 extra bytes index 0 is valid here,
        // but not in the 64-bit pointer form.
        if (!ExtraInRange(w->extra, index, sizeof(LONG))) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return ReadExtra<LONG>(w->extra, index);
    }
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    if (index == GWL_WNDPROC) {
        // Accepts a number this process got from GetWindowLongA or WndProcToLong, which is how a
        // saved procedure is put back.
        WNDPROC proc = LongToWndProc(value);
        if (!proc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Takes the old procedure's number before it is replaced, so the caller can restore it.
        LONG old = WndProcToLong(w->proc);
        w->proc = proc;
        return old;
    }
    if (index >= 0) {
        if (!ExtraInRange(w->extra, index, sizeof(LONG))) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return WriteExtra<LONG>(w->extra, index, value);
    }
    if (index == GWL_USERDATA) {
        // The 32-bit form keeps the value sign-extended, as the pointer form reads it.
        LONG old = static_cast<LONG>(w->userData);
        w->userData = value;
        return old;
    }
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

DWORD GetClassLongA(HWND hwnd, int index) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    // The lock is held to the end because cls refers into the table.
    std::lock_guard<std::mutex> lock(Classes().mutex);
    WindowClass* found = ClassNamed(w->className);
    if (!found) return 0;
    WindowClass& cls = *found;
    switch (index) {
    case GCL_STYLE: return cls.wc.style;
    case GCL_CBWNDEXTRA: return static_cast<DWORD>(cls.wc.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<DWORD>(cls.wc.cbClsExtra);
    case GCL_HCURSOR: return cls.wc.hCursor;
    case GCL_HICON: return cls.wc.hIcon;
    case GCL_HBRBACKGROUND: return cls.wc.hbrBackground;
    default:
        if (!ExtraInRange(cls.extra, index, sizeof(DWORD))) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return ReadExtra<DWORD>(cls.extra, index);
    }
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    WindowRecord* w = Live(hwnd);
    if (!w) return 0;
    std::lock_guard<std::mutex> lock(Classes().mutex);
    WindowClass* found = ClassNamed(w->className);
    if (!found) return 0;
    WindowClass& cls = *found;
    // Picks which of the three handle fields the index means; null sends it on to the style and
    // the extra bytes.
    HANDLE* handleField = index == GCL_HCURSOR ? &cls.wc.hCursor
                          : index == GCL_HICON ? &cls.wc.hIcon
                          : index == GCL_HBRBACKGROUND ? &cls.wc.hbrBackground
                                                        : nullptr;
    if (handleField) {
        DWORD old = *handleField;
        *handleField = static_cast<HANDLE>(value);
        return old;
    }
    if (index == GCL_STYLE) {
        // The class is shared, so the change reaches windows that already exist as well as later
        // ones.
        DWORD old = cls.wc.style;
        cls.wc.style = static_cast<UINT>(value);
        return old;
    }
    if (!ExtraInRange(cls.extra, index, sizeof(DWORD))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return WriteExtra<DWORD>(cls.extra, index, static_cast<DWORD>(value));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT menuResult = 0;
    // The menu code sees each message first, and when it takes one its result is final.
    if (MenuDefaultProcessing(hwnd, message, wParam, lParam, &menuResult)) return menuResult;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT:  // nothing drawn but the background, nothing left to paint
        // Without a drawing library the update is still validated; otherwise the queue would yield
        // WM_PAINT for this window again and again.
        if (auto paint = WindowDrawing().PaintDefault) paint(hwnd);
        else ValidateRect(hwnd, nullptr);
        return 0;
    case WM_NCCALCSIZE: {
        WindowRecord* w = Live(hwnd);
        // lParam is either a RECT or an NCCALCSIZE_PARAMS. The latter begins with rgrc[0], so the
        // same cast reaches the rectangle in both.
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (!w || !r) return 0;
        // The layout counts from the window's corner, so the corner is added back. A window at
        // 100, 50 to 400, 250 with its client laid out at 4, 23 to 296, 196 gives 104, 73 to 396,
        // 246.
        const NonClientLayout l = LayoutNonClient(r->right - r->left, r->bottom - r->top, w->style, w->exStyle,
                                                  (w->style & WS_CHILD) ? 0 : MenuBarHeightOf(hwnd));
        *r = RECT{r->left + l.client.left, r->top + l.client.top, r->left + l.client.right, r->top + l.client.bottom};
        return 0;
    }
    case WM_NCHITTEST:
        // Each half is read as a signed 16-bit number, so 0xFFFF is -1: points left of or above
        // the screen's origin stay negative.
        return DefaultHitTest(hwnd, POINT{static_cast<SHORT>(lParam & 0xFFFF), static_cast<SHORT>((lParam >> 16) & 0xFFFF)});
    case WM_NCPAINT:
        if (auto paint = WindowDrawing().PaintNonClient) paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        if (auto erase = WindowDrawing().EraseBackground) return erase(hwnd, static_cast<HDC>(wParam));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        WindowRecord* w = Live(hwnd);
        if (!wp || !w) return 0;
        // Copied before WM_MOVE is sent, because its handler may destroy the window and w with it.
        const RECT c = w->client;
        const DWORD style = w->style;
        if (!(wp->flags & SWP_NOCLIENTMOVE))
            SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)));
        if (!(wp->flags & SWP_NOCLIENTSIZE) && IsWindow(hwnd)) {
            // Minimised is tested first, since a window can carry both bits.
            const WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            SendMessageA(hwnd, WM_SIZE, kind,
                         MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
        }
        return 0;
    }
    case WM_SETTEXT:
        if (WindowRecord* w = Live(hwnd)) {
            const std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            // An unchanged title is accepted without drawing the caption again.
            if (text == w->text) return TRUE;
            w->text = text;
            // A caption shows the new title at once.
            if ((w->style & WS_CAPTION) == WS_CAPTION && IsShownOnScreen(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
        }
        return TRUE;
    case WM_GETTEXT: return GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: {
        WindowRecord* w = Live(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    default: return DefaultActivationProcessing(hwnd, message, wParam, lParam);
    }
}

WNDPROC GetWindowProcOf(HWND hwnd) {
    WindowRecord* w = Windows().Find(hwnd);
    return w ? w->proc : nullptr;
}

bool IsWindowOfCurrentThread(HWND hwnd) {
    WindowRecord* w = Windows().Find(hwnd);
    // Each thread has one queue, so equal queues mean the same thread. A thread without a queue
    // gets one by asking.
    return w && w->queue == CurrentThreadQueue();
}

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
    WindowRecord* w = Windows().Find(hwnd);
    return w ? w->queue : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    // Read in place: a live window's record holds its queue.
    const WindowRecord* w = Windows().Find(hwnd);
    const ThreadQueue* q = w ? w->queue.get() : nullptr;
    // The id is the calling process's own, as the table holds this process's windows; a dead
    // handle gives 0.
    if (processId) *processId = q ? GetCurrentProcessId() : 0;
    if (!q) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return q ? q->threadId : 0;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    std::string folded;
    ATOM atom = 0;
    if (className && IS_INTRESOURCE(className)) {
        // An atom is turned into the class's folded name under the lock, so the walk below
        // compares names in both cases.
        atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className));
        std::lock_guard<std::mutex> lock(Classes().mutex);
        WindowClass* cls = FindClassLocked(className);
        if (!cls) return 0;
        folded = FoldName(cls->name.c_str());
    } else if (className) {
        folded = FoldName(className);
    }
    std::string title = windowName ? FoldName(windowName) : std::string();
    HWND found = 0;
    Windows().ForEach([&](HWND h, WindowRecord& r) {
        // The walk cannot be stopped early, so once found is set the remaining windows fall
        // through. Children, windows being destroyed and the desktop never match.
        if (found || r.destroying || (r.style & WS_CHILD) || r.className == "#32769") return;
        if (className && r.className != folded) return;
        // A null windowName accepts any title; otherwise titles compare without case.
        if (windowName && FoldName(r.text.c_str()) != title) return;
        found = h;
    });
    return found;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    WindowRecord* w = Live(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // Leaves room for the closing zero: a size of 5 and the text "Notepad" give n = 4 and "Note".
    int n = static_cast<int>(std::min<size_t>(w->text.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, w->text.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowRecord* w = Live(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRecord* w = Live(hwnd);
    if (!w || !rect) return FALSE;
    // The stored rectangle is relative to the parent's client area; for a top-level window this
    // origin is 0, 0.
    const POINT o = ParentOriginOnScreen(hwnd);
    *rect = RECT{w->window.left + o.x, w->window.top + o.y, w->window.right + o.x, w->window.bottom + o.y};
    return TRUE;
}

BOOL IsWindowVisible(HWND hwnd) { return Live(hwnd) && IsShownOnScreen(hwnd) ? TRUE : FALSE; }
BOOL IsZoomed(HWND hwnd) {
    WindowRecord* w = Live(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}
BOOL IsIconic(HWND hwnd) {
    WindowRecord* w = Live(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL UpdateWindow(HWND hwnd) {
    if (!Live(hwnd)) return FALSE;
    RECT r;
    // Goes straight to the window with WM_PAINT, without waiting for the queue to run out of
    // posted messages. With nothing pending, nothing is sent.
    if (GetUpdateRect(hwnd, &r, FALSE)) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!Live(hwnd)) return FALSE;
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* w = Live(hwnd);
    if (!w) return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
    // The two are equal exactly when the state flips: disabled and now enabled, or enabled and now
    // disabled. A repeated call sends no WM_ENABLE.
    if (wasDisabled == (enable != FALSE)) SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRecord* w = Live(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
    if (hwnd && !Live(hwnd)) return 0;
    const HWND previous = g_focus;
    if (previous == hwnd) return previous;
    // Set before either message, so a handler that calls GetFocus sees the new window.
    g_focus = hwnd;
    // The window that had the focus may be gone by now, so it is looked up first.
    if (previous && Live(previous)) SendMessageA(previous, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
    if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, static_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() { return g_focus; }

BOOL IsChild(HWND parent, HWND hwnd) {
    // Climbs the parent links while each window is a child. It stops at the top-level window, so
    // owners do not count, and a window is not its own child.
    for (WindowRecord* w = Live(hwnd); w && (w->style & WS_CHILD) && w->parent; w = Live(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
    WindowRecord* w = Live(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    WindowRecord* w = Live(hwnd);
    if (!buffer || size <= 0) return 0;
    // Emptied before the record is tested, so a dead handle leaves an empty string in the buffer.
    buffer[0] = 0;
    if (!w) return 0;
    // A record without a registered name, such as the desktop's, falls back to className.
    const std::string& name = w->registeredName.empty() ? w->className : w->registeredName;
    const int n = std::min(static_cast<int>(name.size()), size - 1);
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

ScrollBarState* ScrollBarStateOf(HWND hwnd, int bar, bool create) {
    WindowRecord* w = Live(hwnd);
    if (!w || bar < 0 || bar > 1) return nullptr;
    ScrollBarState& b = w->bars[bar];
    // Once set, exists stays: a bar keeps its state even if the style bit is later removed.
    if (!b.exists && (w->style & (bar == 0 ? WS_HSCROLL : WS_VSCROLL))) b.exists = true;
    if (!b.exists && create) b.exists = true;
    // The pointer leads into the window's record and must not be kept beyond the window's life.
    return b.exists ? &b : nullptr;
}

// ---------------------------------------------------------------------------
// The records' links: z-order, ancestry, screen origins

HandleTable<WindowRecord>& WindowTable() {
    static auto* t = new HandleTable<WindowRecord>(HandleKind::Window);
    return *t;
}

WindowRecord* LiveWindow(HWND hwnd) {
    WindowRecord* w = WindowTable().Find(hwnd);
    // A missing window sets the last error here; internal code that does not mean this as an error
    // calls Find instead.
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::recursive_mutex& ZOrderMutex() {
    // Recursive because Restack calls itself for an owner while it holds the lock.
    static auto* m = new std::recursive_mutex;
    return *m;
}

std::vector<HWND>& TopLevelOrder() {
    // Front window first, with the topmost ones before the others.
    static auto* v = new std::vector<HWND>;
    return *v;
}

namespace {

// The sibling list of a parent (0: the top-level windows); caller holds ZOrderMutex.
std::vector<HWND>* SiblingList(HWND parent) {
    if (!parent) return &TopLevelOrder();
    WindowRecord* p = WindowTable().Find(parent);
    return p ? &p->children : nullptr;
}

bool IsTopmost(HWND hwnd) {
    WindowRecord* w = WindowTable().Find(hwnd);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

}  // namespace

std::vector<HWND> ChildrenInZOrder(HWND parent) {
    std::lock_guard<std::recursive_mutex> lock(ZOrderMutex());
    std::vector<HWND>* v = SiblingList(parent);
    // Returns a copy, so the caller can send messages while walking it without holding the lock.
    return v ? *v : std::vector<HWND>{};
}

void Unlink(HWND hwnd) {
    WindowRecord* w = WindowTable().Find(hwnd);
    if (!w) return;
    std::lock_guard<std::recursive_mutex> lock(ZOrderMutex());
    // The parent may already be gone, in which case there is no list to remove from.
    if (std::vector<HWND>* v = SiblingList(w->parent)) v->erase(std::remove(v->begin(), v->end(), hwnd), v->end());
}

namespace {

// The top-level windows a window owns, and theirs, stay in front of it (a
// modal box above its owner whatever brings the owner up): those behind it
// move to just in front of it, in their order. Topmost ones are in front
// already.
void KeepOwnedAbove(std::vector<HWND>& v, HWND owner) {
    auto ownedBy = [](HWND h, HWND o) {
        // Follows the whole chain of owners, so a window owned by an owned one counts too.
        for (WindowRecord* r = WindowTable().Find(h); r && r->owner; r = WindowTable().Find(r->owner))
            if (r->owner == o) return true;
        return false;
    };
    const auto at = std::find(v.begin(), v.end(), owner);
    if (at == v.end()) return;
    std::vector<HWND> behind;
    for (auto it = at + 1; it != v.end(); ++it)
        if (ownedBy(*it, owner) && !IsTopmost(*it)) behind.push_back(*it);
    if (behind.empty()) return;
    for (HWND h : behind) v.erase(std::remove(v.begin(), v.end(), h), v.end());
    // The owner is searched for again because the removals invalidated the earlier position. With
    // D owned by W, the order A, W, X, D becomes A, D, W, X.
    v.insert(std::find(v.begin(), v.end(), owner), behind.begin(), behind.end());
}

}  // namespace

// Takes the window out of its sibling list and puts it back where insertAfter asks, within its own
// group of topmost or plain windows. It changes only the order and the topmost style, and sends no
// messages.
void Restack(HWND hwnd, HWND insertAfter) {
    WindowRecord* w = WindowTable().Find(hwnd);
    if (!w || hwnd == insertAfter) return;
    std::lock_guard<std::recursive_mutex> lock(ZOrderMutex());
    std::vector<HWND>* v = SiblingList(w->parent);
    if (!v) return;
    // An owned window brought to the top brings its owners with it, just
    // behind it.
    if (!w->parent && w->owner && insertAfter == HWND_TOP) {
        // Climbs to the last owner in the chain. That one has no owner, so the inner Restack does
        // not climb again.
        HWND root = w->owner;
        for (WindowRecord* r = WindowTable().Find(root); r && r->owner && !r->parent; r = WindowTable().Find(root))
            root = r->owner;
        if (root != hwnd && WindowTable().Find(root) && !WindowTable().Find(root)->parent) Restack(root, HWND_TOP);
        if (!(w = WindowTable().Find(hwnd))) return;
    }
    // Taken out before any index is worked out; the positions below count a list without this
    // window.
    v->erase(std::remove(v->begin(), v->end(), hwnd), v->end());
    const bool topLevel = w->parent == 0;
    // For a top-level window HWND_TOPMOST, HWND_NOTOPMOST and HWND_BOTTOM also change the style,
    // which decides its group from here on.
    if (topLevel && insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (topLevel && (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM)) w->exStyle &= ~WS_EX_TOPMOST;
    // Topmost windows stay above the others.
    size_t firstPlain = 0;
    if (topLevel)
        while (firstPlain < v->size() && IsTopmost((*v)[firstPlain])) ++firstPlain;
    const bool topmost = topLevel && (w->exStyle & WS_EX_TOPMOST);
    size_t at;
    if (insertAfter == HWND_BOTTOM) {
        at = v->size();
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        // With the order T1, T2, A, B and T1 and T2 topmost, firstPlain is 2: a plain window
        // brought to the top goes in front of A, a topmost one in front of T1.
        at = topmost ? 0 : firstPlain;
    } else {
        auto it = std::find(v->begin(), v->end(), insertAfter);
        // An insertAfter that is not a sibling is treated like HWND_TOP.
        at = it == v->end() ? (topmost ? 0 : firstPlain) : static_cast<size_t>(it - v->begin()) + 1;
        // Keeps the groups apart. In T1, T2, A, B a plain window asked to go behind T1 moves from
        // 1 to 2, and a topmost one asked to go behind B moves from 4 to 2.
        at = topmost ? std::min(at, firstPlain) : std::max(at, firstPlain);
    }
    v->insert(v->begin() + static_cast<std::ptrdiff_t>(at), hwnd);
    // Moving the window may have left windows it owns behind it.
    if (topLevel) KeepOwnedAbove(*v, hwnd);
}

HWND RootOf(HWND hwnd) {
    // Follows parents only, not owners. A handle that is not a window comes back unchanged.
    for (WindowRecord* w = WindowTable().Find(hwnd); w && w->parent; w = WindowTable().Find(hwnd)) hwnd = w->parent;
    return hwnd;
}

bool IsShownOnScreen(HWND hwnd) {
    // A single hidden ancestor hides the window, whatever its own style says.
    for (WindowRecord* w = WindowTable().Find(hwnd); w; w = w->parent ? WindowTable().Find(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE)) return false;
    // A handle that is not a window skips the loop, so it has to be refused here.
    return WindowTable().Find(hwnd) != nullptr;
}

POINT ParentOriginOnScreen(HWND hwnd) {
    WindowRecord* w = WindowTable().Find(hwnd);
    // Calls back and forth with ClientOriginOnScreen up the parents, each level adding its client
    // offset. A child client at 10, 20 inside a client at 104, 73 starts at 114, 93 on the screen.
    return w && w->parent ? ClientOriginOnScreen(w->parent) : POINT{0, 0};
}

POINT ClientOriginOnScreen(HWND hwnd) {
    WindowRecord* w = WindowTable().Find(hwnd);
    if (!w) return POINT{0, 0};
    POINT o = ParentOriginOnScreen(hwnd);
    return POINT{o.x + w->client.left, o.y + w->client.top};
}

void RecalcClient(HWND hwnd) {
    WindowRecord* w = WindowTable().Find(hwnd);
    if (!w) return;
    NCCALCSIZE_PARAMS params{};
    // rgrc[0] carries the window rectangle in and the client rectangle out; rgrc[2] tells the
    // handler the old client area.
    params.rgrc[0] = w->window;
    params.rgrc[1] = w->window;
    params.rgrc[2] = w->client;
    SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    // The handler may have destroyed the window, so the earlier pointer is not used again.
    w = WindowTable().Find(hwnd);
    if (!w) return;
    RECT c = params.rgrc[0];
    // A handler may answer with a reversed rectangle; it is kept as an empty one.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    w->client = c;
}

void NotifyWindowChanged(HWND hwnd) {
    // Does nothing until a drawing library has supplied the callback.
    if (auto changed = WindowDrawing().WindowChanged) changed(hwnd);
}

HWND GetAncestor(HWND hwnd, UINT relation) {
    WindowRecord* w = Live(hwnd);
    if (!w || hwnd == GetDesktopWindow()) return 0;
    switch (relation) {
    // A top-level window has no parent in its record, so the desktop stands in for it.
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return RootOf(hwnd);
    case GA_ROOTOWNER: {
        HWND h = RootOf(hwnd);
        // Alternates between the two links: up the parents to a root, across to its owner, then up
        // that owner's parents, until a root has no owner.
        for (WindowRecord* r = Windows().Find(h); r && r->owner; r = Windows().Find(h)) h = RootOf(r->owner);
        return h;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

HWND GetDesktopWindow() {
    // Made once, on first use, and it belongs to the queue of the thread that asked first. It is
    // never given to Restack, so it does not appear among the top-level windows.
    static const HWND desktop = [] {
        WindowRecord rec;
        rec.className = "#32769";
        rec.proc = &DefWindowProcA;
        rec.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        rec.queue = CurrentThreadQueue();
        rec.window = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        rec.client = rec.window;
        return WindowTable().Add(std::move(rec));
    }();
    // Refreshed on each call, so the desktop follows a change of screen size.
    if (WindowRecord* w = WindowTable().Find(desktop))
        w->window = w->client = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return desktop;
}
