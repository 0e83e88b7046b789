/*
 * Turns key and character messages into menu commands by looking them up in tables held behind
 * handles. TranslateAcceleratorA takes the first entry that Matches accepts and passes its command
 * to SendCommand, which lets the window update its menu before it decides whether the command goes
 * out. The modifiers come from the thread's key state, so a message has to be translated before
 * later input is retrieved.
 */
#include "platform/user/menus/accelerators.h"

#include <algorithm>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

// Allocated once and not deleted, so the table stays usable while other static objects are being
// destroyed at exit.
HandleTable<AcceleratorTable>& Tables() {
    static auto* t = new HandleTable<AcceleratorTable>(HandleKind::Accelerator);
    return *t;
}

AcceleratorTable* Find(HACCEL table) {
    AcceleratorTable* t = Tables().Find(table);
    if (!t) SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return t;
}

constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;
constexpr LPARAM kAltContext = 1 << 29;  // lParam bit of a key pressed with Alt

// For a virtual key the modifiers must be exactly those of the entry: FVIRTKEY | FCONTROL with 'S'
// takes Ctrl+S but not Ctrl+Shift+S. FNOINVERT lies outside the mask and has no influence.
bool Matches(const ACCEL& a, const MSG& msg, bool shift, bool control, bool alt) {
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (((a.fVirt & FVIRTKEY) != 0) != keyDown || a.key != static_cast<WORD>(msg.wParam)) return false;
    if (keyDown) {
        const BYTE want = (shift ? FSHIFT : 0) | (control ? FCONTROL : 0) | (alt ? FALT : 0);
        return (a.fVirt & kModifiers) == want;
    }
    return ((a.fVirt & FALT) != 0) == alt;  // a character carries its Shift and Control already
}

// Sends the command of the entry, as the window's menu has it.
void SendCommand(HWND hwnd, WORD cmd) {
    HMENU root = GetMenu(hwnd);
    HMENU owner = 0;
    bool system = false;
    MenuItemRecord* item = root ? FindMenuItem(root, cmd, MF_BYCOMMAND, &owner, nullptr) : nullptr;
    // Only identifiers from SC_SIZE up can mean the system menu, and the window's own menu has
    // precedence for them.
    if (!item && cmd >= SC_SIZE && (GetWindowLongA(hwnd, GWL_STYLE) & WS_SYSMENU)) {
        root = GetSystemMenu(hwnd, FALSE);
        item = root ? FindMenuItem(root, cmd, MF_BYCOMMAND, &owner, nullptr) : nullptr;
        system = item != nullptr;
    }
    if (item && IsWindowEnabled(hwnd)) {
        SendMessageA(hwnd, WM_INITMENU, root, 0);
        HMENU parent = 0;
        int index = -1;
        // An item directly in the root has no popup to announce. Otherwise the window is told the
        // popup's position in its parent.
        if (owner != root && FindPopupParent(root, owner, &parent, &index))
            SendMessageA(hwnd, WM_INITMENUPOPUP, owner, MAKELPARAM(static_cast<WORD>(index), system ? 1 : 0));
        // The handlers may have changed the item.
        item = FindMenuItem(root, cmd, MF_BYCOMMAND, nullptr, nullptr);
        // The item was looked up again because a handler may have removed it, leaving the earlier
        // pointer invalid. If it is gone, the command is still sent.
        if (item && (item->flags & (MF_GRAYED | MF_DISABLED))) return;
    }
    if (system) SendMessageA(hwnd, WM_SYSCOMMAND, cmd, 0);
    else SendMessageA(hwnd, WM_COMMAND, MAKELONG(cmd, 1), 0);
}

}  // namespace

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AcceleratorTable t;
    t.entries.assign(entries, entries + count);
    HACCEL h = Tables().Add(std::move(t));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    if (!Tables().Remove(table)) {
        SetLastError(ERROR_INVALID_ACCEL_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count) {
    AcceleratorTable* t = Find(table);
    if (!t) return 0;
    const int size = static_cast<int>(t->entries.size());
    if (!entries) return size;
    // A negative count copies nothing, and one beyond the table's size is cut to it: asking for 10
    // of 3 entries copies 3.
    const int n = std::clamp(count, 0, size);
    std::copy(t->entries.begin(), t->entries.begin() + n, entries);
    return n;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg) {
    AcceleratorTable* t = Find(table);
    if (!t || !msg) return 0;
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = (msg->lParam & kAltContext) != 0 || GetKeyState(VK_MENU) < 0;
    // The entry is copied: the command may destroy the table.
    for (const ACCEL a : t->entries) {
        if (!Matches(a, *msg, shift, control, alt)) continue;
        SendCommand(hwnd, a.cmd);
        // The message counts as used even when SendCommand held the command back for a disabled
        // item. Returning here also keeps the loop from touching a table that the command
        // destroyed.
        return TRUE;
    }
    return 0;
}
