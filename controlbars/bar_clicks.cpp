// Presses, tracking and releases of the mouse on a bar: pressed looks,
// grouped latching buttons, the commands of items with their parameter
// records, the context-help hit test; and the item states by item id.
#include <cmath>
#include <cstring>
#include <vector>

#include "controlbars/bar_handlers.h"
#include "controlbars/bar_palette.h"
#include "controlbars/bar_refresh.h"
#include "controlbars/bar_services.h"
#include "controlbars/bar_states.h"
#include "controlbars/control_bar.h"
#include "controlbars/popup_tip.h"
#include "core/base/app_control_block.h"
#include "model/commands/character_commands.h"
#include "platform/user/system/metrics.h"
#include "platform/kernel/codepage.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/beep.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/input/input.h"
#include "platform/user/messages/messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/startup_alerts.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "shell/actions/action.h"
#include "shell/actions/action_context.h"
#include "ui/program_cursors.h"

namespace {

constexpr WORD kBarsContextMenuSet = 16;
constexpr DWORD kHelpContextTopBar = 1295;
constexpr DWORD kHelpContextBottomBar = 1294;
constexpr int kHelpFileRoom = 268;
constexpr UINT kStatusPaneBlank = 2302;

bool ActiveViewIsIconEditor() { return App().activeView && GetWindowKind(App().activeView) == kWindowKindIconEditor; }

void CloseTip(ControlBar* b) {
    if (b->tip) CloseTipPopup();
    b->tip = 0;
}

// Forgets the press and the hover text but leaves the tip and the palette popup alone. Whatever
// must still be redrawn by pressedId or latchedId has to be invalidated before this call.
void ClearPress(ControlBar* b) {
    b->pressedId = b->latchedId = 0;
    b->pressedIn = 0;
    b->pressedRect = RECT{};
    b->pressedKind = 0;
    b->pressedRight = 0;
    b->statusId = kNoStatusText;
}

// The items drawn while pressed: the pressed one and its latched partner.
void RedrawPressed(ControlBar* b, DWORD mask) {
    // Zero ids are skipped because 0 in pressedId or latchedId means that there is none; without
    // the test, items without an id would match.
    for (BarItem* i = FindFirstBarItem(b, mask); i; i = FindNextBarItem(b, mask, i))
        if (i->itemId && (i->itemId == b->pressedId || i->itemId == b->latchedId)) InvalidateBarItem(b, i);
}

// Right and bottom edges are outside. The empty rectangle that ClearPress leaves holds no point,
// so nothing counts as inside before a press sets it.
bool Inside(const ControlBar* b, LONG x, LONG y) {
    const RECT& r = b->pressedRect;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

const MouseTrackState* TrackOf(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }

bool ControlHasFocus(ControlBar* b) {
    const HWND focus = GetFocus();
    if (!focus) return false;
    // A combo box gives the focus to its edit child, so children of a control count too. A walk
    // left before its last item is closed with EndBarWalk, here and in the other loops.
    for (BarItem* i = FindFirstBarItem(b, kMaskControls); i; i = FindNextBarItem(b, kMaskControls, i))
        if (i->control && (i->control == focus || IsChild(i->control, focus))) {
            EndBarWalk(b);
            return true;
        }
    return false;
}

// The item under the point names the status text and the tip; the tip opens
// when tips are on and follows the mouse (in look 2 it stands at the item's
// centre).
void UpdateHover(ControlBar* b, LONG x, LONG y) {
    b->statusId = kNoStatusText;
    void* custom = nullptr;
    POINT anchor{x, y};
    const int row = BarRowAt(b, y);
    // The walk itself moves b->currentRow, so the row test is made afresh for each item and the
    // loop can't be narrowed to one row beforehand.
    for (BarItem* i = FindFirstBarItem(b, kMaskClickable); i; i = FindNextBarItem(b, kMaskClickable, i))
        if (b->currentRow == row && !(i->state & kItemHidden) && x >= i->left && x < i->right) {
            b->statusId = i->statusId ? i->statusId : kNoStatusText;
            custom = i->customCommand;
            // Horizontally an item from 10 to 34 anchors its tip at 22, wherever the mouse is
            // inside it; the tip offset below is then left out.
            if (b->look == 2) anchor = POINT{(i->left + i->right) / 2, (b->rowTops[row] + b->rowBottoms[row]) / 2};
            EndBarWalk(b);
            break;
        }
    // A nonzero metric means that menus drop right-aligned. The horizontal tip offset changes sign
    // with it, and the placement value is 20 or 68 instead of 17 or 65.
    const bool rightAligned = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0;
    if (b->look != 2) {
        anchor.x += rightAligned ? b->tipOffset.x : -b->tipOffset.x;
        anchor.y += b->kind == kBottomBarKind ? -b->tipOffset.y : b->tipOffset.y;
    }
    const DWORD placement = static_cast<DWORD>((b->kind == kTopBarKind ? 20 : 68) - (rightAligned ? 0 : 3));
    ShowStatusPrompt(6, kStatusPaneBlank);
    ShowStatusMessage(kModeReady);
    // The tip window is made once and kept in b->tip. Later moves only send it new text and a new
    // anchor, until CloseTip clears the field.
    if (rsvd_appcb.ToolbarShowToolTips && !b->tip) {
        RECT hot{};
        GetClientRect(b->window, &hot);
        b->tip = ShowTipPopup(b->window, b->look == 2 ? 7 : 0, &hot, true);
    }
    if (b->tip) SetTipText(b->window, b->statusId == kNoStatusText ? 0 : b->statusId, custom, anchor.x, anchor.y, placement);
    SetProgramCursor(kCursorArrow);
}

void Beep(UINT kind) { MessageBeep(kind); }

// The format records the cycle buttons step: a size word, a 4-byte head, then
// 11-byte entries (a flag byte at 1, the value's f64 at 3).
constexpr int kFormatHead = 6, kFormatEntry = 11, kEntryFlags = 1, kEntryValue = 3;
constexpr BYTE kEntryApply = 0x02;
enum : int { kLinePattern = 0, kLineWeight = 1, kLineColour = 2, kBeginArrow = 4, kEndArrow = 5, kRounding = 7 };
enum : int { kFillPattern = 0, kFillFore = 1, kFillBack = 2, kShadowPattern = 3, kShadowFore = 4 };
enum : int { kCharFont = 0, kCharSize = 1, kCharColour = 2 };
enum : int { kParaHorizontalAlign = 6 };

struct FormatRecord {
    std::vector<BYTE> bytes;
    // Entry 1 has its value at byte 6 + 11 + 3 = 20. Entries of 11 bytes leave most of the doubles
    // unaligned, so they are copied with memcpy and not read through a double pointer.
    double Get(int entry) const {
        double v = 0;
        std::memcpy(&v, &bytes[kFormatHead + entry * kFormatEntry + kEntryValue], sizeof v);
        return v;
    }
    // Writing a value also marks its entry with kEntryApply. The bit is or-ed in, so the other
    // flags that came with the record stay as they were.
    void Set(int entry, double v) {
        BYTE* e = &bytes[kFormatHead + entry * kFormatEntry];
        std::memcpy(e + kEntryValue, &v, sizeof v);
        e[kEntryFlags] |= kEntryApply;
    }
};

// The record sizes of the line, fill, character and paragraph formats.
WORD FormatRecordSize(WORD format) {
    switch (format) {
    case kCmdLineRecord: return 94;
    case kCmdFillRecord: return 72;
    case kCmdParagraphRecord: return 83;
    default: return 116;
    }
}

// Drops the success flag, so it suits the items whose tables always give a value. The font size
// buttons can run out of sizes and call NextCycleValue themselves.
double Step(WORD itemId, double current, bool metric = false, double scale = 1) {
    double next = current;
    NextCycleValue(itemId, current, metric, scale, &next);
    return next;
}

// Steps the record's field of the cycle button; false when nothing changes.
bool StepFormatRecord(WORD itemId, FormatRecord& r, bool metric, double scale) {
    switch (itemId) {
    case 45: r.Set(kLineWeight, Step(45, r.Get(kLineWeight))); return true;
    case 46: r.Set(kLinePattern, Step(46, r.Get(kLinePattern))); return true;
    case 44:
        r.Set(kLineColour, Step(44, r.Get(kLineColour)));
        // Pattern 0 is raised to 1 along with the colour, so a colour step never leaves the line
        // at pattern 0.
        if (r.Get(kLinePattern) == 0) r.Set(kLinePattern, 1);
        return true;
    case 41: {
        // The two arrows become two bits, begin 1 and end 2, whatever nonzero style they had. The
        // table 0, 2, 1, 3 then goes from none to end, to begin, to both and back to none. A set
        // bit is written back as style 4, so another style is not kept.
        const int bits = (r.Get(kBeginArrow) != 0 ? 1 : 0) | (r.Get(kEndArrow) != 0 ? 2 : 0);
        const int next = static_cast<int>(Step(41, bits));
        r.Set(kBeginArrow, (next & 1) ? 4 : 0);
        r.Set(kEndArrow, (next & 2) ? 4 : 0);
        return true;
    }
    case 40: r.Set(kRounding, Step(40, r.Get(kRounding), metric, scale)); return true;
    case 43: {
        const double pattern = r.Get(kFillPattern);
        if (pattern == 0) {
            r.Set(kFillPattern, 1);
            // -1 is not among the fill colours, so the step falls back to the first entry, 1.
            r.Set(kFillFore, Step(43, -1));  // the first value
        } else {
            // Pattern 1 shows its colour in the foreground field; for the other nonzero patterns
            // the button steps the background field.
            const int field = pattern == 1 ? kFillFore : kFillBack;
            r.Set(field, Step(43, r.Get(field)));
        }
        return true;
    }
    case 47: {
        const double from = r.Get(kFillPattern), to = Step(47, from);
        r.Set(kFillPattern, to);
        // Case 43 steps the foreground at pattern 1 and the background at higher patterns.
        // Swapping the two whenever a step enters or leaves pattern 1 keeps the colour in the
        // field that button will step next: 1 to 2 swaps, 2 to 5 does not.
        if ((from == 1) != (to == 1)) {
            const double fore = r.Get(kFillFore);
            r.Set(kFillFore, r.Get(kFillBack));
            r.Set(kFillBack, fore);
        }
        return true;
    }
    case 42: {
        // Shadow off is passed as -1, which is an entry of the table, so off is one stop of the
        // cycle: -1, 14, 19, 0 and back to -1. A shadow in a colour outside the table, such as 3,
        // also steps to -1 and turns off. The stored colour is left alone when that happens.
        const double on = r.Get(kShadowPattern) != 0 ? r.Get(kShadowFore) : -1;
        const double next = Step(42, on);
        r.Set(kShadowPattern, next < 0 ? 0 : 1);
        if (next >= 0) r.Set(kShadowFore, next);
        return true;
    }
    case 55: r.Set(kCharColour, Step(55, r.Get(kCharColour))); return true;
    case 48:
    case 49: {
        double next = 0;
        // Past the largest or smallest listed size there is no next value; the false result makes
        // RunFormatRecord end the action without running the command.
        if (!NextCycleValue(itemId, r.Get(kCharSize), metric, scale, &next)) return false;
        r.Set(kCharSize, next);
        return true;
    }
    default: return false;
    }
}

// The record form of a format command: its record read from the selection
// (phase 7), changed by `change` and the command run with it. Nothing runs
// when the change leaves the record as it was; a command that is not
// enabled beeps.
template <class Change>
WORD RunFormatRecord(WORD command, WORD format, Change change) {
    CommandProperties properties{};
    ActionContext context{};
    // When BeginAction fails there is nothing to end. The early exits after it call EndAction on
    // the context, while the last path passes the context on to RunAction and makes no EndAction
    // call itself.
    WORD error = BeginAction(command, kSourceToolbar, 0, nullptr, nullptr, 0, 0, nullptr, &properties, &context);
    if (error) return error;
    if (!IsActionEnabled(&properties, &context, 0, 0)) {
        EndAction(&context);
        Beep(0);
        return 0;
    }
    const WORD size = FormatRecordSize(format);
    FormatRecord record{std::vector<BYTE>(size)};
    // The record starts zero-filled with its own byte size in the first word; this has to be in
    // place before phase 7 gets the buffer.
    std::memcpy(record.bytes.data(), &size, sizeof size);
    error = RunActionPhase7(&properties, &context, record.bytes.data(), nullptr);
    // The error is tested first, so change never sees a record that phase 7 failed to fill. When
    // change returns false, error is 0 and the caller sees success.
    if (error || !change(record)) {
        EndAction(&context);
        return error;
    }
    return RunAction(kPhaseDo, &properties, &context, record.bytes.data(), nullptr);
}

// A cycle button: the button's field stepped to its next value.
WORD RunCycle(const BarItem& item) {
    // The family only sets the record's size; the command that runs is still the item's own.
    // Command 1356, for example, runs as 1356 with a 94-byte line record. A command outside the
    // families runs without a record.
    const WORD format = CycleCommandOf(item.command);
    if (!format) return ExecuteToolbarCommand(item.command, nullptr);
    return RunFormatRecord(item.command, format, [&](FormatRecord& record) {
        // These defaults stand when there is no active view or no DrawingUnits service. Only the
        // rounding steps depend on them.
        bool metric = false;
        double scale = 1;
        const BarViewServices* views = BarViews();
        if (views && views->DrawingUnits && App().activeView) views->DrawingUnits(App().activeView, &metric, &scale);
        return StepFormatRecord(item.itemId, record, metric, scale);
    });
}

// Runs the command of a released item.
WORD RunItemCommand(ControlBar* b, const BarItem& item, bool right) {
    WORD command = item.command;
    // A right click on a swatch runs the command numbered one above the item's own, so the two
    // commands must stay adjacent.
    if (right && item.kind == kBarSwatch) {
        ++command;
    }
    WORD error = 0;
    if (item.kind == kBarCycleButton) {
        error = RunCycle(item);
    } else if (item.kind == kBarPushButton || item.kind == kBarPane) {
        ResetMouseTracking();
        error = ExecuteToolbarCommand(command, nullptr);
    } else if (RecordFormOf(command, item.itemId)) {
        error = RunRecordChoice(command, item.itemId, 0, nullptr);
    } else {
        // OnBarRelease updates the item's state before copying it, so for a latching button this
        // reports the state after the click, not before it.
        ButtonParameterRecord record = MakeButtonRecord(item.itemId, item.state & kItemDown, right);
        error = ExecuteToolbarCommand(command, &record);
    }
    ScheduleBarRefresh(0);
    return error;
}

}  // namespace

// Tells whether a choice goes through RunRecordChoice with a whole format record instead of a
// ButtonParameterRecord. Both the command and the item id must fit: a character command from any
// other item still takes the button form.
bool RecordFormOf(WORD command, WORD itemId) {
    if (command == kCmdParagraphRecord) return itemId >= 56 && itemId <= 59;
    return CycleCommandOf(command) == kCmdCharacterRecord &&
           (itemId == 205 || itemId == 225 || itemId == 206 || itemId == 226);
}

WORD RunRecordChoice(WORD command, WORD itemId, WORD itemData, const char* text) {
    if (command == kCmdParagraphRecord)
        return RunFormatRecord(command, kCmdParagraphRecord, [&](FormatRecord& record) {
            // Items 56 to 59 map to the values 0 to 3, so their ids must stay consecutive and in
            // this order.
            record.Set(kParaHorizontalAlign, itemId - 56);
            return true;
        });
    if (itemId == 205 || itemId == 225)
        return RunFormatRecord(command, kCmdCharacterRecord, [&](FormatRecord& record) {
            record.Set(kCharFont, itemData);
            return true;
        });
    // The size box: the typed size in points unless it names its unit.
    double inches = 0;
    // Bad input runs no command. After the alert the box gets the focus back with all its text
    // selected, ready for retyping, and the result is 0 because the user has already been told.
    if (!FontSizeOfText(text ? text : "", &inches) || inches <= 0) {
        AlertByStringId(kStrNumberNotValid);
        FocusBarControl(itemId);
        SendToBarControl(itemId, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
        return 0;
    }
    return RunFormatRecord(command, kCmdCharacterRecord, [&](FormatRecord& record) {
        record.Set(kCharSize, inches);
        return true;
    });
}

ButtonParameterRecord MakeButtonRecord(WORD itemId, DWORD down, bool rightButton) {
    ButtonParameterRecord r{};
    r.size = sizeof r;
    r.itemId = itemId;
    r.down = down ? 1 : 0;
    r.rightButton = rightButton ? 1 : 0;
    return r;
}

// Records what was pressed and shows it; for ordinary items the command waits for OnBarRelease.
// Any earlier press is cleared first, so an exit below leaves pressedId at 0 and the release then
// runs nothing.
WORD OnBarPress(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    const MouseTrackState* t = TrackOf(parameter);
    if (!b || !t) return 0;
    CloseTip(b);
    if (ControlHasFocus(b)) SetFocus(0);
    ClearPress(b);
    const bool right = t->button == 2;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // Outside Win95 the bar menu opens on the press; for Win95 OnBarRelease opens it. Holding Ctrl
    // or having the icon editor active suppresses the menu in both places.
    if (right && b->kind == kTopBarKind && !control && !ActiveViewIsIconEditor() &&
        CurrentBarPlatform() != BarPlatform::Win95) {
        ShowMenuSetAsPopup(b->window, POINT{t->x, t->y}, kBarsContextMenuSet, false);
        return 0;
    }
    // From here on a right press counts only on the top bar while the icon editor is active;
    // elsewhere it is ignored.
    if (right && !(b->kind == kTopBarKind && ActiveViewIsIconEditor())) return 0;
    b->pressedRight = right;

    const int row = BarRowAt(b, t->y);
    WORD downId = 0, downGroup = 0, group = 0;
    bool pressed = false;
    // One pass finds both the hit item and the down button it will replace. With 10, 11 and 12 in
    // one group and 10 down, a press on 12 has 10 noted already and latches it at once. With 12
    // down, a press on 10 keeps walking until it meets 12.
    for (BarItem* i = FindFirstBarItem(b, kMaskClickable); i; i = FindNextBarItem(b, kMaskClickable, i)) {
        if (b->currentRow != row || (i->state & kItemHidden)) continue;
        const bool latchingDown = KindInMask(i->kind, kMaskButtons) && (i->state & kItemDown) && i->group;
        if (pressed) {
            // Looking on for the down member of the pressed button's group.
            if (latchingDown && i->group == group && i->itemId != b->pressedId) {
                b->latchedId = i->itemId;
                EndBarWalk(b);
                break;
            }
            continue;
        }
        if (latchingDown && !downId) {
            downId = i->itemId;
            downGroup = i->group;
        }
        if (t->x < i->left || t->x >= i->right) continue;
        // A text field is handed to its control straight away. Its pressedRect stays empty, and
        // OnBarRelease leaves this kind out of its inside test and its command.
        if (i->kind == kBarTextField) {
            i->state |= kItemDown;
            b->pressedId = i->itemId;
            b->pressedKind = i->kind;
            b->pressedIn = 1;
            const HWND control = i->control;
            EndBarWalk(b);
            RedrawPressed(b, kMaskPressedLook);
            ResetMouseTracking();
            if (control) SendMessageA(control, WM_LBUTTONDOWN, 0, 0);
            return 0;
        }
        pressed = true;
        b->pressedId = i->itemId;
        b->pressedKind = i->kind;
        b->pressedIn = 1;
        // Taken from the item's width and the full height of its row; tracking and release test
        // the mouse against this rectangle without walking the items again.
        b->pressedRect = RECT{i->left, b->rowTops[row], i->right, b->rowBottoms[row]};
        b->statusId = i->statusId ? i->statusId : kNoStatusText;
        if (i->kind == kBarPaletteButton || i->kind == kBarPaletteTakeover) OpenBarPalette(b, i);
        // Without a group there is no partner to look for, so the walk can end at the hit item.
        group = KindInMask(i->kind, kMaskButtons) ? i->group : 0;
        if (!group) {
            EndBarWalk(b);
            break;
        }
        if (downId && downGroup == group && downId != i->itemId) {
            b->latchedId = downId;
            EndBarWalk(b);
            break;
        }
    }
    if (!pressed) {
        Beep(0);
        return 0;
    }
    RedrawPressed(b, 62);
    return 0;
}

// While an item is pressed, moves go to an open palette and to the pressed look; only with nothing
// pressed do they update the hover text and the tip.
WORD OnBarTrack(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    const MouseTrackState* t = TrackOf(parameter);
    if (!b || !t) return 0;
    if (b->pressedId) {
        if (b->popup && IsWindowVisible(b->popup)) TrackBarPalette(b, t->x, t->y);
        const DWORD in = Inside(b, t->x, t->y) ? 1 : 0;
        // Redraws only when the mouse crosses the item's edge, not on each move.
        if (in != b->pressedIn) {
            b->pressedIn = in;
            RedrawPressed(b, kMaskPressedLook);
        }
        return 0;
    }
    UpdateHover(b, t->x, t->y);
    return 0;
}

WORD OnBarRelease(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    const MouseTrackState* t = TrackOf(parameter);
    if (!t || !App().applicationActive) return 0;
    if (!b) {
        Beep(0);
        return 0;
    }
    // Judged again at the release point, so letting go outside the item cancels the command. A
    // text field keeps the value it had.
    if (b->pressedId && b->pressedKind != kBarTextField) b->pressedIn = Inside(b, t->x, t->y) ? 1 : 0;
    if (App().activeView) SetFocus(App().activeView);
    const bool right = t->button == 2;
    if (right && CurrentBarPlatform() == BarPlatform::Win95 && b->kind == kTopBarKind &&
        GetKeyState(VK_CONTROL) >= 0 && record->id == kTrackClick && !ActiveViewIsIconEditor())
        ShowMenuSetAsPopup(b->window, POINT{t->x, t->y}, kBarsContextMenuSet, false);

    WORD error = 0;
    const bool palette = b->pressedKind == kBarPaletteButton || b->pressedKind == kBarPaletteTakeover;
    if (b->pressedId && palette && b->popup && IsWindowVisible(b->popup)) {
        const int cell = ReleaseBarPalette(b, t->x, t->y);
        // Returning before ClearPress keeps pressedId, so the next release can still reach the
        // open palette.
        if (cell == -2) return 0;  // on the button itself: the palette stays open
        // Sent and not posted, so OnBarPaletteClosed has finished before this returns. That
        // handler finds its button through pressedId and clears the press itself, which is why
        // nothing is cleared here.
        return static_cast<WORD>(SendMessageA(b->window, kMsgBarPaletteClosed, static_cast<WPARAM>(cell), 0));
    }
    if (b->pressedId && b->pressedIn && b->pressedKind != kBarTextField) {
        // The command runs from this copy because it may take the bar and its items away. Only the
        // header part is copied; the rest stays zero.
        BarItem chosen{};
        bool found = false;
        for (BarItem* i = FindFirstBarItem(b, kMaskClickable); i; i = FindNextBarItem(b, kMaskClickable, i)) {
            // Several items can share the id. Each one met gets its new button state, up to and
            // including the first that has a command.
            if (i->itemId != b->pressedId) continue;
            if (KindInMask(i->kind, kMaskButtons)) {
                // Even kinds spring back up. Odd kinds latch: without a group each click toggles
                // them, in a group the clicked one stays down even when clicked again.
                if (!(i->kind & 1)) i->state &= ~kItemDown;
                else if (!i->group) i->state ^= kItemDown;
                else i->state |= kItemDown;
            }
            if (!i->command) continue;  // on to the next item of the id
            std::memcpy(&chosen, i, kBarItemHeader);
            found = true;
            EndBarWalk(b);
            break;
        }
        // The partner was down when the press found it, so the toggle lets it up. As this happens
        // only on a release inside, a cancelled press leaves the old button down.
        if (b->latchedId)
            for (BarItem* i = FindFirstBarItem(b, kMaskButtons); i; i = FindNextBarItem(b, kMaskButtons, i))
                if (i->itemId == b->latchedId) {
                    i->state ^= kItemDown;
                    InvalidateBarItem(b, i);
                    EndBarWalk(b);
                    break;
                }
        RedrawPressed(b, kMaskPressedLook);
        if (found) {
            // The press is cleared after the redraw, which needs the ids, and before the command,
            // so messages handled while the command runs find no press in progress.
            ClearPress(b);
            error = RunItemCommand(b, chosen, right);
            if (ControlBarOf(record->target) != b) return error;  // the command took the bar away
        }
    }
    // Reached with an id still set when no command ran, for example after a release outside; the
    // item must be redrawn before ClearPress forgets it.
    if (b->pressedId) RedrawPressed(b, kMaskPressedLook);
    ClearPress(b);
    if (b->popup) ShowWindow(b->popup, SW_HIDE);
    UpdateHover(b, t->x, t->y);
    return error;
}

// The palette closes (wparam the chosen cell, or -1): a kind-5 button takes
// over the chosen cell's face and command, the chosen command runs with the
// chosen id and down 1.
WORD OnBarPaletteClosed(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    auto* args = reinterpret_cast<WindowMessageRecord*>(record);
    if (!b) return 0;
    // OnBarRelease sends the cell widened to WPARAM; the cast back through LONG restores a -1.
    // When the parameter is not this record's own message arguments, the call counts as no choice.
    const int cell = parameter == &args->args ? static_cast<int>(static_cast<LONG>(args->args.wParam)) : -1;
    PaletteRecord* p = BarPaletteOf(b->popup);
    WORD error = 0;
    if (p && cell >= 0 && cell < p->count) {
        // Copied by value, so the lines below don't depend on the palette's own storage while the
        // item changes and the command runs.
        const PaletteCell chosen = p->cells[cell];
        for (BarItem* i = FindFirstBarItem(b, kMaskPalettes); i; i = FindNextBarItem(b, kMaskPalettes, i)) {
            // pressedId still names the button because the release left the press in place. Other
            // palette buttons keep their face and only run the chosen command.
            if (i->itemId != b->pressedId || i->kind != kBarPaletteTakeover) continue;
            const CustomCommandServices* c = CustomCommands();
            if (i->customCommand && c && c->Release) c->Release(i->customCommand);
            if (chosen.customCommand && c && c->AddRef) c->AddRef(chosen.customCommand);
            i->itemId = chosen.itemId;
            i->command = chosen.command;
            i->statusId = chosen.statusId;
            i->icon = chosen.icon;
            i->glyph = static_cast<SHORT>(chosen.glyph);
            i->customCommand = chosen.customCommand;
            i->state |= kItemDown;
            EndBarWalk(b);
            break;
        }
        ButtonParameterRecord r = MakeButtonRecord(chosen.itemId, 1, false);
        if (chosen.command) error = ExecuteToolbarCommand(chosen.command, &r);
        ScheduleBarRefresh(0);
    }
    if (b = ControlBarOf(record->target); !b) return error;  // the command took the bar away
    if (b->popup) {
        if (App().inPlaceSession) DestroyWindow(b->popup);
        else ShowWindow(b->popup, SW_HIDE);
    }
    b->popup = 0;  // forgotten either way: the button keeps a hidden one
    // Hands the command's error back to the sender as the message result, which OnBarRelease
    // returns as its own.
    if (parameter == &args->args) args->args.result = error;
    RedrawPressed(b, kMaskPressedLook);
    InvalidateBarRow(b, -1);
    ClearPress(b);
    if (App().activeView) SetFocus(App().activeView);
    return error;
}

WORD OnBarHelpHitTest(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    auto* answer = static_cast<HelpHitTestRecord*>(parameter);
    if (!b || !answer) return 0;
    answer->answer = kHelpAnswerContext;
    if (b->kind == kBottomBarKind) {
        answer->helpContext = kHelpContextBottomBar;
        return 0;
    }
    // The starting answer for the top bar; it stands when the point is on no item, or on one with
    // neither a custom command nor a command number.
    answer->helpContext = kHelpContextTopBar;
    const int row = BarRowAt(b, answer->y);
    for (BarItem* i = FindFirstBarItem(b, kMaskClickable); i; i = FindNextBarItem(b, kMaskClickable, i)) {
        if (b->currentRow != row || (i->state & kItemHidden) || answer->x < i->left || answer->x >= i->right)
            continue;
        const CustomCommandServices* c = CustomCommands();
        if (i->customCommand && c) {
            if (c->GetHelpContext) answer->helpContext = c->GetHelpContext(i->customCommand);
            char file[kHelpFileRoom + 1] = {};
            if (c->GetHelpFile && c->GetHelpFile(i->customCommand, file, sizeof file)) {
                // Cut on a character boundary, its NUL within the field.
                int n = 0;
                for (const char* p = file; *p;) {
                    const int step = IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] ? 2 : 1;
                    // At most 267 bytes are taken, leaving room for the NUL in 268. If 266 are
                    // used and a two-byte character follows, the copy stops at 266 instead of
                    // splitting it. The p[1] test keeps a lone lead byte at the end from stepping
                    // over the NUL.
                    if (n + step > kHelpFileRoom - 1) break;
                    n += step;
                    p += step;
                }
                std::memcpy(answer->helpFile, file, n);
                answer->helpFile[n] = 0;
            }
        } else if (i->command) {
            answer->helpContext = i->command;
        }
        EndBarWalk(b);
        break;
    }
    return 0;
}

// --- item states ----------------------------------------------------------------

namespace {
// Searches the top bar only and passes over hidden items, so a visible item further on with the
// same id is still found. The bar is stored even when no item matches, and is null when there is
// no top bar.
BarItem* VisibleTopItem(WORD id, DWORD mask, ControlBar** bar) {
    ControlBar* b = ControlBarOf(TopBarWindow());
    *bar = b;
    if (!b) return nullptr;
    for (BarItem* i = FindFirstBarItem(b, mask); i; i = FindNextBarItem(b, mask, i))
        if (i->itemId == id && !(i->state & kItemHidden)) {
            EndBarWalk(b);
            return i;
        }
    return nullptr;
}
}  // namespace

// What value means depends on the item's kind: the down bit, the start of a selection, a list
// index or a colour index. The result is 0 whether or not an item was found, so it can't serve as
// a test.
WORD SetBarButtonState(WORD id, DWORD value, DWORD extra, const char* text) {
    ControlBar* b = nullptr;
    BarItem* i = VisibleTopItem(id, kMaskAllItems, &b);
    if (!i) return 0;
    if (KindInMask(i->kind, kMaskButtons | kBarSubButton | kBarCycleButton)) {
        const DWORD state = (i->state & ~kItemDown) | (value & 1);
        // Setting the state an item already has causes no redraw, so repeated refreshes don't
        // flicker.
        if (state != i->state) {
            i->state = state;
            InvalidateBarItem(b, i);
        }
    } else if (i->kind == kBarEdit && i->control) {
        // The text goes in before the selection, as value and extra are positions in the new text.
        if (text) SetWindowTextA(i->control, text);
        SendMessageA(i->control, EM_SETSEL, value, static_cast<LPARAM>(extra));
        InvalidateRect(i->control, nullptr, TRUE);
    } else if (i->kind == kBarCombo && i->control) {
        // A given text wins over the list index; value is used only when text is null.
        if (text) SetWindowTextA(i->control, text);
        else SendMessageA(i->control, CB_SETCURSEL, value, 0);
    } else if (i->kind == kBarDropList && i->control) {
        SendMessageA(i->control, CB_SETCURSEL, value, 0);
    } else if (i->kind == kBarSwatch) {
        // The colour index sits in bits 8 to 15 of the state: value 19 is stored as 0x1300, and
        // the other bits, among them the hidden flag, are kept.
        i->state = (i->state & 0xFFFF00FFu) | ((value & 0xFF) << 8);
        InvalidateBarItem(b, i);
    }
    return 0;
}

// Returns 1 when the item was found. On 0 the caller's value is left untouched, so it needs its
// own starting value.
WORD GetBarButtonState(WORD id, DWORD* value) {
    ControlBar* b = nullptr;
    BarItem* i = VisibleTopItem(id, kMaskAllItems, &b);
    if (!i) return 0;
    if (value) *value = i->kind == kBarSwatch ? ItemColourIndex(i->state) : (i->state & kItemDown);
    return 1;
}

// A missing item or control also gives 0, which a caller can't tell from a message that answers 0.
LRESULT SendToBarControl(WORD id, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlBar* b = nullptr;
    BarItem* i = VisibleTopItem(id, kMaskControls, &b);
    return i && i->control ? SendMessageA(i->control, message, wParam, lParam) : 0;
}

BOOL PostToBarControl(WORD id, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlBar* b = nullptr;
    BarItem* i = VisibleTopItem(id, kMaskControls, &b);
    return i && i->control ? PostMessageA(i->control, message, wParam, lParam) : FALSE;
}

WORD FocusBarControl(WORD id) {
    ControlBar* b = nullptr;
    BarItem* i = VisibleTopItem(id, kMaskEditAndCombo, &b);
    if (!i || !i->control) return 0;
    SetFocus(i->control);
    // Checks where the focus really went: a combo box passes it to its edit child, and SetFocus
    // can fail.
    return GetFocus() == i->control || IsChild(i->control, GetFocus()) ? 1 : 0;
}

// Returns the bar's control even when the focus is in one of its children. The id is optional and
// is written only when a control is found.
HWND FindFocusedBarControl(WORD* id) {
    ControlBar* b = ControlBarOf(TopBarWindow());
    const HWND focus = GetFocus();
    if (!b || !focus) return 0;
    for (BarItem* i = FindFirstBarItem(b, kMaskControls); i; i = FindNextBarItem(b, kMaskControls, i))
        if (i->control && (i->control == focus || IsChild(i->control, focus))) {
            if (id) *id = i->itemId;
            const HWND control = i->control;
            EndBarWalk(b);
            return control;
        }
    return 0;
}

// --- cycle tables ---------------------------------------------------------------

WORD CycleCommandOf(WORD command) {
    if (command == kCmdLineRecord || (command >= 1355 && command <= 1359)) return kCmdLineRecord;
    if (command == kCmdFillRecord || command == 1379 || command == 1385 || command == 1399) return kCmdFillRecord;
    if (command == kCmdCharacterRecord || (command >= 1404 && command <= 1406)) return kCmdCharacterRecord;
    return 0;
}

// Stores the value after current and returns true, or returns false and leaves next alone. The
// table items wrap round and always succeed; only the font sizes and unknown ids can fail.
bool NextCycleValue(WORD itemId, double current, bool metric, double scale, double* next) {
    static const double kWeights[] = {1 / 300.0, 3 / 300.0, 5 / 300.0, 9 / 300.0, 13 / 300.0, 17 / 300.0};
    static const double kPatterns[] = {1, 2, 3, 4, 0};
    static const double kLineColours[] = {0, 19, 14, 2, 3, 4};
    static const double kArrows[] = {0, 2, 1, 3};
    static const double kFillColours[] = {1, 14, 19, 0, 2, 3, 4};
    static const double kFillPatterns[] = {0, 1, 2, 5, 4, 9};
    static const double kShadows[] = {-1, 14, 19, 0};  // -1: off
    static const double kCharColours[] = {14, 19, 0, 2, 3, 4, 1};
    static const double kPoints[] = {6, 8, 9, 10, 12, 14, 18, 24, 30, 36, 48, 60};
    // Not static like the others, because it depends on the drawing's units: in inches at scale 2
    // the stops are 0, 0.25 and 0.5, and the metric ones are 2.5 and 5 mm turned into inches.
    const double rounding[] = {0, (metric ? 2.5 / 25.4 : 0.125) * scale, (metric ? 5 / 25.4 : 0.25) * scale};
    auto step = [&](const double* values, int count) {
        // Stored values can differ in their last bits, so they match within 1e-9. A value not in
        // the table goes to the first entry, and the last entry wraps: a weight of 17/300 steps to
        // 1/300.
        for (int k = 0; k < count; ++k)
            if (std::fabs(values[k] - current) < 1e-9) {
                *next = values[(k + 1) % count];
                return true;
            }
        *next = values[0];
        return true;
    };
    switch (itemId) {
        case 45: return step(kWeights, 6);
        case 46: return step(kPatterns, 5);
        case 44: return step(kLineColours, 6);
        case 41: return step(kArrows, 4);
        case 40: return step(rounding, 3);
        case 43: return step(kFillColours, 7);
        case 47: return step(kFillPatterns, 6);
        case 42: return step(kShadows, 4);
        case 55: return step(kCharColours, 7);
        // Takes the first listed size above the current one: 11 points, about 0.1528 inch, goes to
        // 12/72. The margin keeps a size equal to an entry from being chosen again; from 60 points
        // up nothing is larger.
        case 49:  // font size up, sizes in inches
            for (double p : kPoints)
                if (p / 72 > current + 1e-9) {
                    *next = p / 72;
                    return true;
                }
            return false;
        case 48:
            // Walks down from the last of the 12 sizes, so the first hit is the nearest smaller
            // one: 11 points goes to 10. At 6 points or below there is none.
            for (int k = 11; k >= 0; --k)
                if (kPoints[k] / 72 < current - 1e-9) {
                    *next = kPoints[k] / 72;
                    return true;
                }
            return false;
        default: return false;
    }
}
