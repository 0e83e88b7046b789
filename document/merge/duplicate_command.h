// The callers of the merge inside the documents subsystem: the duplicate
// commands 1166 and 1184 (copies of the selection within its document), the
// placing of a copied or dropped shape by its frame cells, the building of a
// transfer document for the clipboard or a drag, and the entry that puts the
// selection on the clipboard (commands 1150, 1151, 1154, 1155).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/names/name_lists.h"
#include "document/merge/merge_fragment.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;
struct UndoLog;

constexpr WORD kCmdDuplicate = 1166;
constexpr WORD kCmdDuplicatePlaced = 1184;
constexpr WORD kCmdBeforeDuplicate = 1213;
constexpr WORD kCmdCustomProperties = 1479;
constexpr WORD kSourceSubAction = 6;

// End modes.
constexpr WORD kEndNone = 0;
constexpr WORD kEndBoth = 1;
constexpr WORD kEndBySnap = 2;

#pragma pack(push, 1)
struct DuplicateParams {
    WORD length;       // 168, as every command record begins
    WORD storageId;    // of the merge's tables (phase 1 writes, phases 2 and 3 read)
    WORD offsetGiven;  // 0: the paste offset
    double offset;     // s: positive right and down
    double offsetY;    // the second coordinate of the displacement (-s by default)
    WORD endMode;
    BYTE snap[56];
    BYTE secondSnap[56];
    double rect[4];    // xmin, xmax, ymin, ymax: replace the extents when any is non-zero
};
#pragma pack(pop)
static_assert(sizeof(DuplicateParams) == 168);
static_assert(offsetof(DuplicateParams, storageId) == 2);
static_assert(offsetof(DuplicateParams, endMode) == 22);
static_assert(offsetof(DuplicateParams, snap) == 24);
static_assert(offsetof(DuplicateParams, secondSnap) == 80);
static_assert(offsetof(DuplicateParams, rect) == 136);

// The position fields of a snap record that mode 2 writes: the coordinate
// that opens each of its two 28-byte halves (x, then y).
constexpr DWORD kSnapPinXOffset = 0;
constexpr DWORD kSnapPinYOffset = 28;

WORD DuplicateCommand(ActionContext* context, void* parameter);

ErrorCode SetShapeFrameCells(BlockRef* page, UndoLog* undoLog, WORD shape, WORD mode, const BYTE* first,
                             const BYTE* second);
// Page size cells of the transfer page; with a source its scale and shadow
// cells and ruler and grid settings. keep leaves the size as it is.
ErrorCode SetTransferPageSize(BlockRef* page, BlockRef* source, WORD sizeType, double width, double height,
                              bool keep);
// A merge into a transfer page whose tables are freed at once; with fit the
// page is sized to its shapes, which start at its origin. rect, when given,
// is where the source's shapes lie (their centre is not measured again).
ErrorCode MergeIntoTransferPage(const MergeEndpoint& source, const MergeEndpoint& target, WORD policyRow,
                                UndoUnit* unit, double x, double y, bool absolute, bool fit, bool fresh, WORD view,
                                const MergeRect* rect = nullptr);
ErrorCode GetTransferMastersCentre(BlockRef* page, DocumentRecord* document, double* x, double* y);
// A new document (stencil for masters, drawing otherwise) holding the
// source's shapes, masters or styles; null on failure, nothing left open.
// The source document's per-document list (a header word, a count and
// that many 32-bit values: its colours) written over the target's.
ErrorCode CopyDocumentList(DocumentRecord* source, DocumentRecord* target);
// sourceExtents: what the source's selection covers, as the selection
// extents service gives it with the program's black-bits setting, when the
// caller has it already (measured again when null).
ErrorCode BuildTransferDocument(const MergeEndpoint& source, DocumentRecord** out, WORD* targetKind,
                                WORD* targetIndex, const double* sourceExtents = nullptr);
ErrorCode PutSelectionOnClipboard(ActionContext* context, void* data, DWORD flags);

void RegisterMergeCommands();
