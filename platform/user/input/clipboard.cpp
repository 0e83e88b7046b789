#include "platform/user/input/clipboard.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

struct Entry {
    UINT format;
    HANDLE data;  // 0: promised, rendered on demand
};

struct Clipboard {
    std::recursive_mutex mutex;
    bool open = false;
    DWORD openThread = 0;
    HWND openWindow = 0;
    HWND owner = 0;
    bool ownerSet = false;  // EmptyClipboard ran: the process owns the contents
    bool changed = false;   // set during this opening
    HWND rendering = 0;     // the owner while it answers WM_RENDERFORMAT
    std::vector<Entry> entries;
    // The text handed to the desktop, as the desktop gives it back; while
    // the desktop still gives it, the process's contents are the desktop's.
    std::string handed;
    bool handedSet = false;
};

Clipboard& Board() {
    static auto* c = new Clipboard;
    return *c;
}

bool OpenedHere(const Clipboard& c) { return c.open && c.openThread == GetCurrentThreadId(); }

// The desktop's text while the process holds nothing; false when none.
bool DesktopText(std::string* text) {
    auto get = Desktop().GetClipboardText;
    if (!get || !get(text)) return false;
    const size_t nul = text->find('\0');
    if (nul != std::string::npos) text->resize(nul);
    return true;
}

// Another program put its own text on the desktop's clipboard since the
// process handed its text there: the process's contents are gone (their
// owner is told), and the desktop's text is what readers get.
void FollowDesktop(Clipboard& c) {
    if (!c.ownerSet || !c.handedSet || c.open) return;
    std::string now;
    if (!DesktopText(&now) || now == c.handed) return;
    const HWND previous = c.owner;
    c.owner = 0;
    c.ownerSet = false;
    c.handedSet = false;
    c.handed.clear();
    if (previous && IsWindow(previous)) SendMessageA(previous, WM_DESTROYCLIPBOARD, 0, 0);
    for (const Entry& e : c.entries)
        if (e.data) GlobalFree(e.data);
    c.entries.clear();
}

bool ProcessHolds(Clipboard& c) {
    FollowDesktop(c);
    return c.ownerSet;
}

HANDLE TextHandle(const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!h) return 0;
    char* p = static_cast<char*>(GlobalLock(h));
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    return h;
}

// The text of a CF_TEXT handle, read within its size and cut at its NUL.
std::string TextOf(HANDLE h) {
    std::string s;
    const SIZE_T size = GlobalSize(h);
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return s;
    s.assign(p, strnlen(p, size));
    GlobalUnlock(h);
    return s;
}

Entry* Find(Clipboard& c, UINT format) {
    for (Entry& e : c.entries)
        if (e.format == format) return &e;
    return nullptr;
}

void FreeAll(Clipboard& c) {
    for (const Entry& e : c.entries)
        if (e.data) GlobalFree(e.data);
    c.entries.clear();
}

// The formats as readers see them: the process's, or the desktop's text.
std::vector<UINT> Formats(Clipboard& c) {
    std::vector<UINT> v;
    if (ProcessHolds(c)) {
        for (const Entry& e : c.entries) v.push_back(e.format);
    } else {
        std::string text;
        if (DesktopText(&text)) v.push_back(CF_TEXT);
    }
    return v;
}

}  // namespace

BOOL OpenClipboard(HWND hwnd) {
    if (hwnd && !IsWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (c.open && (c.openThread != GetCurrentThreadId() || c.openWindow != hwnd))
        return SetLastError(ERROR_ACCESS_DENIED), FALSE;
    if (!c.open) FollowDesktop(c);
    c.open = true;
    c.openThread = GetCurrentThreadId();
    c.openWindow = hwnd;
    c.changed = false;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = Board();
    std::unique_lock<std::recursive_mutex> lock(c.mutex);
    if (!OpenedHere(c)) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), FALSE;
    const bool changed = c.changed;
    c.open = false;
    c.openThread = 0;
    c.openWindow = 0;
    c.changed = false;
    auto set = Desktop().SetClipboardText;
    if (!changed || !set) return TRUE;
    Entry* e = Find(c, CF_TEXT);
    if (!e) return TRUE;
    HANDLE data = e->data;
    if (!data && c.owner && IsWindow(c.owner)) {
        // The desktop takes text at once: a promised text is rendered now.
        c.rendering = c.owner;
        SendMessageA(c.owner, WM_RENDERFORMAT, CF_TEXT, 0);
        c.rendering = 0;
        if ((e = Find(c, CF_TEXT))) data = e->data;
    }
    if (data) {
        set(TextOf(data));
        c.handedSet = DesktopText(&c.handed);
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (!OpenedHere(c)) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), FALSE;
    const HWND previous = c.owner;
    if (previous && IsWindow(previous)) SendMessageA(previous, WM_DESTROYCLIPBOARD, 0, 0);
    FreeAll(c);
    c.owner = c.openWindow;
    c.ownerSet = true;
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    const bool renderingNow = c.rendering && IsWindowOfCurrentThread(c.rendering);
    if (!OpenedHere(c) && !renderingNow) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), 0;
    if (!format) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    if (!c.ownerSet) {
        // Data set without emptying first: the process holds the clipboard from now.
        c.ownerSet = true;
        c.owner = c.openWindow;
    }
    if (Entry* e = Find(c, format)) {
        if (e->data && e->data != data) GlobalFree(e->data);
        e->data = data;
    } else {
        c.entries.push_back(Entry{format, data});
    }
    c.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (!OpenedHere(c)) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), 0;
    if (!ProcessHolds(c)) {
        std::string text;
        if (format != CF_TEXT || !DesktopText(&text)) return 0;
        // The desktop's text, kept until the clipboard is emptied.
        for (const Entry& e : c.entries) GlobalFree(e.data);
        c.entries.clear();
        HANDLE h = TextHandle(text);
        if (h) c.entries.push_back(Entry{CF_TEXT, h});
        return h;
    }
    Entry* e = Find(c, format);
    if (!e) return 0;
    if (!e->data && c.owner && IsWindow(c.owner)) {
        c.rendering = c.owner;
        SendMessageA(c.owner, WM_RENDERFORMAT, format, 0);
        c.rendering = 0;
        e = Find(c, format);
    }
    return e ? e->data : 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    for (UINT f : Formats(c))
        if (f == format) return TRUE;
    return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (!OpenedHere(c)) return SetLastError(ERROR_CLIPBOARD_NOT_OPEN), 0;
    const std::vector<UINT> v = Formats(c);
    SetLastError(ERROR_SUCCESS);
    if (format == 0) return v.empty() ? 0 : v.front();
    for (size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i] == format) return v[i + 1];
    return 0;
}

int CountClipboardFormats() {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    return static_cast<int>(Formats(c).size());
}

HWND GetClipboardOwner() {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    FollowDesktop(c);
    return c.owner && IsWindow(c.owner) ? c.owner : 0;
}

HWND GetOpenClipboardWindow() {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    return c.open ? c.openWindow : 0;
}

void ClipboardOwnerGoing(HWND hwnd) {
    Clipboard& c = Board();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (c.owner != hwnd) {
        if (c.openWindow == hwnd) c.openWindow = 0;
        return;
    }
    bool promised = false;
    for (const Entry& e : c.entries) promised = promised || !e.data;
    if (promised) {
        c.rendering = hwnd;
        SendMessageA(hwnd, WM_RENDERALLFORMATS, 0, 0);
        c.rendering = 0;
        // What it did not render is gone with it.
        std::erase_if(c.entries, [](const Entry& e) { return !e.data; });
    }
    c.owner = 0;
    if (c.openWindow == hwnd) c.openWindow = 0;
}
