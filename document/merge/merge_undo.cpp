/*
 * Takes a finished merge back, and brings it back again, driven by the translation table entries
 * whose state says the merge created something. Undo works through shapes, masters, styles and
 * fonts in that order, and the redo unit it fills is kept under a number in the tables' header.
 * Redo runs the other way: fonts first, then the rollback of the redo log. Fonts stand apart
 * because their moves are not logged; the saved id in a font's entry leads back to it. The two
 * commands wrap these steps in reopening and closing the tables.
 */
#include "document/merge/merge_undo.h"

#include <cstring>
#include <vector>

#include "core/names/name_lists.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_services.h"
#include "document/merge/translation_tables.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 29400;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kAnyView = 0;  // windows of both kinds on a master
constexpr DWORD kEventBeforeDelete = 0x4008;
constexpr WORD kChangeMasterDeleted = 2114;

// The redo units made by whole-merge undos, by the number kept in the
// tables' storage.
KeptUndoUnits g_redoUnits;

// Deletes the copies table by table. An error ends both loops through e instead of returning at
// once, so the open page is released before the redo log is rolled back to mark, the length it had
// when this step began.
ErrorCode UndoMergedShapes(DocumentRecord* target, BlockRef* tables, UndoLog* redo) {
    const MergeServices* s = MergeSvc();
    const int mark = static_cast<int>(redo->entries.size());
    ErrorCode e = 0;
    for (WORD t = 0; t < SheetTableCount(tables) && !e; ++t) {
        BlockRef* table = SheetTable(tables, t);
        const TranslationTableHeader h = *TableHeader(table);
        // A target sheet of 0xFFFF means that no page was set for the table, so there is nothing
        // to open.
        if (!h.inUse || h.skip || h.targetSheet == 0xFFFF) continue;
        BlockRef* page = nullptr;
        if (OpenDocumentObject(target, h.targetKind, h.targetSheet, &page) != 0) {
            ClearErrorTrace();
            continue;  // the page went meanwhile, with the copies on it
        }
        for (WORD i = 0; i < TableHeader(table)->count && !e; ++i) {
            const TranslationEntry en = TableEntries(table)[i];
            // An entry of the reference list stands for cells, not for a shape, so its target id
            // must not reach DeleteShape. Entries that lack the referenced flag or whose state is
            // not created are passed over too.
            const bool top = !(en.flags & kEntryReferenceList) && (en.flags & kEntryReferenced) &&
                             en.state == kEntryCreated;
            if (!top) continue;
            if ((en.flags & kEntryEmbedded) && s->CloseOleObjectsUnder) s->CloseOleObjectsUnder(page, en.targetId);
            // The log's length before the deletion marks where its own entries begin. With 12
            // entries before and 15 after, own is 12 and entries 12 to 14 belong to this deletion
            // and to this page.
            const int own = static_cast<int>(redo->entries.size());
            ErrorCode d = DeleteShape(page, en.targetId, redo);
            StampOwnEntries(redo, own, page);
            if (d == 1) {
                ClearErrorTrace();
                continue;  // deleted meanwhile
            }
            e = d;
        }
        ReleaseBlock(&page, nullptr, 0);
    }
    if (e) {
        RollBackMergeLog(target, redo, mark);
        return Fail(e, __LINE__);
    }
    // What the second unit recorded: the shapes it placed go into the redo
    // unit as the merge left them (a replay of their placement entries would
    // first undo their geometry, and the redo would restore them unplaced).
    // The log is kept, so that an undo after a redo takes them out again.
    if (ErrorCode t = TakeOutPlacedCopies(target, SecondUnitLog(target, tables), redo)) {
        RollBackMergeLog(target, redo, mark);
        return Fail(t, __LINE__);
    }
    return 0;
}

// An error returns without a rollback here, because UndoMerge rolls back the whole redo log for
// the masters, styles and fonts steps.
ErrorCode UndoMergedMasters(DocumentRecord* target, BlockRef* tables, UndoLog* redo) {
    BlockRef* masters = KindTable(tables, kMastersTable);
    if (!target->masterList) return 0;
    const MergeServices* s = MergeSvc();
    for (WORD i = 0; i < TableHeader(masters)->count; ++i) {
        const TranslationEntry en = TableEntries(masters)[i];
        if (en.state != kEntryCreated || en.targetId == 0xFFFF) continue;
        // No master is deleted under an open window.
        CloseWindowsShowing(target, kMasterType, en.targetId, kAnyView, kCloseDiscard);
        BlockRef* m = nullptr;
        // A master that cannot be opened is passed over like a shape deleted meanwhile: the trace
        // is cleared and the loop goes on.
        if (OpenBlockById(target->masterList, &m, en.targetId, 0) != 0) {
            if (m) ReleaseBlock(&m, nullptr, 0);
            ClearErrorTrace();
            continue;
        }
        // The event goes out while the master still exists and still has its name.
        if (s->FireEvent) s->FireEvent(target->masterList, en.targetId, kEventBeforeDelete);
        const NameId name = NameIdOfValue(target->masterList, en.targetId, kNoId);
        // The name is removed without a log. Its id is handed to DeleteBlockWithUndo together with
        // the redo log instead, so it has to be looked up before this call.
        if (name != kNoName) RemoveNameFromList(target->masterList, name, en.targetId, nullptr);
        const int own = static_cast<int>(redo->entries.size());
        ErrorCode e = DeleteBlockWithUndo(&m, kNoSheetId, name, redo);
        StampOwnEntries(redo, own, target->masterList);
        if (e) return Fail(e, __LINE__);
        NotifyChange(kChangeMasterDeleted, target->masterList, kMasterType, en.targetId, 0);
    }
    return 0;
}

// One cursor on the style list serves the whole loop and is released before the error check, so
// both outcomes pass through the release. The refresh is scheduled once, after the loop, and only
// if a style was deleted.
ErrorCode UndoMergedStyles(DocumentRecord* target, BlockRef* tables, UndoLog* redo) {
    BlockRef* styles = KindTable(tables, kStylesTable);
    if (!target->styleList) return 0;
    bool any = false;
    SheetCursor c;
    InitSheetCursor(&c, target->styleList, 0);
    ErrorCode e = 0;
    for (WORD i = 0; i < TableHeader(styles)->count && !e; ++i) {
        const TranslationEntry en = TableEntries(styles)[i];
        if (en.state != kEntryCreated || en.targetId == 0xFFFF) continue;
        const int own = static_cast<int>(redo->entries.size());
        e = DeleteSheet(&c, en.targetId, redo);
        StampOwnEntries(redo, own, target->styleList);
        any = true;
    }
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    if (any && MergeSvc()->ScheduleBarRefresh) MergeSvc()->ScheduleBarRefresh();
    return 0;
}

// Moves the created fonts into the redo log's storage instead of deleting them. The storage must
// exist before the first move, hence the call to EnsureUndoStorage ahead of the loop.
ErrorCode UndoMergedFonts(DocumentRecord* target, BlockRef* tables, UndoLog* redo) {
    BlockRef* fonts = KindTable(tables, kFontsTable);
    if (!target->fontTable) return 0;
    if (ErrorCode e = EnsureUndoStorage(redo)) return e;
    for (WORD i = 0; i < TableHeader(fonts)->count; ++i) {
        TranslationEntry en = TableEntries(fonts)[i];
        if (en.state != kEntryCreated || en.targetId == 0xFFFF) continue;
        BlockRef* font = nullptr;
        BlockRef* moved = nullptr;
        ErrorCode e = OpenBlockById(target->fontTable, &font, en.targetId, 0);
        if (!e) e = MoveBlock(redo->storage, &moved, font, kNoId, kNoIndex, nullptr);
        // The font gets a new id in the storage. If font 7 arrives there as block 2, savedId
        // becomes 2 while targetId stays 7, and redo opens block 2 and moves it back as 7.
        if (!e) en.savedId = moved->id;
        if (moved) ReleaseBlock(&moved, nullptr, 0);
        if (font) ReleaseBlock(&font, nullptr, 0);
        if (e) return Fail(e, __LINE__);
        // The entry was changed in a local copy, so it must be written back or redo could not find
        // the font. It is looked up anew rather than through a pointer held across MoveBlock.
        TableEntries(KindTable(tables, kFontsTable))[i] = en;
    }
    return 0;
}

// Also serves a failed undo: entries whose savedId is still 0xFFFF were never moved and are
// skipped, so a half-done font step is reversed exactly as far as it got.
ErrorCode RedoMergedFonts(DocumentRecord* target, BlockRef* tables, UndoLog* redo) {
    BlockRef* fonts = KindTable(tables, kFontsTable);
    if (!target->fontTable || !redo->storage) return 0;
    for (WORD i = 0; i < TableHeader(fonts)->count; ++i) {
        TranslationEntry en = TableEntries(fonts)[i];
        if (en.state != kEntryCreated || en.savedId == 0xFFFF) continue;
        BlockRef* font = nullptr;
        BlockRef* back = nullptr;
        ErrorCode e = OpenBlockById(redo->storage, &font, en.savedId, 0);
        // Asks for the old id, so that whatever names the font by id finds it again.
        if (!e) e = MoveBlock(target->fontTable, &back, font, en.targetId, kNoIndex, nullptr);
        if (back) ReleaseBlock(&back, nullptr, 0);
        if (font) ReleaseBlock(&font, nullptr, 0);
        if (e) return Fail(e, __LINE__);
        en.savedId = 0xFFFF;
        TableEntries(KindTable(tables, kFontsTable))[i] = en;
    }
    return 0;
}

UndoLog* RedoLogOf(UndoUnit* redo, DocumentRecord* target) {
    UndoLog* log = nullptr;
    return GetDocumentUndoLog(redo, target, &log) == 0 ? log : nullptr;
}

}  // namespace

// On success the tables own the redo unit through its number. The four steps share one redo log,
// and a step is skipped once an earlier one has failed.
ErrorCode UndoMerge(DocumentRecord* target, UndoUnit* unit, BlockRef* tables) {
    if (!target || !tables) return Fail(kErrNullRef, __LINE__);
    UndoLog* log = nullptr;
    if (ErrorCode e = FindUnitLog(unit, target, &log)) return e;
    UndoUnit* redo = nullptr;
    if (ErrorCode e = CreateUndoUnit(&redo)) return Fail(e, __LINE__);
    UndoLog* redoLog = RedoLogOf(redo, target);
    if (!redoLog) {
        DiscardUndoUnit(redo);
        return Fail(kErrNoUndoDocument, __LINE__);
    }
    ErrorCode e = 0;
    if (SheetTableCount(tables) > 0) e = UndoMergedShapes(target, tables, redoLog);
    if (!e && KindTable(tables, kMastersTable)) e = UndoMergedMasters(target, tables, redoLog);
    if (!e && KindTable(tables, kStylesTable)) e = UndoMergedStyles(target, tables, redoLog);
    if (!e && KindTable(tables, kFontsTable)) e = UndoMergedFonts(target, tables, redoLog);
    if (e) {
        // Mark 0 replays everything logged so far. The fonts need their own call, since the log
        // knows nothing of them, and both must run before the unit and its storage are discarded.
        RollBackMergeLog(target, redoLog, 0);
        RedoMergedFonts(target, tables, redoLog);
        DiscardUndoUnit(redo);
        return e;
    }
    // A unit left from an earlier undo is discarded before its number is overwritten; otherwise
    // nothing would lead to it any more.
    if (UndoUnit* old = g_redoUnits.Take(TablesHeader(tables)->redoUnit)) DiscardUndoUnit(old);
    TablesHeader(tables)->redoUnit = g_redoUnits.Keep(redo);
    return 0;
}

ErrorCode RedoMerge(DocumentRecord* target, UndoUnit*, BlockRef* tables) {
    if (!target || !tables) return Fail(kErrNullRef, __LINE__);
    if (TablesHeader(tables)->redoUnit == 0xFFFF) return 0;  // nothing undone yet
    UndoUnit* redo = g_redoUnits.Take(TablesHeader(tables)->redoUnit);
    // The number is cleared before the replay, so a second redo without an undo in between finds
    // 0xFFFF and does nothing.
    TablesHeader(tables)->redoUnit = 0xFFFF;
    UndoLog* redoLog = redo ? RedoLogOf(redo, target) : nullptr;
    if (!redoLog) {
        DiscardUndoUnit(redo);
        return 0;
    }
    ErrorCode e = 0;
    if (KindTable(tables, kFontsTable)) e = RedoMergedFonts(target, tables, redoLog);
    if (!e) e = RollBackMergeLog(target, redoLog, 0);
    BlockRef* styles = KindTable(tables, kStylesTable);
    bool styleMade = false;
    // Undo leaves the state of the entries at created, which is how redo can still tell that
    // styles came back.
    for (WORD i = 0; styles && i < TableHeader(styles)->count; ++i)
        styleMade |= TableEntries(styles)[i].state == kEntryCreated;
    if (styleMade && MergeSvc()->ScheduleBarRefresh) MergeSvc()->ScheduleBarRefresh();
    DiscardUndoUnit(redo);
    return e;
}

namespace {

// Undo or redo on the merge's tables, reopened from their storage and closed again.
ErrorCode WithTables(WORD* storageId, DocumentRecord* target, UndoUnit* unit,
                     ErrorCode (*step)(DocumentRecord*, UndoUnit*, BlockRef*)) {
    BlockRef* tables = nullptr;
    if (ErrorCode e = ReopenTranslationTables(*storageId, unit, target, &tables)) return e;
    if (!tables) return 0;
    // The tables are closed even when the step failed, and the step's error wins over one from
    // closing.
    ErrorCode e = step(target, unit, tables);
    ErrorCode c = CloseTranslationTables(&tables, storageId);
    return e ? e : c;
}

}  // namespace

ErrorCode UndoMergeCommand(WORD* storageId, DocumentRecord* target, UndoUnit* unit) {
    return WithTables(storageId, target, unit, &UndoMerge);
}

ErrorCode RedoMergeCommand(WORD* storageId, DocumentRecord* target, UndoUnit* unit) {
    return WithTables(storageId, target, unit, &RedoMerge);
}
