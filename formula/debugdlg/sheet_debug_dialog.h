// The sheet debug dialog ("FGDEBUG", command 1551): one cell of any sheet of
// the document at the level of the cell store, by number: the block types of
// its levels, its formula with the origin of its inheritance, its stored
// value or a fresh evaluation, the compiled form, writing a formula, the
// recalculation-off switch and the engine's debug level, reached with a code
// word that is a setting (empty by default; an empty one never matches).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "sheet/sheet_cursor.h"

struct DocumentRecord;

struct UndoLog;

constexpr WORD kCmdSheetDebug = 1551;
constexpr const char* kSheetDebugMarkup = "FGDEBUG";
constexpr const char* kDebugCodeWordKey = "SheetDebugCodeWord";  // [application] of PLEXA.INI
constexpr int kDebugCodeWordChars = 32;

// Control ids of the markup.
enum SheetDebugControl : int {
    kDbgClose = 1, kDbgCancel = 2,
    kDbgSheet = 3, kDbgSection = 4, kDbgRow = 5, kDbgCell = 6,
    kDbgSheetTag = 7, kDbgSectionTag = 8, kDbgRowTag = 9, kDbgCellType = 10,
    kDbgFormula = 11, kDbgResult = 12,
    kDbgEval = 13, kDbgWrite = 14, kDbgTokens = 15, kDbgOpaque = 16, kDbgDump = 17, kDbgRunFile = 18,
    kDbgBase16 = 19, kDbgTagValues = 20, kDbgDeferRecalc = 21,
    kDbgPageOption = 22, kDbgPageIndex = 23, kDbgMasterOption = 24, kDbgMasterId = 25, kDbgStyleOption = 26,
    kDbgShowLocal = 27, kDbgText = 30,
};

// The sheet sets the dialog works on.
enum SheetDebugSet : int { kSetDocument = 0, kSetPage = 1, kSetMaster = 2, kSetStyles = 3 };

struct SheetDebugState {
    SheetCursor cursor;
    BlockRef* store;
    DocumentRecord* document;
    char formulaText[1024];
    BYTE compiled[1024];
    bool hasCompiled;
    bool base16;
    bool tagValues;
    bool showLocal;
    UndoLog* undoLog;
};

// A number typed into a field: decimal (a '-' allowed) or 0x hexadecimal;
// false for anything else.
bool ParseDebugNumber(const char* text, long* out);
void InitSheetDebugState(SheetDebugState* state, BlockRef* store, UndoLog* undoLog, DocumentRecord* document = nullptr);
void FreeSheetDebugState(SheetDebugState* state);
// Moves by the number typed into field 3 to 6; false when the text is no
// number (the field is then shown again as it was).
bool DebugMoveField(SheetDebugState* state, int field, const char* text);
// The text of field 3 to 10: the position, "INVAL", "INV_ID" or "INV_IX",
// or the block type (by its descriptor's name with tag values on).
void DebugFieldText(SheetDebugState* state, int field, char* out, int size);
// The cell's formula with the tags of the sources it came from, and, under
// an inherited formula, " (OVERRIDE)" when the cell holds a value of its own
// or " (IGNORED)" when its own formula was passed over; empty without a
// formula.
void DebugFormulaText(SheetDebugState* state, char* out, int size);
// The stored value followed by " (LVCV)  ", or a fresh evaluation followed
// by " (SCRATCH CALC)" or " (RECALC IS OFF)"; an error's message on failure.
void DebugValueText(SheetDebugState* state, char* out, int size);
// Compiles the text for Write; an error's message into errorOut on failure.
ErrorCode DebugCompile(SheetDebugState* state, const char* text, char* errorOut, int size);
// Stores the compiled formula, recalculates unless deferred.
ErrorCode DebugWrite(SheetDebugState* state, char* errorOut, int size);
// Field 12 losing the focus: the engine's debug level 65535 when the text is
// the code word, else 0.
void DebugCheckCodeWord(const char* text);
// The token listing of the compiled formula.
void DebugTokenListing(SheetDebugState* state, char* out, int size);
// PTGs with Shift: the compiled formula's tree, a token to a line indented
// by its depth, then "Plain calls: " and the listing of its plain-call form.
void DebugTokenTree(SheetDebugState* state, char* out, int size);
// "Run file" with Shift: the current cell's formula evaluated now, also
// while recalculation is deferred, its value stored and the notices delivered.
ErrorCode DebugRecalcCell(SheetDebugState* state);

// What the dialog needs of the dialogs subsystem and the controls, filled in
// at start-up. With nothing registered no dialog runs (the command does
// nothing).
struct SheetDebugDialogServices {
    // Runs the markup modally with the procedure and the state; its end code.
    int (*RunDialog)(const char* markup, LRESULT (*procedure)(HWND, UINT, WPARAM, LPARAM), void* state);
    void* (*DialogState)(HWND dialog);
    UINT (*GetItemText)(HWND dialog, int item, char* buffer, int size);
    void (*SetItemText)(HWND dialog, int item, const char* text);
    bool (*IsChecked)(HWND dialog, int item);
    void (*EndDialog)(HWND dialog, int code);
    void (*Beep)();
    void (*DeliverChanges)();
    // The store of a sheet set of the document (a page by index, a master by
    // id), held by the document; null when there is none.
    BlockRef* (*SheetSetStore)(DocumentRecord* document, int set, WORD key);
    bool (*IsShiftDown)();
    bool (*IsControlDown)();
    // Fires the event cells of the store's sheets with the event code.
    void (*FireEventCells)(BlockRef* store, WORD code);
    // Deletes the row (level 4), section (2) or sheet (1) the cursor stands
    // on with the undo log: the sheet operations' deletion (a shape with its
    // group members; a master's sheet through the master change).
    ErrorCode (*DeleteAtCursor)(SheetCursor* cursor, WORD level, UndoLog* undoLog);
    // Sets the check of a check box or option (none: the boxes stay as the
    // markup has them).
    void (*SetChecked)(HWND dialog, int item, bool checked);
};
void RegisterSheetDebugDialogServices(const SheetDebugDialogServices* services);

// The dialog procedure of the markup.
LRESULT SheetDebugDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Close with Shift and Ctrl: deletes the row, section or sheet the cursor
// stands on (the lowest level it reached).
ErrorCode DebugDeleteAtCursor(SheetDebugState* state);
// Works on another sheet set; false (nothing changed) when it has no store.
bool DebugSelectSheetSet(SheetDebugState* state, int set, WORD key);
// Command 1551 (phases 1, 3 and 7) on the sheets of the store (the sheet set
// of the document's window).
ErrorCode SheetDebugCommand(WORD phase, DocumentRecord* document, BlockRef* store, UndoLog* undoLog);

// The window messages the procedure answers.
constexpr UINT kWmInitDialog = 0x0110;
constexpr WORD kEnKillFocus = 0x0200;
