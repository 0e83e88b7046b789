// The frame's menus and accelerator tables built from the user-interface
// objects: the source root of the set, its set, the template or array the set
// holds, and the window objects made from it. No operation reports an error:
// anything missing gives no handle, a count of 0 or a stamp of -1.
#pragma once

#include "platform/types.h"

HMENU BuildMenuFromUIObject(WORD setId, HWND window, int* windowMenuPosition, LONG* stamp);
HACCEL BuildAccelTableFromUIObject(WORD setId, HWND window, LONG* stamp);
LONG GetMenuSetStamp(WORD setId, HWND window);
LONG GetAccelTableStamp(WORD setId, HWND window);
// The number of menus of the set (for merging with a container's menus).
int GetMenuCount(WORD setId, HWND window);

// The "&Actions" menu of menu sets 2 and 6 that an exchange library fills
// with its actions.
void AddNotesActionMenuItem(const char* caption, WORD commandId);
void RemoveNotesActionMenus();

// The menu set of the last shortcut menu built (its custom ids are looked up
// in it).
WORD CurrentContextMenuSet();
