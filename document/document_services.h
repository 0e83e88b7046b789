// What the documents subsystem asks of the subsystems built after it: the
// shell (messages, commands, windows, timers, strings), the sheets (built
// beside it), OLE and Automation, and the master copies. Each subsystem
// fills in its table at start-up. With a table (or one of its functions)
// missing, a call does what the program does with nothing there: no text
// is shown, no question is asked (the answer is Cancel), no window exists,
// no notice is queued, and work that needs the missing subsystem fails
// with 2100 rather than succeeding.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct FontIdPair;

// Answers of the shell's message boxes.
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kAnswerCancel = 2;

struct DocumentShellServices {
    // The error text of the current action: string 25000 + code formatted
    // with two names.
    void (*SetActionErrorText)(ErrorCode code, const char* first, const char* second);
    // A Yes/No/Cancel (or exclamation, when yesNoCancel is false) box with
    // the string's text formatted with arg; the answer.
    int (*AskUser)(UINT stringId, const char* arg, bool yesNoCancel);
    // Runs a command of the shell on the document (1004 Save).
    ErrorCode (*RunDocumentCommand)(DocumentRecord* document, WORD command);
    // The document's file name for questions.
    int (*GetDocumentTitle)(DocumentRecord* document, char* buffer, int size);
    int (*LoadString)(UINT id, char* buffer, int size);  // characters copied, 0 when missing
    // Windows of documents.
    WORD (*GetWindowKind)(HWND window);
    DWORD (*GetWindowThread)(HWND window);
    // The window is the content of an MDI child: the child itself, or a
    // view inside the child frame it goes with. A view elsewhere leaves its
    // document to the window that holds it.
    bool (*IsMdiChild)(HWND window);
    void (*DestroyDocWindow)(HWND window);
    void (*SendWindowMessage)(HWND window, UINT message);
    // Start-up: the standard command table, a periodic timed action, the
    // date fields of a document (flags 1 stamps the modification dates).
    ErrorCode (*RegisterCommandTable)();
    ErrorCode (*QueuePeriodicAction)(DWORD interval, void (*action)());
    ErrorCode (*StampDocumentDates)(DocumentRecord* document, WORD flags);
    bool (*AreDateUpdatesSuspended)();
    DWORD (*AnimationSetting)();
    // Rendering: what the document's render state holds (realised fonts,
    // device layouts) is released when its reference device changes.
    void (*ReleaseRenderState)(DocumentRecord* document);
    // The control bars show the fonts of the active document's device.
    void (*RefreshControlBars)();
    // Undo logs (void*: the shell's UndoLog). The mark is -1 without a log.
    int (*GetUndoMark)(void* undoLog);
    // Appends an entry of the kind for the object, followed by the words.
    ErrorCode (*AppendUndoObjectRef)(void* undoLog, WORD kind, BlockRef* object, const WORD* words, int count);
    ErrorCode (*UndoToMark)(void* undoLog, int mark);
    // Deletes the block, keeping it in the undo log when one is given.
    ErrorCode (*DeleteBlockWithUndo)(BlockRef** block, void* undoLog);
    // An OK/Cancel box with the string's text; the answer (1 OK).
    int (*AskOkCancel)(UINT stringId);
};

// The size cells of a page's sheet, read with inheritance.
struct PageSizeCells {
    double pageWidth;
    double pageHeight;
    double pageScale;
    double drawingScale;
    BYTE drawingScaleUnit;  // the unit code of DrawingScale
    BYTE drawingSizeType;
};

// Sheets, through the sheet module (which the documents layer cannot call).
struct DocumentSheetServices {
    // Creates the sheet of a new page (block type 70) with its initial cells.
    ErrorCode (*CreatePageSheet)(BlockRef* page);
    ErrorCode (*GetSheetName)(BlockRef* sheet, char* buffer, DWORD size);
    // Stores a sheet's name (null or empty: none, the default name stands); 1303 when another sheet has it.
    ErrorCode (*StoreSheetName)(BlockRef* sheet, const char* name);
    void (*NotifyChange)(WORD code, BlockRef* store, WORD kind, WORD id, DWORD flags);
    // The member sheet ids of a sheet's Members section, in order; *count
    // gets how many there are (at most max are written).
    ErrorCode (*GetMemberIds)(BlockRef* store, WORD sheetId, WORD* ids, DWORD max, DWORD* count);
    // Opens a sheet of the store by its id.
    ErrorCode (*OpenSheet)(BlockRef* store, WORD sheetId, BlockRef** out);
    // The master a shape sheet is an instance of (0xFFFF none).
    WORD (*GetShapeMaster)(BlockRef* sheet);
    ErrorCode (*GetMasterName)(BlockRef* master, char* buffer, DWORD size);
    // The page's size cells (PageWidth, PageHeight, PageScale, DrawingScale,
    // DrawingSizeType) read with inheritance.
    ErrorCode (*ReadPageSize)(BlockRef* page, PageSizeCells* out);
    // Writes PageWidth and PageHeight of the page in the unit, with the undo
    // log (none when null).
    ErrorCode (*WritePageSize)(BlockRef* page, double width, double height, BYTE unit, void* undoLog);
    // The font ids of the Character rows of a sheet and its member sheets;
    // *count gets how many there are (at most max are written).
    ErrorCode (*GetSheetFontIds)(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count);
    // Renumbers the font cells of a sheet's Character rows by the pairs (old
    // id, new id) with recalculation off; 0xFFFF for an id not in the map.
    ErrorCode (*RenumberSheetFonts)(BlockRef* sheet, const FontIdPair* map, DWORD count);
    // Delivers the change notices queued so far.
    void (*DeliverChangeNotices)();
    // A row of a sheet's section as stored (with inheritance); 1 when the row
    // is missing.
    ErrorCode (*ReadRowWithInheritance)(BlockRef* sheet, WORD section, WORD row, void* buffer, DWORD size);
    // How many rows a section of the sheet has (0 when it has none).
    DWORD (*CountSectionRows)(BlockRef* sheet, WORD section);
    // A page cell of section 1, row 10 (0 PageWidth, 1 PageHeight, 6
    // DrawingSizeType) written with the unit the cell already has, with undo.
    ErrorCode (*WritePageCell)(BlockRef* page, WORD cell, double value, void* undoLog);
    // Moves every shape of the page by (dx, dy) with undo.
    ErrorCode (*ShiftPageShapes)(BlockRef* page, double dx, double dy, void* undoLog);
    // Extents of a master's shapes, guides skipped (drawn: what they draw,
    // line widths and ends included) as xmin, xmax, ymin, ymax.
    ErrorCode (*GetMasterExtents)(BlockRef* master, bool drawn, double out[4]);
    // Names a sheet with undo, making a unique variant when the name is taken.
    ErrorCode (*SetSheetName)(BlockRef* sheet, const char* name, void* undoLog);
    // Stores a sheet's name (null clears it) with the undo log.
    ErrorCode (*StoreSheetNameWithUndo)(BlockRef* sheet, const char* name, void* undoLog);
    // The instance takes over what it inherited from its master and no longer
    // refers to it.
    ErrorCode (*BreakMasterLink)(BlockRef* sheet, void* undoLog);
    // Removes the name-list entry that maps to the sheet's id.
    ErrorCode (*RemoveNameOfSheet)(BlockRef* sheet);
};

// OLE, Automation and the master copies.
struct DocumentOleServices {
    ErrorCode (*CloseSheetObjects)(DocumentRecord* document, WORD sheetId, WORD sheetType);
    bool (*HasEmbeddedChanges)(DocumentRecord* document);
    void (*RevokeDropTarget)(HWND window);
    void (*FireWindowEvent)(HWND window, WORD code);
    // Applies a master's editing copy to the master.
    ErrorCode (*ApplyMasterCopy)(BlockRef* copy);
    // The document list of the application object (slots 4 and 6).
    DocumentRecord* (*NextDocument)(DocumentRecord* document);
    ErrorCode (*CreateDocumentRecord)(DWORD temporaryCopy, DocumentRecord** out);
    // Automation's event of the document (0x4002 before it closes: its
    // clients are told before the call returns).
    void (*FireDocumentEvent)(DocumentRecord* document, WORD code);
};

void RegisterDocumentShellServices(const DocumentShellServices* services);
void RegisterDocumentSheetServices(const DocumentSheetServices* services);
void RegisterDocumentOleServices(const DocumentOleServices* services);
const DocumentShellServices* DocumentShell();
const DocumentSheetServices* DocumentSheets();
const DocumentOleServices* DocumentOle();
