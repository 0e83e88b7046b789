/*
 * Creates, feeds and tears down a Formgrid window. CreateFormgridWindow links a record into the
 * document's windows, makes the MDI child, selects the sheet and builds the FormgridState;
 * WM_DESTROY undoes all of it. In between, the message map sends input, scrolling and change
 * notices to handlers, which find the record with GetFormgridWindow and then refresh texts,
 * rebuild the layout or close the window. The scroll offset exists twice, in the record and in its
 * scroller, and has to be copied across after each change. Display settings pass from the active
 * window to later ones through g_defaults.
 */
#include "drawwin/formgrid/formgrid_window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_pixels.h"
#include "drawwin/formgrid/formgrid_paint.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/handles.h"
#include "platform/user/windows/painting.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/shell_services.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "ui/focus_and_keys.h"

namespace {

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

// WM_MDIACTIVATE.
constexpr UINT kWmMdiActivate = 546;

WindowMessageArgs* Args(void* parameter) { return static_cast<WindowMessageArgs*>(parameter); }

// The sheet kind the window's selection holds.
SheetKindForMask SelectionKind(BlockRef* selection) {
    if (!selection) return SheetKindForMask::Nothing;
    // 0xFFFF marks "no sheet". The call's result is not looked at; if it leaves the sheet number
    // untouched, the test below answers Nothing, and the trace is cleared so that no error remains
    // from a mere question.
    WORD sheet = 0xFFFF, sheetType = 0, kindCode = 0;
    GetPrimarySelectionItem(selection, &sheet, &sheetType, &kindCode);
    ClearErrorTrace();
    if (sheet == 0xFFFF) return SheetKindForMask::Nothing;
    switch (sheetType) {
        case kSheetGroup: return SheetKindForMask::Group;
        case kSheetGuide: return SheetKindForMask::Guide;
        case kSheetForeign: return SheetKindForMask::Foreign;
        // Any other sheet type counts as a shape.
        default: return SheetKindForMask::Shape;
    }
}

// In the order showFormulas, shownMask, collapsedMask. The mask 0x110007EF shows kinds 0 to 3, 5
// to 10, 24 and 28.
FormgridDefaults g_defaults{0, 0x110007EF, 0};
bool g_defaultsRead = false;

// Runs once, at the first use of the defaults. A stored SectDisplay of 0 is replaced by the
// built-in mask, as it would show no section at all.
void ReadDefaults() {
    if (g_defaultsRead) return;
    g_defaultsRead = true;
    g_defaults = {rsvd_appcb.ShowFormulas, rsvd_appcb.SectDisplay ? rsvd_appcb.SectDisplay : 0x110007EFu,
                  rsvd_appcb.SectCollapsed};
}

// Refreshes at most the first two items and stops early at a failure or at the end of the
// selection. Each item obtained is released before the next is asked for, and errors are dropped.
void RefreshSelection(FormgridWindowRecord* w) {
    if (!w->selectionRef) return;
    for (int i = 0;; ++i) {
        BlockRef* item = nullptr;
        if (GetSelectionItem(w->selectionRef, &item, 0xFFFF) != 0 || !item) break;
        const ErrorCode e = RefreshSelectionItem(item);
        ReleaseSelectionItem(&item);
        if (e || i > 0) break;
    }
    ClearErrorTrace();
}

// A notice concerns the window when its store words and sheet are the window's.
bool SameStore(const FormgridWindowRecord* w, const ChangeRecord& n) {
    return w->sheetStore && n.storeType == w->sheetStore->type && n.storeId == w->sheetStore->id;
}

WORD OnCreate(HandlerNode* node, MessageRecord* record, void* parameter) {
    return PassToNextHandler(node, record, parameter);
}

// Also runs for a half-built window when CreateFormgridWindow fails late, hence the test before
// each part is released. The row is announced as deselected first, while state and selection still
// exist.
WORD OnDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (FormgridWindowRecord* w = GetFormgridWindow(record->target)) {
        NotifyFormgridRowSelection(w, false, true);
        if (w->selectionRef) {
            ReleaseHandle32(AddressToHandle32(w->selectionRef));  // the registration held since creation
            ReleaseHandle32(AddressToHandle32(w->selectionRef));
            DeleteSelection(&w->selectionRef);
        }
        if (w->storeHandle) ReleaseHandle32(w->storeHandle);
        DestroyFormgridState(w);
        // A set next link means the record is in the document's ring and must be unlinked;
        // otherwise only its sheet reference is left to release.
        if (w->doc.next) DetachWindowFromDocument(&w->doc);
        else if (w->doc.sheet) ReleaseBlock(&w->doc.sheet, nullptr, 0);
        if (w->scroller) {
            ReleaseFormgridScroll(w->scroller);
            delete w->scroller;
        }
        // Cleared before the record is freed, so the window does not keep a pointer to freed
        // memory.
        SetWindowObject(record->target, nullptr);
        delete w;
        ClearErrorTrace();
    }
    return PassToNextHandler(node, record, parameter);
}

// A size message can arrive while the window is being created, before there is a state; it is then
// just passed on.
WORD OnSize(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (FormgridWindowRecord* w = GetFormgridWindow(record->target); w && w->state) {
        UpdateFormgridScrollBars(w);
        NotifyFormgridRowSelection(w, true, true);
    }
    return PassToNextHandler(node, record, parameter);
}

// The scroller does the work and its new origin is copied back into the record, the reverse of
// UpdateFormgridScrollBars. The message ends here with result 0 and goes to no further handler.
WORD OnScroll(HandlerNode*, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (w && w->scroller && a) {
        ForwardFormgridScroll(w->scroller, record->id, static_cast<DWORD>(a->wParam));
        w->scrollX = w->scroller->originX;
        w->scrollY = w->scroller->originY;
    }
    if (a) a->result = 0;
    return 0;
}

// In WM_MDIACTIVATE lParam is the window being activated. If that is this view's frame, its
// settings become the defaults for new windows, its row is announced and it takes the focus;
// otherwise the row is withdrawn. Nothing is done while the document is closing.
WORD OnActivate(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    WindowMessageArgs* a = Args(parameter);
    if (w && w->state && a && !(w->doc.document && w->doc.document->closing)) {
        const HWND frame = GetMdiFrameOfView(record->target);
        if (static_cast<HWND>(a->lParam) == frame) {
            SetFormgridDefaults(*w->state);
            NotifyFormgridRowSelection(w, true, true);
            if (GetFocus() != record->target) SetFocusUnlessSuppressed(record->target);
        } else {
            NotifyFormgridRowSelection(w, false, true);
        }
    }
    return PassToNextHandler(node, record, parameter);
}

// Sorts notices by cost: 2106, 2107 and 2117 only refresh texts, 2110 closes the window, and the
// rest rebuild the layout. 2095 and 2117 apply to any store, the others only to the window's own.
WORD OnStructureNotice(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    if (!w || !w->state || !parameter) return PassToNextHandler(node, record, parameter);
    // Copied before the id is looked at, so the parameter of each notice mapped here must point to
    // a full ChangeRecord, even for 2095 and 2117.
    ChangeRecord n;
    std::memcpy(&n, parameter, sizeof n);
    const bool concerns = SameStore(w, n) && n.sheetId == w->sheetId;
    switch (record->id) {
        case 2095: RebuildFormgrid(w); break;
        case 2106:
        case 2107:
            // A page sheet in the same store counts too, whatever its id.
            if (SameStore(w, n) && (n.sheetId == w->sheetId || n.sheetType == kSheetPage)) {
                RefreshSelection(w);
                RefreshFormgridTexts(w);
            }
            break;
        case 2117: RefreshFormgridTexts(w); break;
        case 2110:
            if (concerns) {
                DestroyProgramWindow(record->target, false);
                // Returns without passing the notice on: destroying the window has freed its
                // record.
                return 0;
            }
            break;
        default:
            if (concerns) {
                RefreshSelection(w);
                RebuildFormgrid(w);
            }
            break;
    }
    return PassToNextHandler(node, record, parameter);
}

// Answers 0 without calling the next handler, so the message stops here.
WORD OnIgnored(HandlerNode*, MessageRecord*, void*) { return 0; }

// 2150: {u32 store, u16 sheet}.
WORD OnTargetRecord(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    if (!w || !parameter) return PassToNextHandler(node, record, parameter);
    const DWORD store = w->storeHandle;
    BYTE* out = static_cast<BYTE*>(parameter);
    // Six bytes without padding, the sheet id at offset 4; copying bytewise asks no alignment of
    // the caller's buffer.
    std::memcpy(out, &store, 4);
    std::memcpy(out + 4, &w->sheetId, 2);
    return 0;
}

// Answers a borrowed handle, 0 if there is no selection. Asking for the handle adds a count, which
// is given back at once; the one held since creation keeps the handle valid, so the receiver must
// not release it.
WORD OnOperand(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    if (!w || !parameter) return PassToNextHandler(node, record, parameter);
    DWORD handle = 0;
    if (w->selectionRef) {
        handle = AddressToHandle32(w->selectionRef);  // counted: the window holds one registration
        ReleaseHandle32(handle);
    }
    *static_cast<DWORD*>(parameter) = handle;
    return 0;
}

// An entry takes a range of ids with both ends included: 2106 to 2110 all reach OnStructureNotice,
// whose switch tells them apart.
const MessageMapEntry kWindowMap[] = {
    MapNode(WM_CREATE, WM_CREATE, &OnCreate),
    MapNode(WM_DESTROY, WM_DESTROY, &OnDestroy),
    MapNode(WM_SIZE, WM_SIZE, &OnSize),
    MapNode(WM_PAINT, WM_PAINT, &FormgridOnPaint),
    MapNode(WM_KEYDOWN, WM_KEYDOWN, &FormgridOnKeyDown),
    MapNode(WM_CHAR, WM_CHAR, &FormgridOnChar),
    MapNode(WM_HSCROLL, WM_VSCROLL, &OnScroll),
    MapNode(kWmMdiActivate, kWmMdiActivate, &OnActivate),
    MapNode(2071, 2071, &FormgridOnHover),
    MapNode(2072, 2073, &FormgridOnPress),
    MapNode(2077, 2078, &FormgridOnRelease),
    MapNode(2085, 2087, &FormgridOnDragBegin),
    MapNode(2095, 2095, &OnStructureNotice),
    MapNode(2102, 2102, &OnIgnored),
    MapNode(2103, 2104, &OnStructureNotice),
    MapNode(2106, 2110, &OnStructureNotice),
    MapNode(2117, 2117, &OnStructureNotice),
    MapNode(2130, 2130, &OnStructureNotice),
    MapNode(2150, 2150, &OnTargetRecord),
    MapNode(2152, 2152, &OnOperand),
    MapEnd(),
};

// The sheet's owner: the group or page sheet holding it.
WORD OwnerOf(BlockRef* store, WORD sheetId) {
    // Sheet 0 has no owner to look up. A parent of 0xFFFF, a sheet that is not found and a failed
    // read give 0 as well, and the cursor is released in each of these cases.
    if (sheetId == 0) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD owner = 0;
    if (SeekSheet(&c, sheetId) == 0)
        if (const SheetRecord* r = CursorSheetRecord(&c)) owner = r->parent == 0xFFFF ? 0 : r->parent;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return owner;
}

LONG ClientWidth(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r.right - r.left;
}
LONG ClientHeight(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r.bottom - r.top;
}

}  // namespace

HandlerNode* CreateFormgridHandlerNode() { return CreateHandlerNode(sizeof(HandlerNode), kWindowMap); }

FormgridDefaults GetFormgridDefaults() {
    ReadDefaults();
    return g_defaults;
}

// Reading first marks the defaults as read. Without it the next GetFormgridDefaults would load
// them again and turn a shown mask of 0 back into 0x110007EF.
void SetFormgridDefaults(const FormgridState& s) {
    ReadDefaults();
    g_defaults = {s.showFormulas, s.shownMask, s.collapsedMask};
    rsvd_appcb.ShowFormulas = s.showFormulas;
    rsvd_appcb.SectDisplay = s.shownMask;
    rsvd_appcb.SectCollapsed = s.collapsedMask;
}

// The window's object is the embedded doc member, not the start of the record, so its offset is
// subtracted. The kind is tested first because for another kind of window that subtraction would
// give a meaningless address.
FormgridWindowRecord* GetFormgridWindow(HWND window) {
    if (!window || GetWindowKind(window) != kWindowKindFormgrid) return nullptr;
    auto* doc = static_cast<DocWindowRecord*>(ProgramWindowObject(window));
    if (!doc) return nullptr;
    return reinterpret_cast<FormgridWindowRecord*>(reinterpret_cast<BYTE*>(doc) -
                                                   offsetof(FormgridWindowRecord, doc));
}

FormgridState* GetFormgridState(HWND window) {
    FormgridWindowRecord* w = GetFormgridWindow(window);
    return w ? w->state : nullptr;
}

// All three parts of the position must be set; one left at kNoPosition means there is no current
// cell.
bool FormgridHasCurrentCell(HWND window) {
    const FormgridState* s = GetFormgridState(window);
    return s && s->currentSection != kNoPosition && s->currentLine != kNoPosition && s->currentCell != kNoPosition;
}

void RefreshFormgridBars() {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
}

// Copies the record's offsets and the content size to the scroller, then has the bars redrawn.
// Needed after any change of scrollX, scrollY or the layout.
void UpdateFormgridScrollBars(FormgridWindowRecord* w) {
    if (!w || !w->scroller) return;
    w->scroller->originX = w->scrollX;
    w->scroller->originY = w->scrollY;
    if (w->state) {
        w->scroller->gridWidth = w->state->content.right;
        w->scroller->gridHeight = w->state->content.bottom;
    }
    if (w->scroller->controller) w->scroller->controller->UpdateScrollBars();
}

// Needs viewWindow, sheetStore and selectionRef set beforehand, as the state copies the first two
// and derives its sections from the third. An existing state is destroyed first.
ErrorCode CreateFormgridState(FormgridWindowRecord* w) {
    DestroyFormgridState(w);
    auto* s = new (std::nothrow) FormgridState{};
    if (!s) return Fail(kErrOutOfMemory, __LINE__);
    s->store = w->sheetStore;
    s->sheetId = w->sheetId;
    s->viewWindow = w->viewWindow;
    const FormgridDefaults d = GetFormgridDefaults();
    s->showFormulas = d.showFormulas;
    s->shownMask = d.shownMask;
    s->collapsedMask = d.collapsedMask;
    // With a shape selected this is 0x0CFFFF8F, which has 0x78F in common with the built-in shown
    // mask: kinds 0 to 3 and 7 to 10.
    s->applicableMask = ApplicableSectionMask(SelectionKind(w->selectionRef));
    s->rowNoticesOn = 1;
    // Attached before the resources and layout are made, so that DestroyFormgridState can clean up
    // if either fails.
    w->state = s;
    ErrorCode e = CreateFormgridResources(s);
    if (!e) e = BuildFormgridLayout(s);
    if (e) {
        DestroyFormgridState(w);
        return Fail(e, __LINE__);
    }
    return 0;
}

void DestroyFormgridState(FormgridWindowRecord* w) {
    if (!w || !w->state) return;
    DeleteFormgridResources(w->state);
    delete w->state;
    w->state = nullptr;
}

// On failure the output stays 0 and nothing is left for the caller to free. Until the window
// exists each step is undone by hand; afterwards destroying the window does it.
ErrorCode CreateFormgridWindow(DocumentRecord* document, BlockRef* store, WORD sheetId, bool placedElsewhere,
                               HWND* out) {
    *out = 0;
    if (!document || !store) return Fail(kErrNullRef, __LINE__);
    auto* w = new (std::nothrow) FormgridWindowRecord{};
    if (!w) return Fail(kErrOutOfMemory, __LINE__);
    w->sheetStore = store;
    w->sheetId = sheetId;
    BlockRef* sheet = nullptr;
    DocumentRecord* holder = document;
    ErrorCode e = DuplicateBlockRef(store, &sheet);
    if (!e) e = AttachWindowToDocument(&holder, &w->doc, &sheet, kViewTypeFormgrid);
    // Whatever the attach call leaves in this reference is released here, on success as well as on
    // failure.
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    HandlerNode* node = e ? nullptr : CreateFormgridHandlerNode();
    w->scroller = node ? new (std::nothrow) ScrollPaneView{} : nullptr;
    if (e || !node || !w->scroller) {
        if (node) FreeHandlerNode(node);
        delete w->scroller;
        if (w->doc.next) DetachWindowFromDocument(&w->doc);
        delete w;
        return Fail(e ? e : kErrOutOfMemory, __LINE__);
    }
    // The ring holds the owning copy; the window refers to it.
    w->sheetStore = w->doc.sheet ? w->doc.sheet : store;
    HWND window = 0;
    e = CreateMdiChildOfKind(node, &w->doc, kViewTypeFormgrid, placedElsewhere, &window);
    if (e || !window) {
        delete w->scroller;
        if (w->doc.next) DetachWindowFromDocument(&w->doc);
        delete w;
        return Fail(e ? e : kErrOutOfMemory, __LINE__);
    }
    // The handle goes into all the records before the scroller is attached and the state is
    // created, since both work with it.
    w->viewWindow = window;
    w->doc.window = window;
    w->scroller->window = window;
    w->scroller->cellWindow = window;
    AttachFormgridScroll(w->scroller);
    // The selection is opened inside the sheet's owner, so a shape within a group is looked for in
    // that group. Sheet 0 opens it at owner 0 and selects nothing.
    e = CreateSelection(nullptr, &w->selectionRef, w->sheetStore, OwnerOf(w->sheetStore, sheetId));
    if (!e) AddressToHandle32(w->selectionRef);  // the handle 2152 answers, held with the selection
    w->storeHandle = AddressToHandle32(w->sheetStore);
    if (!e && sheetId != 0) {
        BlockRef* item = nullptr;
        e = SelectShapeById(w->selectionRef, sheetId, &item);
        if (item) ReleaseSelectionItem(&item);
        // This one result does not stop the window from opening.
        if (e == 2524) e = 0;
    }
    if (!e) e = CreateFormgridState(w);
    if (e) {
        // The record is freed during this call and must not be touched after it.
        DestroyProgramWindow(window, false);  // its WM_DESTROY undoes the rest
        return Fail(e, __LINE__);
    }
    UpdateFormgridScrollBars(w);
    *out = window;
    return 0;
}

// Lays the sections out again and keeps scroll position and current cell where they still fit. No
// state means nothing to do and counts as success.
ErrorCode RebuildFormgrid(FormgridWindowRecord* w) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s) return 0;
    // Kept as numbers, because the sections they refer to are about to be thrown away.
    const WORD section = s->currentSection, line = s->currentLine, cell = s->currentCell;
    // The marks of the old tree go with it.
    s->currentSection = s->currentLine = s->currentCell = kNoPosition;
    s->sections.clear();
    ErrorCode e = BuildFormgridLayout(s);
    const LONG h = FormgridPixelsX(), v = FormgridPixelsY();
    const LONG limitX = ClientWidth(w->viewWindow) - s->content.right - h / 32;
    const LONG limitY = ClientHeight(w->viewWindow) - s->content.bottom - v / 32;
    // Pulls the view back if the content has shrunk. With client width 400, content 900 and h = 96
    // the limit is 400 - 900 - 3 = -503, so an offset of -600 becomes -503. If the content fits,
    // the limit is positive and the minimum gives 0.
    if (w->scrollX < limitX) w->scrollX = std::min<LONG>(limitX, 0);
    if (w->scrollY < limitY) w->scrollY = std::min<LONG>(limitY, 0);
    UpdateFormgridScrollBars(w);
    // Put back first so that the deselect has a position to clear; the select then marks the cell
    // in the new tree. Its result is ignored, so a cell that no longer exists does not fail the
    // rebuild.
    s->currentSection = section, s->currentLine = line, s->currentCell = cell;
    DeselectFormgridCell(w, true);
    SelectFormgridCell(w, section, line, cell, true);
    InvalidateRect(w->viewWindow, nullptr, TRUE);
    RefreshFormgridBars();
    // A 1 from the layout is passed on as success.
    return e == 1 ? 0 : e;
}

// Offsets are zero or negative, and a negative dy moves the content up. The lower limit is applied
// before the cap at 0; if the content is smaller than the window that limit is positive, and only
// the cap brings it back to 0.
void ScrollFormgrid(FormgridWindowRecord* w, LONG dx, LONG dy) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s) return;
    RECT client{};
    GetClientRect(w->viewWindow, &client);
    const LONG h = FormgridPixelsX(), v = FormgridPixelsY();
    LONG x = std::max(w->scrollX + dx, (client.right - client.left) - s->content.right - h / 32 - client.left);
    LONG y = std::max(w->scrollY + dy, (client.bottom - client.top) - s->content.bottom - v / 32 - client.top);
    if (x >= 1) x = 0;
    if (y >= 1) y = 0;
    if (x == w->scrollX && y == w->scrollY) return;
    // The distance really moved, not the one asked for: with client height 300, content 800, v =
    // 96, scrollY -450 and dy -100 the limit is -503, so the pixels move by -53.
    const LONG mx = x - w->scrollX, my = y - w->scrollY;
    // Stored before UpdateWindow, which paints at once and has to find the new offsets.
    w->scrollX = x;
    w->scrollY = y;
    ScrollFormgridPixels(w->viewWindow, mx, my, nullptr);
    UpdateWindow(w->viewWindow);
    UpdateFormgridScrollBars(w);
}
