// The common dialogs' own layouts: dialog templates built in memory from a
// list of controls in dialog units, with the system's dialog font.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

struct LayoutItem {
    const char* className;
    DWORD style;  // added to WS_CHILD | WS_VISIBLE
    short x, y, cx, cy;
    int id;
    const char* text;
};

std::vector<BYTE> BuildOwnLayout(const char* title, short cx, short cy, const LayoutItem* items, size_t count);

// Runs the caller's template (by handle when the byHandle flag is set, by
// name from its module with the byName flag) or else the own layout;
// noTemplate tells that the caller's template could not be made a dialog.
INT_PTR RunTemplate(DWORD flags, DWORD byHandle, DWORD byName, HGLOBAL block, HINSTANCE instance, LPCSTR name,
                    HWND owner, DLGPROC proc, LPARAM data, const std::vector<BYTE>& own, bool* noTemplate);
