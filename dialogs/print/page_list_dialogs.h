// The dialogs that list a document's pages from its sorted page table:
// going to a page ("Show Drawing Page", 1091, and "Page", 1077), choosing
// pages to delete (1079) and ordering the foreground pages (1080). They
// hand the table, or a small record, to commands 1344, 1346 and 1347.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "document/commands/page_navigation.h"
#include "platform/types.h"
#include "platform/user/messages/messages.h"

struct ActionContext;

constexpr WORD kShowDrawingPageLayout = 1091, kPageLayout = 1077, kDeletePagesLayout = 1079,
               kReorderPagesLayout = 1080;
constexpr UINT kIdsShowDrawingPage = 7865, kIdsPageTitle = 7866;
constexpr ErrorCode kErrProtectedBackground = 2209, kErrNoSuchPage = 2211;

#pragma pack(push, 1)
struct DeletePagesRecord {
    WORD size;  // 12
    WORD byId;  // non-zero: delete pageId with no dialog
    WORD reserved;
    WORD pageId;
    DWORD updateNames;
};
#pragma pack(pop)
static_assert(sizeof(DeletePagesRecord) == 12);

// The dialogs' view of the sorted page table (the table's bytes).
struct PageListState {
    ActionContext* action;
    std::vector<BYTE>* table;
    WORD layout;
    WORD currentPage;  // shown in the command window, 0xFFFF none
    bool backgroundsProtected;
    GoToPageParams record;
};

// The table's page count and the entry i; its update-page-names flag.
WORD PageTableCount(const std::vector<BYTE>& table);
BYTE* PageTableEntry(std::vector<BYTE>& table, WORD i);
DWORD PageTableUpdateFlag(const std::vector<BYTE>& table);
void SetPageTableUpdateFlag(std::vector<BYTE>* table, DWORD on);

// Where the dialogs take the page table (with background information when
// asked). The default builds it from the action's document.
using PageTableBuilder = ErrorCode (*)(ActionContext* action, bool withBackgroundUsers, std::vector<BYTE>* out);
void SetPageTableBuilder(PageTableBuilder builder);  // null: the default

// Draws an owner-drawn item "name M": the marker M picks grey text (G, H)
// and a normal-weight font (I, H); the name is drawn without it.
void DrawPageListItem(const DRAWITEMSTRUCT* item);

INT_PTR GoToPageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DeletePagesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ReorderPagesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

WORD RunGoToPageDialog(ActionContext* context, GoToPageParams* record);
WORD RunDeletePagesDialog(ActionContext* context, DeletePagesRecord* record);
WORD RunReorderPagesDialog(ActionContext* context, void* record);
// The commands 1091 and 1077, 1079 and 1080.
WORD GoToPageDialogCommand(ActionContext* context, void* parameter);
WORD DeletePagesDialogCommand(ActionContext* context, void* parameter);
WORD ReorderPagesDialogCommand(ActionContext* context, void* parameter);
