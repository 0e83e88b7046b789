// The Find (1043) and Replace (1179) dialogs: one procedure on two layouts
// that drives a text search step by step, each Find Next showing the next
// match in its window while the dialog stays open. The options and the
// texts used stay in the shared search settings.
#pragma once

#include "core/base/errors.h"
#include "dialogs/find/text_search_host.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kFindLayout = 1043;
constexpr WORD kReplaceLayout = 1179;
constexpr int kSpecialCodeCount = 5;

struct FindReplaceState {
    ActionContext* context = nullptr;
    HWND window = 0;            // the drawing window searched
    SearchRun* run = nullptr;   // the dialog's walk
    DWORD findSelection = 0;    // saved edit selections: low word first, high word behind the last
    DWORD replaceSelection = 0;
    HMENU specialMenu = 0;
    WORD error = 0;
    DWORD findTarget = 1;       // the box the special codes go into: 1 Find What, 0 Replace With
    DWORD multiword = 0;        // the Find What text is not a single word
    char codes[kSpecialCodeCount][3] = {};
    bool scopeLocked = false;   // showing a match changed the selection
};

// The handler of 1043 and 1179: acts in phase 1 from any source but a
// repeat; the state's error code.
WORD FindReplaceCommand(ActionContext* context, void* parameter);
INT_PTR FindReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The multiword rule of the Find What text: set at the first character
// that is not a letter or digit, passing over "^-", "^^" and "^?"; "^t"
// and "^r" set it.
DWORD IsMultiwordText(const char* text);
// The finished-searching message of the scope (4101, 4100 or 4102).
UINT FinishedSearchingString(const SearchWords& words);
