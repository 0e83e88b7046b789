// What merging asks of the subsystems built after it: stencils and masters
// (matching masters, stencil grid cells, row marks, making instances),
// drawing windows (snap moves), rendering (extents), OLE (embedded objects,
// the OLE clipboard), data exchange (document links, clipboard formats),
// Automation (events), the shell's clipboard commands and the styles of
// sheets. Filled in at start-up; with a slot empty the merge does what the
// program does without that subsystem: no master matches, masters keep their
// grid cell, rows keep their marks, no object is saved or closed, no event
// fires, no links are merged; what cannot be done without it (an instance, a
// snap move, extents, the clipboard) fails with 2520.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "shell/shell_services.h"

struct ActionContext;
struct DocumentRecord;
struct SheetCursor;
struct UndoLog;

constexpr ErrorCode kErrMergeServiceMissing = 2520;

struct MergeServices {
    // Stencils and masters. A master of the target's masters list equal to
    // the source master (by name first when asked): 0 with *id, 1 none.
    ErrorCode (*FindMatchingMaster)(BlockRef* targetMasters, BlockRef* sourceMaster, bool byNameFirst, WORD* id);
    // A master's stencil grid cell {left, top, right, bottom}.
    ErrorCode (*GetMasterGridCell)(BlockRef* masters, WORD masterId, SHORT cell[4]);
    ErrorCode (*PlaceMasterInGrid)(BlockRef* masters, WORD masterId);
    // Clears mark bit 8 of the rows of the cursor's sheet, without undo.
    ErrorCode (*MarkSectionRows)(SheetCursor* cursor);
    // An instance of the target document's master on the page at (x, y):
    // its shape id.
    ErrorCode (*CreateMasterInstance)(BlockRef* page, WORD masterId, double x, double y, UndoLog* undoLog, WORD* shape);

    // Drawing windows: moves a shape by a snap record, or an end of it.
    ErrorCode (*MoveShapeBySnap)(SheetCursor* cursor, WORD shape, const void* snap, UndoLog* undoLog);
    ErrorCode (*MoveShapeEnd)(SheetCursor* cursor, WORD shape, int end, const void* snap, UndoLog* undoLog);

    // Rendering: the extents {xmin, xmax, ymin, ymax} of the selection's
    // shapes (all shapes without one) on the page or master; drawn includes
    // line widths.
    ErrorCode (*GetSelectionExtents)(BlockRef* page, BlockRef* selection, WORD view, bool drawn, double out[4]);

    // OLE: saves an embedded object's state into its storage, closes the
    // objects of a shape and the shapes under it, puts the selection on the
    // OLE clipboard.
    ErrorCode (*SaveShapeOleObject)(BlockRef* store, WORD shape);
    ErrorCode (*CloseOleObjectsUnder)(BlockRef* store, WORD shape);
    ErrorCode (*PutOnOleClipboard)(ActionContext* context, void* data, DWORD flags);

    // Data exchange: the data links of the source carried into the target;
    // the selection written in the plain clipboard formats.
    ErrorCode (*MergeDocumentLinks)(DocumentRecord* source, DocumentRecord* target);
    ErrorCode (*WriteClipboardFormats)(ActionContext* context, void* data, DWORD flags);

    // Automation: whether objects of the kind have events, firing one,
    // suspending and resuming events.
    bool (*HasEvents)(BlockRef* object);
    void (*FireEvent)(BlockRef* object, WORD sheet, DWORD code);
    void (*SuspendEvents)();
    void (*ResumeEvents)();

    // The shell: the transfer format set of the action, command 1213 run as
    // a sub-action, the control bars' refresh.
    WORD (*GetTransferFormatSet)(ActionContext* context);
    ErrorCode (*RunSubCommand)(ActionContext* context, WORD command);
    void (*ScheduleBarRefresh)();

    // The action's target (the page, master or masters list it works on,
    // with a new reference), its selection (not a new reference; null for
    // none) and view word.
    ErrorCode (*GetActionTarget)(ActionContext* context, BlockRef** object, BlockRef** selection, WORD* view);
    // The ruler and grid settings (102 bytes, section 1 row 18) of a page.
    ErrorCode (*ReadRulerGridSettings)(BlockRef* page, BYTE settings[102]);
    ErrorCode (*WriteRulerGridSettings)(BlockRef* page, const BYTE settings[102]);

    // The styles of a sheet re-applied (0xFFFE: leave one as it is).
    ErrorCode (*SetSheetStyles)(SheetCursor* cursor, WORD line, WORD fill, WORD text, UndoLog* undoLog);
};

void RegisterMergeServices(const MergeServices* services);
const MergeServices* MergeSvc();  // never null: an empty table when nothing is registered
