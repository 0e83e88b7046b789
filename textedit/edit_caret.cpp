/*
 * Moves the caret or selection of an open text edit in answer to a command. CaretCommand finds the
 * view's edit and passes the command id and the Shift state to TextEditCommand, which works out
 * the new range on a local copy of the range record. ShowEditRange then draws the marks, stores
 * the record and asks the view to scroll. Line and page moves go through MoveByLine and need the
 * window's layout; the others find their new position from the text bytes alone.
 */
#include "textedit/edit_caret.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_window.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/shape_text.h"
#include "sheet/sheet_cursor.h"
#include "textedit/selection_marks.h"
#include "textedit/text_edit_window.h"
#include "textedit/typing.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_positions.h"

namespace {

constexpr SHORT kLine = 32100;
constexpr BYTE kMoveWord = 1, kMoveParagraph = 2;

// The shape's text (own or its master's) closed by a NUL.
std::vector<BYTE> ShapeTextBytes(BlockRef* store, WORD shape) {
    // The result ends in a NUL even when the shape has no text or the reading fails, so the
    // caller's strlen stops inside it. The text is released only after GetSheetText has succeeded,
    // the cursor on each path.
    std::vector<BYTE> bytes;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    SheetText t;
    if (SeekSheet(&c, shape) == 0 && GetSheetText(&c, &t, false, false) == 0) {
        bytes.resize(TextByteCount(t.text));
        if (!bytes.empty()) ReadElements(t.text, bytes.data(), 0, static_cast<WORD>(bytes.size()));
        ReleaseSheetText(&t);
    }
    ReleaseSheetCursor(&c);
    if (bytes.empty() || bytes.back() != 0) bytes.push_back(0);
    return bytes;
}

// The end a range collapses to goes by the parity of the command id, not by direction: odd ids
// start from the range's end, even ones from its start. Word Left (1415) on 3..8 begins at 8, Word
// Right (1416) at 3.
bool IsOdd(WORD command) {
    return command == 1391 || command == 1393 || command == 1395 || command == 1397 || command == kCmdWordLeft ||
           command == kCmdParagraphUp || command == kCmdTextStart || command == kCmdSelectAllText;
}

}  // namespace

namespace {

bool IsLineMove(WORD command) {
    return command == kCmdLineUp || command == kCmdLineDown || command == kCmdPageUp || command == kCmdPageDown ||
           command == kCmdLineStart || command == kCmdLineEnd;
}

// The selection as the screen should show it, and the view scrolled to its
// moving end.
ErrorCode ShowEditRange(TextEditState* state, const EditWindowLayout& open, TextRangeItemRecord* r) {
    INT dx = 0, dy = 0;
    bool scroll = false;
    if (open.layout()) {
        scroll = ComputeScrollIntoView(open.layout()->lines, state, *r, &dx, &dy);
        ShowSelectionMarks(open.layout()->lines, open.dc(), state, r);
    }
    // Stored after ShowSelectionMarks, which gets the record by pointer and may change it. Without
    // a layout the range is still stored, but no marks are drawn and nothing scrolls.
    if (!WriteEditRange(state, *r)) return ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    return scroll ? RequestViewScroll(state->parent, dx, dy) : 0;
}

}  // namespace

ErrorCode TextEditCommand(TextEditState* state, WORD command, bool extend) {
    if (!state) return ReportError(kErrNoEditState, nullptr, kLine + __LINE__);
    BreakTypingMerge(state);
    TextRangeItemRecord r;
    if (!ReadEditRange(state, &r)) return ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    const std::vector<BYTE> text = ShapeTextBytes(state->pageStore, state->shape);
    const WORD last = static_cast<WORD>(std::min<size_t>(std::strlen(reinterpret_cast<const char*>(text.data())), 0xFFFD));
    // The stored range may reach beyond a text that has become shorter, so both ends are cut to
    // its length.
    WORD start = std::min(r.start.source, last), end = std::min(r.end.source, last);
    // The line moves read the choice at a wrap and the remembered x; every
    // move resets them.
    const DWORD lineEndChoice = r.lineEndChoice;
    const INT rememberedX = r.rememberedX;
    r.lineEndChoice = kLineEndNext;
    r.moveFlags = 0;
    r.rememberedX = kNoRememberedX;
    const EditWindowLayout open(state);
    const EditLines* lines = open.layout() ? &open.layout()->lines : nullptr;
    if (command == kCmdSelectAllText) {
        r.start.source = r.baseStart = r.anchor = 0;
        r.end.source = r.baseEnd = last;
        r.unit = 0;
        return ShowEditRange(state, open, &r);
    }
    const bool collapse = start < end && !extend;
    WORD anchor = std::min(r.anchor, last);
    // With 3..8 selected and no extending, Left stops at 3 and Right at 8. When extending, the end
    // opposite the anchor moves: with the anchor at 8 it is the 3.
    WORD* moving = collapse ? (IsOdd(command) ? &end : &start) : (anchor == start ? &end : &start);
    WORD p = *moving;
    // Left and Right on a range only collapse it; the other moves go on
    // from the end they collapse to. 1398 has no move of its own.
    const bool step = !collapse;
    if (!(collapse && (command == kCmdCaretLeft || command == kCmdCaretRight || command == kCmdCollapse))) {
        switch (command) {
        case kCmdCaretLeft: p = PrevTextPos(text.data(), p); break;
        case kCmdCaretRight: p = std::min(NextTextPos(text.data(), p), last); break;
        case kCmdWordLeft: p = WordStart(text.data(), p, step); break;
        case kCmdWordRight: p = std::min(WordEnd(text.data(), p, step, false, false), last); r.moveFlags = kMoveWord; break;
        case kCmdParagraphUp: p = ParagraphStart(text.data(), p, step); break;
        case kCmdParagraphDown:
            p = std::min(ParagraphEnd(text.data(), p, step), last);
            r.moveFlags = kMoveParagraph;
            break;
        case kCmdTextStart: p = 0; break;
        case kCmdTextEnd: p = last; break;
        // 1398 also comes here when extending or when there is no range to collapse, and returns
        // with nothing stored.
        default:
            // Moves by lines need the text as laid out in the window.
            if (!IsLineMove(command) || !lines) return 0;
            const LineMove m = MoveByLine(*lines, command, p, lineEndChoice, rememberedX, last);
            p = m.position;
            r.lineEndChoice = m.lineEndChoice;
            if (command != kCmdLineStart && command != kCmdLineEnd) r.rememberedX = m.rememberedX;
            break;
        }
    }
    // A caret at the moved end, widened again from the anchor when extending.
    if (extend) {
        // With the anchor at 5 and p going from 8 to 2, the range 5..8 becomes 2..5. The anchor
        // stays 5, so the next extended move takes the start.
        start = std::min(anchor, p);
        end = std::max(anchor, p);
    } else {
        start = end = anchor = p;
    }
    r.start.source = start;
    r.end.source = end;
    r.anchor = anchor;
    r.baseStart = start;
    r.baseEnd = end;
    r.unit = 0;
    return ShowEditRange(state, open, &r);
}

WORD CaretCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    TextEditState* state = TextEditOfView(context->commandWindow);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, state != nullptr); return 0;
    // A caret move leaves the undo stack alone.
    case kPhaseDescribe:
        DescribeCommand(parameter, sizeof(EditKeyRecord), kPropNoUndo, kPropRecorded | kPropRepeatable);
        return 0;
    case kPhaseDo: {
        if (!state) return 0;
        EditKeyRecord key{};
        // A call without a parameter keeps the zeroed record, so the selection is not extended.
        if (parameter) std::memcpy(&key, parameter, sizeof key);
        return TextEditCommand(state, context->commandId, key.shift != 0);
    }
    default: return 0;
    }
}

// The ids share one handler, which tells them apart by context->commandId. A new command needs its
// id here and a case in TextEditCommand, and an entry in IsOdd if a range should collapse to its
// end.
void JoinCaretCommands() {
    for (WORD id : {kCmdLineUp, kCmdLineDown, kCmdLineStart, kCmdLineEnd, kCmdPageUp, kCmdPageDown, kCmdCaretLeft, kCmdCaretRight, kCmdCollapse, kCmdWordLeft, kCmdWordRight, kCmdParagraphUp,
                    kCmdParagraphDown, kCmdTextStart, kCmdTextEnd, kCmdSelectAllText})
        JoinDrawingCommand(id, &CaretCommand);
}
