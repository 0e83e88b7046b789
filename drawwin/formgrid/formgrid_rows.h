// The Formgrid commands that change what the window shows (values or
// formulas, which sections) and the sheet's structure (rows and sections
// inserted, deleted and changed, an Actions row edited through its dialog),
// and the commands the window disables.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "dialogs/sheet/action_record.h"
#include "dialogs/sheet/formgrid_records.h"
#include "drawwin/formgrid/formgrid_records.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

struct SheetCursor;

constexpr WORD kCmdShowValues = 1107;
constexpr WORD kCmdShowFormulas = 1108;
constexpr WORD kCmdValueFormula = 1142;
constexpr WORD kCmdShowSections = 1380;
constexpr WORD kCmdAddSection = 1384;
constexpr WORD kCmdDeleteSection = 1117;
constexpr WORD kCmdInsertRow = 1112;
constexpr WORD kCmdInsertRowAfter = 1113;
constexpr WORD kCmdDeleteRow = 1115;
constexpr WORD kCmdChangeRowType = 1383;
constexpr WORD kCmdShapeAction = 1445;
constexpr WORD kCmdFormgridDuplicate = 1168;
constexpr WORD kCmdFormgridSelectAll = 1172;
constexpr WORD kCmdRemoveFromGroup = 1054;
constexpr ErrorCode kErrNoUndoLog = 2909;

#pragma pack(push, 1)
struct RowOperand {
    WORD size;  // 8
    WORD section;
    WORD line;
    WORD cell;
};
struct DeleteSectionOperand {
    WORD size;  // 12
    DWORD shownMask;
    WORD section;
    WORD line;
    WORD cell;
};
#pragma pack(pop)
static_assert(sizeof(RowOperand) == 8);
static_assert(sizeof(DeleteSectionOperand) == 12);

// Registers the handler; for a command other windows share, the handler it
// replaces keeps serving those windows.
void JoinSharedFormgridCommand(WORD id, CommandHandler handler);
// A handler of a command that the Formgrid window wraps, registered after the
// wrapper: it becomes the one the wrapper replaced (plainly the command's
// handler when no wrapper is there).
void JoinWrappedCommandHandler(WORD id, CommandHandler handler);
// The handler a Formgrid command replaced (the default handler when none).
WORD RunReplacedHandler(ActionContext* context, void* parameter);
// Command 1054's undo and state phases (its other phases keep their handler).
void JoinRemoveFromGroupHandlers();

// Inserts a geometry row at the sheet row index (appending the section when
// it is missing), as Insert Row and Add Section do.
ErrorCode InsertGeometryRow(ActionContext* context, FormgridWindowRecord* window, BYTE section, WORD row);

// The cells a geometry row converted to another type gets: per cell (X, Y,
// A to D) whether it is set and its formula; the segment keeps its shape
// where it can.
struct ConvertedRow {
    bool set[6] = {};
    std::string formula[6];
};
ErrorCode BuildConvertedGeometryRow(SheetCursor* cursor, BYTE section, WORD row, WORD newType, ConvertedRow* out);

WORD FormgridDisplayCommand(ActionContext* context, void* parameter);       // 1107, 1108, 1142
WORD FormgridShowSectionsCommand(ActionContext* context, void* parameter);  // 1380
WORD FormgridAddSectionCommand(ActionContext* context, void* parameter);    // 1384
WORD FormgridDeleteSectionCommand(ActionContext* context, void* parameter); // 1117
WORD FormgridInsertRowCommand(ActionContext* context, void* parameter);     // 1112, 1113
WORD FormgridDeleteRowCommand(ActionContext* context, void* parameter);     // 1115
WORD FormgridChangeRowTypeCommand(ActionContext* context, void* parameter); // 1383
WORD FormgridShapeActionCommand(ActionContext* context, void* parameter);   // 1445
WORD FormgridDisabledCommand(ActionContext* context, void* parameter);      // 1168, 1172
