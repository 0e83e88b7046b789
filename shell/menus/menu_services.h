// Menu services: item states kept in step with the commands when a popup
// opens, menu sets shown as context menus, accelerator texts stripped from
// popup items, the Insert entries of known object servers and a shape's
// action rows appended to a context menu.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;

// The window-list items, left alone by the state walk.
constexpr WORD kFirstWindowListItem = 1363;
constexpr WORD kLastWindowListItem = 1376;
// The item in front of which the object servers' Insert entries go.
constexpr WORD kInsertEntriesBeforeId = 1031;
// A shape's action rows: items 1460 to 1469.
constexpr WORD kFirstActionItem = 1460;
constexpr WORD kLastActionItem = 1469;
constexpr int kMenuItemTextMax = 64;

// The menu part of the program's control block.
struct MenuControl {
    bool trackingPopup;   // set while TrackPopupMenu runs: item texts are stripped
    bool rightAligned;    // menus drop right-aligned (as well as when the system says so)
    bool embedding;       // started for embedding: no first server's entry
    BYTE serverFlags;     // bit i: the (i+1)th known object server is registered
    WORD popupMenuSet;    // the menu set last built as a popup
    HMENU popupMenu;      // and its menu, whose entries are released with the next
};
MenuControl* Menus();
void ResetMenuControl();
void SetObjectServerRegistered(int server, bool registered);  // server 0 to 5

// Walks the popup's items from the last and sets each from its command's
// state (phase 9); target null: the active view. Answers 0.
WORD UpdateMenuStates(HWND target, HMENU popup);
// The frame's WM_INITMENUPOPUP: the arrow cursor, and the states of a popup
// that is not the system menu (lParam's high word); true when handled.
bool OnInitMenuPopup(HMENU popup, LPARAM lParam);

// Sets the item at the position: enabled or grayed, checked or unchecked.
void SetMenuItemState(HMENU menu, WORD position, bool enabled, bool checked);
// ModifyMenu, with the text stripped while a popup is tracked.
BOOL ModifyMenuItem(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
// Replaces the text of the item a phase-9 state record names.
void SetItemTextOfState(void* stateRecord, const char* text);
// Gives that item another command, its text and state kept (an item that
// turns into its opposite, such as Protect and Unprotect Document).
void SetItemCommandOfState(void* stateRecord, WORD command);
// In place: '&' removed ("&&" becomes "&"), the text ends at a backspace.
void StripMenuAccelText(char* text);

HMENU BuildPopupMenuOfSet(WORD menuSet, HWND window);
// Shows the set's first sub-menu at the point (client coordinates of the window).
WORD ShowMenuSetAsPopup(HWND window, POINT point, WORD menuSet, bool fromKeyboard);
// subMenu -1: the menu itself. window null: x and y are screen coordinates.
void ShowPopupMenu(HMENU menu, int subMenu, HWND window, int x, int y, UINT flags);

void AddInsertObjectMenuItems(HMENU menu);

// Appends the shape's action rows (the first cell's text of each) to the menu.
ErrorCode AppendShapeActionItems(HMENU menu, BlockRef* store, WORD sheetId, bool separator);

// What the menus ask of the documents: the text of a shape's action row.
struct MenuTextServices {
    // The first cell's text of row `row` of the sheet's Actions section
    // (terminated); kErrNoElement past the last row.
    ErrorCode (*ReadActionRowText)(BlockRef* store, WORD sheetId, WORD row, char* buffer, int size);
};
void RegisterMenuTextServices(const MenuTextServices* services);

// One item of a run of generated items (a page list).
struct GeneratedMenuItem {
    WORD id;
    const char* text;
    bool checked;
};
// Replaces the run of items with ids firstId to lastId that stands right
// before the position (with the separator after it) by these items, and a
// separator after them when there are any.
void ReplaceItemsBefore(HMENU menu, WORD position, WORD firstId, WORD lastId, const GeneratedMenuItem* items,
                        int count);
