// What the page properties and Drawing Size/Scale dialogs share: the page
// properties record they edit in place, the working sizes and scale, and
// the tables loaded for the lists.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "dialogs/print/size_tables.h"
#include "document/commands/page_editing.h"
#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

struct ActionContext;
struct DocumentRecord;

constexpr UINT kIdsSizeKindNames = 7830, kIdsScaleKindNames = 7838, kIdsPageTitles = 7844;
constexpr WORD kTitlePage = 0, kTitleNewPage = 1, kTitleMaster = 2;

// The page row's cells in the record.
constexpr int kCellPageWidth = 0, kCellPageHeight = 1, kCellShadowX = 2, kCellShadowY = 3, kCellPageScale = 4,
              kCellDrawingScale = 5, kCellSizeType = 6, kCellScaleType = 7;
constexpr WORD kCellTouched = 0x0200;

struct PageDialogState {
    PagePropertiesRecord record;
    ActionContext* action;
    DocumentRecord* document;
    WORD titleKind;
    DWORD printerKnown;
    Measure printerWidth, printerHeight;
    DWORD contentsKnown;
    Measure contentsWidth, contentsHeight;
    Measure pageWidth, pageHeight;        // on paper, in the scale's page unit
    Measure drawingWidth, drawingHeight;  // in the scale's drawing unit
    Measure scalePage, scaleDrawing;
    HWND backgroundList;
    DWORD nameIsDefault, nameEdited;
    WORD pageId;
    DWORD portrait;
    std::vector<SizeTableEntry> sizeTable, scaleTable;
};

// The integer of a kind cell (unit 98) and writing one.
int CellKind(const PageCellValue& cell);
void SetCellKind(PageCellValue* cell, int kind);
Measure CellMeasure(const PageCellValue& cell);
// Stores a measure into a cell, marking it changed when it differs.
void StoreCellMeasure(PageCellValue* cell, const Measure& m);

// Resets the state and fills the record through the command's phase 7 (the
// page or master of the command window); the title kind (new page for 1078,
// master, page), the edited page and whether its name is a default one.
// The command gets parameter (its own record holding this one), or record.
ErrorCode InitPageDialogState(ActionContext* action, WORD command, PagePropertiesRecord* record,
                              PageDialogState* state, void* parameter = nullptr);

// Fills the state, runs the layout on it and, on OK, copies the record back
// and (when apply) runs the command in the action's phase with parameter or
// record. Cancel marks the action as having done nothing.
WORD RunPageDialog(ActionContext* action, WORD command, PagePropertiesRecord* record, void* parameter, WORD layout,
                   DLGPROC proc, bool apply);
