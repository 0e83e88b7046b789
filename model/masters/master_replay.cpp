/*
 * Brings dropped copies of a master up to date by replaying the recorded changes of that master on
 * them. ReplayMasterChangesOnPages walks the page stores, ReplayMasterChangesOnStore collects the
 * instance roots of a store, and ReplayOnInstance picks the run of records that belongs to the
 * root's master and hands it to ReplayMasterChanges. That loop seats the shared cursors of the
 * ReplayContext for a record, calls the handler of its kind and recalculates before the next one,
 * so records must run in their stored order. Handlers may replace the instance root, in which case
 * the instance record moves with it and the root cursor is seated anew. The map in that record
 * leads from master sheets to instance sheets throughout. Moves of the record and changes to name
 * lists have undo entries of their own, whose handlers must be registered at start-up.
 */
#include "model/masters/master_replay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/inherited_row_copy.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "sheet/cell_parts.h"
#include "model/masters/carry_page_cells.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/shapes/layers.h"
#include "model/structure/localize_rows.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_services.h"
#include "model/structure/model_undo.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_structure.h"
#include "model/masters/sheet_styles.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

// Base of the error positions that Fail reports; the source line is added to it.
constexpr SHORT kLine = 31000;
constexpr WORD kNone = 0xFFFF;
// ReplayCellChanged passes over changes in this row of the single-rows section.
constexpr WORD kEventsRow = 5;
constexpr WORD kLayerRow = 6;
constexpr WORD kGuideRow = 7;
constexpr BYTE kActionCell = 3;
constexpr WORD kLastMemberPosition = 65534;
constexpr WORD kStyleStoreType = 26;

#pragma pack(push, 1)
// The start of undo entry kUndoSheetMapMoved. The image of the instance record follows it
// directly, so the struct is packed and its size is part of the entry's layout.
struct MapMoved {
    WORD from;
    WORD to;
};
// Entry 362: the notice that undoes the show or hide, the row and the value
// its name had in the section's name list.
struct ListRowShown {
    // Also tells the undo which way to go: kChangeRowsDeleted takes the name out of the list,
    // another value puts it back.
    WORD notice;
    CellRef at;
    WORD value;
};
#pragma pack(pop)

SheetRecord* Record(SheetCursor* c) { return WritableSheetRecord(c); }

// Handlers use this to learn whether the record's sheet exists on their side. ReplayMasterChanges
// unlocks a cursor whose sheet is gone, and from then on this is false for it.
bool OnSheet(const SheetCursor* c) { return c && c->sheet != kNoSheetId && IsBoundRef(c->sheetRef); }

ErrorCode Fail(ErrorCode e, int line) { return e ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : 0; }

// The instance record of the root (held by the root cursor).
BlockRef* RootRecord(ReplayContext* x) { return IsBoundRef(x->root->referenceRef) ? x->root->referenceRef : nullptr; }

bool Inherits(BYTE section, WORD row) { return (GetRowInheritMask(section, row) & kInheritMaster) != 0; }

// Leaves the cursor at sheet level whatever it stood on before, so a caller that was on a section
// or row has to seek it again.
bool HasRow(SheetCursor* c, BYTE section, WORD row) {
    const WORD sheet = c->sheet;
    bool has = SeekSheetCell(c, sheet, section, row, kNoCell) == 0;
    SeekSheet(c, sheet);
    return has;
}

bool HasSection(SheetCursor* c, BYTE section) {
    const WORD sheet = c->sheet;
    bool has = SeekSheetCell(c, sheet, section, kNoRow, kNoCell) == 0;
    SeekSheet(c, sheet);
    return has;
}

// Returns a copy of the ids, taken with a cursor of its own. Callers can therefore move or delete
// members while they go through the list, which would upset a live walk over the rows. A sheet
// without a Members section gives an empty list.
std::vector<WORD> MembersOf(BlockRef* store, WORD sheet) {
    std::vector<WORD> out;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (SeekSheetCell(&c, sheet, kSectionMembers, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(&c, kStepFirst); !e; e = StepRow(&c, kStepNext))
            if (c.rowType == kMemberRowType && c.rowRef->size >= 2) {
                // The id is copied out by bytes because a row's data need not be aligned for a
                // WORD; the size test before it keeps the read inside the row.
                WORD id;
                std::memcpy(&id, c.rowRef->address, sizeof id);
                out.push_back(id);
            }
    ReleaseSheetCursor(&c);
    return out;
}

// Gives 0xFFFF when the sheet cannot be reached.
WORD SheetTypeIn(BlockRef* store, WORD sheet) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD type = SeekSheet(&c, sheet) == 0 ? c.sheetType : kNone;
    ReleaseSheetCursor(&c);
    return type;
}

// Reopens the root cursor on the sheet with its instance record.
ErrorCode ReseatRoot(ReplayContext* x, WORD sheet) {
    UnlockCursorLevels(x->root, kLevelsAll);
    return SeekSheetWithRefs(x->root, sheet);
}

// The placement row of a sheet: row 7 for a guide, row 4 for a 1-D shape,
// else row 1.
WORD PlacementRow(SheetCursor* c) {
    if (c->sheetType == kSheetGuide) return kGuideRow;
    return HasRow(c, kSectionSingleRows, kEndpointsRow) ? kEndpointsRow : kTransformRow;
}

// --- handlers ---------------------------------------------------------------------

ErrorCode ReplayShapeBecameGroup(const MasterChangeRecord&, ReplayContext* x) {
    SheetCursor* root = x->root;
    const SheetRecord* r = CursorSheetRecord(root);
    if (!r || r->masterSheet == 0 || r->masterSheet == kNone) return 0;
    // Taken out of the record now, because r points into a block of the root cursor, which is
    // unlocked further down.
    const WORD shape = root->sheet, parent = r->parent, masterId = r->masterId;
    BlockRef* store = root->store;
    SheetCursor g, s;
    InitSheetCursor(&g, store, 0);
    InitSheetCursor(&s, store, 0);
    ErrorCode e = CreateSheet(&g, kSheetGroup, x->undoLog);
    const WORD group = e ? kNone : g.sheet;
    if (!e && !HasRow(&g, kSectionSingleRows, kTransformRow)) e = AddDefaultRow(&g, kSectionSingleRows, kTransformRow, x->undoLog);
    // The group first takes the shape's slot in the parent and the shape enters the group
    // afterwards. The other way round, the shape would no longer be found in the parent and its
    // place in the drawing order would be lost.
    if (!e && parent != kNone) e = AddSheetToGroup(store, parent, group, GetMemberSlot(store, parent, shape), x->undoLog);
    if (!e) e = AddSheetToGroup(store, group, shape, kLastMemberPosition, x->undoLog);
    if (!e && (e = SeekSheet(&g, group)) == 0) {
        SheetRecord* gr = Record(&g);
        gr->masterId = masterId;
        gr->masterSheet = 0;
    }
    if (!e) e = SeekSheet(&s, shape);
    UnlockCursorLevels(root, kLevelsAll);
    // The shape has to be inside the group by now: the move marks the sheets in the group's tree
    // with the new record holder, and that tree must include the shape.
    if (!e) e = TransferSheetMap(&s, &g, x->undoLog);
    if (!e) e = ReseatRoot(x, group);
    // The new group is entered for master sheet 0. TransferSheetMap has already put an image of
    // the record into its undo entry, so undoing the move takes this change back as well.
    if (!e && RootRecord(x)) e = SetWordListEntry(RootRecord(x), 0, group);
    if (!e) e = SeekSheet(&s, shape);
    if (!e) e = SeekSheet(&g, group);
    // Needs the record on the group, since it rewrites the reference size there.
    if (!e) e = CenterNewGroup(&s, &g, x->undoLog);
    ReleaseSheetCursor(&s);
    ReleaseSheetCursor(&g);
    // After a failure the context must still have a root to work with: the old shape, or the group
    // if the steps went through.
    if (!OnSheet(root)) ReseatRoot(x, e ? shape : group);
    return e;
}

ErrorCode ReplaySheetDeleted(const MasterChangeRecord&, ReplayContext* x) {
    if (!OnSheet(x->instance)) return 0;
    const SheetRecord* r = CursorSheetRecord(x->instance);
    if (!r || r->parent == kNone) return Fail(kErrNullRef, __LINE__);
    // Copied before the cursor is unlocked, after which r must not be used.
    const WORD sheet = x->instance->sheet, parent = r->parent;
    BlockRef* store = x->instance->store;
    ErrorCode e = 0;
    // Members are handed to the parent first, so that the sheet no longer holds them when it is
    // deleted. They outlive their group; a member that the master deleted too is the business of
    // another record.
    for (WORD m : MembersOf(store, sheet))
        if (!e) e = AddSheetToGroup(store, parent, m, kLastMemberPosition, x->undoLog);
    UnlockCursorLevels(x->instance, kLevelsAll);
    if (!e) e = DeleteShape(store, sheet, x->undoLog);
    return e;
}

ErrorCode ReplaySheetAdded(const MasterChangeRecord& rec, ReplayContext* x) {
    if (!OnSheet(x->master) || x->master->sheet != rec.sheet) return Fail(kErrNullRef, __LINE__);
    const SheetRecord* mr = CursorSheetRecord(x->master);
    BlockRef* record = RootRecord(x);
    if (!mr || !record) return Fail(kErrNullRef, __LINE__);
    const WORD masterParent = mr->parent;
    // Kind 3 places the copy under the counterpart of the master's parent, where master parent 0
    // maps to the instance root. The other kind that shares this handler places it directly under
    // the root.
    const WORD parent = rec.kind == 3 ? MapMasterSheetId(record, masterParent) : x->root->sheet;
    // The instance no longer has that parent, so there is nowhere to put the copy.
    if (parent == kNone) return 0;
    SheetCursor g;
    InitSheetCursor(&g, x->root->store, 0);
    ErrorCode e = SeekSheet(&g, parent);
    if (!e) e = CopyMemberSheet(x->master, &g, kLastMemberPosition, parent, x->undoLog);
    // CopyMemberSheet leaves the group cursor on the new sheet, which is why its id is read from
    // g.
    const WORD copy = e ? kNone : g.sheet;
    // Members come with records of their own.
    while (!e && SeekSheetCell(&g, copy, kSectionMembers, kNoRow, kNoCell) == 0 && CountRows(&g) > 0)
        e = DeleteRows(&g, 0, 1, x->undoLog);
    // A sheet directly under the master's top has to be scaled to the instance's size. A deeper
    // one keeps its place relative to its own parent group.
    if (!e && masterParent == 0 && (e = SeekSheet(&g, copy)) == 0) e = RepositionMember(x->root, &g, x->undoLog);
    ReleaseSheetCursor(&g);
    return e;
}

ErrorCode ReplaySectionDeleted(const MasterChangeRecord& rec, ReplayContext* x) {
    // An instance that does not hold the section, or a kind of section that is not inherited,
    // needs no work.
    if (!OnSheet(x->instance) || !Inherits(rec.section, 0) || !HasSection(x->instance, rec.section)) return 0;
    return DeleteSections(x->instance, rec.section, 1, x->undoLog);
}

ErrorCode ReplaySectionAdded(const MasterChangeRecord& rec, ReplayContext* x) {
    SheetCursor* i = x->instance;
    SheetCursor* m = x->master;
    if (!OnSheet(i) || !OnSheet(m) || !Inherits(rec.section, 0)) return 0;
    const WORD is = i->sheet, ms = m->sheet;
    // The master cursor must be on the section before the insertion below, which takes the block
    // type from m->sectionType.
    ErrorCode e = SeekSheetCell(m, ms, rec.section, kNoRow, kNoCell);
    if (e) return Fail(e, __LINE__);
    if (SeekSheetCell(i, is, rec.section, kNoRow, kNoCell) != 0) {
        // InsertSection works from the sheet, not from a section, hence the return to sheet level
        // first. If the section already exists, this is skipped and the rows alone are matched.
        if ((e = SeekSheet(i, is)) == 0) e = InsertSection(i, m->sectionType, kAtEnd, x->undoLog);
        if (!e) e = SeekSheetCell(i, is, rec.section, kNoRow, kNoCell);
    }
    if (!e) e = ReconcileSectionRows(i, m, x->undoLog);
    // Matching the rows may leave the single-rows section without a layer row; it is then added
    // with defaults.
    if (!e && rec.section == kSectionSingleRows && SeekSheetCell(i, is, kSectionSingleRows, kLayerRow, kNoCell) != 0) {
        if ((e = SeekSheet(i, is)) == 0) e = AddDefaultRow(i, kSectionSingleRows, kLayerRow, x->undoLog);
    }
    SeekSheet(i, is);
    SeekSheet(m, ms);
    return e;
}

ErrorCode ReplayMembersReordered(const MasterChangeRecord&, ReplayContext* x) {
    if (!OnSheet(x->instance) || !OnSheet(x->master) || !RootRecord(x)) return 0;
    ErrorCode e = 0;
    // Members are appended one after another in the master's order, which leaves them in that
    // order at the end of the group. If the master has b, a and the instance a, x, b with x its
    // own, the result is x, b, a. A master member without a counterpart is passed over.
    for (WORD m : MembersOf(x->master->store, x->master->sheet)) {
        const WORD to = MapMasterSheetId(RootRecord(x), m);
        if (to != kNone && !e) e = AddSheetToGroup(x->instance->store, x->instance->sheet, to, kLastMemberPosition,
                                                   x->undoLog);
    }
    return e;
}

// Makes the instance's run of geometry sections match the master's in number, block type and rows.
// It works by position: section k of the instance is compared with section k of the master, and
// missing ones are added before surplus ones are removed.
ErrorCode ReplayGeometryStructure(const MasterChangeRecord&, ReplayContext* x) {
    SheetCursor* i = x->instance;
    SheetCursor* m = x->master;
    if (!OnSheet(i) || !OnSheet(m)) return 0;
    // If the first geometry section does not follow the master, the instance has a shape of its
    // own and the whole run is kept.
    if (!(FindInheritedCell(i, kFirstGeometrySection, 0, 0) & kInheritMaster)) return 0;
    const WORD is = i->sheet, ms = m->sheet;
    std::vector<WORD> masterTypes;
    if (SeekSheet(m, ms) == 0) {
        UnlockCursorLevels(m, kLevelsBelowSheet);
        for (ErrorCode e = StepSection(m, kStepFirst); !e; e = StepSection(m, kStepNext))
            if (IsGeometrySection(m->section)) masterTypes.push_back(m->sectionType);
    }
    WORD have = 0;
    CountGeometrySections(i, &have);
    ErrorCode e = 0;
    const WORD n = static_cast<WORD>(masterTypes.size());
    for (WORD k = 0; k < n && !e; ++k) {
        const BYTE s = static_cast<BYTE>(kFirstGeometrySection + k);
        // With one section here and two in the master, k = 0 is matched in place, while k = 1 is
        // inserted with the master's type first and then filled by the same matching.
        if (k >= have) {
            if ((e = SeekSheet(i, is)) == 0) e = InsertSection(i, masterTypes[k], kAtEnd, x->undoLog);
        }
        if (!e) e = SeekSheetCell(i, is, s, kNoRow, kNoCell);
        if (!e) e = SeekSheetCell(m, ms, s, kNoRow, kNoCell);
        if (!e) e = ReconcileSectionRows(i, m, x->undoLog);
    }
    // The instance's sections past the master's run go.
    for (WORD k = have; !e && k > n; --k) {
        if ((e = SeekSheet(i, is)) == 0) e = DeleteSections(i, static_cast<BYTE>(kFirstGeometrySection + n), 1, x->undoLog);
    }
    SeekSheet(i, is);
    SeekSheet(m, ms);
    return e;
}

ErrorCode ReplaySectionChanged(const MasterChangeRecord& rec, ReplayContext* x) {
    SheetCursor* i = x->instance;
    SheetCursor* m = x->master;
    if (!OnSheet(i) || !Inherits(rec.section, 0)) return 0;
    const WORD is = i->sheet;
    ErrorCode e = 0;
    // Rows can be matched when both sheets hold the section. Otherwise a recalculation is enough,
    // as the instance has no rows of its own that could differ in structure.
    if (OnSheet(m) && HasSection(i, rec.section) && HasSection(m, rec.section)) {
        const WORD ms = m->sheet;
        e = SeekSheetCell(i, is, rec.section, kNoRow, kNoCell);
        if (!e) e = SeekSheetCell(m, ms, rec.section, kNoRow, kNoCell);
        if (!e) e = ReconcileSectionRows(i, m, x->undoLog);
        SeekSheet(m, ms);
    } else {
        e = QueueSectionForRecalc(i, rec.section);
    }
    SeekSheet(i, is);
    NotifyChange(kChangeCell, i->store, i->sheetType, is, 0);
    return e;
}

ErrorCode ReplaySheetRedraw(const MasterChangeRecord&, ReplayContext* x) {
    if (OnSheet(x->instance)) NotifyChange(kChangeCell, x->instance->store, x->instance->sheetType, x->instance->sheet, 0);
    return 0;
}

ErrorCode ReplayRowDeleted(const MasterChangeRecord& rec, ReplayContext* x) {
    SheetCursor* i = x->instance;
    if (!OnSheet(i) || rec.section == kAnyByte || rec.row == kAnyWord) return 0;
    const WORD is = i->sheet;
    // The layer row comes before the inheritance test and has a rule of its own: a guarded layer
    // cell keeps the row in the instance even though the master lost it.
    if (rec.section == kSectionSingleRows && rec.row == kLayerRow) {
        if (IsCellGuarded(i, kSectionSingleRows, kLayerRow, 0) || !HasRow(i, kSectionSingleRows, kLayerRow)) return 0;
        ErrorCode e = SeekSheetCell(i, is, kSectionSingleRows, kNoRow, kNoCell);
        if (!e) e = DeleteRows(i, kLayerRow, 1, x->undoLog);
        SeekSheet(i, is);
        return e;
    }
    if (!Inherits(rec.section, rec.row)) return 0;
    ErrorCode e = 0;
    if (IsNamedRowSection(rec.section)) {
        // A row the instance holds goes; one it only shows is hidden.
        if (SeekSheetCell(i, is, rec.section, rec.row, kNoCell) == 0 && i->rowRef && IsBoundRef(i->rowRef)) {
            // DeleteRows counts from the section, so the cursor goes back up from the row to the
            // section before the call. The same seek stands before the other deletions here.
            e = SeekSheetCell(i, is, rec.section, kNoRow, kNoCell);
            if (!e) e = DeleteRows(i, rec.row, 1, x->undoLog);
        } else {
            e = HideInheritedListRow(i, rec.section, rec.row, x->undoLog);
        }
    } else if (HasRow(i, rec.section, rec.row)) {
        e = SeekSheetCell(i, is, rec.section, kNoRow, kNoCell);
        if (!e) e = DeleteRows(i, rec.row, 1, x->undoLog);
    }
    SeekSheet(i, is);
    return e;
}

// Whether the sheet holds the User or Prop row itself (a row block, not only
// a name-list entry showing the master's).
bool HoldsListRow(SheetCursor* c, BYTE section, WORD row) {
    const WORD sheet = c->sheet;
    bool holds = SeekSheetCell(c, sheet, section, row, kNoCell) == 0 && IsBoundRef(c->rowRef);
    SeekSheet(c, sheet);
    return holds;
}

// Gives the row, or the name-list entry that shows the master's row, the name.
ErrorCode RenameListRow(ReplayContext* x, BYTE section, WORD oldName, NameId newName) {
    SheetCursor* i = x->instance;
    const WORD is = i->sheet;
    char text[32] = "";
    // Without a readable name there is nothing to rename to; the row keeps its old name and this
    // is not an error.
    if (GetNameText(DocumentOfBlock(i->store), newName, 0, text, sizeof text) != 0 || !text[0]) return 0;
    ErrorCode e = 0;
    if (HoldsListRow(i, section, oldName)) {
        WORD renamed = 0;
        // The instance holds the row, so the row itself is renamed.
        e = RenameUserRow(i, section, oldName, text, &renamed, x->undoLog);
    } else if (SeekSheetCell(i, is, section, kNoRow, kNoCell) == 0 && OnSheet(x->master)) {
        SheetCursor* m = x->master;
        const WORD ms = m->sheet;
        WORD value = kNone;
        // The entry's value is the id of the master's row. The new name is tried first because the
        // master normally carries it already by the time of the replay; the old name is the
        // fallback.
        if (SeekSheetCell(m, ms, section, newName, kNoCell) == 0 || SeekSheetCell(m, ms, section, oldName, kNoCell) == 0)
            value = m->rowRef->id;
        SeekSheet(m, ms);
        if (value != kNone) {
            // The entry is replaced as a pair: the old name goes and the new one gets the same
            // value, so it still shows the same master row.
            RemoveNameFromList(i->sectionRef, oldName, value, nullptr);
            e = AddNameToList(i->sectionRef, newName, value, nullptr);
        }
    }
    SeekSheet(i, is);
    return e;
}

ErrorCode ReplayListRowRenamed(const MasterChangeRecord& rec, ReplayContext* x) {
    if (!OnSheet(x->instance) || !IsNamedRowSection(rec.section) || !Inherits(rec.section, rec.row)) return 0;
    if (rec.kind == 13) return RenameListRow(x, rec.section, rec.row, rec.extra);
    // Names exchanged between rows go in two steps through a name of the row's own.
    char temp[32];
    // The temporary name is built from the old name's id, so the records of both steps find the
    // same one. If rows 7 and 9 swap names, they first become __msi_7 and __msi_9; neither then
    // meets a name still in use when it takes its final one.
    std::snprintf(temp, sizeof temp, "__msi_%u", static_cast<unsigned>(rec.row));
    DocumentRecord* document = DocumentOfBlock(x->instance->store);
    NameId id = kNoName;
    // The name is looked up before it is defined, since the first step, or an earlier instance in
    // the same document, may have created it.
    if (FindUserName(document, temp, &id) != 0) {
        id = kNoName;
        if (ErrorCode e = DefineUserName(document, temp, &id, nullptr)) return Fail(e, __LINE__);
    }
    if (rec.kind == 14) return RenameListRow(x, rec.section, rec.row, id);
    return RenameListRow(x, rec.section, id, rec.extra);
}

ErrorCode ReplayRowAdded(const MasterChangeRecord& rec, ReplayContext* x) {
    SheetCursor* i = x->instance;
    if (!OnSheet(i) || rec.section == kAnyByte || rec.row == kAnyWord || !Inherits(rec.section, rec.row)) return 0;
    const WORD is = i->sheet;
    ErrorCode e = 0;
    if (IsNamedRowSection(rec.section)) {
        if (!OnSheet(x->master)) return 0;
        e = ShowInheritedListRow(i, x->master, rec.section, rec.row, x->undoLog);
    } else if (rec.section == kSectionSingleRows && rec.row == kLayerRow) {
        if (!HasRow(i, kSectionSingleRows, kLayerRow)) e = AddDefaultRow(i, kSectionSingleRows, kLayerRow, x->undoLog);
    } else {
        e = CopyInheritedRow(i, rec.section, rec.row, false, kInheritAll, x->undoLog);
        // A result of 1 from CopyInheritedRow does not count as a failure here, and the row is
        // still queued for recalculation.
        if (e == 1) e = 0;
    }
    if (!e && (e = SeekSheet(i, is)) == 0) e = QueueRowForRecalc(i, rec.section, rec.row);
    SeekSheet(i, is);
    return e;
}

ErrorCode ReplayNothing(const MasterChangeRecord&, ReplayContext*) { return 0; }

// Sets the sheet's styles again without changing the choice: a sheet without a line, fill or text
// style stays without it, and where one is set kStyleKeep is passed instead of an id.
ErrorCode ReplayStylesChanged(const MasterChangeRecord&, ReplayContext* x) {
    if (!OnSheet(x->instance)) return 0;
    const SheetRecord* r = CursorSheetRecord(x->instance);
    if (!r) return 0;
    auto pick = [](WORD id) { return id != kStyleNone ? kStyleKeep : kStyleNone; };
    return SetSheetStyles(x->instance, pick(r->lineStyle), pick(r->fillStyle), pick(r->textStyle), 0, x->undoLog);
}

// The record can be as wide as a sheet or as narrow as a cell. Wildcards are tested from the
// outside in: any section queues the sheet, any row the section, any cell the row. The tests must
// stay in this order, since the fields inside a wildcard carry no address.
ErrorCode ReplayCellChanged(const MasterChangeRecord& rec, ReplayContext* x) {
    SheetCursor* i = x->instance;
    if (!OnSheet(i)) return 0;
    if (rec.section == kSectionSingleRows && rec.row == kEventsRow) return 0;
    if (rec.section == kSectionActions && rec.cell == kActionCell) return 0;
    const WORD is = i->sheet;
    ErrorCode e = 0;
    if (rec.section == kSectionSingleRows && rec.row == kLayerRow && rec.cell == 0) {
        if (OnSheet(x->master)) e = CopyLayerMembership(x->master, i, x->undoLog);
    } else if (rec.section == kAnyByte) {
        e = QueueSheetForRecalc(i->store, is);
    } else if (rec.row == kAnyWord) {
        e = QueueSectionForRecalc(i, rec.section);
    } else if (rec.cell == kAnyByte) {
        e = QueueRowForRecalc(i, rec.section, rec.row);
    } else {
        // A single cell has its dependents queued first, then it is recalculated itself.
        e = QueueDependents(i->store, CellRef{is, rec.row, rec.section, rec.cell}, kInheritAll);
        if (!e) {
            // The cell itself runs again: its formula comes from the master.
            bool changed = false;
            e = RecalculateTriggered(i->store, CellRef{is, rec.row, rec.section, rec.cell}, &changed, false);
        }
    }
    SeekSheet(i, is);
    NotifyChange(kChangeCell, i->store, i->sheetType, is, 0);
    return e;
}

ErrorCode ReplayPlacementReset(const MasterChangeRecord&, ReplayContext* x) {
    SheetCursor* i = x->instance;
    if (!OnSheet(i) || i->sheet == x->root->sheet) return 0;
    const SheetRecord* r = CursorSheetRecord(i);
    // The root and the sheets directly under it are left out: the latter get scaled positions from
    // RepositionMember, which clearing would destroy. Sheets further down lose their local
    // formulas in the placement row and so read the master's again.
    if (!r || r->parent == x->root->sheet) return 0;
    const WORD is = i->sheet;
    const WORD row = PlacementRow(i);
    ErrorCode e = SeekSheetCell(i, is, kSectionSingleRows, row, kNoCell);
    // A sheet without a placement row has nothing to reset.
    if (e) return e == kErrNoElement ? 0 : e;
    e = ClearCellFormulas(i, 0, 251, x->undoLog);
    SeekSheet(i, is);
    return e;
}

ErrorCode ReplayMemberMoved(const MasterChangeRecord&, ReplayContext* x) {
    if (!OnSheet(x->instance) || x->instance->sheet == x->root->sheet) return 0;
    return RepositionMember(x->root, x->instance, x->undoLog);
}

ErrorCode ReplayGroupRefit(const MasterChangeRecord&, ReplayContext* x) {
    const SheetRecord* r = CursorSheetRecord(x->root);
    // Refitting applies to a root that stands for the master's top sheet. A root with another
    // masterSheet is a single shape, not the group around the members.
    if (!r || (r->masterSheet != 0 && r->masterSheet != kNone)) return 0;
    return RefitInstanceGroup(x->root, x->undoLog);
}

// The reverse of ReplayShapeBecameGroup: the master's group was dissolved down to one shape. The
// member takes over the record and the group's slot in the parent, is placed where the group was,
// and the empty group is deleted. With no member, several members, or a guide as the member, there
// is no sheet that could become the root.
ErrorCode ReplayGroupBecameShape(const MasterChangeRecord&, ReplayContext* x) {
    SheetCursor* root = x->root;
    if (root->sheetType != kSheetGroup) return 0;
    BlockRef* store = root->store;
    const std::vector<WORD> members = MembersOf(store, root->sheet);
    if (members.size() != 1 || SheetTypeIn(store, members[0]) == kSheetGuide) return 0;
    const SheetRecord* r = CursorSheetRecord(root);
    if (!r) return Fail(kErrNullRef, __LINE__);
    const WORD group = root->sheet, parent = r->parent, member = members[0];
    SheetCursor g, m;
    InitSheetCursor(&g, store, 0);
    InitSheetCursor(&m, store, 0);
    // The group is going to be deleted, so neither context cursor may hold blocks of it.
    UnlockCursorLevels(root, kLevelsAll);
    UnlockCursorLevels(x->instance, kLevelsAll);
    ErrorCode e = SeekSheet(&g, group);
    if (!e) e = SeekSheet(&m, member);
    // The record moves while the member is still in the group. The group must keep existing until
    // PlaceFormerMember has read its size and position.
    if (!e) e = TransferSheetMap(&g, &m, x->undoLog);
    if (!e && parent != kNone) e = AddSheetToGroup(store, parent, member, GetMemberSlot(store, parent, group), x->undoLog);
    if (!e) e = SeekSheet(&g, group);
    if (!e) e = SeekSheet(&m, member);
    // Called after the member has joined the group's parent, so that both centres are measured in
    // the same coordinates.
    if (!e) e = PlaceFormerMember(&g, &m, x->undoLog);
    if (!e && (e = SeekSheet(&g, group)) == 0) {
        // The former group leaves the master for good.
        SheetRecord* gr = Record(&g);
        // With refHolder cleared, CollectRoot no longer takes the former group for an instance
        // root.
        gr->masterId = gr->masterSheet = gr->refHolder = kNone;
    }
    ReleaseSheetCursor(&g);
    ReleaseSheetCursor(&m);
    if (!e) e = DeleteShape(store, group, x->undoLog);
    // The root cursor must stand on a sheet again for the records that follow. An error of the
    // replay takes precedence over one from the reseating.
    ErrorCode f = ReseatRoot(x, e ? group : member);
    return e ? e : f;
}

// Indexed by kind - 1, so the order is fixed by the numbers in the records: kind 12 is
// ReplayRowDeleted. Kinds 3 and 4 share a handler, as do 13 to 15, and those handlers look at
// rec.kind to tell them apart. A new kind needs both an entry here and a larger
// kMasterChangeKinds.
const MasterChangeHandler kMasterChangeTable[kMasterChangeKinds] = {
    ReplayShapeBecameGroup, ReplaySheetDeleted,   ReplaySheetAdded,       ReplaySheetAdded,
    ReplaySectionDeleted,   ReplaySectionAdded,   ReplayMembersReordered, ReplayGeometryStructure,
    ReplaySectionChanged,   ReplaySheetRedraw,    ReplaySheetRedraw,      ReplayRowDeleted,
    ReplayListRowRenamed,   ReplayListRowRenamed, ReplayListRowRenamed,   ReplayRowAdded,
    ReplayNothing,          ReplayNothing,        ReplayStylesChanged,    ReplayCellChanged,
    ReplayPlacementReset,   ReplayMemberMoved,    ReplayGroupRefit,       ReplayGroupBecameShape,
};

// --- undo -------------------------------------------------------------------------

// The instance record's bytes: its header, then its map.
std::vector<BYTE> RecordImage(BlockRef* record) {
    std::vector<BYTE> out(sizeof(InstanceRecordHeader));
    InstanceRecordHeader h;
    if (!ReadInstanceHeader(record, &h)) return {};
    std::memcpy(out.data(), &h, sizeof h);
    const DWORD n = GetElementCount(record);
    out.resize(out.size() + n * 2);
    if (n) ReadElements(record, out.data() + sizeof h, 0, static_cast<WORD>(n));
    return out;
}

// The image must be at least as long as the header; UndoMapMoved checks this before the call.
ErrorCode RestoreRecordImage(BlockRef* record, const BYTE* image, DWORD size) {
    const DWORD n = (size - sizeof(InstanceRecordHeader)) / 2;
    // The count is set back first, so that elements added since the image was taken disappear and
    // the old ones have room.
    ErrorCode e = SetElementCount(record, n);
    if (!e && n) e = WriteElements(record, image + sizeof(InstanceRecordHeader), 0, static_cast<WORD>(n));
    InstanceRecordHeader h;
    std::memcpy(&h, image, sizeof h);
    if (!e && !WriteInstanceHeader(record, h)) e = kErrNullRef;
    return e;
}


WORD UndoMapMoved(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    MapMoved u;
    if (!ReadModelEntry(log, pair, &c, &u)) return Fail(kErrNullRef, __LINE__);
    WORD size = 0;
    const BYTE* bytes = CurrentModelEntryBytes(log, &size);
    // What remains after the owner reference and the two sheet ids is the record image. It must
    // hold a full header and then whole WORDs: 40 bytes pass, since the 6 after the header are
    // even, while 41 are refused.
    const DWORD image = size - sizeof kOwnObjectRef - sizeof u;
    if (image < sizeof(InstanceRecordHeader) || (image - sizeof(InstanceRecordHeader)) % 2)
        return Fail(kErrNullRef, __LINE__);
    UnlockCursorLevels(c, kLevelsAll);
    SheetCursor from, to;
    InitSheetCursor(&from, c->store, 0);
    InitSheetCursor(&to, c->store, 0);
    // The ends are swapped: the record goes back from the sheet it was moved to.
    ErrorCode e = SeekSheet(&from, u.to);
    if (!e) e = SeekSheet(&to, u.from);
    if (!e) e = MoveReferenceRecord(&from, &to);
    // The record as it was when it moved: what was changed in it since goes too.
    BlockRef* record = nullptr;
    // Opened anew on the target, because the move makes a copy there and deletes the block it came
    // from.
    if (!e) e = OpenBlockByType(to.sheetRef, &record, kReferenceRecordType, 0);
    if (!e) e = RestoreRecordImage(record, bytes + sizeof kOwnObjectRef + sizeof u, image);
    if (record) ReleaseBlock(&record, nullptr, 0);
    ReleaseSheetCursor(&to);
    ReleaseSheetCursor(&from);
    return Fail(e, __LINE__);
}

WORD UndoListRowShown(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    ListRowShown u;
    if (!ReadModelEntry(log, pair, &c, &u)) return Fail(kErrNullRef, __LINE__);
    UnlockCursorLevels(c, kLevelsAll);
    // The name list belongs to the section, so the cursor stops there and does not look for the
    // row, which may not exist as a block.
    ErrorCode e = SeekSheetCell(c, u.at.sheet, u.at.section, kNoRow, kNoCell);
    if (!e) {
        // The name list goes back with the notice: a shown row is hidden again.
        if (u.notice == kChangeRowsDeleted) e = RemoveNameFromList(c->sectionRef, u.at.row, u.value, nullptr);
        else e = AddNameToList(c->sectionRef, u.at.row, u.value, nullptr);
    }
    if (!e)
        NotifyChangeAtAddress(u.notice, c->store, c->sheetType, u.at.sheet, u.at.section, u.at.row, kNoCell, 0);
    UnlockCursorLevels(c, kLevelsAll);
    return Fail(e, __LINE__);
}

// The caller passes the opposite of the notice it sends itself: showing a row logs
// kChangeRowsDeleted, hiding one logs kChangeRowsInserted.
ErrorCode LogListRow(UndoLog* log, WORD notice, const SheetCursor* c, BYTE section, WORD row, WORD value) {
    const ListRowShown u{notice, CellRef{c->sheet, row, section, kNoCell}, value};
    return AppendModelUndo(log, kUndoListRowShown, &u, sizeof u);
}

// The post-order walk of a page store: the instance roots, collected first
// so that the replay may reshape the tree.
ErrorCode CollectRoot(SheetCursor* c, void* context) {
    const SheetRecord* r = CursorSheetRecord(c);
    // A root is a sheet that holds its own instance record. The sheets below it name the root in
    // refHolder and are not collected.
    if (r && r->refHolder == c->sheet && r->masterId != kNone) static_cast<std::vector<WORD>*>(context)->push_back(c->sheet);
    return 0;
}

}  // namespace

// Kinds start at 1. Null for 0 or a number past the table, and ReplayMasterChanges then moves on
// to the next record without doing anything.
MasterChangeHandler GetMasterChangeHandler(WORD kind) {
    return kind >= 1 && kind <= kMasterChangeKinds ? kMasterChangeTable[kind - 1] : nullptr;
}

// Expects x->next and x->left to describe the run for this root's master. Both advance after a
// record has succeeded, so after an error x->next still points at the record that failed.
ErrorCode ReplayMasterChanges(ReplayContext* x) {
    while (x->left) {
        MasterChangeRecord rec;
        if (ReadElements(x->changes, &rec, x->next, 1) != 0) return Fail(kErrNullRef, __LINE__);
        ErrorCode e = 0;
        // The record names no master sheet; the two sheet cursors are emptied and the handler
        // works on the root.
        if (rec.sheet == kNone) {
            UnlockCursorLevels(x->instance, kLevelsAll);
            UnlockCursorLevels(x->master, kLevelsAll);
        } else {
            ReleaseSheetCursor(x->master);
            // The master is found through the root afresh for each record, because an earlier
            // handler may have put another sheet in the root's place. A sheet that the master has
            // since lost leaves the cursor empty.
            if (SeekMasterOfSheet(x->root, x->master) != 0 || SeekSheet(x->master, rec.sheet) != 0)
                UnlockCursorLevels(x->master, kLevelsAll);
            const WORD to = MapMasterSheetId(RootRecord(x), rec.sheet);
            UnlockCursorLevels(x->instance, kLevelsAll);
            if (to != kNone) e = SeekSheet(x->instance, to);
            // The map still names a sheet that the instance no longer has. This is normal, for
            // example after a member was deleted there, so the cursor is emptied and the handler
            // decides what to do.
            if (e == kErrNoElement) {
                UnlockCursorLevels(x->instance, kLevelsAll);
                e = 0;
            }
        }
        if (!e)
            if (MasterChangeHandler h = GetMasterChangeHandler(rec.kind)) e = h(rec, x);
        // Handlers read widths, pins and the like as numbers, so the effects of one record must be
        // worked out before the next one starts.
        if (!e) e = Recalculate(nullptr, 0);
        if (e) return Fail(e, __LINE__);
        ++x->next;
        --x->left;
    }
    return 0;
}

ErrorCode ReplayOnInstance(SheetCursor* root, BlockRef* changes, UndoLog* undoLog) {
    const SheetRecord* r = CursorSheetRecord(root);
    if (!r || !changes) return 0;
    WORD first = 0, count = 0;
    // The records of a master lie together in the list, as a start and a count. No records for
    // this master means no work, and the caller's cursor is then left as it was.
    if (FindEntriesOf(changes, r->masterId, &first, &count) != 0 || count == 0) return 0;
    SheetCursor rootCursor, instance, master;
    InitSheetCursor(&rootCursor, root->store, 0);
    InitSheetCursor(&instance, root->store, 0);
    InitSheetCursor(&master, root->store, 0);
    // The replay may delete the root: the caller's cursor lets go of it.
    const WORD rootSheet = root->sheet;
    UnlockCursorLevels(root, kLevelsAll);
    // Opened with its references, since the handlers reach the map through this cursor.
    ErrorCode e = SeekSheetWithRefs(&rootCursor, rootSheet);
    // The fields follow the order in ReplayContext, with the count of records before the index of
    // the first one.
    ReplayContext x{changes, 0, undoLog, &rootCursor, &instance, &master, count, first};
    if (!e) e = ReplayMasterChanges(&x);
    // The dependents of the master's page cells follow the instance as it now is.
    ReleaseSheetCursor(&master);
    SheetCursor pageOfMaster;
    // The root may be another sheet than at the start, or gone. The ids are therefore taken from
    // rootCursor and not from rootSheet.
    if (OnSheet(&rootCursor) && SeekMasterOfSheet(&rootCursor, &pageOfMaster) == 0) {
        if (SeekSheet(&pageOfMaster, 0) == 0) {
            SheetCursor page;
            InitSheetCursor(&page, rootCursor.store, 0);
            if (SeekSheet(&page, 0) == 0) RemapRowRefs(&pageOfMaster, &page, rootCursor.sheet);
            ReleaseSheetCursor(&page);
        }
        ReleaseSheetCursor(&pageOfMaster);
    }
    ReleaseSheetCursor(&instance);
    ReleaseSheetCursor(&rootCursor);
    return e;
}

ErrorCode ReplayMasterChangesOnStore(BlockRef* changes, BlockRef* store, UndoLog* undoLog) {
    std::vector<WORD> roots;
    // All roots are gathered before the first replay, as replaying adds, moves and deletes sheets
    // in the very tree being walked.
    ErrorCode e = ForEachSheetInTreeOf(store, 0, nullptr, CollectRoot, &roots);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (WORD root : roots)
        if (!e && SeekSheet(&c, root) == 0) e = ReplayOnInstance(&c, changes, undoLog);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode ReplayMasterChangesOnPages(BlockRef* changes, DocumentRecord* document, UndoLog* undoLog) {
    struct Ctx {
        BlockRef* changes;
        UndoLog* log;
    } ctx{changes, undoLog};
    // The lambda has no captures so that it can serve as a plain callback; the change list and
    // undo log travel through ctx.
    return ForEachDocumentStore(
        document, kStorePassPages,
        [](BlockRef* store, WORD, void* context) -> ErrorCode {
            auto* c = static_cast<Ctx*>(context);
            return ReplayMasterChangesOnStore(c->changes, store, c->log);
        },
        &ctx);
}

// Moves the instance record by copying it to the target sheet, pointing the target's tree at it,
// and then deleting the original. The target must already contain the sheets that are to follow
// the record. It writes no undo entry, so UndoMapMoved can use it for the way back. Both cursors
// end at sheet level.
ErrorCode MoveReferenceRecord(SheetCursor* from, SheetCursor* to) {
    const WORD fromSheet = from->sheet, toSheet = to->sheet;
    UnlockCursorLevels(from, kLevelsAll);
    UnlockCursorLevels(to, kLevelsAll);
    ErrorCode e = SeekSheet(from, fromSheet);
    if (!e) e = SeekSheet(to, toSheet);
    BlockRef* record = nullptr;
    BlockRef* copy = nullptr;
    if (!e) e = OpenBlockByType(from->sheetRef, &record, kReferenceRecordType, 0);
    if (!e) e = CopyBlock(to->sheetRef, &copy, record, kNoId, kNoIndex, nullptr);
    if (!e) {
        InstanceRecordHeader h;
        if (ReadInstanceHeader(copy, &h)) {
            // The header names the sheet it belongs to, and the copy still carries the old one.
            h.root = toSheet;
            WriteInstanceHeader(copy, h);
        }
        ReleaseBlock(&copy, nullptr, 0);
        e = ForEachSheetInTree(
            to, toSheet,
            [](SheetCursor* c, void* context) -> ErrorCode {
                SheetRecord* r = Record(c);
                if (r) r->refHolder = *static_cast<WORD*>(context);
                return 0;
            },
            nullptr, const_cast<WORD*>(&toSheet));
        if (e) {
            // The copy goes again; the record stays where it was.
            BlockRef* undo = nullptr;
            if (OpenBlockByType(to->sheetRef, &undo, kReferenceRecordType, 0) == 0) DeleteBlock(undo);
            if (undo) ReleaseBlock(&undo, nullptr, 0);
        } else {
            // The original goes last, once the sheets of the tree refer to the copy.
            e = DeleteBlock(record);
        }
    }
    if (copy) ReleaseBlock(&copy, nullptr, 0);
    if (record) ReleaseBlock(&record, nullptr, 0);
    UnlockCursorLevels(from, kLevelsAll);
    UnlockCursorLevels(to, kLevelsAll);
    SeekSheet(from, fromSheet);
    SeekSheet(to, toSheet);
    return Fail(e, __LINE__);
}

ErrorCode TransferSheetMap(SheetCursor* from, SheetCursor* to, UndoLog* undoLog) {
    // Taken before the move, which unlocks and reseats both cursors.
    const MapMoved u{from->sheet, to->sheet};
    // The entry holds the record as it is, for the undo to put back whatever
    // is changed in it after the move.
    std::vector<BYTE> entry(sizeof u);
    std::memcpy(entry.data(), &u, sizeof u);
    BlockRef* record = nullptr;
    if (IsBoundRef(from->sheetRef) && OpenBlockByType(from->sheetRef, &record, kReferenceRecordType, 0) == 0) {
        const std::vector<BYTE> image = RecordImage(record);
        entry.insert(entry.end(), image.begin(), image.end());
        ReleaseBlock(&record, nullptr, 0);
    }
    // Checked before anything has moved, because a large map could make the entry too long and the
    // move could then not be undone. Without an undo log the size does not matter.
    if (undoLog && entry.size() + sizeof kOwnObjectRef > kMaxUndoEntrySize) return Fail(kErrBufferTooSmall, __LINE__);
    // The entry is appended only once the record has moved, so that an undo
    // never moves back a record that stayed.
    ErrorCode e = MoveReferenceRecord(from, to);
    if (!e) e = AppendModelUndo(undoLog, kUndoSheetMapMoved, entry.data(), static_cast<WORD>(entry.size()));
    return e;
}

// Puts the new group's pin at the centre of the shape it now holds, then places the shape inside
// it from the master's values. The centre must be read first, since RepositionMember overwrites
// the shape's own pin.
ErrorCode CenterNewGroup(SheetCursor* shape, SheetCursor* group, UndoLog* undoLog) {
    double w = 0, h = 0, x = 0, y = 0;
    ErrorCode e = ReadCellNumber(shape, kSectionSingleRows, kTransformRow, kCellWidth, &w);
    if (!e) e = ReadCellNumber(shape, kSectionSingleRows, kTransformRow, kCellHeight, &h);
    if (!e) e = LocalToParent(shape, w / 2, h / 2, &x, &y);
    if (!e) e = SetHorizontalCell(group, kSectionSingleRows, kTransformRow, kCellPinX, x, undoLog);
    if (!e) e = SetVerticalCell(group, kSectionSingleRows, kTransformRow, kCellPinY, y, undoLog);
    if (e) return Fail(e, __LINE__);
    SheetCursor g;
    InitSheetCursor(&g, group->store, 0);
    e = SeekSheetWithRefs(&g, group->sheet);
    InstanceRecordHeader rec;
    if (!e && !ReadInstanceHeader(g.referenceRef, &rec)) e = kErrNullRef;
    if (!e) {
        // The reference size is divided by the shape's size so that the scale survives the change
        // of root. A shape 4 wide with a refWidth of 2 was scaled by 2; the new value is 0.5, and
        // RepositionMember computes 1 / 0.5 = 2 again for a group that is 1 wide. A width near
        // zero gives 1.0.
        rec.refWidth = std::fabs(w) > kMinDivisor ? rec.refWidth / w : 1.0;
        rec.refHeight = std::fabs(h) > kMinDivisor ? rec.refHeight / h : 1.0;
        WriteInstanceHeader(g.referenceRef, rec);
    }
    if (!e) e = RepositionMember(&g, shape, undoLog);
    ReleaseSheetCursor(&g);
    return Fail(e, __LINE__);
}

ErrorCode PlaceFormerMember(SheetCursor* formerGroup, SheetCursor* member, UndoLog* undoLog) {
    if (member->sheetType == kSheetGuide || HasRow(member, kSectionSingleRows, kGuideRow)) return Fail(kErrNullRef, __LINE__);
    double w = 0, h = 0, gw = 0, gh = 0, mx = 0, my = 0, gx = 0, gy = 0;
    ErrorCode e = ReadCellNumber(member, kSectionSingleRows, kTransformRow, kCellWidth, &w);
    if (!e) e = ReadCellNumber(member, kSectionSingleRows, kTransformRow, kCellHeight, &h);
    if (!e) e = ReadCellNumber(formerGroup, kSectionSingleRows, kTransformRow, kCellWidth, &gw);
    if (!e) e = ReadCellNumber(formerGroup, kSectionSingleRows, kTransformRow, kCellHeight, &gh);
    if (!e) e = LocalToParent(member, w / 2, h / 2, &mx, &my);
    if (!e) e = LocalToParent(formerGroup, gw / 2, gh / 2, &gx, &gy);
    if (e) return Fail(e, __LINE__);
    // The shift that brings the member's centre onto the group's. With the group's centre at (5,
    // 3) and the member's at (2, 1) it is (3, 2), and a pin at (2, 1) ends at (5, 3).
    const double dx = gx - mx, dy = gy - my;
    if (HasRow(member, kSectionSingleRows, kEndpointsRow)) {
        double p[4];
        // The first four cells of the endpoints row alternate between x and y. All are read before
        // any is written, as a changed end could alter the value of another cell. Both ends get
        // the same shift, so length and direction stay.
        for (BYTE i = 0; i < 4 && !e; ++i) e = ReadCellNumber(member, kSectionSingleRows, kEndpointsRow, i, &p[i]);
        for (BYTE i = 0; i < 4 && !e; ++i)
            e = (i % 2 == 0) ? SetHorizontalCell(member, kSectionSingleRows, kEndpointsRow, i, p[i] + dx, undoLog)
                             : SetVerticalCell(member, kSectionSingleRows, kEndpointsRow, i, p[i] + dy, undoLog);
    } else {
        double px = 0, py = 0;
        e = ReadCellNumber(member, kSectionSingleRows, kTransformRow, kCellPinX, &px);
        if (!e) e = ReadCellNumber(member, kSectionSingleRows, kTransformRow, kCellPinY, &py);
        if (!e) e = SetShapeWidth(member, w, undoLog);
        if (!e) e = SetShapeHeight(member, h, undoLog);
        if (!e) e = SetHorizontalCell(member, kSectionSingleRows, kTransformRow, kCellPinX, px + dx, undoLog);
        if (!e) e = SetVerticalCell(member, kSectionSingleRows, kTransformRow, kCellPinY, py + dy, undoLog);
    }
    if (e) return Fail(e, __LINE__);
    SheetCursor m;
    InitSheetCursor(&m, member->store, 0);
    BlockRef* record = nullptr;
    if (SeekSheet(&m, member->sheet) == 0 && OpenBlockByType(m.sheetRef, &record, kReferenceRecordType, 0) == 0) {
        InstanceRecordHeader rec;
        if (ReadInstanceHeader(record, &rec)) {
            rec.originX = rec.originY = 0.0;
            rec.refWidth = std::fabs(w) > kMinDivisor ? rec.refWidth / w : 1.0;
            rec.refHeight = std::fabs(h) > kMinDivisor ? rec.refHeight / h : 1.0;
            WriteInstanceHeader(record, rec);
        }
    }
    if (record) ReleaseBlock(&record, nullptr, 0);
    ReleaseSheetCursor(&m);
    return 0;
}

// Computes the member's placement from its master sheet: the master's coordinates less the
// record's origin, times the instance's scale. With a root 4 wide, refWidth 2 and originX 1, the
// scale is 2, and a master pin at 3 with width 1 becomes pin (3 - 1) * 2 = 4 and width 2. A member
// without a master stays where it is.
ErrorCode RepositionMember(SheetCursor* root, SheetCursor* member, UndoLog* undoLog) {
    SheetCursor m;
    if (SeekMasterOfSheet(member, &m) != 0) return 0;
    SheetCursor r;
    InitSheetCursor(&r, root->store, 0);
    ErrorCode e = SeekSheetWithRefs(&r, root->sheet);
    InstanceRecordHeader rec;
    if (!e && !ReadInstanceHeader(r.referenceRef, &rec)) e = kErrNullRef;
    double w = 0, h = 0;
    if (!e) e = ReadCellNumber(&r, kSectionSingleRows, kTransformRow, kCellWidth, &w);
    if (!e) e = ReadCellNumber(&r, kSectionSingleRows, kTransformRow, kCellHeight, &h);
    ReleaseSheetCursor(&r);
    if (e) {
        ReleaseSheetCursor(&m);
        return Fail(e, __LINE__);
    }
    // A reference size near zero cannot be divided by; the member then keeps the master's scale.
    const double sx = std::fabs(rec.refWidth) > kMinDivisor ? w / rec.refWidth : 1.0;
    const double sy = std::fabs(rec.refHeight) > kMinDivisor ? h / rec.refHeight : 1.0;
    // The row is chosen by the master's sheet, not the member's, because that is where the values
    // come from. An endpoints row has four coordinates, the others two.
    const WORD row = PlacementRow(&m);
    const BYTE cells = row == kEndpointsRow ? 4 : 2;
    double p[4] = {0, 0, 0, 0}, mw = 1, mh = 1;
    if (row == kEndpointsRow) p[2] = p[3] = 1;
    for (BYTE i = 0; i < cells && !e; ++i) e = ReadCellNumber(&m, kSectionSingleRows, row, i, &p[i]);
    if (!e && row == kTransformRow) {
        e = ReadCellNumber(&m, kSectionSingleRows, row, kCellWidth, &mw);
        if (!e) e = ReadCellNumber(&m, kSectionSingleRows, row, kCellHeight, &mh);
    }
    ReleaseSheetCursor(&m);
    if (e) {
        // What cannot be read is placed at the origin with a unit size.
        for (double& v : p) v = 0;
        if (row == kEndpointsRow) p[2] = p[3] = 1;
        mw = mh = 1;
    }
    for (BYTE i = 0; i < cells; ++i) {
        // Even cells are x values and odd ones y values, in both kinds of row. The fallback values
        // are used as they are, without origin or scale.
        const double v = e ? p[i] : (i % 2 == 0 ? (p[i] - rec.originX) * sx : (p[i] - rec.originY) * sy);
        if (i % 2 == 0) SetHorizontalCell(member, kSectionSingleRows, row, i, v, undoLog);
        else SetVerticalCell(member, kSectionSingleRows, row, i, v, undoLog);
    }
    if (row == kTransformRow) {
        SetShapeWidth(member, e ? mw : mw * sx, undoLog);
        SetShapeHeight(member, e ? mh : mh * sy, undoLog);
    }
    // A read error is still returned after the fallback placement has been written.
    return Fail(e, __LINE__);
}

// Fits the group to its members again and adjusts the instance record to the new size, so that
// later placements keep their scale.
ErrorCode RefitInstanceGroup(SheetCursor* root, UndoLog* undoLog) {
    const bool wasOff = IsRecalcOff() != 0;
    // The fit and the readings around it need current cell values, so recalculation is on for the
    // duration. The function has no early return, which guarantees that the former state is
    // restored at the end.
    if (wasOff) SetRecalcOff(0);
    const WORD sheet = root->sheet;
    double old[6] = {0, 0, 0, 0, 0, 0}, now[6] = {0, 0, 0, 0, 0, 0};
    ErrorCode e = 0;
    for (BYTE i = 0; i < 6 && !e; ++i) e = ReadCellNumber(root, kSectionSingleRows, kTransformRow, i, &old[i]);
    if (!e) e = UpdateGroupShape(root, undoLog);
    // UpdateGroupShape may leave the cursor elsewhere, and the second set of readings must come
    // from the same sheet.
    if (!e) e = SeekSheet(root, sheet);
    for (BYTE i = 0; i < 6 && !e; ++i) e = ReadCellNumber(root, kSectionSingleRows, kTransformRow, i, &now[i]);
    SheetCursor r;
    InitSheetCursor(&r, root->store, 0);
    InstanceRecordHeader rec;
    if (!e && SeekSheetWithRefs(&r, sheet) == 0 && ReadInstanceHeader(r.referenceRef, &rec)) {
        // A former width near zero is replaced by the reference width, which makes the new
        // reference width below equal to the new width.
        const double ow = std::fabs(old[kCellWidth]) > kMinDivisor ? old[kCellWidth] : rec.refWidth;
        const double oh = std::fabs(old[kCellHeight]) > kMinDivisor ? old[kCellHeight] : rec.refHeight;
        if (std::fabs(rec.refWidth) > kMinDivisor)
            rec.originX -= (now[kCellLocPinX] - old[kCellLocPinX]) * old[kCellWidth] / rec.refWidth;
        if (std::fabs(rec.refHeight) > kMinDivisor)
            rec.originY -= (now[kCellLocPinY] - old[kCellLocPinY]) * old[kCellHeight] / rec.refHeight;
        rec.originX += now[kCellPinX] - old[kCellPinX];
        rec.originY += now[kCellPinY] - old[kCellPinY];
        // The reference size grows with the group, so their ratio stays: with an old width of 4, a
        // reference of 2 and a new width of 6, the reference becomes 3 and the scale is 2 as
        // before.
        rec.refWidth = std::fabs(ow) > kMinDivisor ? rec.refWidth * now[kCellWidth] / ow : now[kCellWidth];
        rec.refHeight = std::fabs(oh) > kMinDivisor ? rec.refHeight * now[kCellHeight] / oh : now[kCellHeight];
        if (rec.refWidth == 0) rec.refWidth = now[kCellWidth];
        if (rec.refHeight == 0) rec.refHeight = now[kCellHeight];
        WriteInstanceHeader(r.referenceRef, rec);
        // The fit may have moved the pin; the instance goes back to the pin it had.
        e = SetHorizontalCell(root, kSectionSingleRows, kTransformRow, kCellPinX, old[kCellPinX], undoLog);
        if (!e) e = SetVerticalCell(root, kSectionSingleRows, kTransformRow, kCellPinY, old[kCellPinY], undoLog);
    }
    ReleaseSheetCursor(&r);
    if (wasOff) SetRecalcOff(1);
    return Fail(e, __LINE__);
}

// Both cursors must stand on the section to be matched, and both stand on it again at the end.
// Named rows are matched by name and other rows by position.
ErrorCode ReconcileSectionRows(SheetCursor* instance, SheetCursor* master, UndoLog* undoLog) {
    const WORD is = instance->sheet, ms = master->sheet;
    const BYTE section = instance->section;
    ErrorCode e = 0;
    if (IsNamedRowSection(section)) {
        // User and Prop rows are shown by name, as a drop shows them: each
        // master row the instance does not list yet is listed, and the
        // instance's own rows stay (copying by position would meet the names
        // it lists already, and drop its own rows).
        std::vector<WORD> names;
        for (ErrorCode s = StepRow(master, kStepFirst); s == 0; s = StepRow(master, kStepNext))
            names.push_back(master->row);
        for (WORD name : names) {
            // Showing a row leaves the instance cursor at sheet level, so the section is sought
            // again in each round.
            if ((e = SeekSheetCell(instance, is, section, kNoRow, kNoCell)) != 0) break;
            if (ValueOfNameId(instance->sectionRef, name) != kNone) continue;
            if ((e = ShowInheritedListRow(instance, master, section, name, undoLog)) != 0) break;
        }
        SeekSheetCell(instance, is, section, kNoRow, kNoCell);
        SeekSheetCell(master, ms, section, kNoRow, kNoCell);
        return Fail(e, __LINE__);
    }
    WORD index = 0;
    for (;; ++index) {
        const bool hasI = SeekSheetCell(instance, is, section, index, kNoCell) == 0;
        const bool hasM = SeekSheetCell(master, ms, section, index, kNoCell) == 0;
        // One side has run out. With three rows here and two in the master this happens at index
        // 2, where the third row is removed. If both end together, nothing is left to do.
        if (!hasI || !hasM) {
            if (hasI) {
                // The master's rows ended first: the instance's further rows go.
                while (!e && SeekSheetCell(instance, is, section, index, kNoCell) == 0) {
                    e = SeekSheetCell(instance, is, section, kNoRow, kNoCell);
                    if (!e) e = DeleteRows(instance, index, 1, undoLog);
                }
            } else if (hasM) {
                // Copies the master's remaining rows and moves the index on itself, so the outer
                // loop ends after it.
                for (; !e && SeekSheetCell(master, ms, section, index, kNoCell) == 0; ++index) {
                    // Copied as the inheritance copies a supplier's row, with its save ranges.
                    std::vector<BYTE> area(master->rowRef->address, master->rowRef->address + master->rowRef->size);
                    const RowSaveRange* ranges = GetRowSaveRanges(master->rowType);
                    e = SeekSheet(instance, is);
                    if (!e) e = CopyInheritedRow(instance, section, index, false, kInheritMaster, undoLog);
                    if (!e && ranges) PackRowRanges(instance->rowRef->address, area.data(), ranges, 0);
                    if (!e) e = QueueRowForRecalc(instance, section, index);
                }
            }
            break;
        }
        // Rows at the same position are matched by type. The row is recalculated even if the type
        // was right, because its inherited formulas may have changed.
        if (instance->rowType != master->rowType) e = SetRowType(instance, master->rowType, undoLog);
        if (!e) e = QueueRowForRecalc(instance, section, index);
        if (e) break;
    }
    SeekSheetCell(instance, is, section, kNoRow, kNoCell);
    SeekSheetCell(master, ms, section, kNoRow, kNoCell);
    return Fail(e, __LINE__);
}

// Adds a row of the single-rows section with its default content. Other sections, and row numbers
// the switch does not name, give 0 without a new row, so success does not prove that the row
// exists. The cursor ends at sheet level.
ErrorCode AddDefaultRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    if (section != kSectionSingleRows) return 0;
    const WORD sheet = cursor->sheet;
    ErrorCode e = 0;
    switch (row) {
        case 5: case 16: case 17: case 18: case kTransformRow: e = InsertRowWithDefaults(cursor, section, row, undoLog); break;
        case kLayerRow: e = InsertRowWithDefaults(cursor, section, row, undoLog); break;
        case 10:
            // This row is inserted in a style store and nowhere else.
            if (cursor->store && cursor->store->type == kStyleStoreType) e = InsertRowWithDefaults(cursor, section, row, undoLog);
            break;
        case 12: e = AddTextTransformRow(cursor, undoLog); break;
        default: break;
    }
    SeekSheet(cursor, sheet);
    return e;
}

// Makes the instance list a User or Prop row of its master. No row block is created: the section's
// name list gets the name with the id of the master's row as its value, and the contents continue
// to come from the master. A row that the master does not have is no error.
ErrorCode ShowInheritedListRow(SheetCursor* instance, SheetCursor* master, BYTE section, WORD row, UndoLog* undoLog) {
    const WORD is = instance->sheet, ms = master->sheet;
    ErrorCode e = SeekSheetCell(master, ms, section, row, kNoCell);
    const WORD value = e ? kNone : master->rowRef->id;
    SeekSheet(master, ms);
    if (e) return e == kErrNoElement ? 0 : Fail(e, __LINE__);
    e = SeekSheetCell(instance, is, section, kNoRow, kNoCell);
    if (e == kErrNoElement) {
        // The section comes first: it lists the names it shows.
        WORD position, entry;
        const WORD type = GetSectionBlockType(section, &position, &entry);
        e = SeekSheet(instance, is);
        if (!e) e = InsertSection(instance, type, kAtEnd, undoLog);
        if (!e) e = SeekSheetCell(instance, is, section, kNoRow, kNoCell);
    }
    if (!e) e = AddNameToList(instance->sectionRef, row, value, nullptr);
    // Logged after the list has changed, with the opposite notice of the one sent next.
    if (!e) e = LogListRow(undoLog, kChangeRowsDeleted, instance, section, row, value);
    if (!e) NotifyChangeAtAddress(kChangeRowsInserted, instance->store, instance->sheetType, is, section, row, kNoCell, 0);
    SeekSheet(instance, is);
    return Fail(e, __LINE__);
}

// The counterpart of ShowInheritedListRow. A missing section or an unlisted name means that the
// row is not shown, and the call succeeds without an undo entry or a notice.
ErrorCode HideInheritedListRow(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    const WORD sheet = cursor->sheet;
    ErrorCode e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
    if (e) {
        SeekSheet(cursor, sheet);
        return e == kErrNoElement ? 0 : Fail(e, __LINE__);
    }
    // Read before the removal, since the undo entry needs the value to list the name again.
    const WORD value = ValueOfNameId(cursor->sectionRef, row);
    if (value == kNone) {
        SeekSheet(cursor, sheet);
        return 0;
    }
    e = RemoveNameFromList(cursor->sectionRef, row, value, nullptr);
    if (!e) e = LogListRow(undoLog, kChangeRowsInserted, cursor, section, row, value);
    if (!e) NotifyChangeAtAddress(kChangeRowsDeleted, cursor->store, cursor->sheetType, sheet, section, row, kNoCell, 0);
    SeekSheet(cursor, sheet);
    return Fail(e, __LINE__);
}

// Has to run before an undo meets one of these two entry types.
void RegisterMasterReplay() {
    SetUndoEntryHandler(kUndoSheetMapMoved, UndoMapMoved);
    SetUndoEntryHandler(kUndoListRowShown, UndoListRowShown);
}
