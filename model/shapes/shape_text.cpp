/*
 * Finds, copies, edits and releases the text bytes of a sheet, falling back to the master's text
 * when the sheet has none of its own. Reading goes through GetSheetText, and what it returns must
 * go to ReleaseSheetText, because a master's text brings its own heap cursor along. Editing goes
 * through ReplaceTextRange, which makes an own copy first if needed, splices the bytes and then
 * logs what it removed. UndoTextReplace reads those entries back and reverses the splice, or
 * deletes the own text if the edit had created it.
 */
#include "model/shapes/shape_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "model/structure/model_undo.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_write_serial.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 30200;

// Entry 347: {sheet, flags, position, count inserted} then removed bytes.
// The bytes of a long removal are spread over continuation entries written
// just before the main one; the main entry's flags count them.
constexpr DWORD kHadOwnText = 0x1;
constexpr DWORD kContinuation = 0x2;
#pragma pack(push, 1)
struct TextUndo {
    WORD sheet;
    DWORD flags;  // bits 16-31: the continuation entries before this one
    WORD position;
    WORD inserted;
};
#pragma pack(pop)
// The removed bytes that fit in one entry after the object reference and the TextUndo header.
constexpr WORD kChunk = kMaxUndoEntrySize - sizeof kOwnObjectRef - sizeof(TextUndo);

ErrorCode OpenOwnText(SheetCursor* c, BlockRef** text, WORD access) {
    if (!c || !IsBoundRef(c->sheetRef)) return kErrNullRef;
    return OpenBlockByType(c->sheetRef, text, kTextBlockType, static_cast<BYTE>(access));
}

std::vector<BYTE> TextBytes(BlockRef* text) {
    std::vector<BYTE> b(TextByteCount(text));
    if (!b.empty()) ReadElements(text, b.data(), 0, static_cast<WORD>(b.size()));
    return b;
}

// Splits the removed bytes into full chunks, with the rest in the last, main entry. For 2 * kChunk
// + 5 bytes chunks is 2: two continuation entries of kChunk bytes, then a main entry with 5 bytes
// and 2 in its upper flag bits. Exactly kChunk bytes, or none, make a single main entry.
ErrorCode AppendTextUndo(UndoLog* log, WORD sheet, bool hadOwn, WORD position, WORD inserted,
                         const std::vector<BYTE>& removed) {
    size_t chunks = removed.size() > kChunk ? (removed.size() - 1) / kChunk : 0;
    int mark = UndoMarkOf(log);
    std::vector<BYTE> entry;
    ErrorCode e = 0;
    for (size_t i = 0; i <= chunks && !e; ++i) {
        size_t from = i * kChunk, n = std::min<size_t>(kChunk, removed.size() - from);
        TextUndo u{sheet, (hadOwn ? kHadOwnText : 0) | (i < chunks ? kContinuation : DWORD(chunks) << 16), position,
                   inserted};
        entry.assign(reinterpret_cast<BYTE*>(&u), reinterpret_cast<BYTE*>(&u) + sizeof u);
        entry.insert(entry.end(), removed.begin() + static_cast<long>(from),
                     removed.begin() + static_cast<long>(from + n));
        e = AppendModelUndo(log, kUndoTextReplaced, entry.data(), static_cast<WORD>(entry.size()));
    }
    // Drops the entries added since the mark, so a failure halfway leaves no continuation entries
    // without their main one.
    if (e && log && static_cast<int>(log->entries.size()) > mark)
        DropUndoEntries(log, static_cast<DWORD>(log->entries.size() - static_cast<size_t>(mark)));
    return e;
}

// Does the work at the main entry: it deletes the inserted bytes at the position and puts the
// removed ones back. The entry is copied into a local TextUndo because its bytes start at an
// arbitrary offset in the buffer.
WORD UndoTextReplace(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    const BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    SheetCursor* c = pair ? static_cast<SheetCursor*>(pair->cursor) : nullptr;
    if (!bytes || !c || size < sizeof kOwnObjectRef + sizeof(TextUndo))
        return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    TextUndo u;
    std::memcpy(&u, bytes + sizeof kOwnObjectRef, sizeof u);
    if (u.flags & kContinuation) return 0;  // replayed with the entry after it
    ErrorCode e = SeekSheet(c, u.sheet);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // The edit had created the own text, so the whole block goes and the sheet shows its master's
    // text again; the saved bytes are not needed.
    if (!(u.flags & kHadOwnText)) {
        e = DeleteOwnText(c);
        return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
    }
    // The removed bytes: those of the continuation entries, then this one's.
    std::vector<BYTE> removed;
    WORD chunks = static_cast<WORD>(u.flags >> 16);
    // With 2 continuation entries and the main one at index 9, this joins entries 7, 8 and 9 in
    // the order they were written, which is the order of the text. Each must be of the same kind
    // and hold a full header, or nothing is changed.
    for (int i = log->current - chunks; i <= log->current; ++i) {
        if (i < 0) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
        const UndoEntry& x = log->entries[static_cast<size_t>(i)];
        size_t skip = sizeof kOwnObjectRef + sizeof(TextUndo);
        if (x.kind != kUndoTextReplaced || x.bytes.size() < skip) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
        removed.insert(removed.end(), x.bytes.begin() + static_cast<long>(skip), x.bytes.end());
    }
    BlockRef* text = nullptr;
    e = OpenOwnText(c, &text, 0);
    if (!e) e = SpliceTextBytes(text, u.position, u.inserted, removed.data(), static_cast<WORD>(removed.size()));
    if (text) ReleaseBlock(&text, nullptr, 0);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

}  // namespace

DWORD TextByteCount(BlockRef* text) { return IsBoundRef(text) ? GetElementCount(text) : 0; }

// On success the new cursor belongs to the SheetText and ReleaseSheetText deletes it. On failure
// it is freed here and the text pointer is cleared, so the caller has nothing to release.
ErrorCode OpenMasterText(SheetCursor* cursor, SheetText* out) {
    auto* master = new SheetCursor;
    ErrorCode e = SeekMasterOfSheet(cursor, master);
    if (!e) e = OpenOwnText(master, &out->text, cursor->access);
    if (e) {
        ReleaseSheetCursor(master);
        delete master;
        out->text = nullptr;
        return e;
    }
    out->master = master;
    out->source = kTextFromMaster;
    return 0;
}

ErrorCode CreateOwnText(SheetCursor* cursor, BlockRef** text) {
    ErrorCode e = OpenOwnText(cursor, text, 0);
    if (e == kErrNoElement) e = CreateBlock(cursor->sheetRef, text, kTextBlockType, kNoId, kNoIndex);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // An own text that already exists is reused but emptied first, so the bytes inserted below
    // become its whole content.
    e = SetElementCount(*text, 0);
    SheetText master;
    if (!e && OpenMasterText(cursor, &master) == 0) {
        std::vector<BYTE> b = TextBytes(master.text);
        ReleaseSheetText(&master);
        if (!b.empty()) e = InsertElements(*text, b.data(), 0, static_cast<WORD>(b.size()));
    }
    // Covers both a sheet without a master's text and a master whose text is empty: an own text
    // made here holds at least one byte.
    if (!e && TextByteCount(*text) == 0) {
        const BYTE zero = 0;
        e = InsertElements(*text, &zero, 0, 1);
    }
    if (e) {
        ReleaseBlock(text, nullptr, 0);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

// Tries the own text, then a new own copy if create is set, and only then the master's. A missing
// text is an ordinary answer and is returned without ReportError; other failures are reported.
ErrorCode GetSheetText(SheetCursor* cursor, SheetText* out, bool ownOnly, bool create) {
    *out = SheetText{};
    if (!cursor || !IsBoundRef(cursor->sheetRef)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = OpenOwnText(cursor, &out->text, cursor->access);
    if (e == kErrNoElement && create) e = CreateOwnText(cursor, &out->text);
    if (!e) {
        out->source = kTextOwn;
        return 0;
    }
    if (e != kErrNoElement) return ReportError(e, nullptr, kLine + __LINE__);
    if (ownOnly) return kErrNoElement;
    e = OpenMasterText(cursor, out);
    if (e == kErrNoElement || e == kErrNoMasterList) return kErrNoElement;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

void ReleaseSheetText(SheetText* text) {
    // The text block is released before the cursor that keeps its store open.
    if (text->text) ReleaseBlock(&text->text, nullptr, 0);
    if (text->master) {
        ReleaseSheetCursor(text->master);
        delete text->master;
    }
    *text = SheetText{};
}

ErrorCode DeleteOwnText(SheetCursor* cursor) {
    CountSheetWrite();
    BlockRef* text = nullptr;
    ErrorCode e = OpenOwnText(cursor, &text, 0);
    // Having no own text already is the wanted state, so it counts as success.
    if (e == kErrNoElement) return 0;
    if (!e) e = DeleteBlock(text);
    if (text) ReleaseBlock(&text, nullptr, 0);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Deletes before it inserts, both at the same position. If the insertion fails the deletion
// stands, so ReplaceTextRange keeps a copy to restore from.
ErrorCode SpliceTextBytes(BlockRef* text, WORD position, WORD deleteCount, const BYTE* bytes, WORD insertCount) {
    CountSheetWrite();
    ErrorCode e = deleteCount ? DeleteElements(text, position, deleteCount) : 0;
    if (!e && insertCount) e = InsertElements(text, bytes, position, insertCount);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode ReplaceTextRange(SheetCursor* cursor, WORD position, WORD length, const BYTE* bytes, WORD count,
                           UndoLog* undoLog) {
    if (!cursor || !IsBoundRef(cursor->sheetRef)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    BlockRef* text = nullptr;
    ErrorCode e = OpenOwnText(cursor, &text, 0);
    // Remembered for two later steps: the undo entry records that there was no own text, and a
    // failure deletes the one just made.
    const bool created = e == kErrNoElement;
    if (created) e = CreateOwnText(cursor, &text);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    DWORD size = TextByteCount(text);
    if (DWORD(count) + size - std::min<DWORD>(length, size) > 0xFFFE) e = kErrOutOfMemory;  // beyond a text's reach
    // In a text of 10 bytes, position 65534 becomes 10, which appends; position 4 with length
    // 65534 gives n = 6, which replaces the rest.
    WORD at = static_cast<WORD>(std::min<DWORD>(position, size));
    WORD n = static_cast<WORD>(std::min<DWORD>(length, size - at));
    std::vector<BYTE> before = TextBytes(text);
    std::vector<BYTE> removed(before.begin() + at, before.begin() + at + n);
    bool spliced = false;
    if (!e) e = SpliceTextBytes(text, at, n, bytes, count);
    spliced = !e;
    // The undo entry goes in only once the splice has succeeded.
    if (!e && undoLog) e = AppendTextUndo(undoLog, cursor->sheet, !created, at, count, removed);
    // The splice may have succeeded and the undo entry failed, or the splice may have stopped
    // after its deletion; the changed byte count reveals the second case.
    if (e && !created && (spliced || TextByteCount(text) != size)) {
        // A failed replacement leaves the text as it was.
        SetElementCount(text, 0);
        if (!before.empty()) InsertElements(text, before.data(), 0, static_cast<WORD>(before.size()));
    }
    ReleaseBlock(&text, nullptr, 0);
    if (e && created) DeleteOwnText(cursor);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Replay reaches UndoTextReplace only through this registration.
void RegisterShapeText() { SetUndoEntryHandler(kUndoTextReplaced, UndoTextReplace); }
