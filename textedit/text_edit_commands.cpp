/*
 * Edits the text of the selected shapes for three commands: setting text, undoing typing and
 * inserting a field. Each command passes its phase through a shared handler, then walks the
 * selection with a callback that either collects text into a record or applies the record to a
 * shape. Applying deletes first, adjusts the formatting runs, then inserts, and logs each splice
 * so that undo can replay it backwards. The same record travels through the whole walk, so what
 * one shape's edit leaves in it is what the next shape finds.
 */
#include "textedit/text_edit_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/shapes/shape_text.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "model/structure/section_row_ops.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "platform/kernel/codepage.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action.h"
#include "shell/actions/undo.h"
#include "textlayout/sheet_run_rows.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_positions.h"

namespace {

constexpr SHORT kLine = 31400;
constexpr ErrorCode kStopWalk = 0xFFFD;  // a collect walk has what it needs
constexpr WORD kFieldsRowType = 161;
constexpr WORD kMostFieldsRows = 224;  // a field code's byte names rows 0 to 223
constexpr DWORD kTextNoticeFlags = 0xA000;
// The removed bytes that fit in one undo entry beside the object reference and the entry's head.
constexpr WORD kEntryChunk = kMaxUndoEntrySize - sizeof kOwnObjectRef - sizeof(TextEditEntry);

// The length up to the first NUL, or the whole room when there is none, so unclosed text is not
// read past its end.
WORD TextLength(const BYTE* text, WORD room) {
    const void* nul = std::memchr(text, 0, room);
    return static_cast<WORD>(nul ? static_cast<const BYTE*>(nul) - text : room);
}

// The own text of the cursor's sheet as bytes, closed by a NUL.
std::vector<BYTE> OwnTextBytes(SheetCursor* cursor) {
    std::vector<BYTE> bytes;
    SheetText t;
    if (GetSheetText(cursor, &t, true, false) == 0) {
        bytes.resize(TextByteCount(t.text));
        if (!bytes.empty()) ReadElements(t.text, bytes.data(), 0, static_cast<WORD>(bytes.size()));
        ReleaseSheetText(&t);
    }
    // The result is never empty: a sheet without text of its own gives a single NUL, and callers
    // can search and index it without a check.
    if (bytes.empty() || bytes.back() != 0) bytes.push_back(0);
    return bytes;
}

void NotifyTextEdit(SheetCursor* cursor, WORD position, int lengthChange, DWORD cellFlags, bool cellFirst) {
    // The position goes in the high word and the signed change in the low one: position 4 with a
    // change of -2 gives 0x0004FFFE.
    const DWORD where = (DWORD(position) << 16) | static_cast<WORD>(lengthChange);
    if (cellFirst) NotifyChange(kChangeCell, cursor->store, kSheetShape, cursor->sheet, cellFlags);
    NotifyChange(kChangeText, cursor->store, kSheetShape, cursor->sheet, where);
    if (!cellFirst) NotifyChange(kChangeCell, cursor->store, kSheetShape, cursor->sheet, cellFlags);
}

// Splices the sheet's own text and logs the change: an insertion as one
// entry, a deletion as entries of at most a chunk each, written from the
// last chunk back so that undo, replaying backwards, puts them back in order.
ErrorCode EditOwnText(SheetCursor* cursor, WORD position, WORD deleteCount, const BYTE* bytes, WORD insertCount,
                      UndoLog* undoLog) {
    SheetText t;
    ErrorCode e = GetSheetText(cursor, &t, true, false);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // The bytes must be read before the splice, as undo has no other source for them.
    std::vector<BYTE> removed(deleteCount);
    if (deleteCount) e = ReadElements(t.text, removed.data(), position, deleteCount);
    if (!e) e = SpliceTextBytes(t.text, position, deleteCount, bytes, insertCount);
    ReleaseSheetText(&t);
    if (e || !undoLog) return e;
    const int mark = UndoMarkOf(undoLog);
    std::vector<BYTE> entry;
    // A deletion of two and a half chunks gives three entries, logged with the offsets of chunk 2,
    // 1 and 0. Undo meets chunk 0 first, so each later chunk finds the text before it already
    // restored. An insertion gives one entry without bytes.
    for (size_t chunks = deleteCount ? (deleteCount + kEntryChunk - 1) / kEntryChunk : 1, i = chunks; i-- > 0 && !e;) {
        // The inner minimum keeps the unsigned subtraction from wrapping; the last chunk takes
        // what is left.
        const size_t from = i * kEntryChunk, n = std::min<size_t>(kEntryChunk, removed.size() - std::min(from, removed.size()));
        // An entry describes a deletion or an insertion, not both, so a replacement has to come as
        // two calls, as ApplyShapeText makes it.
        const TextEditEntry head{cursor->sheet, static_cast<WORD>(position + from), deleteCount ? WORD(0) : insertCount};
        entry.assign(reinterpret_cast<const BYTE*>(&head), reinterpret_cast<const BYTE*>(&head) + sizeof head);
        entry.insert(entry.end(), removed.begin() + static_cast<long>(from), removed.begin() + static_cast<long>(from + n));
        e = AppendModelUndo(undoLog, kUndoTextEdit, entry.data(), static_cast<WORD>(entry.size()));
    }
    // Drops the entries already written, so that the log doesn't keep part of a deletion.
    if (e && static_cast<int>(undoLog->entries.size()) > mark)
        DropUndoEntries(undoLog, static_cast<DWORD>(undoLog->entries.size() - static_cast<size_t>(mark)));
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Reverses one entry: takes out the bytes it inserted and puts back the bytes stored behind its
// head. An entry of EditOwnText uses only one of the two.
WORD UndoTextEdit(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    TextEditEntry head;
    if (!ReadModelEntry(log, pair, &c, &head)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WORD size = 0;
    const BYTE* bytes = CurrentModelEntryBytes(log, &size);
    const WORD skip = sizeof kOwnObjectRef + sizeof head;
    // The entry stores no count of removed bytes; it follows from the entry's size less the
    // reference and the head.
    const WORD deleted = static_cast<WORD>(size - skip);
    ErrorCode e = SeekSheet(c, head.sheet);
    SheetText t;
    if (!e) e = GetSheetText(c, &t, true, false);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    const DWORD count = TextByteCount(t.text);
    // The position is tested first, so the subtraction can't wrap. With 10 bytes of text, position
    // 8 and 3 inserted bytes, 3 exceeds the 2 that remain and the entry is refused.
    if (head.position > count || head.inserted > count - head.position) e = kErrBadRecord;
    if (!e) e = SpliceTextBytes(t.text, head.position, head.inserted, bytes + skip, deleted);
    ReleaseSheetText(&t);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // The change has the opposite sign to the edit's, and the text notice goes out before the cell
    // notice, the reverse of the order when applying.
    NotifyTextEdit(c, head.position, int(deleted) - int(head.inserted), 0, false);
    return 0;
}

// The leaf items of a level: shapes and groups, with the members selected
// inside an opened group in its place.
void CollectWalkItems(BlockRef* level, std::vector<SelectionTopItem>* out) {
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(level, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        const SelectionItem* i = SelectionItemOf(child);
        if (!i || i->sheetType == 0xFFFF) continue;
        // An opened group is replaced by what is selected inside it, at any depth, and is not
        // listed itself.
        if (i->flags & kItemOpenedGroup) CollectWalkItems(child, out);
        else if (i->sheetType == kSheetShape || i->sheetType == kSheetGroup)
            out->push_back({i->sheet, i->sheetType, i->kindCode, i->lockBits, i->flags});
    }
    // The last child reference is still held when the loop ends and has to be released here.
    if (child) ReleaseBlock(&child, nullptr, 0);
}

// The lock on editing text counts for shapes and groups, the locked layer only for shapes.
bool TextLocked(const SelectionTopItem& i) {
    return (i.lockBits & kLockTextEdit) || (i.sheetType == kSheetShape && (i.flags & kItemOnLockedLayer));
}

// What the collecting walk passes to its callback. The shape stays 0xFFFF until one has been read,
// which is how a second shape is noticed.
struct Collecting {
    TextWalkRecord* record;
    WORD shape;
};

// What 1403 keeps while it walks: the record it applies and the Fields row
// given to each shape met.
struct FieldWalk {
    FieldRecord* field;
    TextWalkRecord* walk;
    std::vector<std::pair<WORD, WORD>> rows;  // shape, row
};

// Called for each visited range. The first range in a shape adds a Fields row holding the formula;
// further ranges in that shape reuse the row, so one shape doesn't gain several rows for one
// insertion.
ErrorCode AddCustomFieldRow(SheetCursor* cursor, WORD start, WORD end, BYTE flags, void* record, UndoLog* undoLog) {
    auto* w = static_cast<FieldWalk*>(record);
    const WORD shape = cursor->sheet;
    auto met = std::find_if(w->rows.begin(), w->rows.end(), [&](const auto& r) { return r.first == shape; });
    WORD row = met != w->rows.end() ? met->second : 0xFFFF;
    ErrorCode e = 0;
    if (row == 0xFFFF) {
        if ((e = AddSectionRows(cursor, kSectionFields, kFieldsRowType, 65534, nullptr, undoLog)) != 0) return e;
        row = cursor->row;
        // The row number is known only after the row is added. On this error InsertTextField rolls
        // the new row back when it has a log.
        if (row >= kMostFieldsRows) return ReportError(kErrTooManyFieldRows, nullptr, kLine + __LINE__);
        if ((e = SeekSheetCell(cursor, shape, kSectionFields, row, 0)) != 0) return ReportError(e, nullptr, kLine + __LINE__);
        if ((e = StoreCellFormula(cursor, w->field->formula, undoLog)) != 0) return e;
        // Leaves the formula's cell, so the text edit below starts from the sheet again.
        if ((e = SeekSheet(cursor, shape)) != 0) return ReportError(e, nullptr, kLine + __LINE__);
        w->rows.emplace_back(shape, row);
    }
    // The third byte of the field code names the row, and the offset of 32 keeps it out of the low
    // control codes: row 0 is stored as 32 and row 223 as 255. It is written again for each range
    // because shapes can differ in their row.
    w->walk->text[2] = static_cast<BYTE>(row + 32);
    return ApplyShapeText(cursor, start, end, flags, w->walk, undoLog);
}

}  // namespace

void ClearTextWalkRecord(TextWalkRecord* record) {
    std::memset(record, 0, sizeof *record);
    record->size = sizeof *record;
    record->state = kWalkCollecting;
}

void SetWalkText(TextWalkRecord* record, const BYTE* text, WORD length) {
    ClearTextWalkRecord(record);
    // Longer text is cut to leave room for the NUL. The source must not lie inside the record,
    // which has been cleared by now.
    length = std::min<WORD>(length, kWalkTextBytes - 1);
    if (length) std::memcpy(record->text, text, length);
    record->text[length] = 0;
    record->length = length;
}

// Calls the callback for each range of text being edited, or else for the whole text of each
// selected shape. Locked items are passed over while the rest still run, and the protected error
// comes back only when nothing else failed.
ErrorCode WalkSelectionText(BlockRef* selection, TextWalkCallback callback, void* record, UndoLog* undoLog) {
    if (!SelectionHeaderOf(selection) || !callback) return 0;
    BlockRef* store = SelectionStore(selection);
    struct Visit {
        WORD sheet, start, end;
        BYTE flags;
    };
    // All visits are listed before the first callback runs, so callbacks may change the model
    // without disturbing the steps through the selection.
    std::vector<Visit> visits;
    bool protectedItem = false;
    const std::vector<SelectedTextRange> ranges = SelectionTextRanges(selection, false);
    // Ranges take precedence: when there are some, shapes selected without a range are not
    // visited.
    if (!ranges.empty()) {
        for (const SelectedTextRange& r : ranges) {
            if (TextLocked(r.item)) protectedItem = true;
            else visits.push_back({r.item.sheet, r.start, r.end, r.flags});
        }
    } else {
        std::vector<SelectionTopItem> items;
        CollectWalkItems(selection, &items);
        for (const SelectionTopItem& i : items) {
            if (TextLocked(i)) {
                protectedItem = true;
                continue;
            }
            WORD sheet = i.sheet;
            if (i.sheetType == kSheetGroup) {
                bool blocked = false;
                WORD type = 0;
                // A group stands for the shape in it that takes its text. A blocked target counts
                // as protected, while a group without a target is skipped silently.
                FindGroupTextTarget(store, i.sheet, 0, &blocked, &sheet, &type);
                if (blocked) {
                    protectedItem = true;
                    continue;
                }
                if (sheet == kNoSheetId) continue;
            }
            // The end is a marker beyond the text; the callbacks cut it down to the real length.
            visits.push_back({sheet, 0, kTextEndPosition, 0});
        }
    }
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const Visit& v : visits) {
        if ((e = SeekSheet(&c, v.sheet)) != 0) {
            e = ReportError(e, nullptr, kLine + __LINE__);
            break;
        }
        // A callback's stop code also ends the walk here and is returned as it is, so the caller
        // has to tell it from an error.
        if ((e = callback(&c, v.start, v.end, v.flags, record, undoLog)) != 0) break;
    }
    ReleaseSheetCursor(&c);
    if (e) return e;
    return protectedItem ? kErrShapeTextProtected : 0;
}

// Copies the first visited text into the record; a second visit only sets the flag for many shapes
// and stops the walk. The record argument must be a Collecting, unlike ApplyShapeText, which takes
// the walk record directly.
ErrorCode CollectShapeText(SheetCursor* cursor, WORD start, WORD end, BYTE, void* record, UndoLog*) {
    auto* c = static_cast<Collecting*>(record);
    if (c->shape != 0xFFFF) {
        c->record->flags |= kWalkManyShapes;
        return kStopWalk;
    }
    SheetText t;
    std::vector<BYTE> bytes;
    // Unlike the applying side, this doesn't ask for the sheet's own text only, so text shown from
    // a master is collected too.
    if (GetSheetText(cursor, &t, false, false) == 0) {
        bytes.resize(TextByteCount(t.text));
        if (!bytes.empty()) ReadElements(t.text, bytes.data(), 0, static_cast<WORD>(bytes.size()));
        ReleaseSheetText(&t);
    }
    bytes.push_back(0);
    const WORD length = TextLength(bytes.data(), static_cast<WORD>(std::min<size_t>(bytes.size(), 0xFFFF)));
    // The end is limited first and the start by the result, so the subtraction below can't wrap.
    // For "abc", 0 up to the end marker becomes 0 to 3.
    end = std::min(end, length);
    start = std::min(start, end);
    const WORD n = std::min<WORD>(end - start, kWalkTextBytes - 1);
    std::memcpy(c->record->text, bytes.data() + start, n);
    c->record->text[n] = 0;
    c->record->length = n;
    c->record->state = kWalkCollected;
    c->shape = cursor->sheet;
    return 0;
}

// Turns typed codes into plain text, in place, plus counts of characters to delete around it. A
// backspace first removes a character typed before it, and is counted only when none is left.
// Without a range, "a", two backspaces and "b" leave "b" with one backspace counted. The buffer
// needs one byte beyond the length for the closing NUL.
WORD FilterEditText(BYTE* text, WORD length, bool rangeSelected, WORD* backspaces, WORD* deletes) {
    WORD in = 0, out = 0;
    // With a range selected, a leading backspace or delete stands for removing the range itself,
    // so it is neither kept nor counted.
    if (rangeSelected && length && (text[0] == kBackspaceCode || text[0] == kDeleteCode)) in = 1;
    while (in < length) {
        const BYTE b = text[in];
        if (b == kBackspaceCode) {
            if (out) {
                text[out] = 0;
                out = PrevTextPos(text, out);
            } else {
                ++*backspaces;
            }
            ++in;
        } else if (b == kDeleteCode) {
            ++*deletes;
            ++in;
        } else {
            // Fields and double-byte characters move whole, so a byte inside them that equals a
            // backspace or delete code is not taken for one. A field cut short at the end moves
            // only the bytes it has.
            const WORD n = b == kTextFieldEscape ? WORD(std::min<DWORD>(kTextFieldBytes, length - in))
                           : IsDBCSLeadByte(b) && in + 1 < length ? WORD(2) : WORD(1);
            // The output never gets ahead of the input, but the two can overlap, hence memmove.
            std::memmove(text + out, text + in, n);
            out = static_cast<WORD>(out + n);
            in = static_cast<WORD>(in + n);
        }
    }
    text[out] = 0;
    return out;
}

// Replaces the range in one shape with the record's text. Positions refer to the text before the
// edit until the deletion, so the range, its kept tail and the counted characters are all settled
// before anything is spliced.
ErrorCode ApplyShapeText(SheetCursor* cursor, WORD start, WORD end, BYTE selectionFlags, void* record,
                         UndoLog* undoLog) {
    auto* r = static_cast<TextWalkRecord*>(record);
    const WORD sheet = cursor->sheet;
    // The sheet's own text, made (with undo) when it shows its master's or none.
    SheetText t;
    ErrorCode e = GetSheetText(cursor, &t, true, false);
    if (e == kErrNoElement) e = ReplaceTextRange(cursor, 0, 0, nullptr, 0, undoLog);
    else if (!e) ReleaseSheetText(&t);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    std::vector<BYTE> text = OwnTextBytes(cursor);
    const WORD length = TextLength(text.data(), static_cast<WORD>(std::min<size_t>(text.size(), 0xFFFF)));
    end = std::min(end, length);
    start = std::min(start, end);

    r->text[kWalkTextBytes - 1] = 0;
    // The filter changes the record itself: at the first shape the codes leave the text and become
    // counts, and later shapes of the walk find the counts already there.
    const WORD inserted = FilterEditText(r->text, TextLength(r->text, kWalkTextBytes), start < end, &r->backspaces,
                                         &r->deletes);
    r->length = inserted;
    const bool counted = r->backspaces || r->deletes;
    // The tail is kept only when plain text replaces the range. A pure deletion, counted
    // characters or a record marked wholeText take the range exactly as given.
    if (!r->wholeText && start < end && !counted && inserted) {
        // A word or paragraph selected whole keeps its tail.
        if ((selectionFlags & kRangeKeepsParagraphEnd) && text[end - 1] == kTextParagraphEnd) --end;
        // With "one " selected in "one two", the end moves from 4 to 3, so typing "x" gives "x
        // two" and not "xtwo".
        if (selectionFlags & kRangeKeepsBlanks)
            while (end > start && text[end - 1] == ' ') --end;
    }
    WORD from = start, to = end;
    if (start < end || counted) {
        // Backspaces widen the deletion to the left and deletes to the right, by whole characters
        // and no further than the text's ends. A range of 2 to 5 with one backspace counted
        // deletes from 1 to 5 when the character before it is one byte.
        for (WORD i = 0; i < r->backspaces && from > 0; ++i) from = PrevTextPos(text.data(), from);
        for (WORD i = 0; i < r->deletes && to < length; ++i) to = std::min(NextTextPos(text.data(), to), length);
        if (to > from) {
            if ((e = EditOwnText(cursor, from, static_cast<WORD>(to - from), nullptr, 0, undoLog)) != 0) return e;
            // Keeps the local copy in step with the sheet, since the run adjustment below reads
            // it.
            text.erase(text.begin() + from, text.begin() + to);
        }
    }
    // Zero for a plain insertion at a caret, where both ends still equal the start.
    const WORD deleted = static_cast<WORD>(to - from);

    // A section that can't be bound keeps a null pointer and stops the loop, so only the bound
    // ones are released, also after an error.
    SheetRunRows bound[3];
    const RunRows* sections[3] = {};
    const BYTE kinds[3] = {kRunSectionChar, kRunSectionPara, kRunSectionTabs};
    for (int i = 0; i < 3 && !e; ++i)
        if ((e = BindSheetRunRows(&bound[i], cursor->store, sheet, kinds[i], undoLog)) == 0) sections[i] = &bound[i].rows;
    // The decision goes in and out through the record, from which InsertTextField hands it back to
    // its caller.
    BYTE decision = static_cast<BYTE>(r->caretDecision);
    if (!e) e = AdjustRunsForEdit(sections, from, deleted, inserted, &decision, text.data());
    r->caretDecision = decision;
    for (int i = 0; i < 3; ++i)
        if (sections[i]) ReleaseSheetRunRows(&bound[i]);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);

    // The insertion is logged after the deletion and the run changes, so undo takes the new bytes
    // out first.
    if (inserted && (e = EditOwnText(cursor, from, 0, r->text, inserted, undoLog)) != 0) return e;
    // Reports the net change at the edit's start: five bytes replaced by one give -4.
    NotifyTextEdit(cursor, from, int(inserted) - int(deleted), kTextNoticeFlags, true);
    FireShapeEvent(kTextChangedEvent, cursor->store, sheet);
    return 0;
}

// Collects the selected text or applies the record to it. Collecting treats an early stop and
// locked shapes as success, and sets the shape to 0xFFFF if none was read. Applying leaves the
// shape argument alone; for locked shapes it posts a warning and returns 0, so the edits to the
// others stand.
ErrorCode WalkShapeText(BlockRef* selection, TextWalkRecord* record, WORD* shape, bool apply, UndoLog* undoLog) {
    if (!apply) {
        ClearTextWalkRecord(record);
        Collecting c{record, 0xFFFF};
        ErrorCode e = WalkSelectionText(selection, &CollectShapeText, &c, nullptr);
        if (shape) *shape = c.shape;
        return e == kStopWalk || e == kErrShapeTextProtected ? 0 : e;
    }
    ErrorCode e = WalkSelectionText(selection, &ApplyShapeText, record, undoLog);
    if (e == kErrShapeTextProtected) {
        PostLockedShapesWarning();
        return 0;
    }
    return e;
}

ErrorCode InsertTextField(BlockRef* selection, FieldRecord* field, UndoLog* undoLog) {
    // Each number is stored in one byte after adding 32, so 223 is the highest that fits. The code
    // is not tested for category 0, where the row number takes its place.
    if (field->category >= kMostFieldsRows || field->format >= kMostFieldsRows ||
        (field->category != 0 && field->code >= kMostFieldsRows))
        return ReportError(kErrFieldOutOfRange, nullptr, kLine + __LINE__);
    const int mark = UndoMarkOf(undoLog);
    TextWalkRecord walk;
    const BYTE code[4] = {kTextFieldEscape, static_cast<BYTE>(field->category + 32), static_cast<BYTE>(field->code + 32),
                          static_cast<BYTE>(field->format + 32)};
    SetWalkText(&walk, code, sizeof code);
    // Makes the field replace the selected range completely, blanks and paragraph end included.
    walk.wholeText = 1;
    walk.caretDecision = field->caretDecision;
    ErrorCode e = 0;
    if (field->category == 0) {
        FieldWalk w{field, &walk, {}};
        // Category 0 calls the walk directly with its own callback, so it has to handle locked
        // shapes itself, as WalkShapeText does for the others.
        e = WalkSelectionText(selection, &AddCustomFieldRow, &w, undoLog);
        if (e == kErrShapeTextProtected) {
            PostLockedShapesWarning();
            e = 0;
        }
    } else {
        e = WalkShapeText(selection, &walk, nullptr, true, undoLog);
    }
    field->caretDecision = walk.caretDecision;
    // An error partway can leave earlier shapes changed; going back to the mark undoes the
    // insertion in all of them. Without a log nothing is rolled back.
    if (e && undoLog) {
        SheetCursor c;
        InitSheetCursor(&c, SelectionStore(selection), 0);
        RollBackToMark(undoLog, mark, &c);
        ReleaseSheetCursor(&c);
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Describes the first field in the selected text. When there is none, the call still succeeds and
// the category, code and format stay 0xFFFF.
ErrorCode GetSelectedField(BlockRef* selection, FieldRecord* field) {
    std::memset(field, 0, sizeof *field);
    field->size = 16;
    field->one = 1;
    field->category = field->code = field->format = field->none = 0xFFFF;
    field->formula[0] = kTokEnd;
    field->formula[1] = 255;
    TextWalkRecord walk;
    ErrorCode e = WalkShapeText(selection, &walk, nullptr, false, nullptr);
    if (e) return e;
    field->flags = walk.flags | 2;
    bool found = false;
    // Steps by character, so an escape value in the second byte of a double-byte character is not
    // taken for a field.
    for (WORD i = 0; i < walk.length && walk.text[i]; i = NextTextPos(walk.text, i)) {
        // The collected text can be cut in the middle of a field; such a remainder is skipped.
        if (walk.text[i] != kTextFieldEscape || i + kTextFieldBytes > walk.length) continue;
        if (found) {
            field->flags |= kFieldManySelected;
            break;
        }
        found = true;
        // Undoes the offset that InsertTextField adds: byte 35 is category 3.
        field->category = static_cast<WORD>(walk.text[i + 1] - 32);
        field->code = static_cast<WORD>(walk.text[i + 2] - 32);
        field->format = static_cast<WORD>(walk.text[i + 3] - 32);
    }
    return 0;
}

ErrorCode CheckTextWalkRecord(const void* record, size_t size) {
    if (!record || size < sizeof(TextWalkRecord)) return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    TextWalkRecord r;
    // Copied out before reading, so the caller's bytes need not be aligned.
    std::memcpy(&r, record, sizeof r);
    // The text must have its NUL inside the array, and the length must leave room for it.
    if (r.size != sizeof r || !std::memchr(r.text, 0, sizeof r.text) || r.length >= kWalkTextBytes ||
        r.backspaces >= kTextEndPosition || r.deletes >= kTextEndPosition)
        return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    return 0;
}

ErrorCode CheckFieldRecord(const void* record, size_t size) {
    if (!record || size < sizeof(FieldRecord)) return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    FieldRecord r;
    std::memcpy(&r, record, sizeof r);
    WORD length = 0;
    if (r.size != 16 || r.one != 1) return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    // Only category 0 uses the formula, so other fields pass whatever theirs contains.
    if (r.category == 0 && CheckFormulaStream(r.formula, sizeof r.formula, &length) != 0)
        return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    return 0;
}

namespace {

// True for a selected shape or group, locked or not; locks are dealt with when the text is walked.
bool HasShapeItem(BlockRef* selection) {
    for (const SelectionTopItem& i : SelectionTopItems(selection, false))
        if (i.sheetType == kSheetShape || i.sheetType == kSheetGroup) return true;
    return false;
}

// The phases the three commands share: enabling, undo and the record's size.
bool CommonPhase(ActionContext* context, void* parameter, WORD recordSize, WORD* result) {
    *result = 0;
    // True means that the phase is finished and the caller returns the result, which stays 0 here.
    // Undo rolls the whole unit back to its start.
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, HasShapeItem(ActionSelection(context))); return true;
    case kPhaseDescribe: DescribeCommand(parameter, recordSize, 0); return true;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return true;
    default: return false;
    }
}

}  // namespace

WORD SetTextCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    WORD result = 0;
    if (CommonPhase(context, parameter, sizeof(TextWalkRecord), &result)) return result;
    BlockRef* selection = ActionSelection(context);
    if (!selection || !parameter) return 0;
    auto* record = static_cast<TextWalkRecord*>(parameter);
    switch (context->phase) {
    // Fills the caller's record with the selected text, as the starting value to edit.
    case kPhaseOperand: return WalkShapeText(selection, record, nullptr, false, nullptr);
    case kPhaseDo:
    case kPhaseRedo: {
        if (ErrorCode e = CheckTextWalkRecord(parameter, sizeof *record)) return e;
        UndoLog* log = context->undoUnit;
        const int mark = UndoMarkOf(log);
        ErrorCode e = WalkShapeText(selection, record, nullptr, true, log);
        // Goes back to the mark and not to the start, so entries logged in this unit before the
        // command stay.
        if (e) RollBackSelectionAction(context, mark);
        return e;
    }
    default: return 0;
    }
}

WORD TypingUndoCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    WORD result = 0;
    // This handles undo, the one phase that changes anything for this command; a record size of 0
    // says that it takes no parameter.
    if (CommonPhase(context, parameter, 0, &result)) return result;
    // The typing it stands for is applied already: it only undoes.
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo:
    case kPhaseOperand: return kErrNullRef;
    default: return 0;
    }
}

WORD InsertFieldCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    WORD result = 0;
    if (CommonPhase(context, parameter, sizeof(FieldRecord), &result)) return result;
    BlockRef* selection = ActionSelection(context);
    if (!selection || !parameter) return 0;
    auto* field = static_cast<FieldRecord*>(parameter);
    switch (context->phase) {
    case kPhaseOperand: return GetSelectedField(selection, field);
    case kPhaseDo:
    case kPhaseRedo:
        if (ErrorCode e = CheckFieldRecord(parameter, sizeof *field)) return e;
        // Needs no rollback here, because InsertTextField returns to its own mark on failure.
        return InsertTextField(selection, field, context->undoUnit);
    default: return 0;
    }
}

// Makes the three commands and the undo of text entries known to their tables. The property
// records are static, so the pointers passed on stay valid after the return.
ErrorCode RegisterTextEditCommands() {
    static const CommandProperties kSetText = {kLevelOperand, sizeof(TextWalkRecord), {0, 0, 0, 0, 0},
                                               kPropRecorded | kPropRepeatable};
    // Recorded but not repeatable, as the command has no action of its own to run again.
    static const CommandProperties kTypingUndo = {kLevelOperand, kParamNone, {0, 0, 0, 0, 0}, kPropRecorded};
    static const CommandProperties kInsertField = {kLevelOperand, sizeof(FieldRecord), {0, 0, 0, 0, 0},
                                                   kPropRecorded | kPropRepeatable};
    static const CommandTableRecord kRecords[] = {
        {kCmdSetText, &SetTextCommand}, {kCmdTypingUndo, &TypingUndoCommand}, {kCmdInsertField, &InsertFieldCommand}};
    RegisterCommandTable(kRecords, 3);
    SetCommandPropertyRecord(kCmdSetText, &kSetText);
    SetCommandPropertyRecord(kCmdTypingUndo, &kTypingUndo);
    SetCommandPropertyRecord(kCmdInsertField, &kInsertField);
    // EditOwnText logs entries of this kind, so the handler has to be in place before such an
    // entry is undone.
    SetUndoEntryHandler(kUndoTextEdit, &UndoTextEdit);
    return 0;
}
