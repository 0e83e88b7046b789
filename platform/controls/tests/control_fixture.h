// What the controls' tests share: a parent window that records what its
// controls tell it (commands, owner drawing, scrolling) and answers their
// item heights, and the mouse and keys as messages to a control.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"

// One message a control sent to its parent, flattened so that a test can compare whole sequences
// with a single EXPECT_EQ. Fields that a message does not use are 0, and they count in the
// comparison.
struct Notice {
    UINT message;  // WM_COMMAND, WM_HSCROLL or WM_VSCROLL
    int id;        // the control's id (WM_COMMAND)
    UINT code;     // the notification or scroll code
    int pos;       // a scroll position
    bool operator==(const Notice& o) const {
        return message == o.message && id == o.id && code == o.code && pos == o.pos;
    }
};
// Lets the test framework print the fields when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const Notice& n) {
    return out << "{" << n.message << ", " << n.id << ", " << n.code << ", " << n.pos << "}";
}

// One WM_DRAWITEM, without its device context and rectangle.
struct Drawn {
    UINT type, id, item, action, state;
    bool operator==(const Drawn& o) const {
        return type == o.type && id == o.id && item == o.item && action == o.action && state == o.state;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << "{type " << d.type << ", id " << d.id << ", item " << d.item << ", action " << d.action
               << ", state " << d.state << "}";
}

// Each test gets a visible parent window whose procedure records messages in the fixture. A test
// makes controls with Make, drives them with sent messages, and compares what Take returns.
// Sending is synchronous, so the notices are there as soon as the call is back.
class ControlTest : public ::testing::Test {
protected:
    // The running test, for ParentProc, which is a plain function and has no object of its own. It
    // is null between tests, and messages then go to the default procedure unrecorded.
    static ControlTest*& Current() {
        static ControlTest* current = nullptr;
        return current;
    }
    static LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        ControlTest* t = Current();
        if (t && message == WM_COMMAND)
            t->notices.push_back({message, LOWORD(wParam), HIWORD(wParam), 0});
        if (t && (message == WM_HSCROLL || message == WM_VSCROLL))
            t->notices.push_back({message, 0, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))});
        // The cast to SHORT restores the sign of the 16-bit position: 0xFFFF is recorded as -1.
        // The id stays 0 for scrolling, even though lParam holds the bar.
        if (t && message == WM_DRAWITEM) {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            t->drawn.push_back({d->CtlType, d->CtlID, d->itemID, d->itemAction, d->itemState});
            return TRUE;
        }
        if (t && message == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            t->measured.push_back(m->itemID);
            // An itemID of -1 asks for the height of a combo box's own field. With fieldHeight 0
            // it falls through to itemHeight, and with both 0 the height the control proposed
            // stands.
            if (m->itemID == static_cast<UINT>(-1) && t->fieldHeight) m->itemHeight = static_cast<UINT>(t->fieldHeight);
            else if (t->itemHeight) m->itemHeight = static_cast<UINT>(t->itemHeight);
            return TRUE;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    void SetUp() override {
        InstallStandardControls();
        // Set before the parent is created, so that nothing sent to it goes unrecorded.
        Current() = this;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "ControlTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "ControlTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
        ASSERT_NE(parent, 0u);
    }
    void TearDown() override {
        // Destroys the controls along with their parent. Current is still set at this point, so
        // messages sent during destruction find a live fixture.
        DestroyWindow(parent);
        Current() = nullptr;
        // The key state and the message queue outlast a test; both are cleared so that a held
        // Shift or a posted message does not reach the next one.
        SetKeys(false, false);
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        }
    }
    HWND Make(const char* cls, DWORD style, int id, int x = 10, int y = 10, int w = 100, int h = 60,
              const char* text = "") {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               static_cast<HMENU>(id), 0, nullptr);
    }
    // The notices since the last call.
    std::vector<Notice> Take() {
        std::vector<Notice> out;
        // The swap empties the record, so each call returns only what came after the one before.
        out.swap(notices);
        return out;
    }
    static Notice Command(int id, UINT code) { return {WM_COMMAND, id, code, 0}; }
    static void Click(HWND hwnd, int x, int y, WPARAM keys = 0) {
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        // The release carries the modifier keys but not MK_LBUTTON, since the button is up by
        // then.
        SendMessageA(hwnd, WM_LBUTTONUP, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    static void SetKeys(bool shift, bool control) {
        BYTE keys[256] = {};
        // Reads the whole table first, so that only Shift and Control change. The high bit, 0x80,
        // marks a key as down.
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    static void Type(HWND hwnd, const char* text) {
        // Through unsigned char, so that a character such as 0xE9 is sent as 233 and not as a
        // sign-extended negative value.
        for (const char* p = text; *p; ++p) SendMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(*p), 0);
    }
    static std::string Text(HWND hwnd) {
        // Holds up to 255 characters; a longer text comes back cut.
        char buffer[256] = {};
        GetWindowTextA(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    HWND parent = 0;
    std::vector<Notice> notices;
    std::vector<Drawn> drawn;
    std::vector<UINT> measured;
    // At 0 the height the control proposes is left as it is. A test sets these before it makes the
    // control that asks.
    int itemHeight = 0, fieldHeight = 0;  // the parent's answers to WM_MEASUREITEM
};
