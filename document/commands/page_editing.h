// The commands that change a document's pages: delete pages (1346),
// reorder pages (1347), the settings of apply page properties (1340) and
// resize page (1239). Deleted pages are moved into the action's undo log
// (its own storage) until the undo unit goes.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;

constexpr WORD kCmdDeletePages = 1346;
constexpr WORD kCmdReorderPages = 1347;
constexpr WORD kCmdPageProperties = 1340;
constexpr WORD kCmdResizePage = 1239;
constexpr WORD kCmdInsertPage = 1345;
constexpr UINT kIdsDefaultPageName = 5090;
constexpr UINT kIdsBackgroundInUse = 25504;
constexpr UINT kIdsBackgroundToForeground = 25511;
constexpr ErrorCode kErrPageHeld = 2124;
constexpr ErrorCode kErrPageOpenElsewhere = 512;
constexpr WORD kSheetEvents = 0x8001;  // the event cells of the texts flagged to show the document
constexpr WORD kUndoPageSettings = 350;
constexpr WORD kEventPageAdded = 0x8010;
constexpr WORD kEventPageChanged = 0x2010;
constexpr WORD kEventPageBeforeDelete = 0x4010;
constexpr WORD kEventMasterChanged = 0x2008;
constexpr WORD kEventMasterBeforeDelete = 0x4008;
constexpr DWORD kRootServedPaperChanged = 105;
// Where the page dialogs leave their "Update Page Names" choice (a u32) in
// the sheet table's header for delete and reorder.
constexpr size_t kSheetTableRenumberOffset = 46;

#pragma pack(push, 1)
// One page-row cell of the properties record.
struct PageCellValue {
    BYTE present;
    BYTE spare;
    BYTE unit;
    double value;  // unit 98: a 32-bit integer in its first four bytes
};
struct PagePropertiesRecord {
    WORD size;  // 154
    DWORD background;
    DWORD nameGiven;
    char name[32];
    WORD backgroundPage;  // 0xFFFF none
    DWORD newWindow;
    double shiftX;
    double shiftY;
    WORD newPage;  // insert page answers the page it made here; carried through otherwise
    PageCellValue cells[8];
};
#pragma pack(pop)
// Insert page's record: a word of its own, the properties of the new page,
// then the page's 102-byte ruler and grid settings.
#pragma pack(push, 1)
struct InsertPageParams {
    WORD prefix;
    PagePropertiesRecord properties;
    BYTE rulerAndGrid[102];
};
#pragma pack(pop)
static_assert(offsetof(InsertPageParams, properties) == 2);
static_assert(sizeof(PageCellValue) == 11);
static_assert(sizeof(InsertPageParams) == 258);
static_assert(sizeof(PagePropertiesRecord) == 154);
static_assert(offsetof(PagePropertiesRecord, cells) == 66);
static_assert(offsetof(InsertPageParams, properties.newPage) == 66);

// What these commands ask of the subsystems built later. With a function
// missing no box is shown, the page cells cannot be written (2100), the
// current units stay, and no Automation client hears of the change.
struct PageEditingServices {
    void (*ShowExclamation)(const char* text);
    // Appends the undo entry of kind 350 for the sheet with its previous
    // settings (the merge's document undo entries replay it).
    ErrorCode (*AppendPageSettingsUndo)(void* undoLog, BlockRef* sheet, const PagePropertiesRecord* previous);
    // Writes the eight page-row cells from the record with undo, in order.
    ErrorCode (*WritePageCells)(BlockRef* sheet, const PagePropertiesRecord* record, void* undoLog);
    // The current page and drawing units (Part of the drawing views).
    BYTE (*CurrentPageUnit)();
    BYTE (*CurrentDrawingUnit)();
    void (*SetCurrentUnits)(BYTE drawingUnit, BYTE pageUnit);
    // The Automation event of a page or master for its object: a page added,
    // changed, about to be deleted (0x8010, 0x2010, 0x4010), a master
    // changed or about to be deleted (0x2008, 0x4008). A before-delete event
    // is delivered before the call returns, while the sheet is still listed.
    void (*FirePageEvent)(BlockRef* sheet, WORD event);
    // The eight page-row cells of a page or master, read with inheritance.
    ErrorCode (*ReadPageCells)(BlockRef* sheet, PageCellValue* cells);
};
void RegisterPageEditingServices(const PageEditingServices* services);
const PageEditingServices* PageEditing();

// A cell's number: for unit 98 the integer in the value's first four bytes.
double PageCellNumber(const PageCellValue& cell);
// Scales not above 0 become 1.0 in the current units, and DrawingScaleType 0.
void NormalizePageScales(PagePropertiesRecord* record);
// True when taking candidate as the page's background never leads back to the page.
bool IsBackgroundAllowed(DocumentRecord* document, WORD pageId, WORD candidate);
// The settings of 1340: name, background flag and background page.
ErrorCode ApplyPageSettings(DocumentRecord* document, BlockRef* page, const PagePropertiesRecord* record);

// The record of the window's page (its name, or its next default name when
// asked; background; background page), or the defaults with the master's
// display name or "Page Name"; then the page row's cells, with scales not
// above 0 as 1.0 in the current units and, when the two scales differ, a
// DrawingScaleType of 0 made 3.
ErrorCode FillPagePropertiesRecord(ActionContext* action, PagePropertiesRecord* record, bool useDefaultName);
WORD InsertPageCommand(ActionContext* context, void* parameter);
WORD DeletePagesCommand(ActionContext* context, void* parameter);
WORD ReorderPagesCommand(ActionContext* context, void* parameter);
WORD PagePropertiesCommand(ActionContext* context, void* parameter);
WORD ResizePageCommand(ActionContext* context, void* parameter);

void RegisterPageEditingCommands();
