/*
 * Turns typed characters into set-text commands and keeps the edit range right as the text
 * changes. TypeText builds a command record and either merges it into the newest undoable action
 * or runs it as a new one. Merging depends on the typing anchor in the edit state, the caret
 * position where the last typing ended, which BreakTypingMerge drops. ViewTextChanged moves the
 * range on a text change, using the insert count that TypeText leaves in the state. The last
 * functions read a shape's sheet to tell whether it is just text and whether that text is empty.
 */
#include "textedit/typing.h"
#include <algorithm>
#include <cstring>

#include "formula/recalc/cell_text.h"
#include "formula/values/tokens.h"
#include "model/shapes/shape_text.h"
#include "model/structure/change_notices.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "text/units.h"
#include "textedit/selection_marks.h"
#include "textlayout/text_layout_blocks.h"

namespace {

constexpr SHORT kLine = 31700;
// In little-endian order 512 is the bytes 0 and 2, so state gets 0 and the byte after it gets 2.
constexpr WORD kTypingFlagsWord = 512;  // the state and flags bytes typing writes
constexpr WORD kGeometryCategory = 3;
constexpr WORD kNoDecimalsFormat = 2;
constexpr BYTE kSingleRowsSection = 1;
constexpr WORD kLineRow = 2, kFillRow = 3, kTextXFormRow = 12;
constexpr BYTE kPatternCell = 2;

// Typing merges only while the selection is empty and the caret stands where the last typing left
// it. With the anchor at 5, a caret at 3 or a selection from 5 to 7 starts a new action.
bool CanMergeTyping(const TextEditState* state) {
    if (state->typingAnchor == kNoTypingAnchor) return false;
    TextRangeItemRecord r;
    return ReadEditRange(state, &r) && r.start.source == r.end.source && r.start.source == state->typingAnchor;
}

// Returns a pointer into the action's own stored record, so a write through it changes the
// recorded action itself. A missing or too short record gives null.
template <class Record>
Record* RecordOf(ActionContext* newest) {
    ActionBlock* p = newest->parameterRecord;
    return p && p->data.size() >= sizeof(Record) ? reinterpret_cast<Record*>(p->data.data()) : nullptr;
}

// Types the record into the newest action: its text grows by the typed
// text, and the typed text is applied within its undo unit.
ErrorCode MergeTyping(HWND view, ActionContext* newest, TextWalkRecord* recorded, TextWalkRecord* typed) {
    // Kept for the rollback: with "ab" recorded and "c" typed the length goes from 2 to 3, and a
    // failed command puts back 2 and the zero at text[2].
    const WORD length = recorded->length;
    // The extra byte copies the closing zero. The caller has checked that both lengths together
    // stay below kWalkTextBytes.
    std::memcpy(recorded->text + length, typed->text, typed->length + 1u);
    recorded->length = static_cast<WORD>(length + typed->length);
    // Runs the new characters alone, since the recorded ones were applied earlier.
    const ErrorCode e = RunCommandWithinUnit(kCmdSetText, kSourceProgram, newest->document, view, newest->undoUnit, typed);
    if (e) {
        // Undo, Redo and Repeat keep to what was typed.
        recorded->length = length;
        recorded->text[length] = 0;
        return e;
    }
    if (const DocumentServices* d = Documents(); d && d->MarkWindowSheetDirty) d->MarkWindowSheetDirty(view);
    FlushAllChanges();
    return 0;
}

}  // namespace

// Returns 0 for a key it does not map. Page Up and Page Down give the same command with or without
// Ctrl.
WORD EditKeyCommand(UINT key, bool control) {
    switch (key) {
    case VK_PRIOR: return 1396;
    case VK_NEXT: return 1397;
    case VK_END: return control ? 1420 : 1395;
    case VK_HOME: return control ? 1419 : 1394;
    case VK_LEFT: return control ? 1415 : 1392;
    case VK_UP: return control ? 1417 : 1390;
    case VK_RIGHT: return control ? 1416 : 1393;
    case VK_DOWN: return control ? 1418 : 1391;
    default: return 0;
    }
}

// Bit 29 of a key message's lParam is the context code, set while Alt is held. Shift fills the
// last two fields.
EditKeyRecord MakeEditKeyRecord(LPARAM keyData, bool control, bool shift) {
    return {sizeof(EditKeyRecord), (keyData & (1L << 29)) ? 1u : 0u, control ? 1u : 0u, shift ? 1u : 0u,
            shift ? 1u : 0u};
}

// An escape code is dropped: the result is false and out stays unset.
bool TranslateTypedChar(BYTE c, BYTE* out) {
    if (c == kEscapeCode) return false;
    *out = c == kTextReturn ? kTextParagraphEnd : c;
    return true;
}

// Reads up to the first zero byte; null gives an empty record and 0. One byte is kept for the
// closing zero, so longer input is cut at kWalkTextBytes - 1, and dropped escape codes take no
// room.
WORD BuildTypingRecord(const BYTE* chars, TextWalkRecord* out) {
    std::memset(out, 0, sizeof *out);
    out->size = sizeof *out;
    std::memcpy(&out->state, &kTypingFlagsWord, sizeof kTypingFlagsWord);
    WORD n = 0;
    for (const BYTE* c = chars; c && *c && n < kWalkTextBytes - 1; ++c)
        if (BYTE t; TranslateTypedChar(*c, &t)) out->text[n++] = t;
    out->text[n] = 0;
    out->length = n;
    return n;
}

bool GeometryFieldRecord(BYTE c, FieldRecord* out) {
    // Codes 4, 5 and 6 become field codes 0, 1 and 2; for other characters out is left untouched.
    if (c < 4 || c > 6) return false;
    std::memset(out, 0, sizeof *out);
    out->size = 16;
    out->one = 1;
    out->category = kGeometryCategory;
    out->code = static_cast<WORD>(c - 4);  // Width, Height, Angle
    out->format = kNoDecimalsFormat;
    out->formula[0] = kTokEnd;
    out->formula[1] = 255;
    return true;
}

ErrorCode TypeText(HWND view, TextEditState* state, const BYTE* chars) {
    if (!state) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    TextWalkRecord typed;
    // Input that leaves nothing to type returns before the marks are hidden or a merge is tried.
    if (BuildTypingRecord(chars, &typed) == 0) return 0;
    // The marks come off the screen before the text changes under them.
    HideSelectionMarks(view);
    // What the typing will insert once its editing codes are applied.
    {
        TextRangeItemRecord range;
        // The filter works on a copy, because the command must still receive the editing codes.
        TextWalkRecord copy = typed;
        WORD backspaces = 0, deletes = 0;
        const bool selected = ReadEditRange(state, &range) && range.start.source < range.end.source;
        state->typedInsert = FilterEditText(copy.text, copy.length, selected, &backspaces, &deletes);
    }
    bool merged = false;
    ErrorCode e = 0;
    ActionContext newest{};
    if (CanUndoOrRedo(kPhaseUndo, &newest) == 0) {
        if (newest.commandWindow == view && CanMergeTyping(state)) {
            // Typing right after a field takes over the field's caret decision but still runs as
            // an action of its own.
            if (newest.commandId == kCmdInsertField) {
                if (const FieldRecord* f = RecordOf<FieldRecord>(&newest)) typed.caretDecision = f->caretDecision;
            } else if (newest.commandId == kCmdSetText) {
                if (TextWalkRecord* recorded = RecordOf<TextWalkRecord>(&newest)) {
                    typed.caretDecision = recorded->caretDecision;
                    // A merge that would run past the recorded text starts a new action.
                    if (recorded->length < kWalkTextBytes && recorded->length + typed.length < kWalkTextBytes) {
                        // Set before the merge runs, so that a failed merge is not typed a second
                        // time as a new command below.
                        merged = true;
                        e = MergeTyping(view, &newest, recorded, &typed);
                    }
                }
            }
        }
        // Pairs with the successful CanUndoOrRedo, whether or not a merge took place.
        EndUndoReplay(&newest);
    }
    if (!merged) e = RunCommand(view, kCmdSetText, &typed);
    // Cleared in case no change notice used it up; a leftover count would misplace the caret at
    // the next change. The anchor is then read from the range as the command left it.
    state->typedInsert = kNoTypingAnchor;
    UpdateTypingAnchor(state);
    return e;
}

void UpdateTypingAnchor(TextEditState* state) {
    TextRangeItemRecord r;
    state->typingAnchor =
        ReadEditRange(state, &r) && r.start.source == r.end.source ? r.start.source : kNoTypingAnchor;
}

// The anchor is cleared first, so merging stops even when there is no action to undo. Without an
// anchor the newest action is left alone.
void BreakTypingMerge(TextEditState* state) {
    if (state->typingAnchor == kNoTypingAnchor) return;
    state->typingAnchor = kNoTypingAnchor;
    ActionContext newest{};
    if (CanUndoOrRedo(kPhaseUndo, &newest) != 0) return;
    if (newest.commandId == kCmdSetText) {
        if (TextWalkRecord* r = RecordOf<TextWalkRecord>(&newest)) r->caretDecision = 0;
    } else if (newest.commandId == kCmdInsertField) {
        if (FieldRecord* f = RecordOf<FieldRecord>(&newest)) f->caretDecision = 0;
    }
    EndUndoReplay(&newest);
}

// In the active view both ends collapse behind the insertion. Replacing 5 characters at 10 with 2
// is a net change of -3, so typedInsert = 2 is needed to reach 12. In other views an end at 20
// moves to 17, and one at 11, inside the deleted part, stops at 10. Ends before the position, or
// at kTextEndPosition and above, stay.
void MoveRangeForTextChange(TextRangeItemRecord* range, WORD position, SHORT change, bool activeView,
                            WORD typedInsert) {
    const WORD inserted = change > 0 ? static_cast<WORD>(change) : 0;
    const WORD deleted = change < 0 ? static_cast<WORD>(-change) : 0;
    for (RangePosition* s : {&range->start, &range->end}) {
        if (activeView) {
            s->source = static_cast<WORD>(position + (typedInsert != kNoTypingAnchor ? typedInsert : inserted));
        } else if (position <= s->source && s->source < kTextEndPosition) {
            s->source = static_cast<WORD>(s->source - std::min<WORD>(s->source - position, deleted) + inserted);
        }
    }
    range->unit = 0;
}

void ViewTextChanged(TextEditState* state, WORD shape, DWORD where, bool activeView) {
    if (!state || shape != state->shape) return;
    TextRangeItemRecord r;
    if (!ReadEditRange(state, &r)) return;
    // The high word is the position and the low word the signed change: 0x000AFFFD means position
    // 10, change -3.
    MoveRangeForTextChange(&r, static_cast<WORD>(where >> 16), static_cast<SHORT>(where & 0xFFFF), activeView,
                           state->typedInsert);
    // The count holds for one notice; a later one falls back on its own net change.
    state->typedInsert = kNoTypingAnchor;
    WriteEditRange(state, r);
    // From the third pending notice on, the window is painted at once.
    if (++state->pendingNotices >= 3 && state->editWindow) UpdateWindow(state->editWindow);
}

namespace {

// A shape sheet without line and fill pattern (the cursor stays on it).
bool HasNoLineOrFill(SheetCursor* c, WORD shape) {
    if (SeekSheet(c, shape) != 0 || c->sheetType != kSheetShape) return false;
    bool none = true;
    for (WORD row : {kLineRow, kFillRow}) {
        ValueRecord v;
        InitValue(&v);
        // The inherited value counts, and a cell that cannot be read is taken as no pattern.
        if (ReadCellValueInherited(c, kSingleRowsSection, row, kPatternCell, kCellValueOrSlot, &v) == 0) {
            ValueInUnit(&v, kUnitNone);
            if (v.number != 0) none = false;
        }
        FreeValue(&v);
    }
    // Puts the cursor back on the shape after the cell reads; IsEmptyTextOnlyShape goes on to read
    // the text from it.
    SeekSheet(c, shape);
    return none;
}

}  // namespace

bool IsPlainTextShape(BlockRef* pageStore, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, pageStore, 0);
    // Plain means that there is also no text transform cell to seek to, so the text has no block
    // of its own to move. TextToolDrag then drags the shape instead.
    const bool plain = HasNoLineOrFill(&c, shape) && SeekSheetCell(&c, shape, kSingleRowsSection, kTextXFormRow, 0) != 0;
    ReleaseSheetCursor(&c);
    return plain;
}

bool IsEmptyTextOnlyShape(BlockRef* pageStore, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, pageStore, 0);
    bool empty = HasNoLineOrFill(&c, shape);
    SheetText t;
    if (empty && GetSheetText(&c, &t, false, false) == 0) {
        // A count of 0 or 1 byte is still empty. If the text cannot be read, the answer stays that
        // of the line and fill test.
        if (TextByteCount(t.text) >= 2) empty = false;
        ReleaseSheetText(&t);
    }
    ReleaseSheetCursor(&c);
    return empty;
}
