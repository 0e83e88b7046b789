// Protection of shapes: the sixteen lock cells of a shape's protection row
// read as a bit set and set by mask, the lock test of a shape or of a group
// with its members (a shape on a locked or hidden-only layer is locked for
// every kind of change), and the one warning per command that protected
// shapes were left out.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

// Bits of the lock set: bit i is lock cell i of the protection row.
constexpr WORD kLockWidth = 0x0001;
constexpr WORD kLockHeight = 0x0002;
constexpr WORD kLockMoveX = 0x0004;
constexpr WORD kLockMoveY = 0x0008;
constexpr WORD kLockAspect = 0x0010;
constexpr WORD kLockDelete = 0x0020;
constexpr WORD kLockBegin = 0x0040;
constexpr WORD kLockEnd = 0x0080;
constexpr WORD kLockRotate = 0x0100;
constexpr WORD kLockCrop = 0x0200;
constexpr WORD kLockVtxEdit = 0x0400;
constexpr WORD kLockTextEdit = 0x0800;
constexpr WORD kLockFormat = 0x1000;
constexpr WORD kLockGroup = 0x2000;
constexpr WORD kLockCalcWH = 0x4000;
constexpr WORD kLockSelect = 0x8000;

constexpr WORD kProtectionRow = 15;      // of section 1
constexpr WORD kProtectionRowType = 160;
constexpr UINT kLockedShapesMessage = 2222;  // the frame beeps and shows string 26306

// The lock set of the sheet, with inheritance; empty when the sheet has no
// protection row or it cannot be read. The cursor's position is kept.
WORD GetSheetLockBits(SheetCursor* cursor, WORD sheet);
WORD GetShapeLockBits(SheetCursor* cursor);
// Writes each masked lock cell whose formula is not guarded: TRUE where the
// values have the bit. A cell that cannot be written is passed over; the
// cursor's position is kept.
ErrorCode SetLockCells(SheetCursor* cursor, WORD mask, WORD values, UndoLog* undoLog);
// 1 when the shape, or for a group the group or any member at any depth, is
// locked for the mask (0 asks about layers only); 0 otherwise or when the
// store cannot be read.
int IsShapeLocked(BlockRef* store, WORD sheet, WORD mask);
// Posts 2222 to the frame window unless one is waiting in its queue.
void PostLockedShapesWarning();
