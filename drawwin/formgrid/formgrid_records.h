// The records of a Formgrid window: the window record (its head the part
// every document window shares), the display state with its program-wide
// defaults, and the display tree of sections, lines and cell items that
// the layout builds and painting, hit testing and selection walk.
#pragma once

#include <vector>

#include "document/documents/doc_windows.h"
#include "drawwin/view/view_record.h"
#include "platform/types.h"
#include "shell/windows/scrolling_panes.h"

struct BlockRef;

// Block types of the display state (registered at start-up).
constexpr WORD kFormgridStateType = 286;
constexpr WORD kFormgridSectionType = 287;
constexpr WORD kFormgridLineType = 288;
constexpr WORD kFormgridCellType = 289;

constexpr WORD kNoPosition = 0xFFFF;
constexpr WORD kNoRowShown = 0xFFFF;
constexpr WORD kTextCellType = 535;
constexpr int kBoxTextMax = 40;  // characters kept in a box

// What the pointer was last over.
constexpr WORD kHoverNothing = 300;
constexpr WORD kHoverCell = 301;
constexpr WORD kHoverRowLabel = 302;
constexpr WORD kHoverExpandedTitle = 303;
constexpr WORD kHoverCollapsedTitle = 304;
// Program cursors for them.
constexpr WORD kCursorFormgridNone = 10007;
constexpr WORD kCursorFormgridCell = 10035;
constexpr WORD kCursorFormgridRow = 10036;
constexpr WORD kCursorFormgridCollapse = 10037;
constexpr WORD kCursorFormgridExpand = 10038;

// Flags of a cell item.
constexpr DWORD kItemTitle = 1;
constexpr DWORD kItemHeading = 2;
constexpr DWORD kItemRowLabel = 4;
constexpr DWORD kItemName = 8;
constexpr DWORD kItemRowName = 16;
constexpr DWORD kItemValue = 32;
constexpr DWORD kItemSpacer = 64;
constexpr DWORD kItemSelectable = 512;
constexpr DWORD kItemDisplayOnly = 1024;
constexpr DWORD kItemInherited = 2048;
constexpr DWORD kItemSelected = 4096;

// Flags of a section block.
constexpr BYTE kSectionSingleRow = 1;
constexpr BYTE kSectionCollapsed = 2;

// The cell a box shows.
struct FormgridCellAddress {
    WORD sheet = 0;
    WORD row = 0;
    BYTE section = 0;
    BYTE cell = 255;
};

struct FormgridCellItem {
    DWORD flags = 0;
    DWORD itemNumber = 0;  // the position of its layout entry on the line
    WORD cellType = 0;
    RECT box{};
    bool hasText = false;
    char text[kBoxTextMax + 1] = {};
    bool hasAddress = false;
    FormgridCellAddress address;
};

struct FormgridLineBlock {
    LONG lineNumber = 0;  // 0 the title line
    RECT rect{};
    WORD row = kNoRowShown;  // the sheet row shown; kNoRowShown for the title and an empty line
    WORD rowType = 0;
    std::vector<FormgridCellItem> items;
};

struct FormgridSectionBlock {
    WORD kind = 0;
    RECT rect{};
    BYTE sectionId = 0;
    BYTE flags = 0;
    std::vector<FormgridLineBlock> lines;
};

struct FormgridState {
    BlockRef* store = nullptr;
    WORD sheetId = 0;
    HWND viewWindow = 0;
    HFONT normalFont = 0;
    HFONT boldFont = 0;
    HBRUSH halftoneBrush = 0;
    DWORD lineHeight = 0;
    DWORD charWidth = 0;
    WORD showFormulas = 0;
    DWORD applicableMask = 0;
    DWORD presentMask = 0;
    DWORD shownMask = 0;
    DWORD collapsedMask = 0;
    WORD shownGeometryCount = 0;
    RECT content{};
    WORD currentSection = kNoPosition;
    WORD currentLine = kNoPosition;
    WORD currentCell = kNoPosition;
    DWORD rowNoticesOn = 0;
    DWORD rowNoticeSent = 0;
    BYTE noticeSection = 0;
    WORD noticeRow = 0;
    // The display tree, in screen order.
    std::vector<FormgridSectionBlock> sections;
};

struct FormgridWindowRecord {
    ViewDropTargetHead dropTarget;
    DocWindowRecord doc;

    BlockRef* sheetStore = nullptr;  // the store of the shown sheet (the ring keeps the owning copy)
    WORD sheetId = 0;
    HWND viewWindow = 0;
    LONG scrollX = 0;  // 0 or negative
    LONG scrollY = 0;
    WORD hoverArea = kHoverNothing;
    WORD hoverCursor = kCursorFormgridNone;
    FormgridState* state = nullptr;
    BlockRef* selectionRef = nullptr;
    DWORD storeHandle = 0;       // the store's 32-bit handle, held while the window lives
    ScrollPaneView* scroller = nullptr;
};

// The defaults of the next Formgrid window (kept in the settings).
struct FormgridDefaults {
    WORD showFormulas;
    DWORD shownMask;
    DWORD collapsedMask;
};
FormgridDefaults GetFormgridDefaults();
void SetFormgridDefaults(const FormgridState& state);

// The window's record; null for a window that is no Formgrid window.
FormgridWindowRecord* GetFormgridWindow(HWND window);
// The state of a Formgrid window; null without one.
FormgridState* GetFormgridState(HWND window);
