// The clipboard: one per desktop, opened by one window (or task) at a time.
// Data are global memory handles that the clipboard owns once set; a null
// handle promises the format, which the owner renders on demand
// (WM_RENDERFORMAT, and WM_RENDERALLFORMATS before it is destroyed). CF_TEXT
// is shared with the desktop: text set here is handed to the desktop when
// the clipboard closes, and while no window of the process owns the
// clipboard the desktop's text reads as CF_TEXT (cut at its first NUL).
#pragma once

#include "platform/com/format_etc.h"
#include "platform/types.h"

constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE (ERROR_ACCESS_DENIED) while another thread or window has it open.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
// Frees the data, tells the previous owner (WM_DESTROYCLIPBOARD) and makes
// the window that opened the clipboard its owner.
BOOL EmptyClipboard();
// Replaces the format's data; 0 on failure (ERROR_CLIPBOARD_NOT_OPEN).
HANDLE SetClipboardData(UINT format, HANDLE data);
// Null when the format is not there (or the owner rendered nothing).
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The formats in the order they were set; 0 after the last.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// Before an owner window is destroyed: it renders what it promised.
void ClipboardOwnerGoing(HWND hwnd);
