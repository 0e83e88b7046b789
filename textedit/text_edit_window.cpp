/*
 * Runs the window in which the text of a shape is edited on the page. A command or a typed
 * character picks the shape, BeginTextEdit selects it alone and may zoom, and the window is then
 * created with a TextEditState attached to it. Keys become text or commands run on the parent
 * view; the notice of a text change comes back through the view, marks the layout stale and
 * repaints. EndTextEdit destroys the window, and its WM_DESTROY handler frees the state, so a
 * state pointer must not be used after that call. The view's textEditWindow and textEditShapeId
 * tie the two windows together.
 */
#include "textedit/text_edit_window.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "document/documents/doc_windows.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom_commands.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/change_notices.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/kernel/codepage.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "render/shape_extents.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "shell/windows/program_windows.h"
#include "textedit/edit_drawing.h"
#include "shell/tracking/mouse_tracking.h"
#include "textedit/edit_mouse.h"
#include "textedit/selection_marks.h"
#include "textedit/text_caret.h"
#include "textedit/typing.h"

namespace {

constexpr SHORT kLine = 31800;
constexpr BYTE kSingleRowsSection = 1;
constexpr WORD kSizeRow = 1, kTextTransformRow = 12;
constexpr BYTE kWidthCell = 2, kHeightCell = 3;
constexpr INT kBorderWidth = 1;  // pixels between the window's edge and its text area
constexpr COLORREF kFramePrimary = RGB(0, 255, 0);
// Skips the block header and the whole first entry to reach the value of the second one.
constexpr size_t kFontSizeOffset = kFormatBlockHeaderSize + sizeof(FormatValueEntry) + offsetof(FormatValueEntry, value);

WindowMessageArgs* Args(void* parameter) { return static_cast<WindowMessageArgs*>(parameter); }

// A cell stored as its unit byte and an f64.
bool ReadStoredLength(SheetCursor* c, WORD row, BYTE cell, double* out) {
    if (SeekSheetCell(c, c->sheet, kSingleRowsSection, row, cell) != 0 || !c->rowRef) return false;
    // Cells lie 9 bytes apart, a unit byte and 8 bytes of number. The width, cell 2, is therefore
    // read at 9 * 2 + 1 = 19 and the height, cell 3, at 28; memcpy is used because such offsets
    // are not aligned for a double.
    const BYTE* at = c->rowRef->address + 9 * cell + 1;
    std::memcpy(out, at, sizeof *out);
    return true;
}

// Drops the offscreen copy of the text. GDI does not delete a bitmap that is still selected into a
// DC, so the old bitmap goes back first, then the DC goes, then the bitmap. The fields end at
// zero, which makes a second call harmless.
void FreeOffscreen(TextEditState* s) {
    if (s->memoryDC) {
        if (s->oldBitmap) SelectObject(s->memoryDC, s->oldBitmap);
        DeleteDC(s->memoryDC);
    }
    if (s->bitmap) DeleteObject(s->bitmap);
    s->memoryDC = 0;
    s->bitmap = s->oldBitmap = 0;
    s->bitmapValid = 0;
}

WORD EditWindowOnChar(HandlerNode*, MessageRecord* record, void* parameter) {
    TextEditState* s = TextEditOfWindow(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (!s || !a) return 0;
    const BYTE first = static_cast<BYTE>(a->wParam);
    FieldRecord field;
    // A character that GeometryFieldRecord turns into a field record goes in as a field through
    // its own command and never reaches TypeText.
    if (GeometryFieldRecord(first, &field)) {
        if (WORD e = RunCommand(s->parent, kCmdInsertField, &field)) return e;
        UpdateTypingAnchor(s);
        return 0;
    }
    // The characters already waiting go with it, up to a batch.
    BYTE batch[kMaxTypedLead + 1] = {first};
    // n counts the bytes held. The array has room for kMaxTypedLead bytes and the closing NUL, so
    // kMaxTypedBatch must not be larger than kMaxTypedLead.
    WORD n = 1;
    MSG m;
    // Half of a double-byte character cannot be typed alone, so while the last byte tests as a
    // lead byte the next one is fetched at once.
    while (n < kMaxTypedLead && IsDBCSLeadByte(batch[n - 1]) &&
           PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        // A waiting key-down is translated, which posts its WM_CHAR to the queue for a later turn
        // of the loop to take.
        if (m.message == WM_CHAR) batch[n++] = static_cast<BYTE>(m.wParam);
        else TranslateMessage(&m);
    }
    // Unlike the loop above, this one takes only messages meant for the edit window itself.
    while (n < kMaxTypedBatch && PeekMessageA(&m, record->target, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (m.message == WM_CHAR) batch[n++] = static_cast<BYTE>(m.wParam);
        else TranslateMessage(&m);
    }
    batch[n] = 0;
    if (ErrorCode e = TypeText(s->parent, s, batch)) return ReportError(e, nullptr, kLine + __LINE__);
    return 0;
}

WORD EditWindowOnKeyDown(HandlerNode* node, MessageRecord* record, void* parameter) {
    TextEditState* s = TextEditOfWindow(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (!s || !a) return PassToNextHandler(node, record, parameter);
    const UINT key = static_cast<UINT>(a->wParam);
    if (key == VK_ESCAPE) {
        // Escape leaves the text as Edit Text run again does; the edit
        // window goes after this message, not inside it.
        PostMessageA(App().frameWindow, WM_COMMAND, kCmdEditText, 0);
        return 0;
    }
    if (key == VK_DELETE) {
        // Delete has no WM_CHAR of its own, so its code is sent as a one-character text down the
        // same path as typing. Backspace needs no case here: it arrives as WM_CHAR with code 8,
        // which is kBackspaceCode.
        const BYTE del[2] = {kDeleteCode, 0};
        return TypeText(s->parent, s, del);
    }
    // GetKeyState sets the high bit while a key is down, which makes its SHORT result negative.
    const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    // Zero means the key is no editing key; it goes on along the chain, and the typing merge is
    // left alone.
    const WORD command = EditKeyCommand(key, control);
    if (!command) return PassToNextHandler(node, record, parameter);
    BreakTypingMerge(s);
    EditKeyRecord r = MakeEditKeyRecord(a->lParam, control, shift);
    return RunCommand(s->parent, command, &r);
}

// Draws the dotted frame first, then the text inside it. Without a state only the frame is drawn,
// but BeginPaint and EndPaint still pair up, so the window does not stay invalid.
WORD EditWindowOnPaint(HandlerNode*, MessageRecord* record, void*) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(record->target, &ps);
    if (!dc) return 0;
    RECT client;
    GetClientRect(record->target, &client);
    HPEN pen = CreatePen(PS_DOT, 1, kFramePrimary);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush keeps Rectangle from filling the inside of the frame.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // In OPAQUE mode the gaps of a dotted pen take the background colour, so the frame alternates
    // green and black and shows on light and dark pages alike.
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (TextEditState* s = TextEditOfWindow(record->target)) {
        // A paint of the whole text area follows a change of the text: it is drawn again.
        const RECT& a = s->textArea;
        // With a text area of {1, 1, 99, 39}, a paint of {0, 0, 100, 40} covers it and drops the
        // bitmap, while a paint of {10, 5, 12, 20} lets the existing bitmap be used again.
        if (ps.rcPaint.left <= a.left && ps.rcPaint.top <= a.top && ps.rcPaint.right >= a.right &&
            ps.rcPaint.bottom >= a.bottom)
            s->bitmapValid = 0;
        PaintEditText(s, dc);
    }
    EndPaint(record->target, &ps);
    return 0;
}

// Takes the edit apart, whoever destroyed the window. The caret, the range item and the offscreen
// bitmap are all reached through the state, so they go before it does.
WORD EditWindowOnDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    TextEditState* s = TextEditOfWindow(record->target);
    if (s) {
        DestroyEditCaret(s);
        RemoveTextRangeItem(s->selection, s->shape);
        FreeOffscreen(s);
        // The view may already be gone, hence the lookup by handle. Clearing its two fields lets a
        // new edit open.
        if (DrawingViewRecord* view = GetDrawingView(s->parent)) {
            InvalidateShape(view, s->shape, s->sheetType, 1, false, false);
            view->textEditWindow = 0;
            view->textEditShapeId = 0xFFFF;
        }
        // The window lets go of the state before the delete, so that a message still to come finds
        // no state instead of a freed one.
        SetWindowObject(record->target, nullptr);
        delete s;
    }
    return PassToNextHandler(node, record, parameter);
}

// The caret lives while the window has the focus.
WORD EditWindowOnSetFocus(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (TextEditState* s = TextEditOfWindow(record->target)) CreateEditCaret(s);
    return PassToNextHandler(node, record, parameter);
}

WORD EditWindowOnKillFocus(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (TextEditState* s = TextEditOfWindow(record->target)) DestroyEditCaret(s);
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kEditWindowMap[] = {
    MapNode(WM_SETFOCUS, WM_SETFOCUS, &EditWindowOnSetFocus),
    MapNode(WM_KILLFOCUS, WM_KILLFOCUS, &EditWindowOnKillFocus),
    MapNode(WM_CHAR, WM_CHAR, &EditWindowOnChar),
    MapNode(WM_KEYDOWN, WM_KEYDOWN, &EditWindowOnKeyDown),
    MapNode(WM_PAINT, WM_PAINT, &EditWindowOnPaint),
    MapNode(WM_DESTROY, WM_DESTROY, &EditWindowOnDestroy),
    MapNode(kTrackHover, kTrackHover, &TextHover),
    MapNode(2072, 2076, &TextPress),
    MapNode(kTrackClick, kTrackClickReserved, &TextRelease),
    MapNode(kTrackDragFirst, 2087, &TextDragStart),
    MapEnd(),
};

// Expects the view's textEditShapeId to be set already and the shape to have its item in the
// selection, since the range item is hung under that. Gives the new window, or 0 with everything
// it made undone. A click point is only stored here, with clickPending set.
HWND CreateTextEditState(DrawingViewRecord* view, const POINT* point) {
    auto* s = new TextEditState;
    s->parent = view->viewWindow;
    s->render = &view->render;
    s->selection = view->selectionRef;
    s->pageStore = view->shownSheetRef;
    s->pageSheet = view->shownSheetId;
    s->shape = view->textEditShapeId;
    if (point) {
        s->clickPending = 1;
        s->clickPoint = *point;
    }
    // Until the window exists, the handler node and the state belong to this function and are
    // freed here on failure. From then on the state is freed by the window's WM_DESTROY.
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kEditWindowMap);
    HWND window = node ? CreateTextEditWindow(view->viewWindow, node, s) : 0;
    if (!window) {
        if (node) FreeHandlerChain(node);
        delete s;
        return 0;
    }
    s->editWindow = window;
    // Must come before PlaceTextEditWindow, which finds the state through this field.
    view->textEditWindow = window;
    if (CreateTextRangeItem(view->selectionRef, s->shape) != 0 || PlaceTextEditWindow(view, true) != 0) {
        // Destroying the window also clears the view's fields and removes the range item if it was
        // added.
        EndTextEdit(window, false, 0);
        return 0;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // WM_SETFOCUS creates the caret, so the focus is given once the range item exists and the
    // window has its place.
    SetFocus(window);
    SendObjectMessage(view->viewWindow, kMsgTextEditBegun, reinterpret_cast<void*>(static_cast<uintptr_t>(window)));
    return window;
}

}  // namespace

// Reads the size of the text block of the shape the cursor is on. Either output may be null.
ErrorCode GetTextBlockSize(SheetCursor* cursor, double* width, double* height) {
    double w = 0, h = 0;
    // A shape with a text transform row has a text block of its own size; without one the block is
    // as large as the shape. The row that gave the width also gives the height, so the two are
    // never mixed.
    const WORD row = ReadStoredLength(cursor, kTextTransformRow, kWidthCell, &w) ? kTextTransformRow : kSizeRow;
    if ((row == kSizeRow && !ReadStoredLength(cursor, kSizeRow, kWidthCell, &w)) ||
        !ReadStoredLength(cursor, row, kHeightCell, &h))
        return ReportError(kErrNoElement, nullptr, kLine + __LINE__);
    if (width) *width = w;
    if (height) *height = h;
    return 0;
}

ErrorCode ComputeTextEditRect(BlockRef* store, WORD pageSheet, WORD shape, PageRect* out) {
    CornerPoints p{};
    ErrorCode e = GetShapeCornerPoints(shape, pageSheet, store, &p);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // The mean of the four corners is the centre of the shape at any rotation. The rectangle is
    // laid upright around it: with the centre at (2, 1.5), a width of 1 and a height of 0.5, it
    // runs from 1.5 to 2.5 across and from 1.25 to 1.75 upward.
    const double cx = (p.x[0] + p.x[1] + p.x[2] + p.x[3]) / 4.0, cy = (p.y[0] + p.y[1] + p.y[2] + p.y[3]) / 4.0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    double w = 0, h = 0;
    e = SeekSheet(&c, shape);
    if (!e) e = GetTextBlockSize(&c, &w, &h);
    // The cursor is released before the error is looked at, so that a failed seek frees it too.
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    out->left = cx - 0.5 * w;
    out->right = out->left + w;
    out->bottom = cy - 0.5 * h;
    out->top = out->bottom + h;
    return 0;
}

// Takes any handle, also zero or that of a window already destroyed, and gives null for it. The
// window kind is tested before the cast because other program windows carry objects of other
// types.
TextEditState* TextEditOfWindow(HWND editWindow) {
    return editWindow && IsWindow(editWindow) && GetWindowKind(editWindow) == kWindowKindTextEdit
               ? static_cast<TextEditState*>(ProgramWindowObject(editWindow))
               : nullptr;
}

TextEditState* TextEditOfView(HWND viewWindow) {
    const DrawingViewRecord* view = GetDrawingView(viewWindow);
    return view ? TextEditOfWindow(view->textEditWindow) : nullptr;
}

// Moves the edit window over its text block at the view's present zoom and scroll. With no edit
// open there is nothing to place and the result is 0; a handle without a state is an error.
ErrorCode PlaceTextEditWindow(DrawingViewRecord* view, bool resetBox) {
    TextEditState* s = TextEditOfWindow(view->textEditWindow);
    if (!s) return view->textEditWindow ? ReportError(kErrNoEditState, nullptr, kLine + __LINE__) : 0;
    PageRect page{};
    if (ErrorCode e = ComputeTextEditRect(s->pageStore, s->pageSheet, s->shape, &page)) return e;
    page.top += s->growTop;
    page.bottom += s->growBottom;
    RECT r;
    PageRectToWindow(view, &page, &r);
    // The border outside the text block, and right and bottom one pixel more.
    r = {r.left - kBorderWidth, r.top - kBorderWidth, r.right + kBorderWidth + 1, r.bottom + kBorderWidth + 1};
    // For a block at 100 to 200 across and 50 to 80 down, the widened rectangle is 99 to 202 and
    // 49 to 82, so the window is 103 by 33 pixels.
    SetWindowPos(s->editWindow, HWND_BOTTOM, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
    RECT client;
    GetClientRect(s->editWindow, &client);
    // A mere move keeps the offscreen bitmap. A new client size makes it the wrong size, so it is
    // freed and the text area is measured again.
    if (client.right != s->clientWidth || client.bottom != s->clientHeight) {
        s->clientWidth = client.right;
        s->clientHeight = client.bottom;
        s->textArea = {kBorderWidth, kBorderWidth, client.right - kBorderWidth, client.bottom - kBorderWidth};
        FreeOffscreen(s);
    }
    // Without resetBox the text box keeps its old place, even when the text area has just changed.
    if (resetBox) s->textBox = s->textArea;
    return 0;
}

// Zooms in before an edit when the text would be too small to work on. Both settings must be
// nonzero; force skips the tests of zoom and font size, but not those of the settings.
void AutoZoomForTextEdit(DrawingViewRecord* view, const POINT* point, bool force) {
    if (!rsvd_appcb.TextAutoZoom || !rsvd_appcb.TextAutoZoomFontSize) return;
    const double zoom = view->achievedZoomX;
    if (!force && !(zoom < 1.0)) return;
    // The font size of the selected text, as the character format gives it.
    BYTE record[kCharacterBlockSize] = {};
    const WORD size = kCharacterBlockSize;
    // The record must begin with its own size before the command is asked to fill it.
    std::memcpy(record, &size, sizeof size);
    CommandProperties props{};
    ActionContext ctx{};
    ErrorCode e = BeginAction(kCmdCharacterFormat, kSourceProgram, 0, nullptr, nullptr, view->viewWindow,
                              view->viewWindow, nullptr, &props, &ctx);
    if (!e) e = RunActionPhase7(&props, &ctx, record, nullptr);
    // EndAction runs even when BeginAction failed; the error is looked at only afterwards.
    EndAction(&ctx);
    if (e) return;
    double fontSize = 0;
    std::memcpy(&fontSize, record + kFontSizeOffset, sizeof fontSize);
    // The record reads the size in points, the setting's unit.
    if (!force && fontSize * zoom > rsvd_appcb.TextAutoZoomFontSize) return;
    if (point) {
        PagePoint page{};
        // The point is turned into page units before the zoom, since the same pixel stands for
        // another place on the page afterwards.
        WindowToPage(view, point, &page);
        ChangeZoomRecord r{sizeof(ChangeZoomRecord), 1.0, page.x, page.y, 0};
        RunCommand(view->viewWindow, kCmdChangeZoom, &r);
    } else {
        ExecuteMenuCommand(view->viewWindow, kCmdZoomActualSize);
    }
    // Remembers that the zoom was made for editing, which is what lets EndTextEdit go back to the
    // former one.
    SetEditZoomFlag(view, 1);
}

void SetEditZoomFlag(DrawingViewRecord* view, DWORD flag) { view->editZoom = flag; }

// Opens an edit on one shape, or only removes the text caret and stores the id when shape is
// 0xFFFF.
ErrorCode BeginTextEdit(DrawingViewRecord* view, WORD shape, WORD sheetType, const POINT* point, bool forceZoom) {
    RemoveTextCaret(view);
    // Stored first because CreateTextEditState takes the shape from the view.
    view->textEditShapeId = shape;
    ErrorCode e = 0;
    if (shape != 0xFFFF) {
        ClearSelectionLevel(view->selectionRef);
        e = SelectShapeById(view->selectionRef, shape, nullptr);
        // The zoom comes before the window is made, so that the window is placed at the final
        // scale.
        if (!e) AutoZoomForTextEdit(view, point, forceZoom);
        if (!e && !CreateTextEditState(view, point)) e = ReportError(kErrNoEditWindow, nullptr, kLine + __LINE__);
        if (!e) {
            if (TextEditState* s = TextEditOfWindow(view->textEditWindow)) s->sheetType = 0xFFFF;
            InvalidateShape(view, shape, sheetType, 1, false, false);
        }
    }
    // kErrNoElement also gives 0, with no edit open, so a caller that needs the edit must look at
    // view->textEditWindow.
    if (e && e != kErrNoElement) {
        // EndTextEdit gives 0 in every case, so the assignment clears the field even when the
        // handle had no state.
        view->textEditWindow = EndTextEdit(view->textEditWindow, false, 0);
        return e;
    }
    return 0;
}

// Ends an edit and gives 0, for the caller to store as the view's edit window. A handle without a
// state changes nothing.
HWND EndTextEdit(HWND editWindow, bool keepEmptyShape, int zoomMode) {
    TextEditState* s = TextEditOfWindow(editWindow);
    if (!s) return 0;
    // Copied out now because destroying the window deletes the state. After that the view is
    // looked up by its handle each time it is needed.
    const HWND viewWindow = s->parent;
    BlockRef* store = s->pageStore;
    const WORD shape = s->shape;
    DestroyProgramWindow(editWindow, false);
    // The selection's handles, left out while the text was edited, are
    // painted again whole, also where they stand beyond the edit's window.
    if (DrawingViewRecord* view = GetDrawingView(viewWindow)) EraseSelectionHandles(view);
    // A shape made for typing and left without text goes.
    if (!keepEmptyShape && IsEmptyTextOnlyShape(store, shape)) ExecuteMenuCommand(viewWindow, kCmdClearShapes);
    // kEndKeepZoomFlag leaves the flag for a later end of edit, kEndZoomBack clears it and runs
    // the last zoom, and other values clear it and stay at the present zoom.
    if (DrawingViewRecord* view = GetDrawingView(viewWindow); view && view->editZoom && zoomMode != kEndKeepZoomFlag) {
        SetEditZoomFlag(view, 0);
        if (zoomMode == kEndZoomBack) RunCommand(viewWindow, kCmdLastZoom, nullptr);
    }
    if (IsWindow(viewWindow)) SetFocus(viewWindow);
    return 0;
}

ErrorCode EditSelectedShapeText(DrawingViewRecord* view, const POINT* point) {
    bool blocked = false;
    WORD shape = 0xFFFF, type = 0xFFFF;
    FindTextEditTarget(view->selectionRef, 2, &blocked, &shape, &type);
    if (view->textEditWindow) {
        // Asking again for the shape already being edited keeps its edit, with selection and caret
        // as they are. An edit of another shape ends first.
        if (TextEditState* s = TextEditOfWindow(view->textEditWindow); s && s->shape == shape && !blocked) return 0;
        view->textEditWindow = EndTextEdit(view->textEditWindow, false, 0);
    }
    // A blocked shape gives a warning but counts as success, so callers see 0 without an edit.
    if (blocked) {
        view->textEditShapeId = 0xFFFF;
        PostLockedShapesWarning();
        return 0;
    }
    if (shape == 0xFFFF) return 0;
    return BeginTextEdit(view, shape, type, point, false);
}

WORD ViewCharStartsTextEdit(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (!view) return ReportError(kErrNoEditState, nullptr, kLine + __LINE__);
    if (!a || view->textEditWindow) return PassToNextHandler(node, record, parameter);
    const WPARAM c = a->wParam;
    // Only a printable character opens the text: Backspace, Tab, Enter,
    // Escape and the control characters of keys no command took do nothing.
    if (c < 32 || c == 127) return 0;
    if (ErrorCode e = view->caretShown ? NewTextAtCaret(view) : EditSelectedShapeText(view, nullptr)) return e;
    // The character that opened the edit is handed on to it. A new edit has the whole text
    // selected, so typing A on a shape that says Box replaces Box by A. It is sent, not posted, so
    // it is handled before characters still waiting in the queue.
    if (view->textEditWindow) SendMessageA(view->textEditWindow, WM_CHAR, c, a->lParam);
    return 0;
}

WORD ViewTextChangedNotice(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (TextEditState* s = TextEditOfView(record->target); s && parameter) {
        ChangeRecord r;
        std::memcpy(&r, parameter, sizeof r);
        // Told of changes to the text of any sheet, while the stale layout and the repaint below
        // concern the edited shape alone.
        ViewTextChanged(s, r.sheetId, r.bits, ActiveView() == record->target);
        if (r.sheetId == s->shape) {
            s->layoutStale = 1;
            RepaintTextEditWindow(record->target);
        }
    }
    return PassToNextHandler(node, record, parameter);
}

ErrorCode EditShapeTextById(DrawingViewRecord* view, WORD shape) {
    // The old edit ends before the selection is cleared, because its range item lives in that
    // selection.
    if (view->textEditWindow) view->textEditWindow = EndTextEdit(view->textEditWindow, false, 0);
    ClearSelectionLevel(view->selectionRef);
    if (ErrorCode e = SelectShapeById(view->selectionRef, shape, nullptr)) return e;
    return EditSelectedShapeText(view, nullptr);
}

namespace {

// The drawing view a command runs on: its command window, or the view of the
// edit window it came from.
DrawingViewRecord* ViewOfCommand(const ActionContext* context, bool* fromEditWindow) {
    HWND w = context->commandWindow;
    *fromEditWindow = false;
    if (TextEditState* s = TextEditOfWindow(w)) {
        *fromEditWindow = true;
        w = s->parent;
    }
    return IsDrawingViewWindow(w) ? GetDrawingView(w) : nullptr;
}

// Describes a command that leaves no undo entry and is neither recorded nor repeated; its other
// flags stay as they were.
void DescribeUnrecorded(void* parameter, WORD size) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) {
        p->parameterSize = size;
        p->flags = (p->flags | kPropNoUndo) & ~(kPropRecorded | kPropRepeatable);
    }
}

}  // namespace

// Works as a switch: an open edit is ended, otherwise one is begun, at the text caret if that is
// shown or else on the selected shape. Undo and redo act just as do does.
WORD EditTextCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    bool fromEdit = false;
    DrawingViewRecord* view = ViewOfCommand(context, &fromEdit);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, view != nullptr); return 0;
    case kPhaseDescribe: DescribeUnrecorded(parameter, 0); return 0;
    case kPhaseDo:
    case kPhaseUndo:
    case kPhaseRedo:
        if (!view) return 0;
        // A second Edit Text ends the edit, and the zoom for editing with it.
        if (view->textEditWindow || fromEdit) {
            view->textEditWindow = EndTextEdit(view->textEditWindow, false, kEndZoomBack);
            return 0;
        }
        if (view->caretShown) return NewTextAtCaret(view);
        return EditSelectedShapeText(view, nullptr);
    default: return 0;
    }
}

WORD OpenTextWindowCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    bool fromEdit = false;
    DrawingViewRecord* view = ViewOfCommand(context, &fromEdit);
    switch (context->phase) {
    // Disabled when it comes from an edit window, unlike Edit Text, which uses that case to end
    // the edit.
    case kPhaseEnable: SetCommandEnabled(parameter, view != nullptr && !fromEdit); return 0;
    case kPhaseDescribe: DescribeUnrecorded(parameter, sizeof(OpenTextRecord)); return 0;
    case kPhaseDo:
    case kPhaseUndo:
    case kPhaseRedo: {
        if (!view || !parameter) return 0;
        OpenTextRecord r;
        std::memcpy(&r, parameter, sizeof r);
        return EditShapeTextById(view, r.shape);
    }
    default: return 0;
    }
}

WORD ClearEditedText(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    if (context->phase == kPhaseDescribe) {
        DescribeCommand(parameter, 0, 0, kPropWaitCursor);
        return 0;
    }
    if (context->phase == kPhaseDo || context->phase == kPhaseRedo) {
        // The selected text goes, or the character after the caret.
        const BYTE del[1] = {kDeleteCode};
        TextWalkRecord r;
        // The length is passed along, so the single code needs no closing NUL.
        SetWalkText(&r, del, 1);
        return CallCommandHandler(context, kCmdSetText, context->phase, &r);
    }
    // The remaining phases go to the text command with the caller's own parameter, so enabling and
    // undo follow its rules.
    return CallCommandHandler(context, kCmdSetText, context->phase, parameter);
}

namespace {

// The drawing view of the document that shows the page or master.
DrawingViewRecord* ViewOfPage(DocumentRecord* document, WORD page) {
    // A null document has no windows to visit. When several windows show the page, the first one
    // found is taken.
    for (DocWindowRecord* w = document ? FirstWindowOfDocument(document) : nullptr; w; w = NextWindowOfDocument(w)) {
        if (!IsDrawingViewWindow(w->window)) continue;
        DrawingViewRecord* view = GetDrawingView(w->window);
        if (view && view->shownSheetRef && view->shownSheetRef->id == page) return view;
    }
    return nullptr;
}

}  // namespace

// Opens or reuses an edit on the shape and selects start to end in it.
ErrorCode ShowTextSpanInView(DocumentRecord* document, WORD page, WORD shape, WORD, WORD start, WORD end) {
    DrawingViewRecord* view = ViewOfPage(document, page);
    if (!view) return ReportError(kErrNoEditState, nullptr, kLine + __LINE__);
    TextEditState* s = TextEditOfWindow(view->textEditWindow);
    ErrorCode e = 0;
    if (!s || s->shape != shape) {
        e = EditShapeTextById(view, shape);
        // Looked up again because the call replaces the window. It can give 0 without an edit, for
        // a blocked shape for instance, which the next test turns into an error.
        s = TextEditOfWindow(view->textEditWindow);
    }
    TextRangeItemRecord r;
    if (!e && !(s && ReadEditRange(s, &r))) e = ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    if (!e) {
        BreakTypingMerge(s);
        // The base and the anchor move with the selection: for a span of 4 to 9, start, base start
        // and anchor become 4, and end and base end become 9.
        r.start.source = r.baseStart = r.anchor = start;
        r.end.source = r.baseEnd = end;
        r.unit = 0;
        if (!WriteEditRange(s, r)) e = ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    }
    if (e) {
        // The span cannot be shown: the edit goes with the selection.
        view->textEditWindow = EndTextEdit(view->textEditWindow, false, 0);
        ClearSelectionLevel(view->selectionRef);
    }
    return e;
}

ErrorCode EndTextSpanShow(DocumentRecord* document, WORD page, WORD shape) {
    DrawingViewRecord* view = ViewOfPage(document, page);
    if (!view) return 0;
    // Only an edit of this very shape ends; if another shape is being edited by now, that edit
    // stays open.
    if (TextEditState* s = TextEditOfWindow(view->textEditWindow); s && s->shape == shape)
        view->textEditWindow = EndTextEdit(view->textEditWindow, false, 0);
    return 0;
}

void JoinTextEditCommands() {
    JoinDrawingCommand(kCmdEditText, &EditTextCommand);
    JoinDrawingCommand(kCmdOpenTextWindow, &OpenTextWindowCommand);
}
