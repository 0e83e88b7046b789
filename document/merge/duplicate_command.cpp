/*
 * Runs the duplicate commands and builds the documents used to transfer a selection, both by way
 * of MergeFragment. The do phase of DuplicateCommand resolves the target, merges the selection
 * back into its own document, leaves the id of the merge's tables in the parameter record and then
 * places the primary copy; undo and redo work from that id. BuildTransferDocument creates an empty
 * document, sizes its page to the source's shapes and merges into it with events suspended, then
 * discards the undo unit. Service pointers from MergeSvc are optional and tested before use; where
 * one is indispensable its absence is reported as kErrMergeServiceMissing.
 */
#include "document/merge/duplicate_command.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_policy.h"
#include "document/merge/merge_services.h"
#include "document/merge/merge_shapes.h"
#include "document/merge/sheet_copy.h"
#include "document/merge/merge_undo.h"
#include "document/merge/translation_tables.h"
#include "document/open/document_roots.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/events/event_cells.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/transform_row.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/actions/undo.h"

// SetShapeFrameCells writes the pin position into a raw snap record by byte offset: x at 0, y at
// 28, one SnapPart further on. A change to SnapPart must therefore stop the build here.
static_assert(kSnapPinXOffset == offsetof(SnapPart, coordinate) && kSnapPinYOffset == sizeof(SnapPart));

namespace {

constexpr DWORD kDocumentListHeader = 4;  // a header word and the count

constexpr SHORT kLine = 29700;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kPageRow = 10;
constexpr WORD kEventRow = 5;
constexpr BYTE kEventDropCell = 4;
constexpr WORD kEventPageSheet = 0x8001;
constexpr WORD kSetLinked = 3;
constexpr WORD kDrawingKind = 1;
constexpr WORD kStencilKind = 2;
constexpr BYTE kUnitInches = 65;

// Recalculation off for a run of cell writes, back as it was on every path.
struct RecalcPause {
    // Remembers the state found on entry, so a nested pause neither switches recalculation off
    // again nor switches it on while an outer pause still needs it off.
    int was = IsRecalcOff();
    RecalcPause() {
        if (!was) SetRecalcOff(1);
    }
    ~RecalcPause() {
        if (!was) SetRecalcOff(0);
    }
};

BlockRef* RootOf(DocumentRecord* d) { return d ? d->root : nullptr; }

// Once the target is resolved there is a single exit, because the object reference must be
// released whether or not a later step fails. Each step runs only while e is still 0.
ErrorCode DuplicateSelection(ActionContext* context, DuplicateParams* p) {
    // The plain command takes nothing from the caller about placing: it falls back to the paste
    // offset and leaves the end cells alone. Only the placed variant honours those fields.
    if (context->commandId == kCmdDuplicate) {
        p->offsetGiven = 0;
        p->endMode = kEndNone;
    }
    MergeRect rect{p->rect[0], p->rect[1], p->rect[2], p->rect[3]};
    // An all-zero rectangle means that none was given; one non-zero side is enough to make it
    // count.
    const bool useRect = rect.xmin != 0 || rect.xmax != 0 || rect.ymin != 0 || rect.ymax != 0;
    const MergeServices* s = MergeSvc();
    MergeEndpoint from, to;
    BlockRef* selection = nullptr;
    const WORD set = s->GetTransferFormatSet ? s->GetTransferFormatSet(context) : kSetShapes;
    if (ErrorCode e = MergeTargetOfAction(context, set, &to, &selection)) return Fail(e, __LINE__);
    BlockRef* object = to.object;
    // Source and target are the same document and object; the two endpoints differ in that only
    // the source carries the selection.
    from.document = to.document;
    from.formatSet = to.formatSet;
    from.objectKind = object->type;
    from.objectIndex = object->id;
    from.view = to.view;
    from.selection = selection;
    const WORD row = object->type == kMasterListType ? kPolicyDuplicateMasters : kPolicyDuplicateShapes;
    ErrorCode e = 0;
    // The offset actually used is written back to the record. With a paste offset of 0.25 it holds
    // 0.25 and -0.25, right and down, as y grows upwards. Masters in a list have no position on a
    // page, so theirs stays 0.
    if (!p->offsetGiven) {
        double offset = 0;
        if (object->type != kMasterListType) e = GetPasteOffset(object, &offset);
        p->offset = offset;
        p->offsetY = -offset;
    }
    if (!e && s->RunSubCommand) e = s->RunSubCommand(context, kCmdBeforeDuplicate);
    MergeResult result;
    // The merge subtracts the displacement it is given, hence the minus signs: an offset of 0.25
    // goes in as -0.25, and a shape at x = 2 gets its copy at 2.25.
    if (!e)
        e = MergeFragment(from, to, row, context->undoUnit, -p->offset, -p->offsetY, true, &result,
                          useRect ? &rect : nullptr, false, false);
    p->storageId = result.storageId;
    UndoLog* log = nullptr;
    if (!e) e = FindUnitLog(context->undoUnit, context->document, &log);
    // A sub-action leaves the placing of the ends to the action that started it, and without a
    // primary copy (0xFFFF) there is nothing to place.
    if (!e && context->source != kSourceSubAction && result.primaryId != 0xFFFF &&
        (p->endMode == kEndBoth || p->endMode == kEndBySnap))
        e = SetShapeFrameCells(object, log, result.primaryId, p->endMode, p->snap, p->secondSnap);
    if (!e && result.primaryId != 0xFFFF && object->type != kMasterListType) {
        TriggerSheetCell(object, result.primaryId, kSectionSingleRows, kEventRow, kEventDropCell, false, log);
        if (context->source != kSourceAutomation && context->source != kSourceSubAction) {
            SheetCursor c;
            InitSheetCursor(&c, object, 0);
            // Seeking with no row and no cell asks only whether the copy has the section at all.
            // The cursor is released before the command is selected.
            const bool props = SeekSheetCell(&c, result.primaryId, static_cast<BYTE>(kPropSection), kNoRow, kNoCell) == 0;
            ReleaseSheetCursor(&c);
            if (props)
                SelectCurrentCommand(kCmdCustomProperties);
            else
                ClearErrorTrace();  // no custom properties: nothing to report
        }
    }
    ReleaseBlock(&object, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

// Answers the enable query. Having no target is an ordinary answer here, not an error, so the
// state stays 0, the trace is cleared and the result is 0.
WORD GetDuplicateState(ActionContext* context, PhaseStateRecord* state) {
    state->state = 0;
    const MergeServices* s = MergeSvc();
    BlockRef* object = nullptr;
    BlockRef* selection = nullptr;
    WORD view = 0;
    if (!s->GetActionTarget || s->GetActionTarget(context, &object, &selection, &view) != 0) {
        ClearErrorTrace();
        return 0;
    }
    const SelectionHeader* h = selection ? SelectionHeaderOf(selection) : nullptr;
    if (h && (h->topShapes || h->topGuides || h->topForeign || h->masters)) state->state = kStateEnabled;
    if (object) ReleaseBlock(&object, nullptr, 0);
    return 0;
}

}  // namespace

// The meaning of the parameter depends on the phase: the duplicate record for do, undo and redo, a
// state record for enable, a properties record for describe. It is required for the first three;
// the other two do nothing without it, and unknown phases succeed silently.
WORD DuplicateCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDo:
            if (!parameter) return Fail(kErrNullRef, __LINE__);
            return DuplicateSelection(context, static_cast<DuplicateParams*>(parameter));
        case kPhaseUndo:
        case kPhaseRedo: {
            if (!parameter) return Fail(kErrNullRef, __LINE__);
            auto* p = static_cast<DuplicateParams*>(parameter);
            return context->phase == kPhaseUndo ? UndoMergeCommand(&p->storageId, context->document, context->undoUnit)
                                                : RedoMergeCommand(&p->storageId, context->document, context->undoUnit);
        }
        case kPhaseEnable:
            return parameter ? GetDuplicateState(context, static_cast<PhaseStateRecord*>(parameter)) : 0;
        case kPhaseDescribe:
            if (parameter) {
                auto* props = static_cast<CommandProperties*>(parameter);
                props->parameterSize = sizeof(DuplicateParams);
                // Or-ed in, so that flags already set in the record survive.
                props->flags |= kPropWaitCursor;
            }
            return 0;
        default: return 0;
    }
}

// Mode kEndBoth moves end 0 to the first record and end 1 to the second, which must then be
// present. Mode kEndBySnap uses the first record alone, and any other mode changes nothing. The
// shape has to exist on the page in every mode, since it is sought first.
ErrorCode SetShapeFrameCells(BlockRef* page, UndoLog* undoLog, WORD shape, WORD mode, const BYTE* first,
                             const BYTE* second) {
    if (!page || !first) return Fail(kErrNullRef, __LINE__);
    RecalcPause pause;
    const MergeServices* s = MergeSvc();
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (!e && mode == kEndBoth) {
        if (!s->MoveShapeEnd || !second) {
            e = kErrMergeServiceMissing;
        } else {
            e = s->MoveShapeEnd(&c, shape, 0, first, undoLog);
            if (!e) e = s->MoveShapeEnd(&c, shape, 1, second, undoLog);
        }
    } else if (!e && mode == kEndBySnap) {
        WORD w4, w18;
        // The names count in words: word 4 is byte 8 of the first half and word 18 is byte 36,
        // which is the same field in the second half (28 + 8). Unless one of them is 1, the shape
        // stays where it is.
        std::memcpy(&w4, first + 8, 2);
        std::memcpy(&w18, first + 36, 2);
        if (w4 == 1 || w18 == 1) {
            BYTE record[56];
            // The shape's present pin goes into a private copy, so the caller's record, which
            // belongs to the command's parameters, is not altered.
            std::memcpy(record, first, sizeof record);
            ShapeXForm xf;
            e = GetShapeXForm(&c, &xf);
            if (!e) {
                std::memcpy(record + kSnapPinXOffset, &xf.pinX, 8);
                std::memcpy(record + kSnapPinYOffset, &xf.pinY, 8);
                e = s->MoveShapeBySnap ? s->MoveShapeBySnap(&c, shape, record, undoLog) : kErrMergeServiceMissing;
            }
        }
    }
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}

// Two independent halves: without keep the size cells are written, and with a source the remaining
// page cells and the ruler and grid settings are carried over. Passing keep together with a source
// changes everything but the size.
ErrorCode SetTransferPageSize(BlockRef* page, BlockRef* source, WORD sizeType, double width, double height,
                              bool keep) {
    if (!page) return Fail(kErrNullRef, __LINE__);
    RecalcPause pause;
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    ErrorCode e = SeekSheet(&c, 0);
    if (!e && !keep) {
        // A single horizontal line has no height and would give a page of height 0; such a side
        // becomes 1.0 instead.
        if (std::fabs(width) < 1e-9) width = 1.0;
        if (std::fabs(height) < 1e-9) height = 1.0;
        e = SetCellValue(&c, kSectionSingleRows, kPageRow, 0, kUnitInches, width, nullptr);
        if (!e) e = SetCellValue(&c, kSectionSingleRows, kPageRow, 1, kUnitInches, height, nullptr);
        if (!e) e = SetCellValue(&c, kSectionSingleRows, kPageRow, 6, 0, sizeType, nullptr);
        BlockRef* root = RootOf(DocumentOfObject(page));
        // The size test keeps the write inside a root block too short to have this byte.
        if (!e && root && root->size > kRootSizeChanged) root->address[kRootSizeChanged] = 1;
    }
    if (!e && source) {
        BYTE row[512] = {};
        e = ReadPageSheetRow(source, kPageRow, row, sizeof row);
        // Cells 0, 1 and 6 are left out on purpose: they hold the width, height and size type,
        // which the first half sets or keep preserves.
        for (BYTE cell : {2, 3, 4, 5, 7}) {
            if (e) break;
            BYTE unit;
            double v = StoredCellValue(row, cell, &unit);
            e = SetCellValue(&c, kSectionSingleRows, kPageRow, cell, unit, v, nullptr);
        }
        const MergeServices* s = MergeSvc();
        BYTE grid[102];
        // Settings that cannot be read leave the page with its own; a failure to write them is an
        // error.
        if (!e && s->ReadRulerGridSettings && s->WriteRulerGridSettings && s->ReadRulerGridSettings(source, grid) == 0)
            e = s->WriteRulerGridSettings(page, grid);
    }
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}

// With fit, the page is sized only after the merge, because the extents are measured on the
// copies.
ErrorCode MergeIntoTransferPage(const MergeEndpoint& source, const MergeEndpoint& target, WORD policyRow,
                                UndoUnit* unit, double x, double y, bool absolute, bool fit, bool fresh, WORD view,
                                const MergeRect* rect) {
    MergeResult result;
    ErrorCode e = MergeFragment(source, target, policyRow, unit, x, y, absolute, &result, rect, fresh, fresh, false);
    BlockRef* page = target.object;
    if (!e && fit && page) {
        const MergeServices* s = MergeSvc();
        // In the order xmin, xmax, ymin, ymax. Extents of 2 to 5 and 1 to 3 give a page 3 wide and
        // 2 high, and the shapes move by -2 and -1 so that they start at the origin.
        double r[4];
        e = s->GetSelectionExtents ? s->GetSelectionExtents(page, nullptr, view, rsvd_appcb.OLESizeIncludeBlackBits != 0, r)
                                   : kErrMergeServiceMissing;
        if (!e) e = SetTransferPageSize(page, nullptr, 1, r[1] - r[0], r[3] - r[2], false);
        const DocumentSheetServices* d = DocumentSheets();
        if (!e) e = d && d->ShiftPageShapes ? d->ShiftPageShapes(page, -r[0], -r[2], nullptr) : kErrMergeServiceMissing;
    }
    // Fired even when a step above failed. BuildTransferDocument suspends events around its call,
    // any other caller gets them.
    if (page && (page->type == kPageType || page->type == kMasterType)) {
        WORD sheet = 0;
        FireSheetEvents(kEventPageSheet, page, &sheet, 1, false, nullptr);
    }
    return e ? Fail(e, __LINE__) : 0;
}

// Half the page's width and height, so a page of 8 by 10 gives 4 and 5. Before that the page takes
// scale and settings from the document's first master, if there is one; that part is best effort
// and its errors are cleared.
ErrorCode GetTransferMastersCentre(BlockRef* page, DocumentRecord* document, double* x, double* y) {
    *x = *y = 0;
    if (!page) return Fail(kErrNullRef, __LINE__);
    BlockRef* master = nullptr;
    if (document && document->masterList && OpenFirstInOrder(document->masterList, kMasterType, &master) == 0)
        SetTransferPageSize(page, master, 0, 0, 0, true);
    if (master) ReleaseBlock(&master, nullptr, 0);
    ClearErrorTrace();
    BYTE row[512] = {};
    if (ErrorCode e = ReadPageSheetRow(page, kPageRow, row, sizeof row)) return Fail(e, __LINE__);
    *x = StoredCellValue(row, 0) / 2;
    *y = StoredCellValue(row, 1) / 2;
    return 0;
}

// A source list that is absent, not bound or shorter than its header leaves the target's list as
// it is and counts as success.
ErrorCode CopyDocumentList(DocumentRecord* source, DocumentRecord* target) {
    if (!source || !target) return Fail(kErrNullRef, __LINE__);
    BlockRef* from = source->colourTable;
    if (!from || !IsBoundRef(from) || from->size < kDocumentListHeader) return 0;  // nothing to carry
    BlockRef* to = target->colourTable;
    if (!to) return Fail(kErrNullRef, __LINE__);
    WORD header[2];
    std::memcpy(header, from->address, sizeof header);
    // Never more values than the source block holds, whatever its count says.
    header[1] = static_cast<WORD>(std::min<DWORD>(header[1], (from->size - kDocumentListHeader) / 4));
    const DWORD size = kDocumentListHeader + 4u * header[1];
    // Taken out before the target is resized, so nothing is read through the source's address
    // after memory may have moved.
    std::vector<BYTE> values(from->address + kDocumentListHeader, from->address + size);
    if (ErrorCode e = ResizeBlock(to, size)) return Fail(e, __LINE__);
    std::memcpy(to->address, header, sizeof header);
    if (!values.empty()) std::memcpy(to->address + kDocumentListHeader, values.data(), values.size());
    to->access |= kAccessChanged;
    return 0;
}

namespace {
// On success the caller owns the document handed back. On failure *out stays null and everything
// opened here has been closed.
ErrorCode BuildTransferCopy(const MergeEndpoint& source, DocumentRecord** out, WORD* targetKind, WORD* targetIndex,
                            const double* sourceExtents) {
    *out = nullptr;
    const bool masters = source.objectKind == kMasterListType;
    BlockRef* root = nullptr;
    if (ErrorCode e = NewEmptyDocumentOfKind(masters ? kStencilKind : kDrawingKind, &root)) return e;
    DocumentRecord* document = nullptr;
    // The root has to be closed here only if the failed call left it with us, which the pointer
    // tells.
    if (ErrorCode e = CreateDocumentObject(&root, 0, 0, true, &document)) {
        if (root) CloseFileRoot(&root);
        return Fail(e, __LINE__);
    }
    MergeEndpoint target;
    target.document = document;
    target.formatSet = source.formatSet;
    target.view = source.view;
    BlockRef* object = nullptr;
    ErrorCode e = 0;
    if (masters) {
        e = document->masterList ? DuplicateBlockRef(document->masterList, &object) : Fail(kErrNullRef, __LINE__);
    } else if (source.objectKind == kStyleListType) {
        e = document->styleList ? DuplicateBlockRef(document->styleList, &object) : Fail(kErrNullRef, __LINE__);
    } else {
        e = document->pageList ? OpenFirstInOrder(document->pageList, kPageType, &object) : Fail(kErrNullRef, __LINE__);
    }
    target.object = object;
    // The merge needs an undo unit to log into, though nobody will ever undo inside the transfer
    // document; it is discarded below.
    UndoUnit* unit = nullptr;
    if (!e) e = CreateUndoUnit(&unit);
    // Where the source's shapes lie, when that is known.
    double r[4] = {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX};
    bool measured = false;
    if (!e && object->type == kPageType) {
        const MergeServices* s = MergeSvc();
        BlockRef* page = nullptr;
        e = OpenDocumentObject(source.document, source.objectKind, source.objectIndex, &page);
        if (!e && sourceExtents)
            std::copy(sourceExtents, sourceExtents + 4, r);
        else if (!e && s->GetSelectionExtents)
            e = s->GetSelectionExtents(page, source.selection, source.view, rsvd_appcb.OLESizeIncludeBlackBits != 0, r);
        // Must be decided before the loop below replaces unbounded sides by -1 and 1, or a
        // selection without extents would pass for one measuring 2 by 2. A flat line, with ymin
        // equal to ymax, does not count as measured either and takes the fitting path.
        measured = !e && std::all_of(r, r + 4, [](double v) { return std::isfinite(v) && std::fabs(v) < DBL_MAX; }) &&
                   r[0] < r[1] && r[2] < r[3];
        for (double& v : r)
            if (std::fabs(v) == DBL_MAX) v = v < 0 ? -1.0 : 1.0;
        if (!e) e = SetTransferPageSize(object, page, 1, r[1] - r[0], r[3] - r[2], false);
        if (page) ReleaseBlock(&page, nullptr, 0);
        if (!e) e = CopyDocumentList(source.document, document);
    }
    if (!e) {
        double x = 0, y = 0;
        if (masters) {
            BlockRef* page = nullptr;
            if (document->pageList && OpenFirstInOrder(document->pageList, kPageType, &page) == 0)
                e = GetTransferMastersCentre(page, document, &x, &y);
            if (page) ReleaseBlock(&page, nullptr, 0);
        }
        if (!e && measured) {
            // The page is sized to the shapes already; they move once, from
            // where they lie to its origin.
            const MergeRect at{r[0], r[1], r[2], r[3]};
            e = MergeIntoTransferPage(source, target, kNoPolicyRow, unit, r[0], r[2], true, false, true, source.view,
                                      &at);
        } else if (!e) {
            // Without usable extents, the page is fitted after the merge, when its own shapes can
            // be measured. Lists of masters or styles have no page to fit.
            e = MergeIntoTransferPage(source, target, kNoPolicyRow, unit, x, y, false, object->type == kPageType,
                                      true, source.view);
        }
    }
    if (!e) {
        *targetKind = object->type;
        *targetIndex = object->id;
    }
    // The object reference and the undo unit go before the document, since both belong to its
    // contents.
    if (object) ReleaseBlock(&object, nullptr, 0);
    if (unit) {
        DiscardUndoUnit(unit);
    }
    if (e) {
        DropDocumentUndoLogs(document);
        document->Release();
        return Fail(e, __LINE__);
    }
    *out = document;
    return 0;
}
}  // namespace

// The copy is no user's drawing: what its making does fires no event.
ErrorCode BuildTransferDocument(const MergeEndpoint& source, DocumentRecord** out, WORD* targetKind,
                                WORD* targetIndex, const double* sourceExtents) {
    const MergeServices* s = MergeSvc();
    // Nothing returns between the two calls, so a failed copy also resumes the events.
    if (s->SuspendEvents) s->SuspendEvents();
    const ErrorCode e = BuildTransferCopy(source, out, targetKind, targetIndex, sourceExtents);
    if (s->ResumeEvents) s->ResumeEvents();
    return e;
}

// The linked format set goes through WriteClipboardFormats, all others through PutOnOleClipboard;
// the service picked must exist.
ErrorCode PutSelectionOnClipboard(ActionContext* context, void* data, DWORD flags) {
    const MergeServices* s = MergeSvc();
    const WORD set = s->GetTransferFormatSet ? s->GetTransferFormatSet(context) : kSetShapes;
    auto put = set == kSetLinked ? s->WriteClipboardFormats : s->PutOnOleClipboard;
    if (!put) return Fail(kErrMergeServiceMissing, __LINE__);
    ErrorCode e = put(context, data, flags);
    return e ? Fail(e, __LINE__) : 0;
}

void RegisterMergeCommands() {
    // Both ids share one handler, which tells them apart by the context's commandId. The count
    // passed below must match the rows.
    static const CommandTableRecord kCommands[] = {
        {kCmdDuplicate, DuplicateCommand},
        {kCmdDuplicatePlaced, DuplicateCommand},
    };
    RegisterCommandTable(kCommands, 2);
}
