// Editing a shape's text in place in the started program (headless): a
// letter typed on a selected box opens its text with everything selected
// and replaces it; letters typed on at the caret merge into the same undo
// record, so one Undo takes them all back; Esc types nothing and Enter a
// line feed; typing past what one record holds starts a second; a shape
// left empty without line or fill goes when its edit ends. The drawing
// tools: switching among the line tools keeps the selection, another tool
// empties it, the text tool opens the selected shape's text; the snap and
// glue record and the display toggles; the style commands, their question
// about included formatting and the default styles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "controlbars/control_bar.h"
#include "drawwin/rulers/ruler_marks.h"
#include "drawwin/rulers/ruler_windows.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/zoom.h"
#include "model/commands/character_commands.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_text.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "ui/program_cursors.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action.h"
#include "shell/actions/action_error.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "app/tests/started_drawing.h"
#include "dialogs/engine/dialog_runner.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/section_map.h"
#include "model/services/model_services.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "shell/actions/action_queue.h"
#include "textedit/add_text_shape.h"
#include "textedit/default_styles.h"
#include "textedit/text_caret.h"
#include "textedit/typing.h"
#include "drawwin/view/view_coordinates.h"
#include "textedit/drawing_tools.h"
#include "textedit/edit_caret.h"
#include "drawwin/tools/pointer/resize_drag.h"
#include "drawwin/tools/text/text_block_drag.h"
#include "drawwin/tools/text/text_block_resize.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_install.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/coordinates.h"
#include "textedit/edit_pointer.h"
#include "textedit/selection_marks.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "textedit/text_edit_window.h"
#include "textedit/typing.h"
#include "textlayout/text_layout_blocks.h"
#include "textedit/typing.h"

namespace {


using started_drawing::Pump;

class TextEditing : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        Pump();
        box = FirstShape();
        ASSERT_NE(box, 0xFFFF) << "the sample has shapes";
    }
    void TearDown() override {
        if (view && view->textEditWindow) view->textEditWindow = EndTextEdit(view->textEditWindow, true, 0);
        StartedDrawing::TearDown();
    }
    // Phase 9 of the command on the view.
    bool Enabled(WORD command) {
        ActionContext c{};
        c.commandWindow = window;
        PhaseStateRecord state{};
        CallCommandHandler(&c, command, kPhaseEnable, &state);
        return (state.state & kStateEnabled) != 0;
    }
    WORD FirstShape() {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        WORD found = 0xFFFF;
        for (WORD id = 1; id < 200 && found == 0xFFFF; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) found = id;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return found;
    }
    std::string Text(WORD shape) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        std::string out;
        SheetText t;
        if (SeekSheet(&c, shape) == 0 && GetSheetText(&c, &t, false, false) == 0) {
            for (DWORD i = 0, n = TextByteCount(t.text); i < n; ++i) {
                BYTE b = 0;
                ReadElements(t.text, &b, static_cast<WORD>(i), 1);
                if (b) out += static_cast<char>(b);
            }
            ReleaseSheetText(&t);
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return out;
    }
    // Characters as the keyboard sends them: the first on the view (no
    // text edited yet) or the edit window, the rest queued behind it.
    void Type(const std::string& chars) {
        for (char c : chars) {
            const HWND target = view->textEditWindow ? view->textEditWindow : window;
            SendMessageA(target, WM_CHAR, static_cast<BYTE>(c), 0);
            Pump();
        }
    }
    void SelectBox() {
        ClearSelectionLevel(view->selectionRef);
        ASSERT_EQ(SelectShapeById(view->selectionRef, box, nullptr), 0);
    }

    WORD box = 0xFFFF;
};

TEST_F(TextEditing, TypingOnASelectedShapeReplacesItsTextAndOneUndoTakesItBack) {
    const std::string before = Text(box);
    SelectBox();
    const DWORD records = UndoRecordCount();
    Type("abc");
    ASSERT_NE(view->textEditWindow, 0u) << "typing opened the text";
    EXPECT_EQ(view->textEditShapeId, box);
    EXPECT_EQ(Text(box), "abc");
    EXPECT_EQ(UndoRecordCount(), records + 1) << "the three letters are one action";
    Type("\x1b\r");  // Esc types nothing, Enter a line feed
    EXPECT_EQ(Text(box), "abc\n");
    EXPECT_EQ(UndoRecordCount(), records + 1);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(Text(box), before);
}

TEST_F(TextEditing, ACaretMoveSplitsTheTypingIntoTwoUndoSteps) {
    SelectBox();
    const DWORD records = UndoRecordCount();
    Type("abc");
    SendMessageA(view->textEditWindow, WM_KEYDOWN, VK_LEFT, 0);
    Pump();
    Type("X");
    EXPECT_EQ(Text(box), "abXc");
    EXPECT_EQ(UndoRecordCount(), records + 2);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(Text(box), "abc");
}

TEST_F(TextEditing, EditTextOpensWithAllSelectedAndAgainCloses) {
    SelectBox();
    ASSERT_EQ(RunCommand(window, kCmdEditText, nullptr), 0);
    ASSERT_NE(view->textEditWindow, 0u);
    TextRangeItemRecord r{};
    ASSERT_TRUE(ReadEditRange(TextEditOfWindow(view->textEditWindow), &r));
    EXPECT_EQ(r.start.source, 0);
    EXPECT_EQ(r.end.source, kTextEndPosition);
    ASSERT_EQ(RunCommand(window, kCmdEditText, nullptr), 0);
    EXPECT_EQ(view->textEditWindow, 0u);
    OpenTextRecord open{sizeof(OpenTextRecord), box};
    ClearSelectionLevel(view->selectionRef);
    ASSERT_EQ(RunCommand(window, kCmdOpenTextWindow, &open), 0);
    EXPECT_NE(view->textEditWindow, 0u);
    EXPECT_EQ(view->textEditShapeId, box);
}

TEST_F(TextEditing, SmallTextIsZoomedToActualSizeForEditingAndBackAfter) {
    ASSERT_EQ(ChangeViewZoom(view, 0.5, false, nullptr, 1), 0);
    const double half = view->achievedZoomX;
    ASSERT_LT(half, 1.0);
    SelectBox();
    ASSERT_EQ(RunCommand(window, kCmdEditText, nullptr), 0);
    ASSERT_NE(view->textEditWindow, 0u);
    EXPECT_EQ(view->achievedZoomX, 1.0) << "the sample's text is small at half size";
    EXPECT_EQ(view->editZoom, 1u);
    ASSERT_EQ(RunCommand(window, kCmdEditText, nullptr), 0);
    EXPECT_EQ(view->textEditWindow, 0u);
    EXPECT_EQ(view->achievedZoomX, half);
    EXPECT_EQ(view->editZoom, 0u);
    // With the size setting 0 nothing is zoomed.
    rsvd_appcb.TextAutoZoomFontSize = 0;
    SelectBox();
    ASSERT_EQ(RunCommand(window, kCmdEditText, nullptr), 0);
    EXPECT_EQ(view->achievedZoomX, half);
}

TEST_F(TextEditing, ACaretInTheEditDisablesTheTextFormatCommands) {
    auto enabled = [&](WORD command) { return Enabled(command); };
    SelectBox();
    EXPECT_TRUE(enabled(kCmdCharacterFormat));
    Type("ab");  // the edit's selection is now a caret after the typing
    ASSERT_NE(view->textEditWindow, 0u);
    for (WORD command : {kCmdCharacterFormat, kCmdParagraphFormat, kCmdTextBlockFormat})
        EXPECT_FALSE(enabled(command)) << command;
    SendMessageA(view->textEditWindow, WM_KEYDOWN, VK_LEFT, 0);
    ASSERT_EQ(RunCommand(window, 1421, nullptr), 0);  // Select All of the text
    EXPECT_TRUE(enabled(kCmdCharacterFormat));
}

// The Edit menu's Select All and Clear reach the edited text through the
// drawing view's commands; Select Special is off while text is edited, and
// Clear and Select All of the view are on while a shape is selected.
TEST_F(TextEditing, EditMenuSelectAllAndClearActOnTheEditedText) {
    auto enabled = [&](WORD command) { return Enabled(command); };
    for (WORD id : {1027, 1028, 1092, 1131, 1137, 1149, 1150, 1151, 1154, 1155, 1158, 1159, 1162, 1170, 1242, 1300,
                    1301, 1428, 1429, 1501})
        EXPECT_TRUE(IsCommandRegistered(id)) << id;
    SelectBox();
    EXPECT_TRUE(enabled(1023));  // Clear
    EXPECT_TRUE(enabled(1025));  // Select All
    EXPECT_FALSE(enabled(1022)) << "nothing to paste without a clipboard";
    // Without text being edited Select All takes every shape of the page.
    ASSERT_EQ(ExecuteMenuCommand(window, 1025), 0);
    ASSERT_NE(SelectionHeaderOf(view->selectionRef), nullptr);
    EXPECT_GT(SelectionHeaderOf(view->selectionRef)->topItems, 1);
    SelectBox();
    Type("abc");
    ASSERT_NE(view->textEditWindow, 0u);
    EXPECT_FALSE(enabled(1300));
    ASSERT_EQ(ExecuteMenuCommand(window, 1025), 0);
    ASSERT_EQ(ExecuteMenuCommand(window, 1023), 0);
    EXPECT_EQ(Text(box), "");
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(Text(box), "abc");
}

// Bold from the toolbar toggles the selected box's style; undo takes it back.
TEST_F(TextEditing, BoldTogglesTheSelectedShapesStyle) {
    auto bold = [&] {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        bool found = false;
        const double bits = SeekSheet(&c, box) == 0 ? ReadCellNumber(&c, kSectionChar, 0, 2, &found) : 0;
        ReleaseSheetCursor(&c);
        return found && (static_cast<int>(bits) & 1);
    };
    SelectBox();
    const bool before = bold();
    ASSERT_EQ(RunCommand(window, kCmdBold, nullptr), 0);
    EXPECT_NE(bold(), before);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(bold(), before);
}

TEST_F(TextEditing, SearchShowsASpanOfTheTextAndEndsItsEdit) {
    const WORD page = view->shownSheetRef->id;
    ASSERT_EQ(ShowTextSpanInView(doc, page, box, kSheetShape, 1, 3), 0);
    ASSERT_NE(view->textEditWindow, 0u);
    TextRangeItemRecord r{};
    ASSERT_TRUE(ReadEditRange(TextEditOfWindow(view->textEditWindow), &r));
    EXPECT_EQ(r.start.source, 1);
    EXPECT_EQ(r.end.source, 3);
    const HWND edit = view->textEditWindow;
    ASSERT_EQ(ShowTextSpanInView(doc, page, box, kSheetShape, 2, 4), 0);
    EXPECT_EQ(view->textEditWindow, edit) << "the edit of the same shape goes on";
    ASSERT_EQ(EndTextSpanShow(doc, page, box), 0);
    EXPECT_EQ(view->textEditWindow, 0u);
}

TEST_F(TextEditing, TypingPastOneRecordStartsASecond) {
    SelectBox();
    const DWORD records = UndoRecordCount();
    const std::string letters(1100, 'x');
    Type(letters);
    EXPECT_EQ(Text(box), letters);
    EXPECT_EQ(UndoRecordCount(), records + 2);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(Text(box).size(), 1023u);
}

TEST_F(TextEditing, AnEmptiedShapeWithoutLineOrFillGoesWhenItsEditEnds) {
    SelectBox();
    Type("a\b");
    ASSERT_NE(view->textEditWindow, 0u);
    EXPECT_EQ(Text(box), "");
    const bool emptyOnly = IsEmptyTextOnlyShape(view->shownSheetRef, box);
    view->textEditWindow = EndTextEdit(view->textEditWindow, false, 0);
    Pump();
    EXPECT_EQ(view->textEditWindow, 0u);
    EXPECT_EQ(view->textEditShapeId, 0xFFFF);
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    EXPECT_EQ(SeekSheet(&c, box) == 0, !emptyOnly) << "a box with a line or fill stays";
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
}

// The edit's selection and caret as the window shows them.
// The text tool's new text: a caret on an empty place, then typing makes a
// text-only shape there by Add Text Shape, opened with what was typed; one
// Undo takes the typing back and the next the shape.
TEST_F(TextEditing, TypingAtTheTextCaretMakesANewTextShape) {
    ASSERT_EQ(ChooseTool(view, kToolText), 0);
    ClearSelectionLevel(view->selectionRef);
    const PagePoint at{0.5, 0.5};
    POINT device{};
    PageToDevicePoint(view, &at, &device);
    PlaceTextCaret(view, device);
    ASSERT_EQ(view->caretShown, 1u);
    EXPECT_GT(view->caretHeight, 0);
    const DWORD records = UndoRecordCount();
    Type("Hi");
    ASSERT_NE(view->textEditWindow, 0u) << "the new shape's text is open";
    EXPECT_EQ(view->caretShown, 0u);
    const WORD made = view->textEditShapeId;
    ASSERT_NE(made, box);
    EXPECT_EQ(Text(made), "Hi");
    EXPECT_TRUE(IsPlainTextShape(view->shownSheetRef, made));
    EXPECT_EQ(UndoRecordCount(), records + 2) << "the shape, then the typing";
    view->textEditWindow = EndTextEdit(view->textEditWindow, true, 0);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(Text(made), "");
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    EXPECT_NE(SeekSheet(&c, made), 0) << "the shape is gone";
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
}

// Add Text Shape from outside is read within its length.
TEST_F(TextEditing, AddTextShapeRefusesARequestWithoutItsTextsEnd) {
    struct Case {
        WORD length;
        double right;
        bool accepted;
    } cases[] = {{41, 2, true}, {40, 2, false}, {41, 0.5, false}, {44, 2, false}};
    for (const Case& c : cases) {
        BYTE record[48] = {};
        NewTextRecord r = MakeNewTextRecord({1, 2, c.right, 1}, view->defaultTextStyle);
        std::memcpy(record, &r, sizeof r);
        std::memcpy(record, &c.length, 2);
        if (c.length > 41) std::memset(record + 40, 'x', c.length - 40);  // no NUL within it
        TextShapeRequest out;
        EXPECT_EQ(ReadTextShapeRequest(record, c.length, &out) == 0, c.accepted) << c.length << " " << c.right;
        ClearErrorTrace();
    }
}

class EditedText : public TextEditing {
protected:
    void SetUp() override {
        TextEditing::SetUp();
        if (HasFatalFailure()) return;
        SelectBox();
        Type("abc\rdefgh");
        edit = TextEditOfWindow(view->textEditWindow);
        ASSERT_NE(edit, nullptr);
    }
    void Key(UINT key) {
        SendMessageA(view->textEditWindow, WM_KEYDOWN, key, 0);
        Pump();
    }
    TextRangeItemRecord Range() {
        TextRangeItemRecord r{};
        EXPECT_TRUE(ReadEditRange(edit, &r));
        return r;
    }
    WORD Caret() {
        const TextRangeItemRecord r = Range();
        EXPECT_EQ(r.start.source, r.end.source) << "a caret";
        return r.start.source;
    }
    TextEditState* edit = nullptr;
};

TEST_F(EditedText, TheLineKeysMoveByTheLinesAsLaidOut) {
    ASSERT_EQ(Caret(), 9);
    Key(VK_HOME);
    EXPECT_EQ(Caret(), 4);
    Key(VK_END);
    EXPECT_EQ(Caret(), 9);
    Key(VK_UP);
    EXPECT_EQ(Caret(), 3) << "right of the shorter line: before its line feed";
    Key(VK_DOWN);
    EXPECT_EQ(Caret(), 9) << "the remembered x brings the caret back";
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    EXPECT_EQ(Caret(), 0) << "up from the first line: the text's start";
    Key(VK_NEXT);
    Key(VK_NEXT);
    EXPECT_EQ(Caret(), 9) << "down from the last line: its end";
}

TEST_F(EditedText, TheCaretIsShownWhereTheTextIsAndFollowsClicks) {
    TextRangeItemRecord r = Range();
    ASSERT_EQ(GetFocus(), view->textEditWindow);
    EXPECT_TRUE(r.caretShown && r.caretCreated);
    EXPECT_GT(+r.caretHeight, 0);
    const INT secondLine = r.caretY, endX = r.caretX;
    Key(VK_HOME);
    r = Range();
    EXPECT_EQ(+r.caretY, secondLine);
    EXPECT_LT(+r.caretX, endX);
    // A click above the text, right of the first line, on a word of the second.
    ASSERT_EQ(SetCaretFromPoint(edit, 50, -5, false, kUnitCharacters), 0);
    EXPECT_EQ(Caret(), 0);
    ASSERT_EQ(SetCaretFromPoint(edit, 5000, r.caretY - 2, false, kUnitCharacters), 0);
    EXPECT_EQ(Caret(), 3);
    ASSERT_EQ(SetCaretFromPoint(edit, endX - 2, secondLine + 2, false, kUnitWords), 0);
    r = Range();
    EXPECT_EQ(r.start.source, 4);
    EXPECT_EQ(r.end.source, 9);
    EXPECT_FALSE(r.caretShown) << "a range hides the caret";
    EXPECT_TRUE(IsPointInSelection(edit, {endX - 2, secondLine + 2}));
    EXPECT_FALSE(IsPointInSelection(edit, {endX - 2, secondLine - 4}));
}

// The edit window's own mouse handlers: presses by count and with Shift, and
// a press that rests on the selected text placing the caret on its release.
TEST_F(EditedText, PressesSelectByTheirCountAndAReleaseOnTheSelectionPlacesTheCaret) {
    ASSERT_EQ(ActiveView(), window);
    Key(VK_LEFT);
    Key(VK_LEFT);
    const TextRangeItemRecord at7 = Range();
    const INT y = at7.caretY + 2, x = at7.caretX + 1;  // in "defgh", between "f" and "g"
    auto send = [&](DWORD id, INT px, WORD keys) {
        MouseTrackState t{};
        t.x = t.pressX = px, t.y = t.pressY = y;
        t.keys = keys;
        t.window = t.pressWindow = view->textEditWindow;
        return SendObjectMessage(view->textEditWindow, id, &t);
    };
    struct Case {
        DWORD id;
        WORD keys;
        WORD start, end;
    } cases[] = {
        {2072, 0, 7, 7},               // a first press: a caret
        {2074, 0, 4, 9},               // a second: the word
        {2075, 0, 4, 9},               // a third: the paragraph
        {2072, kTrackKeyShift, 4, 9},  // Shift extends from the anchor
    };
    for (const Case& c : cases) {
        send(c.id, x, c.keys);
        const TextRangeItemRecord r = Range();
        EXPECT_EQ(r.start.source, c.start) << c.id;
        EXPECT_EQ(r.end.source, c.end) << c.id;
    }
    // Over the selected text the press waits; its release puts the caret there.
    send(kTrackHover, x, 0);
    EXPECT_EQ(edit->pressInSelection, 1u);
    send(2072, x, 0);
    EXPECT_NE(Range().start.source, Range().end.source) << "the press left the selection";
    send(kTrackClick, x, 0);
    EXPECT_EQ(Caret(), 7);
    EXPECT_EQ(edit->pressInSelection, 0u);
}

// Resting over the edited text tells the status bar what a drag would do
// and takes the rulers' position marks of an earlier drag away.
TEST_F(EditedText, HoverShowsTheTextModeAndClearsTheRulersMarks) {
    if (!view->horzRulerWindow) {
        ASSERT_EQ(ExecuteMenuCommand(window, kCmdRulers), 0);
    }
    Pump();
    const double x[] = {1.0}, y[] = {2.0};
    SetRulerMarks(view, 1, x, 1, y);
    ASSERT_EQ(view->horzMarkCount, 1);
    const ControlBar* bar = ControlBarOf(rsvd_appcb.StatusBarWindow);
    ASSERT_NE(bar, nullptr);
    RestoreProgramCursor();  // the wait of an earlier command is over, as at the loop's idle
    const TextRangeItemRecord r = Range();
    MouseTrackState t{};
    t.x = t.pressX = r.caretX + 1, t.y = t.pressY = r.caretY + 2;
    t.window = t.pressWindow = view->textEditWindow;
    SendObjectMessage(view->textEditWindow, kTrackHover, &t);
    EXPECT_EQ(view->horzMarkCount, 0);
    EXPECT_EQ(view->vertMarkCount, 0);
    EXPECT_EQ(bar->modeFields.messageId, 2324) << "the mode of a press on text";
}

TEST_F(EditedText, ExtendingInvertsTheTextAndCollapsingPutsItBack) {
    Key(VK_HOME);
    const TextRangeItemRecord before = Range();
    HDC dc = GetDC(view->textEditWindow);
    std::vector<COLORREF> row;
    auto sample = [&] {
        row.clear();
        // Right of the caret, which shows at the start.
        for (INT x = before.caretX + 2; x < before.caretX + 30; ++x) row.push_back(GetPixel(dc, x, before.caretY + 2));
        return row;
    };
    const std::vector<COLORREF> plain = sample();
    EditKeyRecord shift{sizeof(EditKeyRecord), 0, 0, 1, 1};
    ASSERT_EQ(RunCommand(window, kCmdCaretRight, &shift), 0);
    ASSERT_EQ(RunCommand(window, kCmdCaretRight, &shift), 0);
    TextRangeItemRecord r = Range();
    EXPECT_EQ(r.start.source, 4);
    EXPECT_EQ(r.end.source, 6);
    EXPECT_EQ(r.drawnEnd.source, 6) << "the drawn span follows the selection";
    EXPECT_NE(sample(), plain) << "the selected letters are inverted";
    EditKeyRecord none{sizeof(EditKeyRecord), 0, 0, 0, 0};
    ASSERT_EQ(RunCommand(window, kCmdCaretLeft, &none), 0);
    EXPECT_EQ(Caret(), 4);
    EXPECT_EQ(sample(), plain) << "inverted twice is as before";
    // Taken off before a change of the text, and drawn afresh after it.
    ASSERT_EQ(RunCommand(window, kCmdCaretRight, &shift), 0);
    HideSelectionMarks(window);
    EXPECT_EQ(sample(), plain);
    EXPECT_EQ(edit->marksHidden, 1u);
    ASSERT_EQ(RunCommand(window, kCmdCaretRight, &shift), 0);
    EXPECT_NE(sample(), plain);
    EXPECT_EQ(edit->marksHidden, 0u);
    ReleaseDC(view->textEditWindow, dc);
}

TEST_F(EditedText, TheWindowGrowsWithItsTextAndShrinksBackToTheBlock) {
    RECT start;
    GetClientRect(view->textEditWindow, &start);
    Type(std::string(30, '\r'));
    RECT grown;
    GetClientRect(view->textEditWindow, &grown);
    EXPECT_GT(grown.bottom, start.bottom);
    for (int i = 0; i < 30; ++i) Type("\b");
    EXPECT_EQ(Text(box), "abc\ndefgh");
    RECT back;
    GetClientRect(view->textEditWindow, &back);
    EXPECT_EQ(back.bottom, start.bottom);
}

TEST_F(EditedText, TextDroppedBeforeItsDraggedCopyMovesThatRangeOn) {
    BlockRef* dropped = nullptr;
    ASSERT_EQ(CreateSelection(nullptr, &dropped, view->shownSheetRef, view->shownSheetId), 0);
    BlockRef* item = nullptr;
    ASSERT_EQ(SelectShapeById(dropped, box, &item), 0);
    TextRangeItemRecord dragged{};
    dragged.kind = kTextRangeKind;
    dragged.shape = box;
    dragged.start.source = dragged.baseStart = 4;
    dragged.end.source = dragged.baseEnd = 7;
    ASSERT_EQ(AddSelectionItem(item, kTextRangeItemType, &dragged, sizeof dragged, nullptr), 0);
    ReleaseSelectionItem(&item);
    auto draggedNow = [&] {
        BlockRef* range = nullptr;
        TextRangeItemRecord r{};
        EXPECT_EQ(FindEditRange(dropped, box, &range), 0);
        if (range) std::memcpy(&r, range->address, sizeof r);
        ReleaseSelectionItem(&range);
        return std::make_pair(r.start.source, r.end.source);
    };
    // Dropped after the dragged text: it stays; before it: it moves on by 3.
    ASSERT_EQ(SetCaretFromPoint(edit, 5000, 5000, false, kUnitCharacters), 0);
    ASSERT_EQ(AdjustDroppedTextRange(window, 0, 0, dropped), 0);
    EXPECT_EQ(draggedNow(), std::make_pair(WORD(4), WORD(7)));
    ASSERT_EQ(SetCaretFromPoint(edit, 0, -5, false, kUnitCharacters), 0);
    ASSERT_EQ(AdjustDroppedTextRange(window, 0, 0, dropped), 0);
    EXPECT_EQ(draggedNow(), std::make_pair(WORD(7), WORD(10)));
    DeleteSelection(&dropped);
    view->textEditWindow = EndTextEdit(view->textEditWindow, true, 0);
    EXPECT_EQ(AdjustDroppedTextRange(window, 0, 0, nullptr), kErrNoDropEdit);
    ClearErrorTrace();
}

WORD Tool(HWND window, WORD code) {
    ToolRecord r{sizeof(ToolRecord), code, {}};
    return RunCommand(window, kCmdDrawingTool, &r);
}

TEST_F(TextEditing, LineToolsKeepTheSelectionAndOtherToolsEmptyIt) {
    ASSERT_EQ(Tool(window, kToolPencil), 0);
    EXPECT_EQ(view->toolMode, 2);
    SelectBox();
    ASSERT_EQ(Tool(window, kToolLine), 0);
    EXPECT_EQ(view->toolMode, 4);
    EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->topItems, 1) << "line from pencil keeps the selection";
    ASSERT_EQ(Tool(window, 24), 0);  // rectangle
    EXPECT_EQ(view->toolMode, 32);
    EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->topItems, 0);
    EXPECT_EQ(ToolCodeOfBit(0x8000 | 1024), kToolText);
}

TEST_F(TextEditing, TheTextToolOpensTheSelectedShapesText) {
    SelectBox();
    Type("a");
    ASSERT_NE(view->textEditWindow, 0u);
    const HWND first = view->textEditWindow;
    SelectBox();
    ASSERT_EQ(Tool(window, kToolText), 0);
    EXPECT_EQ(view->toolMode, 1024);
    EXPECT_NE(view->textEditWindow, 0u);
    EXPECT_NE(view->textEditWindow, first) << "the edit was ended and opened again";
    EXPECT_FALSE(IsWindow(first));
}

TEST_F(TextEditing, TheSnapAndGlueRecordShowsTheLargerStrengthAndSetsBoth) {
    rsvd_appcb.SnapGridX = 5;
    rsvd_appcb.SnapGridY = 7;
    SnapGlueParams r = GetSnapGlueRecord(view);
    EXPECT_EQ(r.strengths[kGridStrength], 7);
    r.flags[kSnapOnFlag] = 0;
    r.flags[kFirstSnapTargetFlag + 2] = 1;  // bit 8
    r.flags[kFirstGlueTargetFlag + 3] = 0;
    ASSERT_EQ(RunCommand(window, kCmdSnapGlue, &r), 0);
    EXPECT_EQ(rsvd_appcb.SnapGridX, 7);
    EXPECT_EQ(rsvd_appcb.SnapGridY, 7);
    EXPECT_TRUE(view->snapFlags & kSnapGlueOff);
    EXPECT_TRUE(view->snapFlags & 0x100);
    EXPECT_FALSE(view->glueFlags & 8);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(rsvd_appcb.SnapGridX, 7);  // the strength shown was 7 before too
    EXPECT_FALSE(view->snapFlags & kSnapGlueOff);
    const WORD snap = view->snapFlags;
    ASSERT_EQ(RunCommand(window, kCmdToggleSnap, nullptr), 0);
    EXPECT_EQ(view->snapFlags, snap ^ kSnapGlueOff);
}

TEST_F(TextEditing, TheDisplayTogglesFlipAndKeepTheSetting) {
    const DWORD connections = view->connectDisplay;
    ASSERT_EQ(RunCommand(window, kCmdToggleConnectionPoints, nullptr), 0);
    EXPECT_NE(view->connectDisplay, connections);
    EXPECT_EQ(rsvd_appcb.ConnectDisplay, view->connectDisplay);
    const WORD breaks = view->pageBreakDisplay;
    ASSERT_EQ(RunCommand(window, kCmdTogglePageBreaks, nullptr), 0);
    EXPECT_NE(view->pageBreakDisplay, breaks);
    EXPECT_EQ(rsvd_appcb.PageBreakDisplay, view->pageBreakDisplay);
}

BlockRef* Styles(DrawingViewRecord* view) { return SheetModel()->StyleStoreOfStore(view->shownSheetRef); }

// A style of the document (not one of the built-in 0, 2 and 3) whose
// includes are the mask; 0xFFFF when it has none.
WORD StyleIncluding(DrawingViewRecord* view, DWORD mask) {
    for (WORD id = 1; id < 64; ++id)
        if (id != 2 && id != 3 && (GetSheetStyleIncludes(Styles(view), id) & kStyleKinds) == mask) return id;
    return 0xFFFF;
}

WORD RunStyle(HWND window, WORD command, WORD style) {
    StyleCommandRecord r{};
    r.size = sizeof r;
    r.style = style;
    return RunCommand(window, command, &r);
}

TEST_F(TextEditing, WithNothingSelectedAStyleBecomesTheDefaultAndUndoPutsItBack) {
    ClearSelectionLevel(view->selectionRef);
    const WORD style = StyleIncluding(view, kStyleKindLine | kStyleKindFill | kStyleKindText);
    ASSERT_NE(style, 0xFFFF) << "the sample has a style of all three";
    const WORD line = view->defaultLineStyle, text = view->defaultTextStyle;
    SetAlertResponse(IDNO);
    ASSERT_EQ(RunStyle(window, kCmdLineStyle, style), 0);
    EXPECT_EQ(view->defaultLineStyle, style);
    EXPECT_EQ(view->defaultTextStyle, text) << "No applies the line part only";
    SetAlertResponse(IDYES);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(view->defaultLineStyle, line);
    ASSERT_EQ(UndoOrRedo(kPhaseRedo, 1), 0);
    EXPECT_EQ(view->defaultLineStyle, style);
    EXPECT_EQ(view->defaultTextStyle, text) << "Redo asks nothing and applies the same parts";
    SetAlertResponse(0);
}

TEST_F(TextEditing, TheIncludesQuestionNamesTheOtherKinds) {
    const WORD style = StyleIncluding(view, kStyleKindLine | kStyleKindFill | kStyleKindText);
    ASSERT_NE(style, 0xFFFF);
    const std::string text = IncludesQuestionText(Styles(view), style, kStyleKindText, kStyleKinds);
    EXPECT_NE(text.find("Text style '"), std::string::npos) << text;
    EXPECT_NE(text.find("' also includes line and fill formatting."), std::string::npos) << text;
    EXPECT_EQ(AskApplyIncludes(Styles(view), 0, kStyleKindText), kStyleKindText) << "style 0 asks nothing";
}

// A press that rests on the selected text and is dragged: the caret goes to
// the press first and the new selection runs from there, not from the old
// selection's anchor.
TEST_F(EditedText, ADragFromTheSelectedTextSelectsFromThePress) {
    Key(VK_LEFT);
    Key(VK_LEFT);
    const TextRangeItemRecord at7 = Range();
    const INT y = at7.caretY + 2, x = at7.caretX + 1;  // in "defgh", between "f" and "g"
    MouseTrackState t{};
    t.x = t.pressX = x, t.y = t.pressY = y;
    t.window = t.pressWindow = view->textEditWindow;
    SendObjectMessage(view->textEditWindow, 2074, &t);  // the word "defgh"
    ASSERT_EQ(Range().start.source, 4);
    POINT from{x, y}, to{x + 400, y};
    ClientToScreen(view->textEditWindow, &from);
    ClientToScreen(view->textEditWindow, &to);
    InjectMouseMove(from.x, from.y);
    Pump();
    ASSERT_EQ(edit->pressInSelection, 1u) << "the pointer rests on the selected text";
    InjectMouseButton(MouseButton::Left, true, from.x, from.y);
    Pump();
    for (int i = 1; i <= 4; ++i) InjectMouseMove(from.x + (to.x - from.x) * i / 4, to.y);
    InjectMouseButton(MouseButton::Left, false, to.x, to.y);
    Pump();
    const TextRangeItemRecord r = Range();
    EXPECT_EQ(r.start.source, 7);
    EXPECT_EQ(r.end.source, 9);
    EXPECT_EQ(edit->pressInSelection, 0u);
    EXPECT_EQ(view->dragDC, 0u) << "the drag's context goes with it";
}

// The right button opens the text menu on the press, or where the platform
// letter is 'x' on the release after the press placed the caret. The menu
// is seen by the Esc queued for it, which it takes.
TEST_F(EditedText, TheRightButtonOpensTheTextMenuOnThePressOrOnTheRelease) {
    const WORD platform = rsvd_appcb.PlatformKind;
    const TextRangeItemRecord end = Range();
    auto send = [&](DWORD id) {
        MouseTrackState t{};
        t.x = t.pressX = 2, t.y = t.pressY = end.caretY + 2;
        t.button = kTrackButtonRight;
        t.window = t.pressWindow = view->textEditWindow;
        PostMessageA(view->textEditWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        SendObjectMessage(view->textEditWindow, id, &t);
        MSG m{};
        return !PeekMessageA(&m, view->textEditWindow, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);  // the menu took it
    };
    struct Case {
        WORD platform;
        DWORD message;
        bool menu;
        WORD caret;
    } cases[] = {
        {'n', 2072, true, 9},   // the menu instead of the caret
        {'n', 2077, false, 9},
        {'x', 2072, false, 4},  // the caret at the start of the second line
        {'x', 2077, true, 4},
    };
    for (const Case& c : cases) {
        rsvd_appcb.PlatformKind = c.platform;
        EXPECT_EQ(send(c.message), c.menu) << char(c.platform) << " " << c.message;
        EXPECT_EQ(Caret(), c.caret) << char(c.platform) << " " << c.message;
    }
    rsvd_appcb.PlatformKind = platform;
}

// The navigation commands as Automation runs them: the operand's first
// Shift word extends the selection; their action names are the program's.
TEST_F(EditedText, TheNavigationCommandsExtendByTheFirstShiftWord) {
    ASSERT_EQ(Caret(), 9);
    EditKeyRecord first{sizeof(EditKeyRecord), 0, 0, 1, 0}, second{sizeof(EditKeyRecord), 0, 0, 0, 1};
    ASSERT_EQ(RunCommand(window, kCmdCaretLeft, &first), 0);
    EXPECT_EQ(Range().start.source, 8);
    EXPECT_EQ(Range().end.source, 9);
    ASSERT_EQ(RunCommand(window, kCmdWordLeft, &second), 0);
    EXPECT_EQ(Caret(), 4);
    const struct {
        WORD id;
        const char* name;
    } names[] = {{1390, "Key Up"}, {1398, "Tab"}, {1415, "Word Start"}, {1421, "All Text"}, {1194, "Modify Text Block"}};
    for (const auto& n : names) {
        char name[256] = {};
        ActionName(nullptr, n.id, name);
        EXPECT_STREQ(name, n.name) << n.id;
    }
}

// Add Text Shape holds Automation's events back while it makes the shape and
// then tells of the one new shape.
std::vector<ChangeEventBlock> g_events;
WORD DeliverEvent(DWORD, QueueEntry* entry) {
    ChangeEventBlock b;
    if (entry->params.size() == sizeof b) {
        std::memcpy(&b, entry->params.data(), sizeof b);
        g_events.push_back(b);
    }
    return 0;
}

TEST_F(TextEditing, AddTextShapeTellsAutomationOfItsOneNewShape) {
    const SheetModelServices* program = SheetModel();
    ASSERT_NE(program, nullptr);
    SheetModelServices listening = *program;
    listening.AreAutomationEventsRegistered = [] { return true; };
    listening.DeliverAutomationEvent = &DeliverEvent;
    ASSERT_EQ(ChooseTool(view, kToolText), 0);  // the tool that makes text shapes
    RegisterSheetModelServices(&listening);
    g_events.clear();
    NewTextRecord r = MakeNewTextRecord({1, 2, 2, 1}, view->defaultTextStyle);
    const WORD e = RunCommand(window, kCmdNewShapeFromRect, &r);
    Pump();
    RunDeferredActions();
    RegisterSheetModelServices(program);
    ASSERT_EQ(e, 0);
    const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
    ASSERT_TRUE(h && h->topItems == 1);
    int added = 0;
    WORD shape = 0xFFFF;
    for (const ChangeEventBlock& b : g_events)
        if (b.event == kShapeAddedEvent) ++added, shape = b.object.shapeId;
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(IsPlainTextShape(view->shownSheetRef, shape)) << shape;
}

// Add Text Shape run from outside selects its new shape whatever the tool:
// under the pointer the shape is not drawn yet when it is selected, so its
// handles wait for its first drawing instead of failing the command.
TEST_F(TextEditing, AddTextShapeSelectsItsShapeUnderAnyTool) {
    for (WORD tool : {kToolPointer, kToolText}) {
        ASSERT_EQ(ChooseTool(view, tool), 0);
        NewTextRecord r = MakeNewTextRecord({1, 2, 2, 1}, view->defaultTextStyle);
        ASSERT_EQ(RunCommand(window, kCmdNewShapeFromRect, &r), 0) << tool;
        Pump();
        const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
        ASSERT_TRUE(h && h->topItems == 1) << tool;
        const WORD made = h->primary;
        EXPECT_TRUE(IsPlainTextShape(view->shownSheetRef, made)) << tool;
        // Once drawn, the shape's handles stand on its box.
        UpdateWindow(window);
        Pump();
        BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, made);
        ASSERT_NE(OutlineEntryOf(entry), nullptr) << tool;
        OutlineCacheEntry e;
        std::memcpy(&e, entry->address, sizeof e);
        const INT x0 = e.handles[0].x, x2 = e.handles[2].x;
        EXPECT_NE(x0, x2) << tool;
        ReleaseBlock(&entry, nullptr, 0);
    }
}

// The text block tool's drags end in Modify Text Block: a side handle's
// resize widens the text block with its pin shifted so that the opposite
// side stays, a move shifts the pin; one Undo takes each back; a resize
// that ends at its starting size changes nothing.
class TextBlockTool : public TextEditing {
protected:
    void SetUp() override {
        TextEditing::SetUp();
        if (HasFatalFailure()) return;
        SelectBox();
        view->toolMode = kToolBitTextBlock;
        ASSERT_EQ(InstallTool(view), 0);
        Pump();
    }
    double Cell(WORD row, BYTE cell) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        double v = 0;
        if (SeekSheet(&c, box) == 0) v = ReadCellNumber(&c, kSectionSingleRows, row, cell);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return v;
    }
    double TxtWidth() { return Cell(12, 2); }
    double TxtPinX() { return Cell(12, 0); }
    WORD Resize(double w0, double w1, WORD kind = 109) {
        ResizeDragRecord r{};
        r.head.track.size = sizeof r;
        r.head.kind = kind;
        r.tail.shapeId = box;
        r.tail.handle = 5;  // the side x = width
        r.tail.startWidth = w0, r.tail.newWidth = w1;
        r.tail.startHeight = r.tail.newHeight = 1;
        const WORD e = SendObjectMessage(window, kMsgTextBlockSizeEnd, &r);
        Pump();
        return e;
    }
};

TEST_F(TextBlockTool, AResizeAndAMoveCommitThroughModifyTextBlock) {
    const double width = Cell(1, 2);
    ASSERT_GT(width, 0);
    const double before = TxtWidth();
    const DWORD records = UndoRecordCount();
    ASSERT_EQ(Resize(width, width), 0);
    EXPECT_EQ(UndoRecordCount(), records) << "the starting size runs nothing";
    EXPECT_EQ(Resize(width, width + 1, kDragTextBlockResize), 0);
    EXPECT_EQ(UndoRecordCount(), records) << "another drag's record is not read";

    ASSERT_EQ(Resize(width, width + 1), 0);
    EXPECT_EQ(UndoRecordCount(), records + 1);
    EXPECT_NEAR(TxtWidth(), width + 1, 1e-9);
    const double pin = TxtPinX();
    EXPECT_NEAR(pin, width / 2 + 0.5, 1e-9) << "the left side stays";

    TextBlockMoveRecord m{};
    m.head.track.size = sizeof m;
    m.head.kind = kDragTextBlockMove;
    m.tail.shapeId = box;
    m.tail.shown = 1;
    const double px = Cell(1, 0), py = Cell(1, 1);
    m.tail.corners[0][0] = px, m.tail.corners[0][1] = py;
    m.tail.moved[0][0] = px + 0.25, m.tail.moved[0][1] = py;
    ASSERT_EQ(SendObjectMessage(window, kMsgTextBlockMoveEnd, &m), 0);
    Pump();
    EXPECT_NEAR(TxtPinX(), pin + 0.25, 1e-9);
    EXPECT_EQ(UndoRecordCount(), records + 2);

    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    Pump();
    EXPECT_NEAR(TxtPinX(), pin, 1e-9);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    Pump();
    EXPECT_NEAR(TxtWidth(), before, 1e-9);
}

}  // namespace
