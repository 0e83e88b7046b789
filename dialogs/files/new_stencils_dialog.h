// The New (1001) and Stencils (1442) dialogs: the templates or stencils of
// the folder lists in one sorted list, a line per folder, with the chosen
// file's description and path; New starts a document from the choice
// (1281), Stencils opens the chosen stencil (1283); a third button goes to
// the Open dialog.
#pragma once

#include <string>
#include <vector>

#include "dialogs/files/folder_listing.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdNewDialog = 1001, kCmdStencilsDialog = 1442;
constexpr int kNewFirstRadio = 10, kNewSecondRadio = 11, kNewList = 12, kNewDescription = 13, kNewFileName = 14,
              kNewBrowseButton = 3;
// Item kinds.
constexpr int kItemNoTemplate = 1, kItemNoStencil = 2, kItemFolder = 3, kItemStencil = 4, kItemTemplate = 5,
              kItemWizard = 6;

struct NewStencilsState {
    int which = 1;  // 1 New, 2 Stencils
    int radio = kNewFirstRadio;
    bool noStencilChoice = false;  // New: the Stencil radio disabled
    bool browseLabel = false;      // the third button reads "Browse..."
    char path[MAX_PATH] = {};
    std::vector<FolderListing> listings;  // the shown folders' listings, by item id - 1
};

// Item data: listing id (bits 0-15, from 1), kind (16-18), file number (22-31).
inline DWORD NewItemData(int listing, int kind, int file) {
    return static_cast<DWORD>(listing & 0xFFFF) | (static_cast<DWORD>(kind & 7) << 16) |
           (static_cast<DWORD>(file & 0x3FF) << 22);
}
inline int NewItemKind(DWORD data) { return static_cast<int>((data >> 16) & 7); }
inline int NewItemListing(DWORD data) { return static_cast<int>(data & 0xFFFF); }
inline int NewItemFile(DWORD data) { return static_cast<int>(data >> 22); }

// Fills the list (12) for the state: the "no" item (New only), then each
// folder of the folder list with files: its line and its files.
void FillNewStencilList(HWND dialog, NewStencilsState* state, bool reload);
// The item's path: the "no" item's text, a folder's path, or a file's.
std::string GetNewStencilItemPath(const NewStencilsState& state, HWND dialog, int index);
// The layout of the command (1001 or 1442) on the state, with its help context.
INT_PTR RunNewStencilsDialog(NewStencilsState* state, WORD command);
INT_PTR NewStencilsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

WORD NewDialogCommand(ActionContext* context, void* parameter);
WORD StencilsCommand(ActionContext* context, void* parameter);
