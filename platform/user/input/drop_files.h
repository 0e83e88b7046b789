// Files dropped on a window: the drop is a global block naming the files
// and the point they were dropped at, handed to the window with
// WM_DROPFILES when it accepts files. The desktop's drag and drop (or a
// test) makes the drop with CreateDropHandle and delivers it with
// DropFilesOnWindow; the window reads it with DragQueryFileA and
// DragQueryPoint and frees it with DragFinish.
#pragma once

#include "platform/types.h"

using HDROP = HGLOBAL;

constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

// Sets or clears the window's WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. A null buffer: the name's length.
// Else the name cut to size - 1 characters and its length copied; 0 for an
// index past the last file or a drop that is not one.
UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT size);
// The point in the window's client area; TRUE when it lies in the client
// area (FALSE for the non-client area or a bad drop).
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// A drop of the files at the point of the window's client area (0 when
// there are no files or no memory).
HDROP CreateDropHandle(POINT point, const char* const* files, UINT count);
// Posts WM_DROPFILES with the drop when the window accepts files; otherwise
// frees the drop and answers FALSE.
BOOL DropFilesOnWindow(HWND hwnd, HDROP drop);
