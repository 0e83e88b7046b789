// The key state: for each virtual key whether it is down (bit 0x80) and
// toggled (bit 0x01), as of the input messages the thread has retrieved
// from its queue (key messages by their key, mouse messages by the buttons
// and keys their wParam holds).
#pragma once

#include "platform/types.h"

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

// Mouse message wParam flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Negative while the key is down; the low bit is the toggle.
SHORT GetKeyState(int virtualKey);
// The headless input has no state apart from the messages: the same answer.
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* keys);  // 256 bytes
BOOL SetKeyboardState(const BYTE* keys);
