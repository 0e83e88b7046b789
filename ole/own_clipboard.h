// The program's own shapes on the clipboard: a copy or cut puts the
// selection (or, with nothing selected, the whole page) into a transfer
// drawing of its own and puts that drawing's data object on the OLE
// clipboard (its text reaches the desktop at once, its native formats are
// rendered when asked); a paste within the program, while that object is
// still there, merges the drawing's shapes into the target page where they
// were copied from (after a copy, one paste offset further on the page they
// came from), and is undone and redone as the merge it made.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;

// Nothing on the clipboard that the program can paste here.
constexpr ErrorCode kErrNothingToPaste = 926;

// The paste commands' parameter record (24 bytes, as they declare it).
#pragma pack(push, 1)
struct PasteRecord {
    WORD size;       // 24
    WORD format;     // the transfer format index taken (0: shapes)
    WORD storageId;  // of the merge's tables: what undo and redo work from
    WORD newId;      // the first pasted shape (0xFFFF none)
    WORD secondId;
    WORD reserved;
    DWORD iconPicture;
    DWORD mergeFlag;
    DWORD spare;
};
#pragma pack(pop)
static_assert(sizeof(PasteRecord) == 24);
static_assert(offsetof(PasteRecord, storageId) == 4);

// Puts the context's selection on the clipboard (commands 1150, 1151,
// 1154, 1155); what was there before is replaced.
ErrorCode PutShapesOnOwnClipboard(ActionContext* context, void* data, DWORD command);
// The clipboard holds this program's shapes and the context's target is a
// page or master that takes them.
bool CanPasteOwnShapes(ActionContext* context);
// Phase 1 pastes what the clipboard holds; phase 3 brings back the paste
// that phase 2 took away.
ErrorCode PasteOwnShapes(ActionContext* context, void* record, WORD phase);
ErrorCode UndoOwnPaste(ActionContext* context, void* record);
constexpr UINT kStrKeepClipboardData = 4041;

// A document closes (the clipboard's copy from it stays, but cannot be
// linked to), or, with none, the program quits: a copy of 1 to 5 items is
// rendered for other programs, a whole page or more items only when the
// user answers Yes to 4041 (No empties the clipboard); the kept drawing is
// then given up.
void ReleaseOwnClipboardData(DocumentRecord* document = nullptr);
