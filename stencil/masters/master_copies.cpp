/*
 * Makes the copy of a master that an editing window works on, and keeps the marks that tell
 * taken-over content from content added later. OpenMasterEditingCopy looks for an existing copy
 * and otherwise goes through CopyMaster, which copies the block, stores the source's id and has
 * MarkCopyShapes mark the shapes and their rows. The marks must be set before editing begins,
 * since a shape or row without one counts as new in the later comparison.
 */
#include "stencil/masters/master_copies.h"

#include <cstring>

#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "stencil/masters/master_blocks.h"
#include "stencil/masters/master_stamps.h"

namespace {

constexpr SHORT kLine = 8800;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The rows of the cursor's sheet in the User and Prop sections, the mark set
// or cleared; the changed rows' addresses appended to the list.
ErrorCode MarkRowsOfSheet(SheetCursor* c, bool set, std::vector<CellAddress>* changed) {
    const WORD sheet = c->sheet;
    for (BYTE section : {kSectionUser, kSectionProp}) {
        // A sheet without the section is no error, the next section is simply tried. The sheet is
        // sought anew because the row walk has moved the cursor.
        if (SeekSheet(c, sheet) != 0 || SeekSection(c, section) != 0) continue;
        for (ErrorCode e = StepRow(c, kStepFirst); e == 0; e = StepRow(c, kStepNext)) {
            BYTE* flags = nullptr;
            if (GetRowFlagBytes(c, &flags, nullptr) != 0 || !flags) continue;
            // Only bit 0x08 changes: flags 0x01 become 0x09 when set, and 0x09 become 0x01 when
            // cleared. A row already in the wanted state is neither flagged as changed nor listed.
            const BYTE now = set ? BYTE(*flags | kRowTakenOver) : BYTE(*flags & ~kRowTakenOver);
            if (now == *flags) continue;
            *flags = now;
            c->rowRef->access |= kAccessChanged;
            if (changed) changed->push_back(CellAddress{sheet, c->row, section, 0, c->store ? c->store->id : WORD(0xFFFF)});
        }
    }
    // The walks end on failed steps, so their error trace is dropped before the cursor is put back
    // on the sheet for the caller.
    ClearErrorTrace();
    return SeekSheet(c, sheet) == 0 ? 0 : Fail(kErrNullRef, __LINE__);
}

}  // namespace

ErrorCode MarkUserPropRows(BlockRef* sheetStore, WORD shape, bool set, std::vector<CellAddress>* changed) {
    if (!sheetStore) return Fail(kErrNullRef, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, sheetStore, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (!e) e = MarkRowsOfSheet(&c, set, changed);
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode ClearSectionRowMarks(SheetCursor* cursor) {
    if (!cursor) return Fail(kErrNullRef, __LINE__);
    return MarkRowsOfSheet(cursor, false, nullptr);
}

ErrorCode MarkCopyShapes(BlockRef* copy) {
    if (!copy) return Fail(kErrNullRef, __LINE__);
    std::vector<WORD> shapes;
    BlockRef* sheet = nullptr;
    for (WORD e = OpenBlockStep(copy, &sheet, 0, kStepFirst); e == 0; e = StepBlockRef(sheet, kStepNext)) {
        if (!IsSheetBlockType(sheet->type) || !sheet->address || sheet->size < sizeof(SheetRecord)) continue;
        WORD state;
        std::memcpy(&state, sheet->address + offsetof(SheetRecord, state), 2);
        // State 0x0009 becomes 0x0003: the taken-over bit goes in, the object-changed bit goes
        // out, so a later object-changed bit stems from the copy's own editing.
        state = WORD((state | kShapeTakenOver) & ~kShapeObjectChanged);
        std::memcpy(sheet->address + offsetof(SheetRecord, state), &state, 2);
        sheet->access |= kAccessChanged;
        shapes.push_back(sheet->id);
    }
    Release(sheet);
    ClearErrorTrace();
    // The rows are marked only after the walk has released its sheet, because MarkUserPropRows
    // opens a cursor of its own on the same store.
    for (WORD id : shapes)
        if (ErrorCode e = MarkUserPropRows(copy, id, true, nullptr)) return e;
    return 0;
}

ErrorCode CopyMaster(BlockRef* masterList, BlockRef** out, BlockRef* source) {
    *out = nullptr;
    if (!masterList || !MasterRecordOf(source)) return Fail(kErrNullRef, __LINE__);
    if (ErrorCode e = UpdateMasterBounds(source, true)) return e;
    BlockRef* copy = nullptr;
    ErrorCode e = CopyBlock(masterList, &copy, source, kNoId, kNoIndex, nullptr);
    if (e) return Fail(e, __LINE__);
    e = SetBlockFlags(copy, kFlagTransient);
    if (!e) {
        MasterRecordOf(copy)->sourceId = source->id;
        e = MarkCopyShapes(copy);
    }
    // From here on the copy stands in the list, so a failure must delete the block as well as
    // release the reference.
    if (e) {
        DeleteBlock(copy);
        Release(copy);
        return Fail(e, __LINE__);
    }
    *out = copy;
    return 0;
}

ErrorCode OpenMasterEditingCopy(BlockRef* master, BlockRef** out) {
    *out = nullptr;
    if (!MasterRecordOf(master) || !master->parent) return Fail(kErrNullRef, __LINE__);
    BlockRef* m = nullptr;
    for (WORD e = OpenBlockStep(master->parent, &m, 0, kStepFirst); e == 0; e = StepBlockRef(m, kStepNext)) {
        const MasterRecord* r = MasterRecordOf(m);
        // The id test keeps a master that names itself as source from being taken for its own
        // copy. The reference found goes to the caller, who releases it just as one from
        // CopyMaster.
        if (r && r->sourceId == master->id && m->id != master->id) {
            *out = m;
            ClearErrorTrace();
            return 0;
        }
    }
    Release(m);
    ClearErrorTrace();
    return CopyMaster(master->parent, out, master);
}
