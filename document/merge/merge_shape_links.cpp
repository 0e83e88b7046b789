#include "document/merge/merge_shape_links.h"

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_services.h"
#include "model/glue/placement_setters.h"
#include "model/glue/shape_ends.h"
#include "model/masters/master_instances.h"
#include "model/masters/sheet_styles.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr WORD kTopSheet = 0;  // the page's or master's own sheet holds its shapes
constexpr BYTE kKeepOwnFormatting = 0;

// The master of the page's own document, dropped as the last shape of the
// page with its pin at (x, y) (a one-dimensional one where the master has
// it); the drop's size is the master's.
ErrorCode CreateInstance(BlockRef* page, WORD masterId, double x, double y, UndoLog* undoLog, WORD* shape) {
    *shape = 0xFFFF;
    DocumentRecord* document = DocumentOfObject(page);
    if (!page || !document || !document->masterList) return kErrNullRef;
    BlockRef* master = nullptr;
    ErrorCode e = OpenBlockById(document->masterList, &master, masterId, 0);
    SheetCursor from, to;
    InitSheetCursor(&from, master, 0);
    InitSheetCursor(&to, page, 0);
    if (!e) e = SeekSheet(&from, kTopSheet);
    if (!e) e = SeekSheet(&to, kTopSheet);
    if (!e) e = InstantiateMaster(&from, &to, kAtEnd, false, undoLog);
    ShapeXForm xf{};
    WORD dimension = 0;
    if (!e) e = GetShapeXForm(&to, &xf);
    if (!e) e = GetShapeDimension(&to, &dimension);
    // A one-dimensional shape is placed by its ends, which the merge moves
    // next: a pin written here would leave them where the master has them.
    if (!e && dimension != 2)
        e = SetShapePlacement(&to, x, y, xf.width, xf.height, xf.locPinX, xf.locPinY, xf.angle, nullptr, undoLog);
    if (!e) *shape = to.sheet;
    ReleaseSheetCursor(&to);
    ReleaseSheetCursor(&from);
    if (master) ReleaseBlock(&master, nullptr, 0);
    return e;
}

// The snap records the merge hands on are the editing code's 56 bytes.
ErrorCode MoveBySnap(SheetCursor* cursor, WORD shape, const void* snap, UndoLog* undoLog) {
    if (!cursor || !snap) return kErrNullRef;
    if (ErrorCode e = SeekSheet(cursor, shape)) return e;
    return MoveShapeBySnap(cursor, *static_cast<const SnapResult*>(snap), undoLog);
}

ErrorCode MoveEnd(SheetCursor* cursor, WORD shape, int end, const void* snap, UndoLog* undoLog) {
    if (!cursor || !snap) return kErrNullRef;
    if (ErrorCode e = SeekSheet(cursor, shape)) return e;
    return MoveShapeEnd(cursor, end == 0, *static_cast<const SnapResult*>(snap), undoLog);
}

// A copy keeps the formatting it came with; its styles are linked again.
ErrorCode ApplyStyles(SheetCursor* cursor, WORD line, WORD fill, WORD text, UndoLog* undoLog) {
    return SetSheetStyles(cursor, line, fill, text, kKeepOwnFormatting, undoLog);
}

}  // namespace

void FillMergeShapeServices(MergeServices* s) {
    s->CreateMasterInstance = CreateInstance;
    s->MoveShapeBySnap = MoveBySnap;
    s->MoveShapeEnd = MoveEnd;
    s->SetSheetStyles = ApplyStyles;
}
