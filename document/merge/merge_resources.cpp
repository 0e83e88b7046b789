/*
 * Fills the fonts, styles and masters tables with target ids, copying what the target lacks, and
 * rewrites the ids inside copied sheets through those tables. The order matters: fonts come before
 * styles and both before masters, because a copied style or master is translated at once through
 * the tables filled so far. Each merge step sets its table's identity flag after its last entry,
 * and the translators skip a table that has the flag. Every object created gets an entry in the
 * undo log, and the entries its naming adds are stamped with the container.
 */
#include "document/merge/merge_resources.h"

#include <cstring>
#include <vector>

#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_policy.h"
#include "document/merge/merge_services.h"
#include "document/merge/sheet_copy.h"
#include "document/merge/translation_tables.h"
#include "document/printers/font_table.h"
#include "platform/gdi/gdi_types.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28600;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr DWORD kFontCellOffset = 2;  // the Font cell of a Char row
constexpr DWORD kNoticeInstances = 8192;
constexpr DWORD kNoticeStencil = 0x30000;
constexpr int kNameSize = 33;

SheetRecord* RecordAt(SheetCursor* c) { return reinterpret_cast<SheetRecord*>(c->sheetRef->address); }

// False for a missing table as well as for one that maps each id to itself; in both cases the
// callers leave the ids as they are.
bool NotIdentity(BlockRef* table) { return table && !TableHeader(table)->identity; }

// Only the character set, pitch and family, and face name are filled in; the other fields stay 0.
// An entry without at least one byte of name after the fixed part is refused as bad data.
ErrorCode ReadFontRecord(BlockRef* fontTable, WORD id, LOGFONTA* out) {
    std::memset(out, 0, sizeof *out);
    BlockRef* entry = nullptr;
    ErrorCode e = fontTable ? OpenBlockById(fontTable, &entry, id, 0) : kErrNullRef;
    if (!e && entry->size < kFontEntryFixedBytes + 1) e = kErrBadDisk;
    if (!e) {
        out->lfCharSet = entry->address[2];
        out->lfPitchAndFamily = entry->address[3];
        DWORD n = entry->size - kFontEntryFixedBytes;
        // Cuts the name to leave room for the final 0: with LF_FACESIZE at 32, a name of 40 bytes
        // keeps its first 31.
        if (n > LF_FACESIZE - 1) n = LF_FACESIZE - 1;
        std::memcpy(out->lfFaceName, entry->address + kFontEntryFixedBytes, n);
        out->lfFaceName[n] = 0;
    }
    if (entry) ReleaseBlock(&entry, nullptr, 0);
    return e;
}

namespace {

// The store's list of sheet names (the sorted kind, else the older one).
BlockRef* OpenNameListBlock(BlockRef* store) {
    BlockRef* list = nullptr;
    for (WORD type : {kNameListType, kOldNameListType}) {
        if (OpenBlockByType(store, &list, type, 0) == 0) return list;
        if (list) ReleaseBlock(&list, nullptr, 0);
    }
    // A store without a list is a normal case, so the trace left by the failed lookups is dropped.
    ClearErrorTrace();
    return nullptr;
}

bool HasNameList(BlockRef* store) {
    BlockRef* list = OpenNameListBlock(store);
    if (!list) return false;
    ReleaseBlock(&list, nullptr, 0);
    return true;
}

// Into a fresh target, whose masters keep their source ids: the list keeps
// its own id too, never taking one a master is about to have.
ErrorCode CopyNameList(BlockRef* from, BlockRef* to) {
    BlockRef* list = OpenNameListBlock(from);
    if (!list) return 0;  // the source names none of its masters
    BlockRef* copy = nullptr;
    ErrorCode e = CopyBlock(to, &copy, list, list->id, kNoIndex, nullptr);
    if (copy) ReleaseBlock(&copy, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    return e;
}

}  // namespace

// Copies one master and finishes it in place: undo entry, name, table entry, ids inside its
// sheets, user names, position, then the change notice. The fonts and styles tables must already
// be filled when the flags ask for them.
ErrorCode CopyMasterIntoTarget(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD entry,
                               const char* name, WORD flags, BYTE keepPositions, double dx, double dy, bool fresh,
                               UndoLog* undoLog) {
    BlockRef* masters = KindTable(tables, kMastersTable);
    TranslationEntry* en = &TableEntries(masters)[entry];
    const WORD sourceId = en->sourceId;
    BlockRef* from = nullptr;
    ErrorCode e = OpenBlockById(source->masterList, &from, sourceId, 0);
    BlockRef* copy = nullptr;
    // A fresh target keeps the source's id and index. Otherwise neither is asked for, and the new
    // id is read back from the copy.
    if (!e) e = CopyBlock(target->masterList, &copy, from, fresh ? sourceId : kNoId, fresh ? from->index : kNoIndex,
                          nullptr);
    if (from) ReleaseBlock(&from, nullptr, 0);
    if (e) return Fail(e, __LINE__);
    const WORD newId = copy->id;
    // Recorded before the naming, since the log is replayed from its end: the name is undone
    // first, then the master itself.
    e = RecordMergeEntry(kUndoMergeMaster, newId, undoLog, target->masterList);
    // The log's length after the master's own entry. If that entry was the 13th, stamping starts
    // at index 13 and touches only what the naming added.
    const int own = undoLog ? static_cast<int>(undoLog->entries.size()) : 0;
    if (!e && name[0]) e = SetSheetName(target->masterList, newId, name, undoLog);
    // Runs before the result is checked, so entries written by a naming that failed also carry the
    // container when they are rolled back.
    StampOwnEntries(undoLog, own, target->masterList);
    en = &TableEntries(KindTable(tables, kMastersTable))[entry];
    if (!e) {
        en->targetId = newId;
        en->state = kEntryCreated;
    }
    if (!e && (flags & (kMergeFonts | kMergeStyles))) {
        // Master ids are left alone, as entries later in the masters table may not have their
        // target yet.
        CopyContext ctx{tables, (flags & kMergeFonts) != 0, (flags & kMergeStyles) != 0, false};
        e = TranslateCopiedStore(copy, ctx);
    }
    if (!e && !fresh)
        e = ForEachSheetOf(copy, [&](SheetCursor* c) { return CopyUserNames(source, target, c); });
    const MergeServices* s = MergeSvc();
    if (!e && keepPositions && copy->size >= 4) {
        // The block's first two words are its grid position. The offsets lose their fraction and
        // the result wraps to 16 bits: 5 less 2.7 gives 3, while 1 less 3 gives 65534.
        WORD grid[2];
        std::memcpy(grid, copy->address, 4);
        grid[0] = static_cast<WORD>(grid[0] - static_cast<int>(dx));
        grid[1] = static_cast<WORD>(grid[1] - static_cast<int>(dy));
        std::memcpy(copy->address, grid, 4);
    } else if (!e && s->PlaceMasterInGrid) {
        e = s->PlaceMasterInGrid(target->masterList, newId);
    }
    ReleaseBlock(&copy, nullptr, 0);
    if (!e)
        NotifyChange(kChangeMasterAdded, target->masterList, kMasterType, newId,
                     (flags & kMergeInstances) ? kNoticeInstances : kNoticeStencil);
    return e ? Fail(e, __LINE__) : 0;
}

}  // namespace

// Collects the ids first and visits them afterwards, so the walk does not depend on a step
// position that f could disturb. A sheet that f removes before its turn makes the seek fail and
// ends the walk. A store without sheets returns 0.
ErrorCode ForEachSheetOf(BlockRef* store, const std::function<ErrorCode(SheetCursor*)>& f) {
    BlockRef* child = nullptr;
    std::vector<WORD> ids;
    for (WORD e = OpenBlockStep(store, &child, kAccessNoLoad, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        if (IsSheetBlockType(child->type)) ids.push_back(child->id);
    if (child) ReleaseBlock(&child, nullptr, 0);
    // The collecting loop ends on a failed step, which is its normal end, so the trace is cleared.
    ClearErrorTrace();
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (WORD id : ids) {
        if ((e = SeekSheet(&c, id)) != 0) break;
        if ((e = f(&c)) != 0) break;
    }
    ReleaseSheetCursor(&c);
    return e;
}

// Turns each user name id into its text in the source, looks that text up in the target, defines
// it there if missing and writes the target's id into the row's entry. On success the cursor is
// back on the sheet; after an error it may still stand in a section.
ErrorCode CopyUserNames(DocumentRecord* source, DocumentRecord* target, SheetCursor* c) {
    if (!source || !target || source == target || !c->sheetRef) return 0;
    const WORD sheet = c->sheet;
    ErrorCode e = 0;
    for (BYTE section : {static_cast<BYTE>(kUserSection), static_cast<BYTE>(kPropSection)}) {
        // A sheet without this section, or a section without a name list, is skipped and is no
        // error.
        if (SeekSheetCell(c, sheet, section, kNoRow, kNoCell) != 0) continue;
        NameListRef list;
        if (OpenNameList(c->sectionRef, kNoId, &list, 0, false, nullptr) != 0) continue;
        const WORD n = static_cast<WORD>(GetElementCount(list.list));
        for (WORD i = 0; i < n && !e; ++i) {
            NameListEntry entry;
            if ((e = ReadElements(list.list, &entry, i, 1)) != 0) break;
            // Other ids are not tied to the source document's user names and stay unchanged.
            if (!IsUserNameId(entry.name)) continue;
            char text[kNameSize];
            if ((e = GetUserNameText(source, entry.name, text, sizeof text)) != 0) break;
            NameId id = kNoName;
            // Looking first keeps one definition per text: three rows with the same name share one
            // id, and its use count is raised three times.
            if (FindUserName(target, text, &id) != 0 && (e = DefineUserName(target, text, &id, nullptr)) != 0) break;
            AdjustNameUseCount(target, id, 1);
            entry.name = id;
            e = WriteElements(list.list, &entry, i, 1);
        }
        // Closed before the error is looked at, so a failure inside the loop does not leave the
        // list open.
        CloseNameList(&list);
        if (e) break;
    }
    ClearErrorTrace();
    if (e) return Fail(e, __LINE__);
    return SeekSheet(c, sheet);
}

ErrorCode TranslateSheetIds(SheetCursor* c, const CopyContext& ctx) {
    if (!c->sheetRef) return Fail(kErrNullRef, __LINE__);
    SheetRecord* r = RecordAt(c);
    // Done before the tables are consulted, so the bit is cleared even when no id needs
    // translating.
    r->state &= static_cast<WORD>(~kSheetCopiedBits);
    BlockRef* styles = KindTable(ctx.tables, kStylesTable);
    if (ctx.styles && NotIdentity(styles)) {
        // The ids pass through local words, and the record's address is taken again before they
        // are written back. With a table holding 3 to 7, style 3 becomes 7 and an unlisted 9
        // becomes 0.
        WORD ids[3] = {r->lineStyle, r->fillStyle, r->textStyle};
        for (WORD& id : ids) TranslateIdInPlace(styles, &id, 0);
        r = RecordAt(c);
        r->lineStyle = ids[0];
        r->fillStyle = ids[1];
        r->textStyle = ids[2];
    }
    BlockRef* masters = KindTable(ctx.tables, kMastersTable);
    if (ctx.masters && NotIdentity(masters)) {
        WORD id = r->masterId;
        TranslateIdInPlace(masters, &id, 0xFFFF);
        RecordAt(c)->masterId = id;
    }
    return 0;
}

// Walks the Char rows from 0 until a seek fails, which is the normal end. With an identity table
// it returns at once, so even a font the table does not list keeps its id.
ErrorCode TranslateFontCells(SheetCursor* c, const CopyContext& ctx) {
    BlockRef* fonts = KindTable(ctx.tables, kFontsTable);
    if (!ctx.fonts || !NotIdentity(fonts)) return 0;
    const WORD sheet = c->sheet;
    for (WORD row = 0; SeekSheetCell(c, sheet, kSectionChar, row, kNoCell) == 0; ++row) {
        // The cell takes two bytes at offset 2, so a row under 4 bytes cannot hold it.
        if (!c->rowRef || c->rowRef->size < kFontCellOffset + 2) continue;
        WORD id;
        std::memcpy(&id, c->rowRef->address + kFontCellOffset, 2);
        // With a table holding only 4 to 9, a row with font 4 gets 9 and a row with font 6 gets 0.
        // A listed font whose target is still 0xFFFF gets 0 too.
        WORD target = 0;  // a font the table does not list
        const TranslationEntry* e = TableEntries(fonts);
        for (WORD i = 0, n = TableHeader(fonts)->count; i < n; ++i)
            if (e[i].sourceId == id) {
                target = e[i].targetId == 0xFFFF ? WORD(0) : e[i].targetId;
                break;
            }
        // Rows that already have the right font are not marked as changed.
        if (target == id) continue;
        std::memcpy(c->rowRef->address + kFontCellOffset, &target, 2);
        c->rowRef->access |= kAccessChanged;
    }
    // The loop has moved the cursor into the Char section; the steps that follow expect it on the
    // sheet.
    SeekSheet(c, sheet);
    return 0;
}

ErrorCode AfterSheetCopy(SheetCursor* c) {
    const MergeServices* s = MergeSvc();
    return s->MarkSectionRows ? s->MarkSectionRows(c) : 0;
}

// The first error stops the walk, so the sheets after it still hold the source's ids.
ErrorCode TranslateCopiedStore(BlockRef* store, const CopyContext& ctx) {
    return ForEachSheetOf(store, [&](SheetCursor* c) -> ErrorCode {
        ErrorCode e = TranslateSheetIds(c, ctx);
        if (!e) e = TranslateFontCells(c, ctx);
        if (!e) e = AfterSheetCopy(c);
        return e;
    });
}

// Looks up each font by its record and adds it only if the lookup finds nothing. Each entry is
// worked on as a copy and stored at the end of its round, so one that fails keeps its old
// contents.
ErrorCode MergeFonts(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD, UndoLog* undoLog) {
    BlockRef* fonts = KindTable(tables, kFontsTable);
    if (!fonts || !target || !source) return Fail(kErrNullRef, __LINE__);
    for (WORD i = 0; i < TableHeader(fonts)->count; ++i) {
        TranslationEntry en = TableEntries(fonts)[i];
        // Font 0 stands for itself in both documents and is never looked up or added.
        if (en.sourceId == 0) {
            en.targetId = 0;
            en.state = kEntryMatched;
        } else {
            LOGFONTA lf;
            if (ErrorCode e = ReadFontRecord(source->fontTable, en.sourceId, &lf)) return Fail(e, __LINE__);
            WORD id = 0xFFFF;
            int mode = 0;
            // Mode 0 only searches and leaves the id at 0xFFFF when there is no match; mode 1 then
            // adds. Keeping the calls apart shows which fonts are new, so undo does not remove one
            // the target already had.
            if (ErrorCode e = FindOrAddFont(target->fontTable, &lf, &id, false, &mode)) return Fail(e, __LINE__);
            bool added = false;
            if (id == 0xFFFF) {
                mode = 1;
                if (ErrorCode e = FindOrAddFont(target->fontTable, &lf, &id, false, &mode)) return Fail(e, __LINE__);
                added = true;
            }
            en.targetId = id;
            en.state = added ? kEntryCreated : kEntryMatched;
            if (added)
                if (ErrorCode e = RecordMergeEntry(kUndoMergeFont, id, undoLog, target->fontTable)) return e;
        }
        TableEntries(fonts)[i] = en;
    }
    UpdateIdentityFlag(fonts);
    return 0;
}

// Matches styles by name; one without a name, or with the always-copy option, is copied. Fonts
// must have been merged first if the flags include them.
ErrorCode MergeStyles(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags, BYTE styleOption,
                      UndoLog* undoLog) {
    BlockRef* styles = KindTable(tables, kStylesTable);
    if (!styles || !target || !source || !target->styleList || !source->styleList) return Fail(kErrNullRef, __LINE__);
    for (WORD i = 0; i < TableHeader(styles)->count; ++i) {
        TranslationEntry en = TableEntries(styles)[i];
        char name[kNameSize];
        StoredSheetName(source->styleList, en.sourceId, name, sizeof name);
        WORD found = 0xFFFF;
        if (name[0] && FindSheetByName(target->styleList, name, &found)) {
            en.targetId = found;
            en.state = kEntryMatched;
        }
        // With the always-copy option this replaces the match just stored, and the entry ends up
        // as created.
        if (found == 0xFFFF || styleOption == kAlwaysCopyStyle) {
            WORD id = 0xFFFF;
            if (ErrorCode e = CopySheetBlock(source->styleList, en.sourceId, target->styleList, nullptr, &id)) return e;
            if (ErrorCode e = RecordMergeEntry(kUndoMergeStyle, id, undoLog, target->styleList)) return e;
            const int own = undoLog ? static_cast<int>(undoLog->entries.size()) : 0;
            ErrorCode e = name[0] ? SetSheetName(target->styleList, id, name, undoLog) : 0;
            StampOwnEntries(undoLog, own, target->styleList);
            if (e) return Fail(e, __LINE__);
            if (flags & kMergeFonts) {
                SheetCursor c;
                InitSheetCursor(&c, target->styleList, 0);
                // Only fonts are translated here. The copy's bases keep their source ids for
                // FixStyleBases, because a base may come later in the table.
                CopyContext ctx{tables, true, false, false};
                e = SeekSheet(&c, id);
                if (!e) e = TranslateFontCells(&c, ctx);
                ReleaseSheetCursor(&c);
                if (e) return Fail(e, __LINE__);
            }
            en.targetId = id;
            en.state = kEntryCreated;
        }
        TableEntries(styles)[i] = en;
    }
    UpdateIdentityFlag(styles);
    FixStyleBases(target, tables);
    return 0;
}

// Runs once, after all targets are known: the bases must still be source ids, and a second run
// would look up target ids as if they were source ids. Matched styles are left untouched, as they
// belong to the target.
void FixStyleBases(DocumentRecord* target, BlockRef* tables) {
    BlockRef* styles = KindTable(tables, kStylesTable);
    if (!styles || !target->styleList) return;
    SheetCursor c;
    InitSheetCursor(&c, target->styleList, 0);
    for (WORD i = 0; i < TableHeader(styles)->count; ++i) {
        const TranslationEntry en = TableEntries(styles)[i];
        if (en.state != kEntryCreated || SeekSheet(&c, en.targetId) != 0) continue;
        SheetRecord* r = RecordAt(&c);
        WORD* bases[3] = {&r->lineStyle, &r->fillStyle, &r->textStyle};
        WORD first = 0xFFFF;
        for (WORD* b : bases)
            if (*b < 0xFFFF) {
                first = *b;
                break;
            }
        if (first == 0xFFFF) continue;
        // If the table does not list the first base, the bases that were set become 0xFFFF, that
        // is, none.
        WORD mapped = 0xFFFF;
        const TranslationEntry* all = TableEntries(styles);
        for (WORD j = 0; j < TableHeader(styles)->count; ++j)
            if (all[j].sourceId == first) {
                mapped = all[j].targetId;
                break;
            }
        r = RecordAt(&c);
        WORD* again[3] = {&r->lineStyle, &r->fillStyle, &r->textStyle};
        for (WORD* b : again)
            if (*b < 0xFFFF) *b = mapped;
        c.sheetRef->access |= kAccessChanged;
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
}

// Reuses a matching master of the target or has CopyMasterIntoTarget make a copy. The first error
// ends the loop; masters copied before it stay in the target, with their undo entries in the log
// if there is one.
ErrorCode MergeMasters(DocumentRecord* target, DocumentRecord* source, BlockRef* tables, WORD flags,
                       BYTE masterOptions, BYTE keepPositions, double dx, double dy, bool fresh, UndoLog* undoLog) {
    BlockRef* masters = KindTable(tables, kMastersTable);
    if (!masters || !target || !source || !target->masterList || !source->masterList)
        return Fail(kErrNullRef, __LINE__);
    // A fresh target takes the source's list of master names as it is, so
    // that the copies keep their name ids too.
    if (fresh && !HasNameList(target->masterList))
        if (ErrorCode e = CopyNameList(source->masterList, target->masterList)) return Fail(e, __LINE__);
    const MergeServices* s = MergeSvc();
    for (WORD i = 0; i < TableHeader(masters)->count; ++i) {
        const WORD sourceId = TableEntries(masters)[i].sourceId;
        BlockRef* master = nullptr;
        if (ErrorCode e = OpenBlockById(source->masterList, &master, sourceId, 0)) return Fail(e, __LINE__);
        WORD match = 0xFFFF;
        // Counts as found only if the service exists, succeeds and gives an id; otherwise the
        // master is copied.
        bool found = s->FindMatchingMaster &&
                     s->FindMatchingMaster(target->masterList, master, (masterOptions & kMatchMasterByName) != 0,
                                           &match) == 0 &&
                     match != 0xFFFF;
        ReleaseBlock(&master, nullptr, 0);
        // Master options 10 (8 + 2) match by name and reuse the match. Options 1 contain neither
        // bit, so the master is copied even when a match was found.
        if (found && (masterOptions & kReuseMatchingMaster)) {
            TableEntries(masters)[i].targetId = match;
            TableEntries(masters)[i].state = kEntryMatched;
            continue;
        }
        char name[kNameSize];
        StoredSheetName(source->masterList, sourceId, name, sizeof name);
        if (ErrorCode e = CopyMasterIntoTarget(target, source, tables, i, name, flags, keepPositions, dx, dy, fresh,
                                               undoLog))
            return e;
    }
    UpdateIdentityFlag(KindTable(tables, kMastersTable));
    return 0;
}
