// The edit commands of the drawing and stencil windows: Cut and Copy (the
// selection onto the clipboard; a cut is undone and redone as the Clear it
// ends with), Paste, Paste Link, Paste Special and its body, Clear, Select
// All and Select Special. The bodies belong to the windows, the selection
// and the data transfer; they come through EditBodyServices.
#pragma once

#include "shell/commands/command_table.h"

constexpr WORD kCmdPasteSpecial = 1027;
constexpr WORD kCmdPasteLink = 1028;
constexpr WORD kCmdViewCut = 1150, kCmdStencilCut = 1151;
constexpr WORD kCmdViewCopy = 1154, kCmdStencilCopy = 1155;
constexpr WORD kCmdViewPaste = 1158, kCmdStencilPaste = 1159;
constexpr WORD kCmdViewClear = 1162, kCmdStencilClear = 1163;
constexpr WORD kCmdViewSelectAll = 1170;
constexpr WORD kCmdSelectSpecial = 1300;
constexpr WORD kCmdPasteSpecialBody = 1301;
constexpr WORD kCmdDeleteObject = 1486;
constexpr WORD kCmdSelectAllEditedText = 1421;

constexpr UINT kStrCopyDrawing = 5066;  // "&Copy Drawing\b  Ctrl+C"
constexpr UINT kStrCopy = 5067;         // "&Copy\b  Ctrl+C"

constexpr WORD kPasteRecordSize = 24;
constexpr WORD kSelectFilterRecordSize = 70;
constexpr WORD kFormatSetShapes = 0;
constexpr WORD kFormatSetText = 3;

// The counters a selection keeps in its header that the enabling rules read
// (top: items directly under the selection).
struct SelectionCounts {
    WORD primaryType;
    WORD shapes, topShapes;
    WORD guides, topGuides;
    WORD objects, topObjects;
    WORD groups, topGroups;
    WORD enteredTopGroups, enteredGroups;
    WORD topItems;
    WORD textItems;
    WORD kind14Items;
    WORD items153;
};

// The bodies, filled at start-up. A null slot is what the program does with
// nothing there: no selection, no text being edited, nothing to paste.
struct EditBodyServices {
    // The counters of the context's selection; false when it has none.
    bool (*GetSelectionCounts)(ActionContext* context, SelectionCounts* counts);
    // Text is being edited in the context's view.
    bool (*IsTextEdited)(ActionContext* context);
    // The clears: the edited text, the selected text items, the type-153 items.
    WORD (*ClearEditedText)(ActionContext* context, void* parameter);
    WORD (*ClearTextItems)(ActionContext* context, void* parameter);
    WORD (*ClearMarkedItems)(ActionContext* context, void* parameter);
    // Puts the selection on the clipboard; the command says cut or copy.
    WORD (*CopySelection)(ActionContext* context, void* parameter, WORD command);
    // The transfer format set of the context (0 shapes, 3 text).
    WORD (*GetTransferFormatSet)(ActionContext* context);
    // The context's target is a page.
    bool (*IsPageTarget)(ActionContext* context);
    // Every selected item is of a kind that cannot be copied.
    bool (*IsSelectionUncopyable)(ActionContext* context);
    // Pastes the clipboard's data (phase 1) or the data recorded in the
    // record (phase 3).
    WORD (*Paste)(ActionContext* context, void* record, WORD phase);
    // The clipboard holds data the context's command can paste.
    bool (*CanPaste)(ActionContext* context);
    // A styles target of a read-only document, or a print preview.
    bool (*IsPasteRefused)(ActionContext* context);
    // Before a redone paste: the view's selection is emptied (a stencil
    // window refreshes its masters).
    void (*PrepareRepaste)(ActionContext* context);
    // The Paste Special dialog over the context's format set; false when
    // cancelled. The record receives the chosen entry.
    bool (*RunPasteSpecialDialog)(ActionContext* context, void* record);
    // Takes back the paste that filled the record.
    WORD (*RollBack)(ActionContext* context, void* record);
    // The view is in one of its busy states.
    bool (*IsViewBusy)(ActionContext* context);
    // Selects every shape of the view's page that passes the filter record
    // (null: every shape), draws the handles and announces the selection.
    WORD (*SelectShapes)(ActionContext* context, const void* filter);
    // The current filter of Select Special into its record.
    WORD (*FillSelectFilter)(ActionContext* context, void* record);
};
void RegisterEditBodyServices(const EditBodyServices* services);
const EditBodyServices* EditBodies();

WORD CopyCommandHandler(ActionContext* context, void* parameter);   // 1154, 1155
WORD CutCommandHandler(ActionContext* context, void* parameter);    // 1150, 1151
WORD PasteCommandHandler(ActionContext* context, void* parameter);  // 1158, 1159, 1301, 1028
WORD PasteSpecialCommandHandler(ActionContext* context, void* parameter);  // 1027
WORD ClearCommandHandler(ActionContext* context, void* parameter);         // 1162
WORD SelectAllCommandHandler(ActionContext* context, void* parameter);     // 1170, 1300

// The clipboard and paste commands of both windows; Clear, Select All and
// Select Special join the drawing module's table (EditViewCommands).
void RegisterClipboardCommands();
const CommandTableRecord* EditViewCommands(int* count);
