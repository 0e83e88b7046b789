// What the control bars ask of subsystems built after them or beside them:
// the bar sets of the user-interface objects and the states of the views
// the bars' items show. Both tables are filled at start-up.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"
#include "uiobjects/bar_set_services.h"

struct DocumentRecord;

// The drawing view's format state as the bars' lists show it: the view's
// document, the font id of the selection (0xFFFF none), its size in inches
// (0 when unknown: 10 points are shown) and its text, line and fill style
// indexes (0xFFFF none).
struct BarFormatState {
    DocumentRecord* document;
    WORD fontId;
    double sizeInches;
    WORD textStyle, lineStyle, fillStyle;
};

struct BarViewServices {
    // The drawing window's state word (its bits shown by items 20 to 30 and
    // the others of its list), its zoom (-1 when it fits the page), and
    // whether it shows a print preview or edits text.
    DWORD (*DrawingStateWord)(HWND view);
    double (*DrawingZoom)(HWND view);
    bool (*IsPrintPreview)(HWND view);
    bool (*IsEditingText)(HWND view);
    // The display word of a stencil's master list: 0 icons and names, 1
    // icons only, 2 names only.
    WORD (*StencilDisplayWord)(HWND view);
    // Whether the Formgrid window shows its formula line.
    bool (*ShowsFormulaLine)(HWND view);
    // The icon editor's four tool states (bits 0 to 3) and its two colours.
    void (*IconEditorState)(HWND view, WORD* tools, WORD* first, WORD* second);
    // Whether the drawing's units are metric and its page's drawing scale
    // (the corner rounding steps by them).
    void (*DrawingUnits)(HWND view, bool* metric, double* scale);
    // The format state of the drawing view; false when it has none.
    bool (*DrawingFormatState)(HWND view, BarFormatState* out);
    // Puts the Formgrid window's current cell into the formula line.
    void (*UpdateFormulaLine)(HWND view);
    // Shows the drawing view's selected shape in the status bar's readout
    // (nothing while a drag writes its own).
    void (*RefreshSelectionReadout)(HWND view);
};

// The drawer of a font list's entries, which the font dialogs own.
struct BarEntryServices {
    LRESULT (*DrawFontEntry)(const DRAWITEMSTRUCT* item, DocumentRecord* document);
};

void RegisterBarSetServices(const BarSetServices* services);
const BarSetServices* BarSets();
void RegisterBarViewServices(const BarViewServices* services);
const BarViewServices* BarViews();
void RegisterBarEntryServices(const BarEntryServices* services);
const BarEntryServices* BarEntries();
