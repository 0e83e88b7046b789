/*
 * Writes style ids into sheet records and carries the effects to dependent sheets.
 * SetSheetStylesEx logs the old ids, localizes or clears rows, writes the new ids and queues what
 * changed. PropagateStyleChange builds a list with bases before dependents, queues those styles,
 * then lets the master stores fill a sheet list that the page stores are matched against.
 * ReplaceStyleEverywhere drives both over a whole document. Setting ids rolls back to an undo mark
 * on failure, while propagation carries on past a failing sheet and reports the first error.
 */
#include "model/masters/sheet_styles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_entries.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "sheet/cell_parts.h"
#include "model/structure/change_notices.h"
#include "model/structure/localize_rows.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_services.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 2000;
constexpr WORD kLineRow = 2, kFillRow = 3, kTextRow = 11;
constexpr WORD kDocumentStoreType = 26;
constexpr WORD kMasterStoreType = 30;
// Results of MarkStyleDependent that are not list positions: kUnlisted means the style does not
// depend on the changed one, kAppended that it went to the end of the list.
constexpr WORD kUnlisted = 0xFFFF;
constexpr WORD kAppended = 0xFFFE;
// The order matches the index StyleWord takes and the order of StyleIds::ids, so one loop counter
// serves all three.
constexpr DWORD kGroups[3] = {kStyleGroupLine, kStyleGroupFill, kStyleGroupText};

#pragma pack(push, 1)
// Stored in the undo log as raw bytes and read back into the same type, so a handler and the code
// that appends its entry must agree on this layout.
struct StyleIds {
    WORD sheet;
    WORD ids[3];  // line, fill, text
};
// Packed to 6 bytes; with normal alignment the DWORD would start at offset 4 instead of 2.
struct Propagation {
    WORD style;
    DWORD mask;
};
#pragma pack(pop)

SheetRecord* Record(SheetCursor* c) { return WritableSheetRecord(c); }

// Takes an index from 0 to 2, while StyleOf takes a group bit. The two are not interchangeable: 2
// means text here but fill there.
WORD* StyleWord(SheetRecord* r, int group) {
    return group == 0 ? &r->lineStyle : group == 1 ? &r->fillStyle : &r->textStyle;
}
WORD StyleOf(const SheetRecord* r, DWORD group) {
    return group == kStyleGroupLine ? r->lineStyle : group == kStyleGroupFill ? r->fillStyle : r->textStyle;
}
// Puts the group bit in both the low and the top byte, so text (4) gives 0x4000004, the same as
// kStyleMaskText. Tests against kGroups look at the low bits.
DWORD MaskOfGroup(DWORD group) { return (group << 24) | group; }

// Recalculation off for the life of the object when it was on; switching
// it back on runs what was queued.
class RecalcHeld {
public:
    // When recalculation is already off, on_ stays false and this object does nothing, so an inner
    // holder cannot switch it back on under an outer one.
    RecalcHeld() : on_(IsRecalcOff() == 0) {
        if (on_) SetRecalcOff(1);
    }
    // Called by hand where the error of the queued recalculation matters, since the destructor
    // drops it. A second call does nothing and returns 0.
    ErrorCode Release() {
        ErrorCode e = on_ ? SetRecalcOff(0) : 0;
        on_ = false;
        return e;
    }
    ~RecalcHeld() { Release(); }

private:
    bool on_;
};

// The group is part of the key, because one list can name the same style once for each group.
bool Listed(const StyleList& list, DWORD group, WORD style, size_t* at = nullptr) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].group == group && list[i].style == style) {
            if (at) *at = i;
            return true;
        }
    return false;
}

struct DeriveWalk {
    BlockRef* store;
    StyleList* list;
    WORD style;
    DWORD group;
};

// Lists the style after its base when the base derives from the changed
// style; the marks make every style decided once, so a chain that comes
// back on itself ends.
WORD MarkStyleDependent(DeriveWalk* w, SheetCursor* c, WORD sheet) {
    if (SeekSheet(c, sheet) != 0 || c->sheetType != kSheetStyle) return kUnlisted;
    SheetRecord* r = Record(c);
    if (!r) return kUnlisted;
    // The mark goes before the base is looked at. If styles 5 and 6 are based on each other, the
    // recursion from 5 to 6 finds 5 unmarked and stops.
    r->state = static_cast<WORD>(r->state & ~kSheetStateWalkMark);
    const WORD base = StyleOf(r, w->group);
    // The changed style itself is left out here, as CollectStyleDependents puts it at the front of
    // the list.
    if (sheet == w->style || base == kStyleNone || base == sheet) return kUnlisted;
    size_t at = 0;
    if (base == w->style) {
        w->list->push_back({w->group, sheet});
        return kAppended;
    }
    if (!Listed(*w->list, w->group, base, &at)) {
        if (SeekSheet(c, base) != 0) return kUnlisted;
        const SheetRecord* b = CursorSheetRecord(c);
        // A base that is neither listed nor marked has been decided already or is still being
        // decided further up the recursion, so it gives no ground for listing this style.
        if (!b || !(b->state & kSheetStateWalkMark)) return kUnlisted;
        if (MarkStyleDependent(w, c, base) == kUnlisted || !Listed(*w->list, w->group, base, &at)) return kUnlisted;
    }
    // Placed right behind its base. When 4 changes, 7 is based on 4 and 9 on 7, a walk that meets
    // 9 first recurses to append 7, then inserts 9 at index 1, giving 7, 9.
    w->list->insert(w->list->begin() + static_cast<long>(at) + 1, StyleListEntry{w->group, sheet});
    return static_cast<WORD>(at + 1);
}

// Goes back through SetSheetStylesEx, so the rows are queued and the change is notified as for a
// normal set. The 0 flag prevents row clearing and restoring prevents the localizing of text rows.
WORD UndoStylesSet(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    StyleIds u;
    if (!ReadModelEntry(log, pair, &c, &u)) return ReportError(kErrNullRef, nullptr, 2831);
    UnlockCursorLevels(c, kLevelsAll);
    const BYTE keep = 0;
    ErrorCode e = SeekSheet(c, u.sheet);
    if (!e) e = SetSheetStylesEx(c, u.ids[0], u.ids[1], u.ids[2], &keep, true, nullptr);
    return e ? ReportError(e, nullptr, 2831) : 0;
}

// Writes the three ids straight into the record, with no queueing or notice, unlike UndoStylesSet.
WORD UndoStyleIdsCleared(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    StyleIds u;
    if (!ReadModelEntry(log, pair, &c, &u)) return ReportError(kErrNullRef, nullptr, 2450);
    UnlockCursorLevels(c, kLevelsAll);
    ErrorCode e = SeekSheet(c, u.sheet);
    SheetRecord* r = e ? nullptr : Record(c);
    if (!r) return ReportError(e ? e : kErrNullRef, nullptr, 2450);
    for (int g = 0; g < 3; ++g) *StyleWord(r, g) = u.ids[g];
    SetBlockFlags(c->sheetRef, kFlagModified);
    return 0;
}

// The entry holds no old values, only which style and groups to propagate, so it works from
// whatever the style contains when it is replayed.
WORD UndoPropagation(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    Propagation u;
    if (!ReadModelEntry(log, pair, &c, &u)) return ReportError(kErrNullRef, nullptr, 3341);
    ErrorCode e = PropagateStyleChange(DocumentOfBlock(c->store), u.style, u.mask);
    return e ? ReportError(e, nullptr, 3341) : 0;
}

}  // namespace

ErrorCode SetSheetStylesEx(SheetCursor* cursor, WORD line, WORD fill, WORD text, const BYTE* flag, bool restoring,
                           UndoLog* undoLog) {
    SheetRecord* r = cursor ? Record(cursor) : nullptr;
    if (!r) return ReportError(kErrNoTarget, nullptr, 2787);
    // Both the master's store id and its sheet id must be set for the sheet to count as an
    // instance.
    const bool hasMaster = r->masterId != 0xFFFF && r->masterSheet != 0xFFFF;
    const WORD wanted[3] = {line, fill, text};
    // A group cannot be taken from a master that does not exist. One such id turns the whole
    // request into a successful no-op, including the other two groups.
    for (WORD id : wanted)
        if (id == kStyleNone && !hasMaster) return 0;
    const WORD sheet = cursor->sheet;
    DWORD changed = 0;
    // Groups not asked for stay kStyleKeep, so the undo leaves them alone. With ids 3, 4, 7 and a
    // request for 5, keep, 7, the entry holds 3, keep, 7 and changed becomes 0x1000001, as the
    // text id is the same.
    StyleIds old{sheet, {kStyleKeep, kStyleKeep, kStyleKeep}};
    for (int g = 0; g < 3; ++g)
        if (wanted[g] != kStyleKeep) {
            old.ids[g] = *StyleWord(r, g);
            if (wanted[g] != old.ids[g]) changed |= MaskOfGroup(kGroups[g]);
        }
    const int mark = UndoMarkOf(undoLog);
    ErrorCode e = 0;
    // Must run while the record still holds the old ids, which are overwritten further down.
    if (flag && *flag == 0 && (changed & kStyleGroupText) && !restoring) e = RestyleLocalize(cursor, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e && (e = AppendModelUndo(undoLog, kUndoStylesSet, &old, sizeof old)) != 0) ReportError(e, nullptr, 2722);
    // With a log this also sets the changed ids to kStyleNone, so the wanted ids have to be
    // written after it.
    if (!e && (!flag || *flag != 0) && changed) e = ClearStyleRows(cursor, changed, flag, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    // The record is fetched again because the steps above move the cursor through rows and
    // sections.
    if (!e && (r = Record(cursor)) == nullptr) e = kErrNullRef;
    if (!e && changed) {
        for (int g = 0; g < 3; ++g)
            if (changed & kGroups[g]) *StyleWord(r, g) = wanted[g];
        SetBlockFlags(cursor->sheetRef, kFlagModified);
        // Only groups whose id really changed are queued.
        e = QueueStyleGroupRows(cursor->store, sheet, changed);
    }
    // The notice goes out even when the requested ids equal the current ones; only a request made
    // up of kStyleKeep alone is silent.
    if (!e && (line != kStyleKeep || fill != kStyleKeep || text != kStyleKeep))
        NotifyChange(kChangeCell, cursor->store, cursor->sheetType, sheet, 0);
    if (e) {
        RollBackToMark(undoLog, mark, cursor);
        SeekSheet(cursor, sheet);
        return ReportError(e, nullptr, 2787);
    }
    return SeekSheet(cursor, sheet);
}

ErrorCode SetSheetStyles(SheetCursor* cursor, WORD line, WORD fill, WORD text, BYTE flag, UndoLog* undoLog) {
    return SetSheetStylesEx(cursor, line, fill, text, &flag, false, undoLog);
}

// Removes the sheet's own formatting in the masked groups: one single row for each group and, for
// text, the character, paragraph and tab sections too. On success the cursor is back on the sheet.
ErrorCode ClearStyleRows(SheetCursor* cursor, DWORD groupMask, const BYTE* flag, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoTarget, nullptr, 2645);
    if (flag && *flag == 0) return 0;
    const WORD sheet = cursor->sheet;
    const int mark = UndoMarkOf(undoLog);
    // Held across all the clearing, so that recalculation does not run on a half-cleared sheet.
    RecalcHeld held;
    ErrorCode e = 0;
    const std::pair<DWORD, WORD> rows[] = {{kStyleGroupLine, kLineRow}, {kStyleGroupFill, kFillRow}, {kStyleGroupText, kTextRow}};
    for (auto [group, row] : rows) {
        if (e || !(groupMask & group)) continue;
        // A sheet without this row has nothing of its own to clear, which is not an error.
        if (SeekSheetCell(cursor, sheet, kSectionSingleRows, row, kNoCell) != 0) continue;
        e = ClearRowFormulas(cursor, kSectionSingleRows, row, undoLog);
        if (e == kErrNoElement) e = 0;
    }
    if (groupMask & kStyleGroupText)
        for (BYTE s : {kSectionChar, kSectionPara, kSectionTabs})
            if (!e && (e = SeekSheet(cursor, sheet)) == 0) e = ClearTextSection(cursor, s, flag, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = RecordStyleIdsForUndo(cursor, groupMask, undoLog);
    // Released before the error check, so a failure in the queued recalculation also rolls the
    // clearing back.
    ErrorCode f = held.Release();
    if (!e) e = f;
    if (e) {
        RollBackToMark(undoLog, mark, cursor);
        SeekSheet(cursor, sheet);
        return ReportError(e, nullptr, 2645);
    }
    return SeekSheet(cursor, sheet);
}

ErrorCode ClearTextSection(SheetCursor* cursor, BYTE section, const BYTE*, UndoLog* undoLog) {
    const WORD sheet = cursor->sheet;
    // A missing section counts as cleared.
    if (SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell) != 0) return SeekSheet(cursor, sheet);
    ErrorCode e = 0;
    // Row 0 stays when other cells depend on it; every other row goes.
    bool keepFirst = SeekSheetCell(cursor, sheet, section, 0, kNoCell) == 0 &&
                     CollectCellParts(cursor->rowRef, 0, 254, nullptr, kPartDependents) > 0;
    // With 5 rows and a row 0 that has dependents, from is 1 and rows 1 to 4 are deleted; without
    // dependents all 5 go.
    const WORD from = keepFirst ? 1 : 0;
    if ((e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) == 0) {
        const WORD n = CountRows(cursor);
        if (n > from) e = DeleteRows(cursor, from, static_cast<WORD>(n - from), undoLog);
    }
    if (!e && keepFirst) {
        e = ClearRowFormulas(cursor, section, 0, undoLog);
        if (e == kErrNoElement) e = 0;
        if (!e) e = SeekSheetCell(cursor, sheet, section, 0, kNoCell);
        if (!e) e = SaveRowRangesForUndo(cursor, undoLog);
        if (!e && cursor->rowRef->size >= 2) {
            // Zeroed only after SaveRowRangesForUndo has run, so what that call records predates
            // the change. The size test keeps the write inside the block.
            std::memset(cursor->rowRef->address, 0, 2);
            SetBlockFlags(cursor->rowRef, kFlagModified);
        }
    }
    SeekSheet(cursor, sheet);
    return e ? ReportError(e, nullptr, 2527) : 0;
}

// With a log, saves the ids and then sets those of the masked groups to kStyleNone; without one
// the ids stay and the record is only flagged as modified.
ErrorCode RecordStyleIdsForUndo(SheetCursor* cursor, DWORD groupMask, UndoLog* undoLog) {
    SheetRecord* r = cursor ? Record(cursor) : nullptr;
    if (!r) return ReportError(kErrNoTarget, nullptr, 2450);
    if (undoLog) {
        // All three ids are saved, even for groups outside the mask, because UndoStyleIdsCleared
        // writes all three back.
        const StyleIds old{cursor->sheet, {r->lineStyle, r->fillStyle, r->textStyle}};
        if (ErrorCode e = AppendModelUndo(undoLog, kUndoStyleIdsCleared, &old, sizeof old))
            return ReportError(e, nullptr, 2450);
        for (int g = 0; g < 3; ++g)
            if (groupMask & kGroups[g]) *StyleWord(r, g) = kStyleNone;
    }
    SetBlockFlags(cursor->sheetRef, kFlagModified);
    return 0;
}

// Works with a cursor of its own, so the caller's position is not disturbed.
ErrorCode QueueStyleGroupRows(BlockRef* store, WORD sheet, DWORD groupMask) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    RecalcHeld held;
    auto queue = [&](ErrorCode q) {
        // Keeps the first real error. A missing row or section and a result of 1 do not count as
        // failures, and the remaining rows are still queued.
        if (!e && q && q != kErrNoElement && q != 1) e = q;
    };
    if (!e) {
        if (groupMask & kStyleGroupLine) queue(QueueRowForRecalc(&c, kSectionSingleRows, kLineRow));
        if (groupMask & kStyleGroupFill) queue(QueueRowForRecalc(&c, kSectionSingleRows, kFillRow));
        if (groupMask & kStyleGroupText) {
            queue(QueueRowForRecalc(&c, kSectionSingleRows, kTextRow));
            for (BYTE s : {kSectionChar, kSectionPara, kSectionTabs}) queue(QueueSectionForRecalc(&c, s));
        }
    }
    ReleaseSheetCursor(&c);
    ErrorCode f = held.Release();
    if (!e) e = f;
    return e ? ReportError(e, nullptr, 2334) : 0;
}

// Appends the dependents for a single group. Works in three passes over the store: mark every
// sheet, decide the marked styles, clear the marks.
ErrorCode ListDerivedStyles(DocumentRecord* document, StyleList* list, WORD style, DWORD group) {
    BlockRef* store = DocumentSheetStore(document);
    if (!store) return ReportError(kErrNoStyleStore, nullptr, 823);
    const std::vector<WORD> sheets = SheetsOfStore(store);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (WORD s : sheets)
        if (SeekSheet(&c, s) == 0)
            if (SheetRecord* r = Record(&c)) r->state |= kSheetStateWalkMark;
    DeriveWalk w{store, list, style, group};
    for (WORD s : sheets) {
        if (SeekSheet(&c, s) != 0 || c.sheetType != kSheetStyle) continue;
        const SheetRecord* r = CursorSheetRecord(&c);
        // A style already decided by recursion from one of its dependents has lost its mark and is
        // skipped, so it is not listed twice.
        if (r && (r->state & kSheetStateWalkMark)) MarkStyleDependent(&w, &c, s);
    }
    // The walk unmarks only style sheets, so the other sheets would keep the bit without this
    // pass.
    for (WORD s : sheets)
        if (SeekSheet(&c, s) == 0)
            if (SheetRecord* r = Record(&c)) r->state = static_cast<WORD>(r->state & ~kSheetStateWalkMark);
    ReleaseSheetCursor(&c);
    return 0;
}

ErrorCode CollectStyleDependents(StyleList* list, WORD style, DWORD groupMask, DocumentRecord* document) {
    for (DWORD group : kGroups) {
        if (!(groupMask & group)) continue;
        if (ErrorCode e = ListDerivedStyles(document, list, style, group)) return ReportError(e, nullptr, 823);
        list->insert(list->begin(), StyleListEntry{group, style});
    }
    return 0;
}

// An id matches only in its own group: a sheet with fill style 4 is not found by an entry for line
// style 4.
int FindStyleEntry(const StyleList& list, WORD line, WORD fill, WORD text) {
    for (size_t i = 0; i < list.size(); ++i) {
        const StyleListEntry& x = list[i];
        if ((x.group == kStyleGroupLine && x.style == line) || (x.group == kStyleGroupFill && x.style == fill) ||
            (x.group == kStyleGroupText && x.style == text))
            return static_cast<int>(i);
    }
    return -1;
}

ErrorCode PropagateStyleChange(DocumentRecord* document, WORD style, DWORD groupMask) {
    StyleList list;
    ErrorCode e = CollectStyleDependents(&list, style, groupMask, document);
    if (!e) e = PropagateStyleList(list, document, 0);
    return e;
}

namespace {
// State shared by the store callbacks. An error goes into first instead of being returned, as a
// returned failure would end the walk over the stores.
struct UsersWalk {
    const StyleList* styles;
    BlockRef* sheetList;
    ErrorCode first;
};

// Queues the master sheets that use a listed style and notes each one in sheetList for the page
// pass.
ErrorCode QueueMasterUsers(BlockRef* store, WORD, void* context) {
    auto* w = static_cast<UsersWalk*>(context);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    RecalcHeld held;
    for (WORD s : SheetsOfStore(store)) {
        if (SeekSheet(&c, s) != 0) continue;
        const SheetRecord* r = CursorSheetRecord(&c);
        if (!r || FindStyleEntry(*w->styles, r->lineStyle, r->fillStyle, r->textStyle) < 0) continue;
        ErrorCode e = QueueSheetForRecalc(store, s);
        // The pair of store id and sheet id is what RecalcStyleUsers later compares with an
        // instance's masterId and masterSheet.
        if (!e) e = InsertSheetEntry(w->sheetList, store->id, s);
        if (e && !w->first) w->first = ReportError(e, nullptr, 3611);
    }
    ReleaseSheetCursor(&c);
    ErrorCode e = held.Release();
    if (e && !w->first) w->first = ReportError(e, nullptr, 3220);
    return 0;
}

ErrorCode RecalcPageUsers(BlockRef* store, WORD, void* context) {
    auto* w = static_cast<UsersWalk*>(context);
    ErrorCode e = RecalcStyleUsers(w->sheetList, w->styles, store, false);
    if (e && !w->first) w->first = ReportError(e, nullptr, 3640);
    return 0;
}
}  // namespace

// Queues the styles in list order, then visits masters, then pages. An error in one style does not
// stop the others, and the earliest one is returned.
ErrorCode PropagateStyleList(const StyleList& list, DocumentRecord* document, int) {
    ErrorCode first = 0;
    BlockRef* styles = DocumentSheetStore(document);
    for (const StyleListEntry& x : list) {
        ErrorCode e = styles ? QueueStyleGroupRows(styles, x.style, MaskOfGroup(x.group)) : kErrNoStyleStore;
        if (e && !first) first = ReportError(e, nullptr, 3202);
    }
    BlockRef* sheetList = nullptr;
    ErrorCode e = CreateCellEntryList(nullptr, &sheetList);
    if (e) return first ? first : e;
    UsersWalk w{&list, sheetList, 0};
    // Masters must come before pages: the page pass reads the sheet list that this pass fills, and
    // would otherwise miss instances that get a listed style only through their master.
    e = ForEachDocumentStore(document, kStorePassMasters, QueueMasterUsers, &w);
    if (!e) e = ForEachDocumentStore(document, kStorePassPages, RecalcPageUsers, &w);
    DeleteBlock(sheetList);
    ReleaseBlock(&sheetList, nullptr, 0);
    if (!first) first = w.first;
    return first ? first : e;
}

// Either list may be null, which switches off that test; with both null and force false no sheet
// is recalculated. Failures do not stop the loop, and the first is returned.
ErrorCode RecalcStyleUsers(BlockRef* sheetList, const StyleList* styles, BlockRef* store, bool force) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode first = 0;
    for (WORD s : SheetsOfStore(store)) {
        if (SeekSheet(&c, s) != 0) continue;
        const SheetRecord* r = CursorSheetRecord(&c);
        if (!r) continue;
        if (!force) {
            // Catches instances whose own style ids are not in the list but whose master was
            // noted. The 0xFFFF test leaves out sheets without a master.
            const bool byMaster = sheetList && r->masterId != 0xFFFF && ListHasMasterSheet(sheetList, r->masterId, r->masterSheet);
            const bool byStyle = styles && FindStyleEntry(*styles, r->lineStyle, r->fillStyle, r->textStyle) >= 0;
            if (!byMaster && !byStyle) continue;
        }
        // The cursor lets go of its levels before the recalculation works on the same store; r is
        // not read after this.
        UnlockCursorLevels(&c, kLevelsAll);
        ErrorCode e = QueueSheetForRecalc(store, s);
        if (!e) e = Recalculate(nullptr, 0);
        if (e && !first) first = ReportError(e, nullptr, 2980);
    }
    ReleaseSheetCursor(&c);
    return first;
}

// The same page pass for one known master sheet: the list holds a single entry and the style test
// is off.
ErrorCode RecalcMasterUsers(DocumentRecord* document, WORD masterStoreId, WORD masterSheet) {
    BlockRef* sheetList = nullptr;
    ErrorCode e = CreateCellEntryList(nullptr, &sheetList);
    if (!e) e = InsertSheetEntry(sheetList, masterStoreId, masterSheet);
    UsersWalk w{nullptr, sheetList, 0};
    if (!e)
        e = ForEachDocumentStore(
            document, kStorePassPages,
            [](BlockRef* store, WORD, void* context) -> ErrorCode {
                auto* u = static_cast<UsersWalk*>(context);
                ErrorCode f = RecalcStyleUsers(u->sheetList, nullptr, store, false);
                if (f && !u->first) u->first = f;
                return 0;
            },
            &w);
    if (sheetList) {
        DeleteBlock(sheetList);
        ReleaseBlock(&sheetList, nullptr, 0);
    }
    return e ? e : w.first;
}

namespace {
// Ids hold the replacements in line, fill, text order; a null flag is passed on as null to
// SetSheetStylesEx.
struct ReplaceWalk {
    DocumentRecord* document;
    WORD old;
    WORD ids[3];
    BYTE* flag;
    UndoLog* log;
};

// Returns its error, unlike the propagation callbacks, so the first failure ends the walk and
// ReplaceStyleEverywhere can roll back.
ErrorCode ReplaceInStore(BlockRef* store, WORD, void* context) {
    auto* w = static_cast<ReplaceWalk*>(context);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (WORD s : SheetsOfStore(store)) {
        if (e || SeekSheet(&c, s) != 0) continue;
        const SheetRecord* r = CursorSheetRecord(&c);
        if (!r) continue;
        WORD ids[3] = {kStyleKeep, kStyleKeep, kStyleKeep};
        DWORD replaced = 0;
        const WORD have[3] = {r->lineStyle, r->fillStyle, r->textStyle};
        // Only groups that use the old style are replaced. With old style 12, sheet ids 12, 5, 12
        // and replacements 3, 4, 6, the request is 3, keep, 6 and replaced is 0x5000005.
        for (int g = 0; g < 3; ++g)
            if (have[g] == w->old) {
                ids[g] = w->ids[g];
                replaced |= MaskOfGroup(kGroups[g]);
            }
        if (!replaced) continue;
        BYTE flag = w->flag ? *w->flag : 1;
        e = SetSheetStylesEx(&c, ids[0], ids[1], ids[2], w->flag ? &flag : nullptr, false, w->log);
        // A changed sheet in the document's own store may be the base of other styles, so its
        // dependents have to follow.
        if (!e && store->type == kDocumentStoreType) e = PropagateStyleChange(w->document, s, replaced);
        // Instances on the pages take values from this master sheet and have to be recalculated
        // too.
        if (!e && store->type == kMasterStoreType) e = RecalcMasterUsers(w->document, store->id, s);
    }
    ReleaseSheetCursor(&c);
    return e;
}
}  // namespace

// Covers the pages, the masters and the document's own sheets, all under one undo mark, so a
// failure in a late store also takes back the earlier ones.
ErrorCode ReplaceStyleEverywhere(DocumentRecord* document, WORD oldStyle, WORD line, WORD fill, WORD text, BYTE* flag,
                                 UndoLog* undoLog) {
    ReplaceWalk w{document, oldStyle, {line, fill, text}, flag, undoLog};
    const int mark = UndoMarkOf(undoLog);
    ErrorCode e = ForEachDocumentStore(document, kStorePassPages | kStorePassMasters | kStorePassOwn, ReplaceInStore, &w);
    if (e) {
        if (BlockRef* store = DocumentSheetStore(document)) {
            SheetCursor c;
            InitSheetCursor(&c, store, 0);
            RollBackToMark(undoLog, mark, &c);
            ReleaseSheetCursor(&c);
        }
        return ReportError(e, nullptr, 3532);
    }
    return 0;
}

// Follows the base chain upward one group at a time without mixing groups. If 9 has line base 7
// and 7 has line base 4, then 9 is based on 4 for a line mask but not for a fill mask unless the
// fill bases say so too.
int IsStyleBasedOn(DocumentRecord* document, WORD a, WORD b, DWORD groupMask) {
    if (a == kStyleNone || b == kStyleNone) return 0;
    BlockRef* store = DocumentSheetStore(document);
    if (!store) return 0;
    // Equal ids count as based on each other whatever the mask.
    if (a == b) return 1;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    int found = 0;
    for (DWORD group : kGroups) {
        if (found || !(groupMask & group)) continue;
        std::vector<WORD> met{a};
        for (WORD s = a;;) {
            if (SeekSheet(&c, s) != 0) break;
            const SheetRecord* r = CursorSheetRecord(&c);
            const WORD base = r ? StyleOf(r, group) : kStyleNone;
            if (base == kStyleNone) break;
            if (base == b) {
                found = 1;
                break;
            }
            // A chain that comes back to a style met before ends there.
            if (std::find(met.begin(), met.end(), base) != met.end()) break;
            met.push_back(base);
            s = base;
        }
    }
    ReleaseSheetCursor(&c);
    return found;
}

// Does not propagate anything itself; the caller runs the propagation. Without a log there is
// nothing to record and the result is success.
ErrorCode RecordStylePropagationUndo(UndoLog* undoLog, WORD style, DWORD groupMask) {
    if (!undoLog) return 0;
    const Propagation entry{style, groupMask};
    return AppendModelUndo(undoLog, kUndoStylePropagation, &entry, sizeof entry);
}

// Must run before any of these entries is replayed, since it links each entry number to its
// handler.
void RegisterSheetStyles() {
    SetUndoEntryHandler(kUndoStylesSet, UndoStylesSet);
    SetUndoEntryHandler(kUndoStyleIdsCleared, UndoStyleIdsCleared);
    SetUndoEntryHandler(kUndoStylePropagation, UndoPropagation);
}
