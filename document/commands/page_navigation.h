// Moving a window from page to page, further windows on a document and the
// page list of the Window menu: show masters (1089), new window (1085), go
// to page (1344 and the page items 4000 to 4299), previous, next, first and
// last page (1147, 1148, 1517, 1518), show the background page (1075) and
// back to the foreground page (1074).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct DocWindowRecord;
struct DocumentRecord;

constexpr WORD kCmdShowMasters = 1089;
constexpr WORD kCmdNewWindow = 1085;
constexpr WORD kCmdGoToPage = 1344;
constexpr WORD kCmdPreviousPage = 1147;
constexpr WORD kCmdNextPage = 1148;
constexpr WORD kCmdFirstPage = 1517;
constexpr WORD kCmdLastPage = 1518;
constexpr WORD kCmdShowBackground = 1075;
constexpr WORD kCmdBackToForeground = 1074;
constexpr WORD kCmdPageDialog = 1077;
constexpr WORD kFirstPageItem = 4000;
constexpr WORD kMorePagesItem = 4299;
constexpr UINT kIdsMorePages = 5055;
constexpr UINT kIdsPageItem = 5056;
constexpr ErrorCode kErrShowsMaster = 2508;
constexpr int kListedPages = 9;

// View types of the window opener.
constexpr WORD kViewDrawing = 1;
constexpr WORD kViewStencil = 2;
constexpr WORD kViewFormgrid = 3;
constexpr WORD kViewIconEditor = 4;

#pragma pack(push, 1)
struct PageSwitchRecord {
    WORD sheetId;
    WORD viewKind;
};
struct GoToPageParams {
    WORD size;  // 72
    WORD viewType;
    WORD sheetType;  // 21 page, 29 master list, 30 master
    WORD sheetId;
    DWORD newWindow;
    DWORD activated;
    BYTE reserved[32];
    WORD viewKind;
    BYTE windowOptions[16];
    WORD openOption;
    DWORD window;  // out
};
#pragma pack(pop)
static_assert(sizeof(PageSwitchRecord) == 4);
static_assert(sizeof(GoToPageParams) == 72);
static_assert(offsetof(GoToPageParams, viewKind) == 48);
static_assert(offsetof(GoToPageParams, window) == 68);

// One item of the page list: its id (4000 + page id), text and check.
struct PageMenuItem {
    WORD id;
    char text[48];
    bool checked;
};

// What the page commands ask of the drawing views and menus built later.
// With a function missing a view cannot change its page (2100), no window
// has a return page, and the menu keeps its items.
struct PageViewServices {
    // The drawing view of the window shows the sheet.
    ErrorCode (*ShowSheet)(HWND window, BlockRef* sheet, WORD viewKind);
    WORD (*GetReturnPage)(HWND window);  // 0xFFFF none
    void (*SetReturnPage)(HWND window, WORD pageId);
    // Replaces the page items (4000 to 4299, and the separator after them)
    // of the menu before the position with these, and a separator after
    // them when there are any.
    void (*ReplacePageItems)(HMENU menu, WORD position, const PageMenuItem* items, int count);
    // The program serves an embedding whose document is not in its full window.
    bool (*IsEmbeddedNotOpen)();
};
void RegisterPageViewServices(const PageViewServices* services);
const PageViewServices* PageViews();

ErrorCode SwitchWindowPage(DocWindowRecord* window, PageSwitchRecord* record);
ErrorCode SwitchWindowToPage(ActionContext* context, WORD sheetId, WORD viewKind);
// The page 1147, 1148, 1517 or 1518 goes to from the shown page; 0xFFFF none.
WORD FindPageTarget(DocumentRecord* document, WORD shownPage, WORD command);
// The page list of the Window menu; *more when the document has pages left out.
ErrorCode BuildPageMenuItems(DocumentRecord* document, WORD shownPage, PageMenuItem* items, int* count, bool* more);

WORD ShowMastersCommand(ActionContext* context, void* parameter);
WORD NewWindowCommand(ActionContext* context, void* parameter);
WORD GoToPageCommand(ActionContext* context, void* parameter);
WORD StepPageCommand(ActionContext* context, void* parameter);
WORD ShowBackgroundCommand(ActionContext* context, void* parameter);
WORD BackToForegroundCommand(ActionContext* context, void* parameter);

void RegisterPageNavigationCommands();
