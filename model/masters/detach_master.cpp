/*
 * Gives a sheet its own copy of what it shows through its master, then cuts the link, in that
 * order because the copying finds the master through the link words. DetachFromMaster runs the
 * steps and notes in four flags which child blocks it really copied. CutMasterLink puts those
 * flags and the old link words into one undo entry, from which the undo handler restores the words
 * and deletes just those copies. An instance root's record moves between the sheet and the log's
 * storage. DetachInstanceTree treats a whole tree in two walks, marking first and detaching
 * second.
 */
#include "model/masters/detach_master.h"

#include <cstring>
#include <vector>

#include "core/names/name_lists.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "sheet/cell_parts.h"
#include "model/structure/localize_rows.h"
#include "model/structure/model_undo.h"
#include "model/structure/section_row_ops.h"
#include "model/services/shape_edit_services.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "formula/recalc/store_formula.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 7400;  // trace lines of this file: kLine + line
constexpr WORD kPictureTypes[] = {12, 13};
constexpr WORD kDataKinds[] = {16, 17, 18};
constexpr WORD kKeepStyle = 0xFFFE;
constexpr WORD kLayerRow = 6;

// Entry 354: the link words before the cut, which copies were made, and
// the instance record of an instance root, kept in the log's storage.
#pragma pack(push, 1)
struct LinkCut {
    WORD sheet;
    WORD instanceRoot;
    WORD masterId;
    WORD masterSheet;
    // Nonzero only for a block that was copied from the master, so the undo leaves alone a block
    // the sheet had from the start.
    DWORD copied[4];  // picture, kinds 16, 17, 18
    WORD storedRecord;  // the record's id in the log's storage; 0xFFFF none
    WORD nameBefore;    // the name the sheet had stored; 0xFFFF none
};
#pragma pack(pop)

bool StyleSet(WORD id) { return id != 0 && id != 0xFFFF; }

// Gives a pointer into the block's own memory, not a copy, so callers fetch it anew after the
// cursor has moved. Null comes back for an unbound reference or a block too short to hold the
// record.
SheetRecord* WritableRecord(SheetCursor* c) {
    return IsBoundRef(c->sheetRef) && c->sheetRef->size >= sizeof(SheetRecord)
               ? reinterpret_cast<SheetRecord*>(c->sheetRef->address)
               : nullptr;
}

// A missing child counts as success, which lets the undo ask for both picture types without
// knowing which one was copied.
ErrorCode DeleteChildOfType(SheetCursor* c, WORD type) {
    BlockRef* b = nullptr;
    ErrorCode e = OpenBlockByType(c->sheetRef, &b, type, 0);
    if (e == kErrNoElement) return 0;
    if (!e) e = DeleteBlock(b);
    if (b) ReleaseBlock(&b, nullptr, 0);
    return e;
}

// Restores the link words first, then removes the copied blocks, brings back the instance record
// and clears the stored name. Each later step runs only while no error has come up.
WORD UndoCutMasterLink(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    LinkCut u;
    if (!ReadModelEntry(log, pair, &c, &u)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = SeekSheet(c, u.sheet);
    SheetRecord* r = e ? nullptr : WritableRecord(c);
    if (!r) return ReportError(e ? e : kErrNullRef, nullptr, kLine + __LINE__);
    r->refHolder = u.instanceRoot;
    r->masterId = u.masterId;
    r->masterSheet = u.masterSheet;
    const ShapeEditServices* s = ShapeEdit();
    if (u.copied[0]) {
        if (s && s->DeleteShapePictureData) e = s->DeleteShapePictureData(c);
        for (WORD t : kPictureTypes)
            if (!e) e = DeleteChildOfType(c, t);
    }
    // The flags are shifted by one against kDataKinds because slot 0 is the picture: i = 1 tests
    // copied[2] and deletes kind 17.
    for (int i = 0; i < 3 && !e; ++i)
        if (u.copied[i + 1]) e = DeleteChildOfType(c, kDataKinds[i]);
    // Needs both an id in the entry and a storage to look it up in; a cut that found no record, or
    // had no root, left 0xFFFF.
    if (!e && u.storedRecord != 0xFFFF && log->storage) {
        BlockRef* stored = nullptr;
        BlockRef* back = nullptr;
        e = OpenBlockById(log->storage, &stored, u.storedRecord, 0);
        if (!e) e = MoveBlock(c->sheetRef, &back, stored, kNoId, kNoIndex, nullptr);
        if (stored) ReleaseBlock(&stored, nullptr, 0);
        if (back) ReleaseBlock(&back, nullptr, 0);
    }
    UnlockCursorLevels(c, kLevelsAll);
    // The name stored at the cut goes again: the instance is named by its master.
    if (!e && u.nameBefore == kNoName && NameIdOfValue(c->store, u.sheet, kNoId) != kNoName)
        e = StoreSheetName(c->store, u.sheet, "", nullptr);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Whether the cursor's row holds a formula of its own.
bool RowHasOwnFormulas(SheetCursor* c) {
    const WORD cells = GetRowCellCount(c->rowType);
    const BYTE section = c->section;
    const WORD row = c->row;
    bool any = false;
    for (BYTE i = 0; i < cells && !any; ++i)
        any = SeekSheetCell(c, c->sheet, section, row, i) == 0 && GetCellPart(c, kPartFormula, false);
    SeekSheetCell(c, c->sheet, section, row, kNoCell);
    return any;
}

// The rows of section 1 the master has and the sheet's styles do not govern.
ErrorCode LocalizeSingleRowsFromMaster(SheetCursor* c, SheetCursor* m, DWORD styleBits, UndoLog* log) {
    // The row numbers are gathered first because the work below seeks the master cursor elsewhere,
    // which would upset a walk in progress.
    std::vector<WORD> rows;
    if (SeekSheetCell(m, m->sheet, kSectionSingleRows, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(m, kStepFirst); !e; e = StepRow(m, kStepNext)) rows.push_back(m->row);
    for (WORD row : rows) {
        if (GetRowInheritMask(kSectionSingleRows, row) & styleBits) continue;
        if (SeekSheetCell(c, c->sheet, kSectionSingleRows, row, kNoCell) != 0) {
            // Rows 4 and 6 are not brought in from the master when the sheet lacks them. If the
            // sheet has them, this branch is not entered and their inherited cells are still
            // filled in below.
            if (row == 4 || row == kLayerRow) continue;
            if (SeekSheetCell(m, m->sheet, kSectionSingleRows, row, kNoCell) != 0) continue;
            // The master itself gets this row from a style. AdoptMasterStyles later offers that
            // style to the sheet, so the row is made local only if the master's row has formulas
            // of its own.
            if ((GetCellInheritSource(m, kSectionSingleRows, row) & kInheritStyles) && !RowHasOwnFormulas(m)) continue;
            ErrorCode e = MakeRowLocal(c, kSectionSingleRows, row, kNoCell, kLocalizeForWrite, log);
            if (e == kErrNoElement) continue;
            if (e) return e;
        }
        if (SeekSheetCell(c, c->sheet, kSectionSingleRows, row, kNoCell) != 0) continue;
        ErrorCode e = MaterializeInheritedRow(c, true, log);
        if (e) return e;
    }
    return 0;
}

ErrorCode LocalizeSectionsFromMaster(SheetCursor* c, SheetCursor* m, DWORD styleBits, UndoLog* log) {
    std::vector<BYTE> sections;
    if (SeekSheet(m, m->sheet) == 0) {
        UnlockCursorLevels(m, kLevelsBelowSheet);
        for (ErrorCode e = StepSection(m, kStepFirst); !e; e = StepSection(m, kStepNext)) sections.push_back(m->section);
    }
    // The two loops sort and filter at once: sections found in the order Prop, Char come out as
    // Char, Prop. Geometry is left out because DetachFromMaster handles it in a separate step.
    std::vector<BYTE> sorted;
    for (int s = kSectionChar; s <= kSectionProp; ++s)
        for (BYTE x : sections)
            if (x == s && !IsGeometrySection(x)) sorted.push_back(x);
    for (BYTE s : sorted) {
        if (GetRowInheritMask(s, 0) & styleBits) continue;
        ErrorCode e = 0;
        // Sections of named rows need a different test. An instance can list the master's names
        // and still follow the master, so finding the section does not prove that it is local.
        if (IsNamedRowSection(s)) {
            if (!IsSectionLocal(c, s)) e = MakeSectionLocal(c, s, 0, kLocalizeForWrite, log);
        } else if (SeekSheetCell(c, c->sheet, s, 0, kNoCell) != 0) {
            e = MakeSectionLocal(c, s, 0, kLocalizeForWrite, log);
        }
        if (e) return e;
        if (SeekSheetCell(c, c->sheet, s, kNoRow, kNoCell) != 0) continue;
        if ((e = MaterializeSectionFormulas(c, true, log)) != 0) return e;
    }
    return 0;
}

// The first picture type that turns up, on the sheet or on the master, settles the matter: if the
// sheet has type 12 of its own, type 13 is not looked at. A picture of the sheet's own leaves the
// flag false, so the undo will not delete it.
ErrorCode CopyPictureFromMaster(SheetCursor* c, bool* copied) {
    for (WORD type : kPictureTypes) {
        SheetChildRefs refs;
        ErrorCode e = OpenSheetChildOrMasters(c, type, &refs);
        if (e == kErrNoElement) continue;
        if (e) return e;
        if (refs.fromMaster) {
            const ShapeEditServices* s = ShapeEdit();
            BlockRef* out = nullptr;
            if (type == 12 && s && s->CopyShapePicture) e = s->CopyShapePicture(c, refs.child);
            else e = CopyBlock(c->sheetRef, &out, refs.child, kNoId, kNoIndex, nullptr);
            if (out) ReleaseBlock(&out, nullptr, 0);
            if (!e) *copied = true;
        }
        ReleaseSheetChildOrMasters(&refs);
        return e;
    }
    return 0;
}

ErrorCode CopyChildFromMaster(SheetCursor* c, WORD kind, bool* copied) {
    SheetChildRefs refs;
    ErrorCode e = OpenSheetChildOrMasters(c, kind, &refs);
    if (e == kErrNoElement) return 0;
    if (!e && refs.fromMaster) {
        BlockRef* out = nullptr;
        e = CopyBlock(c->sheetRef, &out, refs.child, kNoId, kNoIndex, nullptr);
        if (out) ReleaseBlock(&out, nullptr, 0);
        if (!e) *copied = true;
    }
    ReleaseSheetChildOrMasters(&refs);
    return e;
}

ErrorCode AdoptMasterStyles(SheetCursor* c, SheetCursor* m, UndoLog* log) {
    const SheetRecord* own = CursorSheetRecord(c);
    const SheetRecord* master = CursorSheetRecord(m);
    if (!own || !master) return kErrNullRef;
    WORD ids[3] = {own->lineStyle, own->fillStyle, own->textStyle};
    const WORD theirs[3] = {master->lineStyle, master->fillStyle, master->textStyle};
    // Own styles 0, 5, 0xFFFF against master styles 3, 7, 0 give 3, keep, keep: the first is
    // adopted, the second is already the sheet's own, and for the third the master has none to
    // offer.
    for (int i = 0; i < 3; ++i) ids[i] = StyleSet(ids[i]) || !StyleSet(theirs[i]) ? kKeepStyle : theirs[i];
    return SetSheetStylesChecked(c, ids[0], ids[1], ids[2], log);
}

}  // namespace

DWORD GetSheetSourceBits(SheetCursor* cursor) {
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (!r) return 0;
    DWORD bits = 0;
    if (StyleSet(r->lineStyle)) bits |= kInheritLineStyle;
    if (StyleSet(r->fillStyle)) bits |= kInheritFillStyle;
    if (StyleSet(r->textStyle)) bits |= kInheritTextStyle;
    if (r->masterId != 0xFFFF && r->masterSheet != 0xFFFF) bits |= kSheetHasMaster;
    return bits;
}

ErrorCode OpenSheetChildOrMasters(SheetCursor* cursor, WORD kind, SheetChildRefs* out) {
    *out = SheetChildRefs{};
    if (!cursor || !IsBoundRef(cursor->sheetRef)) return kErrNullRef;
    ErrorCode e = OpenBlockByType(cursor->sheetRef, &out->child, static_cast<WORD>(kind), 0);
    if (e != kErrNoElement) return e;
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (!r || !IsSheetBlockType(cursor->sheetType) || r->masterId == 0xFFFF || r->masterSheet == 0xFFFF)
        return kErrNoElement;
    BlockRef* list = MasterListOfStore(cursor->store);
    if (!list) return kErrNoElement;
    // The way leads from the master list to the master's store, to the sheet in it and to the
    // child, and the references stay open in out until the release. The search goes one level
    // deep: a child that the master sheet itself lacks is reported as missing.
    e = OpenBlockById(list, &out->masterStore, r->masterId, 0);
    if (!e) e = OpenBlockById(out->masterStore, &out->masterSheet, r->masterSheet, 0);
    if (!e) e = OpenBlockByType(out->masterSheet, &out->child, kind, 0);
    if (e) {
        ReleaseSheetChildOrMasters(out);
        return e;
    }
    out->fromMaster = true;
    return 0;
}

void ReleaseSheetChildOrMasters(SheetChildRefs* refs) {
    if (refs->child) ReleaseBlock(&refs->child, nullptr, 0);
    if (refs->masterSheet) ReleaseBlock(&refs->masterSheet, nullptr, 0);
    if (refs->masterStore) ReleaseBlock(&refs->masterStore, nullptr, 0);
    refs->fromMaster = false;
}

ErrorCode CutMasterLink(SheetCursor* cursor, bool pictureCopied, bool kind16Copied, bool kind17Copied,
                        bool kind18Copied, UndoLog* undoLog) {
    SheetRecord* r = cursor ? WritableRecord(cursor) : nullptr;
    if (!r) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const WORD sheet = cursor->sheet;
    LinkCut u{sheet, r->refHolder, r->masterId, r->masterSheet,
              {pictureCopied, kind16Copied, kind17Copied, kind18Copied}, 0xFFFF,
              NameIdOfValue(cursor->store, sheet, kNoId)};
    ErrorCode e = 0;
    const bool root = r->refHolder == sheet;
    if (root) {
        // The instance record leaves the sheet; with a log it waits in the
        // log's storage for the undo.
        if (IsBoundRef(cursor->referenceRef)) ReleaseBlock(&cursor->referenceRef, nullptr, 0);
        BlockRef* record = nullptr;
        e = OpenBlockByType(cursor->sheetRef, &record, kInstanceRecordType, 0);
        if (e == kErrNoElement) {
            e = 0;
        } else if (!e && undoLog) {
            // The storage is made when a log first needs it and is used again by later cuts.
            if (!undoLog->storage)
                e = CreateBlock(GetApplicationStoreRoot(), &undoLog->storage, kUndoStorageType, kNoId, kNoIndex);
            BlockRef* moved = nullptr;
            if (!e) e = MoveBlock(undoLog->storage, &moved, record, kNoId, kNoIndex, nullptr);
            if (moved) {
                u.storedRecord = moved->id;
                ReleaseBlock(&moved, nullptr, 0);
            }
        } else if (!e) {
            e = DeleteBlock(record);
        }
        if (record) ReleaseBlock(&record, nullptr, 0);
        UnlockCursorLevels(cursor, kLevelsBelowSheet);
        if (!e) e = SeekSheet(cursor, sheet);
    }
    // The entry goes in before the link words change. If that fails, only the record has to be
    // moved back and the sheet is as it was.
    if (!e) e = AppendModelUndo(undoLog, kUndoMasterLinkCut, &u, sizeof u);
    if (e) {
        if (u.storedRecord != 0xFFFF) {
            // Put the record back: the cut did not happen.
            BlockRef* stored = nullptr;
            BlockRef* back = nullptr;
            // undoLog cannot be null here, because an id is put into u only on the branch that has
            // a log.
            if (OpenBlockById(undoLog->storage, &stored, u.storedRecord, 0) == 0)
                MoveBlock(cursor->sheetRef, &back, stored, kNoId, kNoIndex, nullptr);
            if (stored) ReleaseBlock(&stored, nullptr, 0);
            if (back) ReleaseBlock(&back, nullptr, 0);
        }
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    if (root) {
        // The sheet keeps the name it showed as its own.
        char name[32] = "";
        // The name has to be read while the link words still stand, as it can come from the
        // master. An empty or failed result stores nothing.
        if (GetSheetName(cursor->store, sheet, sheet, name, 31, false, 0) == 0 && name[0])
            StoreSheetName(cursor->store, sheet, name, undoLog);
        SeekSheet(cursor, sheet);
    }
    r = WritableRecord(cursor);
    if (!r) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    r->refHolder = 0xFFFF;
    r->masterId = 0xFFFF;
    r->masterSheet = 0xFFFF;
    return 0;
}

ErrorCode DetachFromMaster(SheetCursor* cursor, UndoLog* undoLog) {
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (!r) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A masterSheet of 0 marks the group that InstantiateMaster makes around several members. It
    // stands for the master's sheet 0 and not for one of its shapes, so only the link is cut, and
    // the false flags tell the undo that there are no copies.
    if (r->masterId == 0xFFFF || r->masterSheet == 0xFFFF || r->masterSheet == 0)
        return CutMasterLink(cursor, false, false, false, false, undoLog);
    const WORD sheet = cursor->sheet;
    SheetCursor master;
    ErrorCode e = SeekMasterOfSheet(cursor, &master);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Fixed before AdoptMasterStyles runs, so that rows are judged by the styles the sheet had
    // itself and not by those it is about to take over.
    const DWORD styleBits = GetSheetSourceBits(cursor) & kInheritStyles;
    bool copied[4] = {false, false, false, false};
    e = LocalizeSingleRowsFromMaster(cursor, &master, styleBits, undoLog);
    if (!e) e = LocalizeSectionsFromMaster(cursor, &master, styleBits, undoLog);
    // The first cell of the first geometry section shows where the geometry comes from. If that is
    // not the master, the sheet's geometry is left alone.
    if (!e && (e = SeekSheet(cursor, sheet)) == 0 &&
        (FindInheritedCell(cursor, kFirstGeometrySection, 0, 0) & kInheritMaster))
        e = LocalizeAllGeometry(cursor, &master, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = LocalizeTextContent(cursor, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = CopyPictureFromMaster(cursor, &copied[0]);
    for (int i = 0; i < 3 && !e; ++i) e = CopyChildFromMaster(cursor, kDataKinds[i], &copied[i + 1]);
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = SeekSheet(&master, master.sheet);
    if (!e) e = AdoptMasterStyles(cursor, &master, undoLog);
    ReleaseSheetCursor(&master);
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = CutMasterLink(cursor, copied[0], copied[1], copied[2], copied[3], undoLog);
    return e && e != kErrNoElement ? ReportError(e, nullptr, kLine + __LINE__) : e;
}

namespace {
struct TreeContext {
    WORD root;
    BlockRef* record;
    ErrorCode error;
};

ErrorCode MarkInTree(SheetCursor* c, void* context) {
    auto* t = static_cast<TreeContext*>(context);
    SheetRecord* r = WritableRecord(c);
    if (!r) return kErrNullRef;
    r->refHolder = t->root;
    if (r->masterSheet == 0xFFFF) return 0;
    // The map entry of the master's sheet names this sheet.
    DWORD n = GetElementCount(t->record);
    // With 3 entries and masterSheet 5 the list grows to 6. Entries 3 and 4 are set to 0xFFFF so
    // that they do not read as real sheets, and entry 5 gets this sheet's id.
    if (r->masterSheet >= n) {
        ErrorCode e = SetElementCount(t->record, DWORD(r->masterSheet) + 1);
        if (e) return e;
        for (DWORD i = n; i < r->masterSheet; ++i) {
            WORD none = 0xFFFF;
            WriteElements(t->record, &none, static_cast<WORD>(i), 1);
        }
    }
    WORD id = c->sheet;
    return WriteElements(t->record, &id, r->masterSheet, 1);
}

ErrorCode DetachInTree(SheetCursor* c, void*) { return RunSheetOperation(c, kLocalizeForFormula, nullptr); }
}  // namespace

ErrorCode DetachInstanceTree(SheetCursor* cursor) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const WORD sheet = cursor->sheet;
    const ShapeEditServices* s = ShapeEdit();
    // Without the service no record can be made, and the call fails before anything on the sheet
    // has changed.
    ErrorCode e = s && s->CreateInstanceRecord ? s->CreateInstanceRecord(cursor) : kErrNotSupportedForRow;
    SheetRecord* r = e ? nullptr : WritableRecord(cursor);
    if (!e && !r) e = kErrNullRef;
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    r->refHolder = sheet;
    // The record is held through a cursor of its own while the walk moves.
    SheetCursor holder;
    InitSheetCursor(&holder, cursor->store, cursor->access);
    BlockRef* record = nullptr;
    e = SeekSheet(&holder, sheet);
    if (!e) e = OpenBlockByType(holder.sheetRef, &record, kInstanceRecordType, 0);
    TreeContext t{sheet, record, 0};
    // The marking must be finished for the whole tree before the second walk detaches a sheet,
    // since detaching clears the masterSheet words that the marking reads.
    if (!e) e = ForEachSheetInTree(cursor, sheet, MarkInTree, nullptr, &t);
    if (record) ReleaseBlock(&record, nullptr, 0);
    ReleaseSheetCursor(&holder);
    if (!e) e = ForEachSheetInTree(cursor, sheet, nullptr, DetachInTree, nullptr);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

void RegisterDetachMaster() { SetUndoEntryHandler(kUndoMasterLinkCut, UndoCutMasterLink); }
