// What the sheet debug dialog asks of the program: its controls, the
// keyboard's Shift and Ctrl, and the documents' sheet sets, events,
// deletions and notices (the dialogs run its markup).
#pragma once

struct SheetDebugDialogServices;

const SheetDebugDialogServices* DocumentDebugDialogServices();
// Releases the page and master stores the last run opened (at the next run
// and at shut-down).
void ReleaseDebugDialogStores();
