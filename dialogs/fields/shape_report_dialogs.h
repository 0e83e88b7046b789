// The Shape Report command (1335): its dialog (1335) chooses where the
// inventory of the selected shapes goes and how it is delimited, its
// Select dialog (1338) the output fields, their order and sort orders; the
// report itself is command 1336's, whose saved options come through a
// table filled at start-up.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct BlockRef;

constexpr WORD kShapeReportLayout = 1335, kSelectFieldsLayout = 1338;
constexpr WORD kCmdShapeReportDialog = 1335, kCmdShapeReport = 1336;
constexpr WORD kReportFieldListType = 391;
constexpr WORD kReportCancelled = 65535;

constexpr WORD kReportHeadings = 1, kReportTotals = 2, kReportVisibleOnly = 4;
constexpr WORD kReportToClipboard = 1, kReportToFile = 2;
constexpr WORD kSortNone = 0, kSortAscending = 1, kSortDescending = 2;

#pragma pack(push, 1)
// The parameter record of 1336.
struct ReportOptions {
    WORD size;  // 280
    WORD optionBits;
    WORD destination;
    char textDelimiter[3];   // one character and a NUL; empty for none
    char fieldSeparator[3];
    char fileName[266];
    WORD fieldListId;  // the store block (type 391) listing the fields
};
// An element of a field list.
struct ReportFieldEntry {
    WORD nameId;  // a string of the store
    WORD sortOrder;
};
#pragma pack(pop)
static_assert(sizeof(ReportOptions) == 280);
static_assert(offsetof(ReportOptions, fileName) == 12 && offsetof(ReportOptions, fieldListId) == 278);
static_assert(sizeof(ReportFieldEntry) == 4);

// The saved options and chosen fields, kept by the report's engine.
struct ShapeReportServices {
    ErrorCode (*ReadReportOptions)(BlockRef* store, ReportOptions* record, BlockRef* chosen);
    ErrorCode (*WriteReportOptions)(BlockRef* store, const ReportOptions* record, BlockRef* chosen);
};
void RegisterShapeReportServices(const ShapeReportServices* services);

// What both dialogs work on.
struct ShapeReportContext {
    ReportOptions* record = nullptr;
    BlockRef* store = nullptr;      // the document's, holding the blocks and their names
    BlockRef* available = nullptr;  // every field the report offers
    BlockRef* chosen = nullptr;     // the output fields in order
};

// 0 after OK (the record then names the chosen fields' block), 65535
// after Cancel, else an error code.
WORD RunShapeReportDialog(ActionContext* context, ShapeReportContext* dialog);
WORD ShapeReportDialogCommand(ActionContext* context, void* parameter);
INT_PTR ShapeReportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SelectFieldsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
