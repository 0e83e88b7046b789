// The Options dialog (1081) over the Options command's record: units of
// measure, the document properties prompt, the user name, the precision and
// smoothing of freeform drawing; and its File Paths dialog (1353), which
// edits the folder lists the record names as string blocks.
#pragma once

#include "core/base/errors.h"
#include "dialogs/options/options_record.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kOptionsLayout = 1081, kFilePathsLayout = 1353;
constexpr WORD kCmdOptionsDialog = 1081, kCmdApplyOptions = 1348;

// The Spelling Options dialog the Options dialog opens, filled at start-up.
struct OptionsDialogServices {
    void (*RunSpellingOptions)(HWND owner);
};
void RegisterOptionsDialogServices(const OptionsDialogServices* services);

// From a repeat in phase 1, `apply` runs with the record. Otherwise its
// phase 7 fills a local record, the dialog runs on it, and OK runs `apply`
// (in phase 1 only) and copies the record to the caller's. The string
// blocks the local record names are deleted when they are not handed on.
WORD RunOptionsDialog(ActionContext* context, WORD apply, OptionsRecord* record);
// The handler of 1081.
WORD OptionsDialogCommand(ActionContext* context, void* parameter);

INT_PTR OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR FilePathsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The File Paths dialog on the record; OK writes the typed folder lists into
// the record's blocks (made when missing). Its result.
INT_PTR RunFilePathsDialog(HWND owner, OptionsRecord* record);

// A scroll code applied to a value of 0 to 10 (the thumb's position for
// the thumb codes).
WORD ScrolledTolerance(WORD value, WORD code, int thumb);
