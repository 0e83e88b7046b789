/*
 * Turns keys, typed characters and mouse presses in a Formgrid window into moves of one current
 * cell, scrolling, section toggles and input for the formula bar. The message handlers mostly run
 * commands, whose do phase calls the functions that change the selection. The current cell is held
 * twice, as three indices in FormgridState and as kItemSelected on the item, and selecting does
 * not clear an earlier cell, so a deselect has to come first. Layout boxes are in content
 * coordinates, that is, a client point minus the window's scroll offsets.
 */
#include "drawwin/formgrid/formgrid_selection.h"

#include <algorithm>

#include "controlbars/bar_states.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_layout.h"
#include "drawwin/formgrid/formgrid_paint.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "model/structure/change_notices.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/beep.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_record.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/menus/menu_services.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "ui/program_cursors.h"

namespace {

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

constexpr WORD kCmdClear = 1023;
constexpr WORD kCmdAccept = 1140;

// Selecting a cell sends a row notice only in sections of these kinds; cells of other kinds become
// current without one.
bool AnnouncesRows(WORD kind) { return kind == kKindGeometry || kind == kKindConnections || kind == kKindControls; }

bool IsActive(const FormgridWindowRecord* w) { return w && ActiveView() == w->viewWindow; }

// Titles are selectable so that a click can toggle their section, but Up, Down and SelectFirstCell
// must not stop on them, hence the second test.
bool Movable(const FormgridCellItem& item) { return (item.flags & kItemSelectable) && !(item.flags & kItemTitle); }
// Left, Right, Home and End stop only on these items. A selectable item with none of the three
// flags can still be reached by Up and Down.
bool Editable(const FormgridCellItem& item) {
    return (item.flags & kItemSelectable) && (item.flags & (kItemName | kItemRowName | kItemValue));
}

// The item of the line with the largest column position at most `column`.
int ItemAtColumn(const FormgridLineBlock& line, DWORD column) {
    // Scanning from the end makes the first match the rightmost one, which is the largest column
    // as long as the items are stored in ascending itemNumber order. With movable items numbered
    // 0, 1 and 3 and column 2, the result is index 1. A line whose movable items all lie beyond
    // the column gives -1, as does a line without any.
    for (int i = static_cast<int>(line.items.size()) - 1; i >= 0; --i)
        if (Movable(line.items[i]) && line.items[i].itemNumber <= column) return i;
    return -1;
}

void RunOnWindow(FormgridWindowRecord* w, WORD id, void* parameter) { RunCommand(w->viewWindow, id, parameter); }

}  // namespace

// Decides what a click means: with the focus in the formula bar, a press with button 0 inserts a
// reference instead of moving the current cell, and Tab first accepts the entry.
bool FormulaBarHasFocus() {
    WORD id = 0;
    return FindFocusedBarControl(&id) && id == kFormulaBarItem;
}

FormgridWindowRecord* FormgridOfContext(const ActionContext* context) {
    return context ? GetFormgridWindow(context->commandWindow) : nullptr;
}

// Answers a command's describe phase by clearing some flag bits and then setting others; a bit in
// both masks ends up set. With clear 1 | 8 and set 2, flags of 13 become 4 and then 6. A null
// parameter is ignored, and the result is 0 so that handlers can return the call directly.
WORD DescribeFormgridCommand(void* parameter, WORD size, DWORD clear, DWORD set) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) {
        p->parameterSize = size;
        p->flags = (p->flags & ~clear) | set;
    }
    return 0;
}

WORD AnswerFormgridState(void* parameter, WORD state) {
    if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = state;
    return 0;
}

// Sends 2129 when a row becomes selected and 2128 when it stops being so, for the row saved in
// noticeSection and noticeRow. Nothing goes out unless rowNoticeSent is set, so SelectFormgridCell
// sets it before calling and DeselectFormgridCell clears it only afterwards.
void NotifyFormgridRowSelection(FormgridWindowRecord* w, bool on, bool flush) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s || !s->rowNoticesOn || !s->rowNoticeSent) return;
    // GetKeyState sets the high bit for a key that is down, which makes the SHORT negative. Only a
    // selecting notice carries the Shift flag.
    const DWORD flag = on && GetKeyState(VK_SHIFT) < 0 ? 16 : 0;
    NotifyChangeAtAddress(on ? 2129 : 2128, s->store, kSheetShape, s->sheetId, s->noticeSection, s->noticeRow, 255,
                          flag);
    if (flush) FlushAllChanges();
}

// Makes a cell current, draws its frame, announces its row and scrolls it into view. It leaves any
// earlier cell flagged, so callers deselect first. A missing position, an unknown cell or one that
// is not selectable is ignored and returns 0, not an error.
ErrorCode SelectFormgridCell(FormgridWindowRecord* w, WORD si, WORD li, WORD ci, bool updateBars) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s || si == kNoPosition || li == kNoPosition || ci == kNoPosition) return 0;
    FormgridSectionBlock* section = nullptr;
    FormgridLineBlock* line = nullptr;
    FormgridCellItem* item = nullptr;
    if (FindFormgridCell(s, si, li, ci, &section, &line, &item) != 0 || !(item->flags & kItemSelectable)) return 0;
    item->flags |= kItemSelected;
    s->currentSection = si, s->currentLine = li, s->currentCell = ci;
    DrawFocusFrame(w, line->rect, *item);
    // The row is recorded even when the window is not the active view; only the sending waits.
    // rowNoticeSent therefore means that there is a row to announce, and a later
    // NotifyFormgridRowSelection call can still announce it.
    if (AnnouncesRows(section->kind) && line->row != kNoRowShown) {
        s->noticeSection = section->sectionId;
        s->noticeRow = line->row;
        s->rowNoticeSent = 1;
        if (IsActive(w)) NotifyFormgridRowSelection(w, true, false);
    }
    RECT client{};
    GetClientRect(w->viewWindow, &client);
    // Moves the client rectangle into content coordinates, where the item boxes are. With scrollY
    // at -100 and a client height of 300, the visible part runs from 100 to 400.
    OffsetRect(&client, -w->scrollX, -w->scrollY);
    const RECT& box = item->box;
    LONG dx = 0, dy = 0;
    // The shift is the smallest that brings the overhanging edge to the window's edge: a box
    // bottom of 420 against a visible bottom of 400 gives dy = -20. Left and top are tested last,
    // so they win for a box that sticks out on both sides.
    if (box.right > client.right) dx = client.right - box.right;
    if (box.left < client.left) dx = client.left - box.left;
    if (box.bottom > client.bottom) dy = client.bottom - box.bottom;
    if (box.top < client.top) dy = client.top - box.top;
    if (dx || dy) ScrollFormgrid(w, dx, dy);
    (void)updateBars;
    RefreshFormgridBars();
    return 0;
}

// Clears the flag on every item that has it instead of trusting the three current indices, then
// resets those. Calling it with nothing selected is harmless, but a window without state is
// reported as an error.
ErrorCode DeselectFormgridCell(FormgridWindowRecord* w, bool updateBars) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s) return Fail(kErrNullRef, __LINE__);
    for (FormgridSectionBlock& section : s->sections)
        for (FormgridLineBlock& line : section.lines)
            for (FormgridCellItem& item : line.items)
                if (item.flags & kItemSelected) {
                    // The frame is drawn while the item still has kItemSelected, the same state in
                    // which SelectFormgridCell drew it.
                    DrawFocusFrame(w, line.rect, item);
                    item.flags &= ~kItemSelected;
                }
    s->currentSection = s->currentLine = s->currentCell = kNoPosition;
    if (s->rowNoticeSent) {
        NotifyFormgridRowSelection(w, false, false);
        s->rowNoticeSent = 0;
    }
    (void)updateBars;
    RefreshFormgridBars();
    return 0;
}

// Finds the target first and changes the selection only if there is one, so a move past the first
// or last cell leaves the current cell as it was. toLineEnd matters only for the sideways
// commands, where it carries the search on to the last editable item in that direction.
ErrorCode MoveCurrentCell(FormgridWindowRecord* w, bool toLineEnd, WORD command) {
    FormgridState* s = w ? w->state : nullptr;
    FormgridLineBlock* line = nullptr;
    FormgridCellItem* current = nullptr;
    if (!s || FindFormgridCell(s, s->currentSection, s->currentLine, s->currentCell, nullptr, &line, &current) != 0 ||
        !line || !current)
        return 0;
    int ts = -1, tl = -1, tc = -1;
    // The column is taken from the current cell on each move and not remembered. Going from column
    // 5 to a line that ends at column 2 means that the next move starts from 2.
    const DWORD column = current->itemNumber;
    const int cs = s->currentSection, cl = s->currentLine, cc = s->currentCell;
    switch (command) {
        case kCmdCellUp:
            for (int si = cs, li = cl - 1; si >= 0 && tc < 0;) {
                if (li < 0) {
                    if (--si < 0) break;
                    li = static_cast<int>(s->sections[si].lines.size()) - 1;
                    continue;
                }
                const int c = ItemAtColumn(s->sections[si].lines[li], column);
                if (c >= 0) ts = si, tl = li, tc = c;
                --li;
            }
            break;
        case kCmdCellDown:
            for (int si = cs, li = cl + 1; si < static_cast<int>(s->sections.size()) && tc < 0;) {
                if (li >= static_cast<int>(s->sections[si].lines.size())) {
                    ++si, li = 0;
                    continue;
                }
                const int c = ItemAtColumn(s->sections[si].lines[li], column);
                if (c >= 0) ts = si, tl = li, tc = c;
                ++li;
            }
            break;
        case kCmdCellLeft:
        case kCmdCellHome:
            // A row label has no sideways moves, so Left, Home and Shift+Tab leave it current.
            if ((current->flags & kItemRowLabel) || cc == 0) break;
            for (int i = cc - 1; i >= 0; --i)
                if (Editable(line->items[i])) {
                    ts = cs, tl = cl, tc = i;
                    // Without toLineEnd the nearest editable item wins; with it the loop goes on
                    // and each find replaces the one before, so the leftmost remains.
                    if (!toLineEnd) break;
                }
            break;
        case kCmdCellRight:
        case kCmdCellEnd:
            // Right, End and Tab do not leave a row label either, and they stop at the end of the
            // line instead of wrapping to the next.
            if (current->flags & kItemRowLabel) break;
            for (int i = cc + 1; i < static_cast<int>(line->items.size()); ++i)
                if (Editable(line->items[i])) {
                    ts = cs, tl = cl, tc = i;
                    if (!toLineEnd) break;
                }
            break;
        default: break;
    }
    if (tc < 0) return 0;
    DeselectFormgridCell(w, false);
    return SelectFormgridCell(w, static_cast<WORD>(ts), static_cast<WORD>(tl), static_cast<WORD>(tc), false);
}

// Selects the first movable item in section, line and item order. The old selection is cleared
// only once such an item is found, so a sheet without one keeps its state.
void SelectFirstCell(FormgridWindowRecord* w) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s) return;
    for (size_t si = 0; si < s->sections.size(); ++si)
        for (size_t li = 0; li < s->sections[si].lines.size(); ++li) {
            const FormgridLineBlock& line = s->sections[si].lines[li];
            for (size_t ci = 0; ci < line.items.size(); ++ci)
                if (Movable(line.items[ci])) {
                    DeselectFormgridCell(w, false);
                    SelectFormgridCell(w, static_cast<WORD>(si), static_cast<WORD>(li), static_cast<WORD>(ci), false);
                    return;
                }
        }
}

// Takes a point in content coordinates and selects the cell there, toggles the section if it is a
// title, or clears the selection if nothing selectable is hit. Selection changes go through
// RunCommand, not direct calls. dragStart suppresses the title toggle.
ErrorCode ClickFormgridItem(FormgridWindowRecord* w, LONG x, LONG y, bool dragStart) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s) return 0;
    const POINT p{x, y};
    int fs = -1, fl = -1, fc = -1;
    // The search narrows from content to section, line and item box. The first section and line
    // containing the point settle the matter, so a point between the boxes of a line hits nothing.
    if (PtInRect(&s->content, p))
        for (size_t si = 0; si < s->sections.size() && fc < 0; ++si) {
            const FormgridSectionBlock& section = s->sections[si];
            if (!PtInRect(&section.rect, p)) continue;
            for (size_t li = 0; li < section.lines.size() && fc < 0; ++li) {
                const FormgridLineBlock& line = section.lines[li];
                if (!PtInRect(&line.rect, p)) continue;
                for (size_t ci = 0; ci < line.items.size(); ++ci)
                    if (PtInRect(&line.items[ci].box, p)) {
                        fs = static_cast<int>(si), fl = static_cast<int>(li), fc = static_cast<int>(ci);
                        break;
                    }
                break;
            }
            break;
        }
    const bool current = s->currentSection != kNoPosition;
    WORD e = 0;
    if (fc >= 0 && (s->sections[fs].lines[fl].items[fc].flags & kItemSelectable)) {
        // A click on the cell that is already current does nothing, which also makes the drag that
        // follows a press on it harmless.
        if (fs == s->currentSection && fl == s->currentLine && fc == s->currentCell) return 0;
        if (current) e = RunCommand(w->viewWindow, kCmdDeselectCell, nullptr);
        // The item is looked up again by index after the deselect command has run, so no reference
        // is held across that command.
        const FormgridCellItem& item = s->sections[fs].lines[fl].items[fc];
        if (item.flags & kItemTitle) {
            // FormgridOnPress has already toggled the title for this press; toggling again when
            // the drag begins would undo it.
            if (!dragStart) {
                // Read before the command runs, because the command changes the state and the
                // choice of hover area and cursor below depends on the old one.
                const bool collapsed = s->sections[fs].flags & kSectionCollapsed;
                SectionIndexRecord r{sizeof r, static_cast<WORD>(fs)};
                e = RunCommand(w->viewWindow, collapsed ? kCmdExpandSection : kCmdCollapseSection, &r);
                // The pointer is still over the title, whose state has just flipped, so the hover
                // area and cursor are switched here without waiting for a mouse move.
                w->hoverArea = collapsed ? kHoverExpandedTitle : kHoverCollapsedTitle;
                w->hoverCursor = collapsed ? kCursorFormgridCollapse : kCursorFormgridExpand;
                SetProgramCursor(w->hoverCursor);
            }
        } else {
            SelectCellRecord r{sizeof r, static_cast<WORD>(fs), static_cast<WORD>(fl), static_cast<WORD>(fc)};
            e = RunCommand(w->viewWindow, kCmdSelectCell, &r);
        }
    } else if (current) {
        e = RunCommand(w->viewWindow, kCmdDeselectCell, nullptr);
    }
    RefreshFormgridBars();
    return e ? Fail(e, __LINE__) : 0;
}

// --- messages ---------------------------------------------------------------------

WORD FormgridOnKeyDown(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* a = static_cast<WindowMessageArgs*>(parameter);
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    if (!a || !w) return PassToNextHandler(node, record, parameter);
    WORD id = 0;
    switch (a->wParam) {
        case VK_TAB: id = kCmdCellTab; break;
        case VK_PRIOR: id = kCmdCellPageUp; break;
        case VK_NEXT: id = kCmdCellPageDown; break;
        case VK_END: id = kCmdCellEnd; break;
        case VK_HOME: id = kCmdCellHome; break;
        case VK_LEFT: id = kCmdCellLeft; break;
        case VK_UP: id = kCmdCellUp; break;
        case VK_RIGHT: id = kCmdCellRight; break;
        case VK_DOWN: id = kCmdCellDown; break;
        case VK_DELETE: RunCommand(record->target, kCmdClear, nullptr); return 0;
        case VK_F2:
            // Edits the current cell's formula in the formula bar, the caret after it.
            if (FormgridHasCurrentCell(record->target)) {
                UpdateFormulaBar(record->target);
                FocusBarControl(kFormulaBarItem);
                SendToBarControl(kFormulaBarItem, EM_SETSEL, 32767, 32767);
            } else {
                MessageBeep(0);
            }
            return 0;
        default: return PassToNextHandler(node, record, parameter);
    }
    const DWORD shift = GetKeyState(VK_SHIFT) < 0;
    // Bit 29 of lParam is the context code that Windows sets while Alt is down; an lParam of
    // 0x20000000 gives 1.
    KeyCommandRecord k{sizeof k, static_cast<DWORD>((a->lParam >> 29) & 1), GetKeyState(VK_CONTROL) < 0, shift, shift};
    RunCommand(record->target, id, &k);
    return 0;
}

// Typing over a current cell starts an entry in the formula bar: the bar gets the focus, its text
// is selected, and the character is sent on so that it replaces that text. Without a current cell
// there is only a beep.
WORD FormgridOnChar(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* a = static_cast<WindowMessageArgs*>(parameter);
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    if (!a || !w) return PassToNextHandler(node, record, parameter);
    // The Tab key has already been handled as a key press by FormgridOnKeyDown, so its character
    // must not land in the formula bar.
    if (a->wParam == '\t') return 0;
    if (w->state) {
        if (FormgridHasCurrentCell(record->target)) {
            FocusBarControl(kFormulaBarItem);
            SendToBarControl(kFormulaBarItem, EM_SETSEL, 0, 32767);
            SendToBarControl(kFormulaBarItem, WM_CHAR, a->wParam, a->lParam);
        } else {
            MessageBeep(0);
        }
    }
    return PassToNextHandler(node, record, parameter);
}

WORD FormgridOnPress(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    const auto* t = static_cast<const MouseTrackState*>(parameter);
    if (!w || !t || !IsActive(w)) return PassToNextHandler(node, record, parameter);
    // Scroll offsets are subtracted because the layout boxes are in content coordinates: a client
    // y of 50 with scrollY at -100 is content y 150.
    const LONG x = t->x - w->scrollX, y = t->y - w->scrollY;
    // While a formula is being edited, button 0 points at a cell to insert its reference, so
    // neither focus nor selection may change. Any other button ends that by taking the focus.
    if (!FormulaBarHasFocus() || t->button != 0) {
        SetFocus(record->target);
        ClickFormgridItem(w, x, y, false);
        // The menu takes the point in the window's client coordinates.
        if (rsvd_appcb.PlatformKind != 'x' && t->button == 2 && !(t->keys & MK_CONTROL))
            ShowMenuSetAsPopup(record->target, POINT{t->x, t->y}, kFormgridContextMenuSet, false);
    } else if (w->state) {
        InsertReferenceAtPoint(w->state, x, y);
    }
    return 0;
}

WORD FormgridOnRelease(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    const auto* t = static_cast<const MouseTrackState*>(parameter);
    if (!w || !t || !IsActive(w)) return PassToNextHandler(node, record, parameter);
    // The counterpart of the menu test in FormgridOnPress: on this platform kind the menu opens on
    // release, on the others on press, so it appears once per click. Holding Ctrl suppresses it in
    // both.
    if (rsvd_appcb.PlatformKind == 'x' && t->button == 2 && !(t->keys & MK_CONTROL))
        ShowMenuSetAsPopup(record->target, POINT{t->x, t->y}, kFormgridContextMenuSet, false);
    ResetMouseTracking();
    RefreshFormgridBars();
    return 0;
}

WORD FormgridOnDragBegin(HandlerNode* node, MessageRecord* record, void* parameter) {
    FormgridWindowRecord* w = GetFormgridWindow(record->target);
    const auto* t = static_cast<const MouseTrackState*>(parameter);
    if (!w || !t || !IsActive(w)) return PassToNextHandler(node, record, parameter);
    // Skipped while the formula bar has the focus, so that dragging after a reference was inserted
    // does not move the current cell.
    if (!FormulaBarHasFocus()) ClickFormgridItem(w, t->x - w->scrollX, t->y - w->scrollY, true);
    return 0;
}

// --- commands ---------------------------------------------------------------------

WORD FormgridSectionCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(SectionIndexRecord), 1 | 8, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseDo: break;
        default: return 0;
    }
    FormgridWindowRecord* w = FormgridOfContext(context);
    const auto* r = static_cast<const SectionIndexRecord*>(parameter);
    if (!w || !w->state || !r || r->size < sizeof *r) return 0;
    const ErrorCode e = context->commandId == kCmdCollapseSection ? CollapseSection(w, r->section)
                                                                  : ExpandSection(w, r->section);
    if (e) {
        // The layout is rebuilt before the failure is reported, so the window does not go on with
        // the result of a half-finished toggle.
        RebuildFormgrid(w);
        return Fail(e, __LINE__);
    }
    return 0;
}

WORD FormgridSelectCellCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(SelectCellRecord), 1 | 8, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseDo: break;
        default: return 0;
    }
    FormgridWindowRecord* w = FormgridOfContext(context);
    const auto* r = static_cast<const SelectCellRecord*>(parameter);
    if (!w || !r || r->size < sizeof *r) return 0;
    // Does not deselect the earlier cell; whoever runs this command must do so first, as
    // ClickFormgridItem does.
    return SelectFormgridCell(w, r->section, r->line, r->cell, true);
}

WORD FormgridDeselectCellCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, kParamNone, 1 | 8, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseDo: break;
        default: return 0;
    }
    FormgridWindowRecord* w = FormgridOfContext(context);
    if (!w || !w->state) return Fail(kErrNullRef, __LINE__);
    return DeselectFormgridCell(w, true);
}

// Carries out the arrow, Home, End and page commands. With a current cell most of them move it;
// without one they scroll. Positive amounts scroll towards the start of the content, negative ones
// towards its end.
WORD FormgridKeyCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(KeyCommandRecord), 1 | 8, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseDo: break;
        default: return 0;
    }
    FormgridWindowRecord* w = FormgridOfContext(context);
    const auto* k = static_cast<const KeyCommandRecord*>(parameter);
    if (!w || !w->state || !k || k->size < sizeof *k) return 0;
    FormgridState* s = w->state;
    const bool ctrl = k->ctrl != 0, shift = k->shift != 0;
    const bool current = FormgridHasCurrentCell(w->viewWindow);
    const LONG lh = static_cast<LONG>(s->lineHeight);
    RECT client{};
    GetClientRect(w->viewWindow, &client);
    const LONG cw = client.right - client.left, ch = client.bottom - client.top;
    const WORD id = context->commandId;
    // Relies on the four arrow command ids being consecutive, with Up the lowest and Right the
    // highest.
    const bool arrow = id >= kCmdCellUp && id <= kCmdCellRight;
    if (arrow && ctrl && shift) {
        SelectFirstCell(w);
        return 0;
    }
    switch (id) {
        case kCmdCellUp:
            if (current) return MoveCurrentCell(w, false, id);
            // With Ctrl the amount cancels the present offset: a scrollY of -240 gives +240, which
            // leads back to the top. Otherwise it is one line height.
            ScrollFormgrid(w, 0, ctrl ? -w->scrollY : lh);
            break;
        case kCmdCellDown:
            if (current) return MoveCurrentCell(w, false, id);
            ScrollFormgrid(w, 0, ctrl ? -s->content.bottom : -lh);
            break;
        case kCmdCellLeft:
            // Ctrl makes the sideways arrows go to the end of the line, like Home and End. For Up
            // and Down it has an effect only when there is no current cell.
            if (current) return MoveCurrentCell(w, ctrl, id);
            ScrollFormgrid(w, ctrl ? -w->scrollX : lh, 0);
            break;
        case kCmdCellRight:
            if (current) return MoveCurrentCell(w, ctrl, id);
            ScrollFormgrid(w, ctrl ? -s->content.right : -lh, 0);
            break;
        case kCmdCellHome:
            // Ctrl is tested before the current cell, so Ctrl+Home and Ctrl+End scroll the sheet
            // and leave the selection alone.
            if (ctrl) ScrollFormgrid(w, -w->scrollX, -w->scrollY);
            else if (current) return MoveCurrentCell(w, true, id);
            else ScrollFormgrid(w, -w->scrollX, 0);
            break;
        case kCmdCellEnd:
            if (ctrl) ScrollFormgrid(w, -s->content.right, -s->content.bottom);
            else if (current) return MoveCurrentCell(w, true, id);
            else ScrollFormgrid(w, -s->content.right, 0);
            break;
        // Page keys scroll by one client height even when a cell is current; Ctrl turns this into
        // one client width sideways.
        case kCmdCellPageUp: ScrollFormgrid(w, ctrl ? cw : 0, ctrl ? 0 : ch); break;
        case kCmdCellPageDown: ScrollFormgrid(w, ctrl ? -cw : 0, ctrl ? 0 : -ch); break;
        default: break;
    }
    return 0;
}

WORD FormgridTabCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(KeyCommandRecord), 1 | 8, 2);
        case kPhaseEnable: {
            FormgridWindowRecord* w = FormgridOfContext(context);
            // Tab is enabled only while there is a current cell, since it has nothing to move from
            // otherwise.
            return AnswerFormgridState(parameter, w && FormgridHasCurrentCell(w->viewWindow) ? kStateEnabled : 0);
        }
        case kPhaseDo: break;
        default: return 0;
    }
    FormgridWindowRecord* w = FormgridOfContext(context);
    const auto* k = static_cast<const KeyCommandRecord*>(parameter);
    if (!w || !w->state || !k || k->size < sizeof *k) return 0;
    // A pending entry is accepted before the move, while the cell being edited is still the
    // current one; afterwards it would apply to the neighbour. MoveCurrentCell then looks the cell
    // up afresh.
    if (FormulaBarHasFocus()) {
        KeyCommandRecord accept{sizeof accept, 0, 0, 0, 0};
        ExecuteToolbarCommand(kCmdAccept, &accept);
    }
    // Shift reverses the direction. With Ctrl held the entry is still accepted, but the cell stays
    // where it is.
    if (!k->ctrl) return MoveCurrentCell(w, false, k->shift ? kCmdCellLeft : kCmdCellRight);
    return 0;
}
