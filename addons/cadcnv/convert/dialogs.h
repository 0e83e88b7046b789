// The converter's dialogs: the file dialog and the layer status dialog
// (900), run modally over the program's frame.
#pragma once

#include "platform/types.h"

struct ConverterContext;

// The file dialog over the program's frame: 0 chosen, 1 cancelled or
// failed, 983 no memory.
int ChooseDrawingFile(ConverterContext* context, const char* title, bool several, char* buffer, int size);
// 0 done, 1 cancelled, 900 failure.
int RunLayerDialog(ConverterContext* context);
// The record of one of the converter's dialogs: at WM_INITDIALOG the dialog
// joins its session centred over its owner and gets its record (without one
// it ends with 3); at WM_DESTROY it gives its session window back; else the
// record it was given. Null when there is none.
void* ConverterDialogRecord(HWND dialog, UINT message, LPARAM lParam);
// The arrows' source list and captions of the layer dialog for the list
// that has the selection (0 available, 1 displayed, 2 editable).
struct LayerMoveCaptions {
    const char* upper;
    const char* upperAll;
    const char* lower;
    const char* lowerAll;
};
LayerMoveCaptions CaptionsForSelectedList(int list);
// The status a layer of the list moves to by the upper (or lower) arrows.
int UpperTarget(int list);
int LowerTarget(int list);
