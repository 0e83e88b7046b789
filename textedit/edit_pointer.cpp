/*
 * Converts a point in the edit window into a source position and makes it the caret or the moving
 * end of the selection. SetCaretFromPoint works on a local range record: it hit tests the open
 * layout, lets SetEditSelection widen the result, updates the marks on screen and then writes the
 * record back. DropCaretAtPoint builds on it to show a caret without the focus.
 * AdjustDroppedTextRange instead edits the range item inside a dropped selection.
 */
#include "textedit/edit_pointer.h"

#include <algorithm>
#include <cstring>

#include "model/shapes/selection_blocks.h"
#include "textedit/selection_marks.h"
#include "textedit/text_edit_window.h"
#include "textedit/typing.h"
#include "textlayout/text_positions.h"

namespace {

constexpr SHORT kLine = 32800;
constexpr BYTE kMoveWord = 1, kMoveParagraph = 2;

}  // namespace

// Whatever the unit gives, the result keeps start <= end <= last: start is cut to last first, then
// end is raised to start and cut to last.
void ApplySelectionUnit(const BYTE* text, DWORD unit, WORD baseStart, WORD baseEnd, WORD last, WORD* start, WORD* end) {
    switch (unit) {
    case kUnitWords:
        *start = WordStart(text, baseStart, false);
        *end = WordEnd(text, baseEnd, false, false, false);
        break;
    case kUnitParagraphs:
        *start = ParagraphStart(text, baseStart, false);
        *end = ParagraphEnd(text, baseEnd, false);
        break;
    case kUnitAll:
        *start = 0;
        *end = last;
        break;
    default:
        *start = baseStart;
        *end = baseEnd;
        break;
    }
    *start = std::min(*start, last);
    *end = std::min(std::max(*end, *start), last);
}

// With extend, s is not used and the range runs from the stored anchor to e, in either direction.
// Example: with the anchor at 10 and e at 4 the base range is 4 to 10; if word widening makes that
// 3 to 12, the anchor moves to 12, the end it came from, and MovingEnd then returns 3.
void SetEditSelection(const BYTE* text, WORD s, WORD e, DWORD mode, bool extend, TextRangeItemRecord* range) {
    TextRangeItemRecord& r = *range;
    WORD last = 0;
    while (text[last]) ++last;
    s = std::min(s, last);
    e = std::min(e, last);
    // Without extend a new selection starts at s.
    if (!extend) r.anchor = r.previousAnchor = r.baseStart = s;
    // The base range runs from the anchor to e.
    const WORD anchor = std::min(r.anchor, last);
    r.baseStart = std::min(anchor, e);
    r.baseEnd = std::max(anchor, e);
    // Taken before widening, because afterwards the anchor may match neither end and its side
    // could no longer be told.
    const bool anchorAtBaseStart = anchor == r.baseStart;
    // The low four bits hold the unit; kKeepAnchor (16) lies outside them, so 17 means words with
    // the anchor left in place.
    const DWORD unit = (mode & 15) == kUnitKeep ? r.unit : (mode & 15);
    WORD start, end;
    ApplySelectionUnit(text, unit, r.baseStart, r.baseEnd, last, &start, &end);
    r.moveFlags = unit == kUnitWords ? kMoveWord : unit == kUnitParagraphs ? kMoveParagraph : 0;
    if ((mode & 15) != kUnitKeep) r.unit = unit;
    if (!(mode & kKeepAnchor)) {
        r.previousAnchor = r.anchor;
        r.anchor = anchorAtBaseStart ? start : end;
        r.baseStart = start;
        r.baseEnd = end;
    }
    r.start.source = start;
    r.end.source = end;
}

ErrorCode SetCaretFromPoint(TextEditState* state, INT x, INT y, bool extend, DWORD mode) {
    if (!state) return ReportError(kErrNoEditState, nullptr, kLine + __LINE__);
    state->clickPending = 0;
    // A caret placed by the pointer ends the run of typing that would otherwise be merged.
    BreakTypingMerge(state);
    TextRangeItemRecord r;
    if (!ReadEditRange(state, &r)) return ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    EditWindowLayout open(state);
    if (!open.layout()) return open.error();
    const EditLayout& l = *open.layout();
    const BYTE* text = l.source.text.empty() ? reinterpret_cast<const BYTE*>("") : l.source.text.data();
    WORD last = 0;
    while (text[last]) ++last;
    const EditHit hit = HitTestEditText(l.lines, x, y);
    const WORD p = std::min(HitPositionPastField(hit, extend, r.anchor), last);
    SetEditSelection(text, p, p, mode, extend, &r);
    // A caret at the end of its run stays on the line that was hit; without this a position where
    // the line wraps would show at the start of the next line. A selection that is not empty takes
    // kLineEndNext.
    r.lineEndChoice = hit.atRunEnd && r.start.source == r.end.source ? kLineEndPrevious : kLineEndNext;
    r.rememberedX = kNoRememberedX;
    INT dx = 0, dy = 0;
    const bool scroll = ComputeScrollIntoView(l.lines, state, r, &dx, &dy);
    ShowSelectionMarks(l.lines, open.dc(), state, &r);
    // Written after ShowSelectionMarks, which changes the drawn positions and the caret fields in
    // r; writing earlier would lose them.
    if (!WriteEditRange(state, r)) return ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    return scroll ? RequestViewScroll(state->parent, dx, dy) : 0;
}

bool IsPointInSelection(TextEditState* state, POINT point) {
    TextRangeItemRecord r;
    if (!state || !ReadEditRange(state, &r) || r.start.source == r.end.source) return false;
    EditWindowLayout open(state);
    if (!open.layout() || !PointInTextSpan(open.layout()->lines, r.start.source, r.end.source, r.lineEndChoice, point))
        return false;
    state->pressInSelection = 1;
    return true;
}

ErrorCode DropCaretAtPoint(TextEditState* state, INT x, INT y, bool extend, DWORD mode) {
    if (ErrorCode e = SetCaretFromPoint(state, x, y, extend, kUnitKeep)) return e;
    if (ErrorCode e = SetCaretFromPoint(state, x, y, extend, mode)) return e;
    // While text is dragged over the window its caret shows without the focus.
    TextRangeItemRecord r;
    if (!ReadEditRange(state, &r)) return ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    // ShowEditCaret returns before it works out a size when the window lacks the focus, so the
    // size may still be unset here. At 96 pixels per inch the caret is 1 pixel wide.
    if (r.caretWidth <= 0 || r.caretHeight <= 0) {
        EditWindowLayout open(state);
        if (open.layout()) {
            const RECT c = CaretRectOfSource(open.layout()->lines, r.start.source, r.lineEndChoice, 96);
            r.caretX = c.left, r.caretY = c.top, r.caretWidth = c.right - c.left, r.caretHeight = c.bottom - c.top;
        }
    }
    r.caretShown = 1;
    // Stored before the call, because CreateEditCaret reads the range again and shows the caret
    // only if it finds caretShown set.
    WriteEditRange(state, r);
    CreateEditCaret(state);
    return 0;
}

ErrorCode AdjustDroppedTextRange(HWND viewWindow, INT, INT, BlockRef* dropped) {
    TextEditState* s = TextEditOfView(viewWindow);
    TextRangeItemRecord edit;
    if (!s || !ReadEditRange(s, &edit)) return ReportError(kErrNoDropEdit, nullptr, kLine + __LINE__);
    BlockRef* range = nullptr;
    // A dropped selection without a range item for this shape needs no change and counts as
    // success.
    if (FindEditRange(dropped, s->shape, &range) != 0) return 0;
    TextRangeItemRecord r;
    std::memcpy(&r, range->address, sizeof r);
    // The length of the dropped range. Example: for a range of 20 to 25 d is 5; an edit selection
    // starting at 8 lies below 25, so the range becomes 25 to 30, while one starting at 30 leaves
    // it as it is.
    const WORD d = static_cast<WORD>(r.end.source - r.start.source);
    // The copy lies before the dragged text, which moves on by its length.
    if (edit.start.source < r.start.source + d) {
        r.baseStart = static_cast<WORD>(r.baseStart + d);
        r.baseEnd = static_cast<WORD>(r.baseEnd + d);
        r.start.source = static_cast<WORD>(r.start.source + d);
        r.end.source = static_cast<WORD>(r.end.source + d);
        std::memcpy(range->address, &r, sizeof r);
    }
    ReleaseSelectionItem(&range);
    return 0;
}
