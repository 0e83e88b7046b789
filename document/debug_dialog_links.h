// What the sheet debug dialog asks of the program: the FGDEBUG template of
// the executable run modally over the frame, its controls, the keyboard's
// Shift and Ctrl, and the documents' sheet sets, events, deletions and
// notices.
#pragma once

struct SheetDebugDialogServices;

const SheetDebugDialogServices* DocumentDebugDialogServices();
// Releases the page and master stores the last run opened (at the next run
// and at shut-down).
void ReleaseDebugDialogStores();
