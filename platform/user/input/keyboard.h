// The key state: for each virtual key whether it is down (bit 0x80) and
// toggled (bit 0x01), as of the input messages the thread has retrieved
// from its queue (key messages by their key, mouse messages by the buttons
// and keys their wParam holds).
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_MENU = 0x12;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_OEM_1 = 0xBA;  // ; :
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;  // / ?
constexpr UINT VK_OEM_3 = 0xC0;  // ` ~
constexpr UINT VK_OEM_4 = 0xDB;  // [ {
constexpr UINT VK_OEM_5 = 0xDC;  // \ |
constexpr UINT VK_OEM_6 = 0xDD;  // ] }
constexpr UINT VK_OEM_7 = 0xDE;  // ' "

// Mouse message wParam flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Negative while the key is down; the low bit is the toggle.
SHORT GetKeyState(int virtualKey);
// The keys as the desktop (or a script) has them down now, whatever the
// thread has retrieved: the high bit while down.
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* keys);  // 256 bytes
// For the input: a key or button of the desktop went down or up.
void NoteDesktopKey(UINT virtualKey, bool down);
BOOL SetKeyboardState(const BYTE* keys);
