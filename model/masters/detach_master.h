// Detaching a shape from its master: everything it shows through the master
// (rows, sections, geometry, text, picture and data blocks, the master's
// styles) becomes its own, then the link is cut (undo entry 354).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kUndoMasterLinkCut = 354;
constexpr WORD kInstanceRecordType = 40;
constexpr DWORD kSheetHasMaster = 0x08000000;

DWORD GetSheetSourceBits(SheetCursor* cursor);
ErrorCode DetachFromMaster(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode CutMasterLink(SheetCursor* cursor, bool pictureCopied, bool kind16Copied, bool kind17Copied,
                        bool kind18Copied, UndoLog* undoLog);
// Makes the cursor's sheet an instance root and detaches its whole tree,
// members before their groups.
ErrorCode DetachInstanceTree(SheetCursor* cursor);
// The child of the kind of the sheet, or, when it has none and the sheet has
// a master, the master sheet's; up to three references for the release.
struct SheetChildRefs {
    BlockRef* child = nullptr;
    BlockRef* masterStore = nullptr;
    BlockRef* masterSheet = nullptr;
    bool fromMaster = false;
};
ErrorCode OpenSheetChildOrMasters(SheetCursor* cursor, WORD kind, SheetChildRefs* out);
void ReleaseSheetChildOrMasters(SheetChildRefs* refs);

void RegisterDetachMaster();
