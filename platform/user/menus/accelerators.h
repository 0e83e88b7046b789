// Accelerator tables: key combinations that stand for commands, turned into
// WM_COMMAND (or WM_SYSCOMMAND) before the key message is dispatched. A
// stale or foreign table fails with ERROR_INVALID_ACCEL_HANDLE.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr BYTE FVIRTKEY = 0x01;   // key is a virtual key, else a character
constexpr BYTE FNOINVERT = 0x02;  // the menu bar item is not highlighted
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// One entry, laid out as the ACCEL arrays that the program builds and stores.
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
static_assert(sizeof(ACCEL) == 6);
static_assert(offsetof(ACCEL, key) == 2 && offsetof(ACCEL, cmd) == 4);

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// The table's entries (entries null: their number); the number copied.
int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);

// For a key-down (WM_KEYDOWN, WM_SYSKEYDOWN: virtual-key entries, with the
// Shift, Control and Alt state) or a character (WM_CHAR, WM_SYSCHAR:
// character entries, Alt as FALT) that matches an entry: when the command is
// an item of the window's menu (or system menu), WM_INITMENU and
// WM_INITMENUPOPUP go to the window first and a disabled item gives no
// command; else WM_COMMAND (HIWORD 1) or WM_SYSCOMMAND is sent. TRUE when the
// message matched (the caller does not dispatch it).
int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg);
