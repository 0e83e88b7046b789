/*
 * Turns the lock cells of a sheet into one WORD and back, and tells whether a lock or a layer bars
 * a change to a shape. IsShapeLocked walks the sheet tree with VisitLockTest, which asks
 * GetShapeLockBits and then the layer state and leaves its answer in a LockWalk. GetSheetLockBits
 * saves the cursor's address and seeks back to it, so the visitor can call it in the middle of a
 * walk.
 */
#include "model/shapes/shape_protection.h"

#include "formula/eval/cell_inheritance.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/shell_services.h"

namespace {

constexpr int kLockCells = 16;
constexpr DWORD kProtectionRowBytes = 20;

// The walk's record: the mask asked and the answer so far.
struct LockWalk {
    WORD mask;
    int locked;
};

ErrorCode VisitLockTest(SheetCursor* cursor, void* context) {
    auto* w = static_cast<LockWalk*>(context);
    // Once a lock is found, later visits only prune, so no further rows are read.
    if (w->locked) return kWalkPrune;
    const WORD type = cursor->sheetType;
    if (type != kSheetShape && type != kSheetGroup && type != kSheetGuide && type != kSheetForeign) return 0;
    if (w->mask && (GetShapeLockBits(cursor) & w->mask)) {
        w->locked = 1;
        return kWalkPrune;
    }
    BYTE state = kLayerStateNoLayer;
    GetShapeLayerState(cursor, &state, nullptr);
    if (state & kLayerStateLocked) {
        w->locked = 1;
        return kWalkPrune;
    }
    // A group that is not locked itself is entered to test its members; for the other shapes the
    // walk goes no deeper.
    return type == kSheetGroup ? 0 : kWalkPrune;
}

}  // namespace

WORD GetSheetLockBits(SheetCursor* cursor, WORD sheet) {
    if (!cursor) return 0;
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    BYTE row[kProtectionRowBytes] = {};
    // Nonzero cells 2 and 5, for example, give 0x0004 | 0x0020 = 0x0024.
    WORD bits = 0;
    if (SeekSheet(cursor, sheet) == 0 &&
        GetRowWithInheritance(cursor, kSectionSingleRows, kProtectionRow, row, sizeof row, nullptr, nullptr) == 0)
        for (int i = 0; i < kLockCells; ++i)
            if (row[i]) bits |= static_cast<WORD>(1u << i);
    if (saved.sheet != kNoSheetId) SeekCellAddress(cursor, &saved);
    return bits;
}

WORD GetShapeLockBits(SheetCursor* cursor) { return cursor ? GetSheetLockBits(cursor, cursor->sheet) : 0; }

ErrorCode SetLockCells(SheetCursor* cursor, WORD mask, WORD values, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId || !mask) return 0;
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    // With mask 0x0003 and values 0x0001, cell 0 is set TRUE, cell 1 FALSE, and the other fourteen
    // are not touched. If the row cannot be made, no cell is written and the result is still 0.
    if (EnsureSingleRow(cursor, kProtectionRow, kProtectionRowType, undoLog) == 0)
        for (int i = 0; i < kLockCells; ++i) {
            const WORD bit = static_cast<WORD>(1u << i);
            const BYTE cell = static_cast<BYTE>(i);
            if (!(mask & bit) || IsCellGuarded(cursor, kSectionSingleRows, kProtectionRow, cell)) continue;
            SetCellBoolean(cursor, kSectionSingleRows, kProtectionRow, cell, (values & bit) != 0, undoLog);
        }
    SeekCellAddress(cursor, &saved);
    return 0;
}

int IsShapeLocked(BlockRef* store, WORD sheet, WORD mask) {
    LockWalk w{mask, 0};
    if (ForEachSheetInTreeOf(store, sheet, VisitLockTest, nullptr, &w) > kErrNoElement) return 0;
    return w.locked;
}

void PostLockedShapesWarning() {
    const WindowRecordServices* s = WindowRecords();
    HWND frame = s && s->GetFrameWindow ? s->GetFrameWindow() : 0;
    if (!frame) return;
    MSG waiting;
    // PM_NOREMOVE leaves the waiting message in the queue, so the frame still receives it.
    if (PeekMessageA(&waiting, frame, kLockedShapesMessage, kLockedShapesMessage, PM_NOREMOVE)) return;
    PostMessageA(frame, kLockedShapesMessage, 0, 0);
}
