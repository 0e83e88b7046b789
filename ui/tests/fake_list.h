// A window class that answers the list box and combo box messages the
// helpers send: entries with item data, a selection and an edit text.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace ui_test {

// Answers list box and combo box messages from a plain struct that the test owns, so a test can
// read or change entries, selection and failure point without sending messages. MakeFakeList
// creates the window and stores the struct's address in its user data; FakeListProc gets it back
// through ListOf for each message. List and combo messages share the same cases and state. The
// struct must outlive the window, which holds only a pointer to it.
struct FakeList {
    struct Entry {
        std::string text;
        LPARAM data;
    };
    std::vector<Entry> entries;
    int selection = -1;
    std::string editText;
    int refuseAfter = -1;  // entries accepted before the list refuses one
    int selectMessages = 0;
};

inline FakeList* ListOf(HWND h) { return reinterpret_cast<FakeList*>(GetWindowLongPtrA(h, GWLP_USERDATA)); }

inline LRESULT FakeListProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    FakeList* f = ListOf(h);
    // No struct is attached while CreateWindowExA is still running, so the creation messages take
    // the default path.
    if (!f) return DefWindowProcA(h, m, w, l);
    const int count = static_cast<int>(f->entries.size());
    const int i = static_cast<int>(w);
    switch (m) {
        case LB_ADDSTRING:
        case CB_ADDSTRING:
        case LB_INSERTSTRING:
        case CB_INSERTSTRING: {
            // The count is tested before the insertion: with refuseAfter 1 the first entry goes in
            // and the second gets -1. A negative refuseAfter sets no limit.
            if (f->refuseAfter >= 0 && count >= f->refuseAfter) return -1;
            // An insert index outside 0..count, such as -1, appends instead of failing. The add
            // messages ignore the index.
            const bool at = (m == LB_INSERTSTRING || m == CB_INSERTSTRING) && i >= 0 && i <= count;
            const int where = at ? i : count;
            f->entries.insert(f->entries.begin() + where, {reinterpret_cast<const char*>(l), 0});
            return where;
        }
        case LB_DELETESTRING:
        case CB_DELETESTRING:
            if (i < 0 || i >= count) return -1;
            f->entries.erase(f->entries.begin() + i);
            return count - 1;
        case LB_GETTEXT:
        case CB_GETLBTEXT:
            if (i < 0 || i >= count) return -1;
            // No length is passed, so the caller's buffer must hold the text and its terminator.
            std::strcpy(reinterpret_cast<char*>(l), f->entries[i].text.c_str());
            return static_cast<LRESULT>(f->entries[i].text.size());
        case LB_GETCOUNT:
        case CB_GETCOUNT: return count;
        case LB_GETITEMDATA:
        case CB_GETITEMDATA: return i >= 0 && i < count ? f->entries[i].data : -1;
        case LB_SETITEMDATA:
        case CB_SETITEMDATA:
            if (i < 0 || i >= count) return -1;
            f->entries[i].data = l;
            return 0;
        case LB_SETCURSEL:
        case CB_SETCURSEL:
            // Counted even when the index is out of range and the selection is cleared, so tests
            // can tell a skipped message from a repeated one.
            ++f->selectMessages;
            f->selection = i >= 0 && i < count ? i : -1;
            return f->selection;
        case LB_GETCURSEL:
        case CB_GETCURSEL: return f->selection;
        case LB_RESETCONTENT:
        case CB_RESETCONTENT:
            f->entries.clear();
            f->selection = -1;
            return 0;
        case CB_FINDSTRING: {
            const char* text = reinterpret_cast<const char*>(l);
            // The search starts after the given index, or at 0 for -1, and does not wrap round. It
            // compares prefixes with case: "Bor" finds "Border" but not "Background".
            for (int k = i < 0 ? 0 : i + 1; k < count; ++k)
                if (f->entries[k].text.compare(0, std::strlen(text), text) == 0) return k;
            return -1;
        }
        case WM_SETTEXT: f->editText = reinterpret_cast<const char*>(l); return TRUE;
        default: return DefWindowProcA(h, m, w, l);
    }
}

inline HWND MakeFakeList(FakeList* f) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FakeListProc;
    wc.lpszClassName = "FakeList";
    // A second call finds the class already registered; the result is ignored because the existing
    // class serves as well.
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "FakeList", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(f));
    return h;
}

}  // namespace ui_test
