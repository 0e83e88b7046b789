/*
 * Runs the two Size & Position dialogs, one for lines and one for boxes, and turns their outcome
 * into calls of the commands that do the writing. SizePositionDialogCommand picks the form by the
 * primary item; RunOneD or RunTwoD has the record filled from the selection, runs the dialog on it
 * and applies what was touched. The dialog procedures edit the record in place, keeping a state
 * per field: an edit marks it touched, the Apply button writes it and marks it applied, and the
 * labels are coloured by that state. The applied marks outlive the dialog, which is how a Cancel
 * after Apply is told from one that changed nothing.
 */
#include "dialogs/shapes/size_position_dialogs.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "text/units.h"
#include "ui/program_art.h"

// One entry per field of SizeAngleParams and in the same order, since the index found here is used
// on the record's fields. The last two numbers are the control and its label; a check box is its
// own label.
const FieldBinding kSizePositionBindings[5] = {
    {kBindEdit, kUnitDefaultDrawing, 215, 214}, {kBindEdit, kUnitDefaultDrawing, 217, 216},
    {kBindEdit, kUnitDefaultAngle, 219, 218},   {kBindCheck, kUnitNone, 220, 220},
    {kBindCheck, kUnitNone, 221, 221},
};

namespace {

constexpr double kTiny = 1e-9;
constexpr int kApply = 3;
// First of three consecutive radio buttons: id 1000 + mode, so 1002 selects mode 2.
constexpr int kModeRadio = 1000;
constexpr int kHeightEdit = 1123, kHeightLabel = 1122;
constexpr int kPinXEdit = 211, kPinXLabel = 210, kPinYEdit = 213, kPinYLabel = 212, kWidthEdit = 215, kAngleEdit = 219;
constexpr int kFlipXBox = 220, kFlipYBox = 221;

// Field indexes of the endpoint record.
constexpr int kBeginX = 0, kBeginY = 1, kEndX = 2, kEndY = 3, kLength = 4, kAngle = 5, kHeight = 6;

// The four rows of the endpoint dialog: the edit and, for each mode, the
// field shown and its label; the other label of the row is hidden.
struct RowShow {
    int field;
    WORD label;
};
struct EndpointRow {
    int edit;
    WORD labels[2];
    RowShow modes[3];
};
// Two edits serve two fields each by mode: edit 1112 holds the begin X in modes 0 and 1 but the
// end X in mode 2, and edit 1118 holds the end X in mode 0 and the length in the others. The rows
// for Y and angle follow the same pattern.
constexpr EndpointRow kRows[4] = {
    {1112, {1110, 1111}, {{kBeginX, 1110}, {kBeginX, 1110}, {kEndX, 1111}}},
    {1115, {1113, 1114}, {{kBeginY, 1113}, {kBeginY, 1113}, {kEndY, 1114}}},
    {1118, {1116, 1117}, {{kEndX, 1116}, {kLength, 1117}, {kLength, 1117}}},
    {1121, {1119, 1120}, {{kEndY, 1119}, {kAngle, 1120}, {kAngle, 1120}}},
};
// Every label with the field whose state colours it.
constexpr RowShow kLabelFields[9] = {{kBeginX, 1110}, {kEndX, 1111}, {kEndX, 1116}, {kBeginY, 1113}, {kEndY, 1114},
                                     {kEndY, 1119},   {kLength, 1117}, {kAngle, 1120}, {kHeight, 1122}};

// The place each pin button stands for.
constexpr double kPinFactors[9][2] = {{0, 1},   {0.5, 1},   {1, 1}, {0, 0.5}, {0.5, 0.5},
                                      {1, 0.5}, {0, 0},     {0.5, 0}, {1, 0}};

// Falls back to 0 for a mode above 2, such as 7, so that the result can index RowShow modes.
int ModeOf(const EndpointParams* r) { return r->mode <= kShowEndLengthAngle ? static_cast<int>(r->mode) : 0; }

void SelectAll(HWND dialog, int id) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Taking the focus from an edit makes it hand its text to the field, so this must run before the
// touched fields are looked at. It matters when Apply is pressed without the focus moving there by
// itself.
void FocusApply(HWND dialog) {
    HWND apply = GetDlgItem(dialog, kApply);
    if (apply && GetFocus() != apply) SetFocus(apply);
}

void SetTabStop(HWND button, bool on) {
    const LONG style = GetWindowLongA(button, GWL_STYLE);
    SetWindowLongA(button, GWL_STYLE, on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
}

// The second label of each row takes the first one's place.
void StackRowLabels(HWND dialog) {
    for (const EndpointRow& row : kRows) {
        HWND first = GetDlgItem(dialog, row.labels[0]), second = GetDlgItem(dialog, row.labels[1]);
        // A row that lacks one of its labels is left as the template has it.
        if (!first || !second) continue;
        RECT r{};
        GetWindowRect(first, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        // GetWindowRect gives screen coordinates, while MoveWindow wants those of the dialog's
        // client area. The second label keeps its own width and height.
        MapWindowPoints(0, dialog, corners, 2);
        RECT s{};
        GetWindowRect(second, &s);
        MoveWindow(second, corners[0].x, corners[0].y, s.right - s.left, s.bottom - s.top, TRUE);
    }
}

void ShowEndpoints(HWND dialog, EndpointDialogContext* c, bool showHeight, bool reread, bool focus) {
    EndpointParams* r = c->record;
    if (reread) {
        // Read into a separate record, because the read resets the mode and all the states of the
        // one it fills. If it fails, the values at hand stay.
        EndpointParams fresh{};
        fresh.size = sizeof fresh;
        if (CallCommandHandler(c->action, kCmdSizePosition1D, kPhaseOperand, &fresh) == 0)
            for (int i = 0; i < kEndpointFieldCount; ++i) {
                FormatField* mine = EndpointField(r, i);
                const FormatField* read = EndpointField(&fresh, i);
                mine->number = read->number;
                // The states come from the cells, with the touched and applied bits carried over,
                // so the label colours and the later apply still know what was edited.
                mine->state = WORD(read->state | (mine->state & (kFieldTouched | kFieldApplied)));
            }
    }
    const int mode = ModeOf(r);
    CheckRadioButton(dialog, kModeRadio, kModeRadio + 2, kModeRadio + mode);
    for (const EndpointRow& row : kRows) {
        const RowShow& shown = row.modes[mode];
        // Shows the label for the current mode and hides the other one, as both sit in the same
        // place.
        for (WORD label : row.labels) ShowWindow(GetDlgItem(dialog, label), label == shown.label ? SW_SHOW : SW_HIDE);
        SetDlgItemFieldValue(dialog, row.edit, EndpointField(r, shown.field),
                             shown.field == kAngle ? kUnitDefaultAngle : kUnitDefaultDrawing);
    }
    ShowWindow(GetDlgItem(dialog, kHeightLabel), SW_SHOW);
    // Skipped on a change of mode, which does not affect the height.
    if (showHeight) SetDlgItemFieldValue(dialog, kHeightEdit, &r->height, kUnitDefaultDrawing);
    if (focus) SelectAll(dialog, kRows[0].edit);
}

// After Apply: what the command wrote is marked applied, with what follows
// from it (the ends a length moved, the length an end changed).
void MarkEndpointsApplied(EndpointParams* r) {
    // The marks are gathered first and set at the end, so that marking one field cannot upset the
    // tests on another.
    bool applied[kEndpointFieldCount] = {};
    const int mode = ModeOf(r);
    for (int i = kBeginX; i <= kEndY; ++i)
        if (IsFieldTouched(EndpointField(r, i))) applied[i] = applied[kLength] = applied[kAngle] = true;
    for (int i = kLength; i <= kAngle; ++i)
        if (IsFieldTouched(EndpointField(r, i))) {
            applied[i] = true;
            // The end that was computed is the one marked: in mode 1 a touched length marks the
            // length and the end's X and Y, in mode 2 the begin's.
            if (mode == kShowBeginLengthAngle) applied[kEndX] = applied[kEndY] = true;
            if (mode == kShowEndLengthAngle) applied[kBeginX] = applied[kBeginY] = true;
        }
    if (IsFieldTouched(&r->height)) applied[kHeight] = true;
    for (int i = 0; i < kEndpointFieldCount; ++i)
        if (applied[i]) EndpointField(r, i)->state = kFieldApplied;
}

bool AnyEndpointTouched(EndpointParams* r) {
    for (int i = 0; i < kEndpointFieldCount; ++i)
        if (IsFieldTouched(EndpointField(r, i))) return true;
    return false;
}

bool IsLabelColourMessage(UINT message) { return message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN; }

}  // namespace

// Finds the button by a 3 by 3 grid, left to right and with the top row (y = 1) first, as in
// kPinFactors. (0.5, 1) gives the first button + 1 and (1, 0) the first + 8; a factor off the
// grid, such as the -1 of an unreadable one, gives -1.
int PinButtonOfFactors(double x, double y) {
    int column = -1, row = -1;
    const double columns[3] = {0, 0.5, 1}, rows[3] = {1, 0.5, 0};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(x - columns[i]) <= kTiny) column = i;
        if (std::fabs(y - rows[i]) <= kTiny) row = i;
    }
    return column < 0 || row < 0 ? -1 : kFirstPinButton + 3 * row + column;
}

INT_PTR EndpointDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG brings the context in lParam; other messages get it from the dialog's data.
    // Without one the message is left to the default handling.
    auto* c = reinterpret_cast<EndpointDialogContext*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!c || !c->record) return 0;
    EndpointParams* r = c->record;
    if (message == WM_INITDIALOG) {
        StackRowLabels(dialog);
        ShowEndpoints(dialog, c, true, false, true);
        return FALSE;  // the focus is set
    }
    if (IsLabelColourMessage(message)) {
        // lParam is the label's window. The colour call's result is returned directly, since a
        // dialog procedure answers these messages with the brush itself.
        const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
        for (const RowShow& l : kLabelFields)
            if (l.label == id)
                return static_cast<INT_PTR>(
                    SetFieldStateColors(static_cast<HDC>(wParam), &c->colours, EndpointField(r, l.field)->state));
        return 0;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const EndpointRow& row : kRows)
        if (id == row.edit) {
            // Looked up on each notification, because the same edit feeds another field after a
            // change of mode.
            const RowShow& shown = row.modes[ModeOf(r)];
            OnFieldEditNotify(dialog, id, static_cast<HWND>(lParam), code, EndpointField(r, shown.field),
                              shown.label, shown.field == kAngle ? kValueAngle : kValueLength);
            return TRUE;
        }
    if (id == kHeightEdit) {
        OnFieldEditNotify(dialog, id, static_cast<HWND>(lParam), code, &r->height, kHeightLabel, kValueLength);
        return TRUE;
    }
    if (code != BN_CLICKED) return 0;
    if (id >= kModeRadio && id <= kModeRadio + 2) {
        // A click on the mode already set does nothing. A real change reads the selection again,
        // as the rows now show other fields.
        if (static_cast<DWORD>(id - kModeRadio) != r->mode) {
            r->mode = static_cast<DWORD>(id - kModeRadio);
            ShowEndpoints(dialog, c, false, true, false);
        }
        return TRUE;
    }
    switch (id) {
    // OK with nothing touched ends with 0, the same as Cancel; the caller then looks for applied
    // fields.
    case IDOK: EndDialog(dialog, AnyEndpointTouched(r) ? 1 : 0); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case kApply:
        FocusApply(dialog);
        if (AnyEndpointTouched(r)) {
            CallCommandHandler(c->action, kCmdSizePosition1D, kPhaseDo, r);
            // The order matters: the command needs the touched marks, which this call replaces,
            // and the display below carries over the applied ones.
            MarkEndpointsApplied(r);
            ShowEndpoints(dialog, c, true, true, false);
            // The texts of the labels stay the same, so they must be invalidated to be painted in
            // their new colour.
            for (const RowShow& l : kLabelFields) InvalidateDialogItem(dialog, l.label);
        }
        return TRUE;
    default: return 0;
    }
}

// Draws one pin button and also keeps the choice in step with the focus: a focused button that is
// not the current one becomes it. The factors in the record are left as they are; a click sets
// those.
void DrawPinButton(HWND dialog, const DRAWITEMSTRUCT* item, SizePositionDialogContext* c) {
    const int id = static_cast<int>(item->CtlID);
    HBRUSH border = static_cast<HBRUSH>(GetStockObject((item->itemState & ODS_DISABLED) ? GRAY_BRUSH : BLACK_BRUSH));
    HBRUSH face = CreateSolidBrush(GetButtonFaceColor());
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    if (focused && id != c->currentPin) {
        // The former button must be repainted to lose its selected frame.
        if (c->currentPin >= 0) InvalidateDialogItem(dialog, c->currentPin);
        c->currentPin = static_cast<SHORT>(id);
    }
    const bool selected = id == c->currentPin;
    // The tab stop follows the choice, so Tab enters the group at the current button.
    SetTabStop(item->hwndItem, selected);
    // A change of the pressed state alone draws nothing.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_FOCUS)) {
        HDC dc = item->hDC;
        RECT r = item->rcItem;
        if (focused) {
            DrawFocusRect(dc, &r);
            InflateRect(&r, -1, -1);
        }
        // The outer frame takes the border colour on the selected button and the face colour on
        // the others, so a selected one shows a border two pixels wide.
        FrameRect(dc, &r, selected ? border : face);
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, border);
        InflateRect(&r, -1, -1);
        FillRect(dc, &r, face);
        // The icons are numbered in the order of the buttons, so the offset from the first button
        // picks the picture.
        if (HICON icon = LoadProgramIcon(static_cast<WORD>(kPinIcons + (id - kFirstPinButton)))) {
            const RECT& b = item->rcItem;
            // The clip keeps a 32 by 32 icon inside a smaller button and has to be undone, since
            // the device context is not ours. For centring, left 0 and right 40 give 41 / 2 - 16 =
            // 4.
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
            DrawIconEx(dc, (b.left + b.right + 1) / 2 - 16, (b.top + b.bottom + 1) / 2 - 16, icon, 32, 32, 0, 0,
                       DI_NORMAL);
            RestoreDC(dc, saved);
            DestroyIcon(icon);
        }
    }
    // The face brush is made on each call and must be deleted; the border is a stock brush and is
    // not.
    DeleteObject(face);
}

INT_PTR SizePositionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* c = reinterpret_cast<SizePositionDialogContext*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!c || !c->size || !c->pin) return 0;
    FormatParamRecord* size = AsFieldTable(c->size);
    PinParams* pin = c->pin;
    switch (message) {
    case WM_INITDIALOG:
        ForEachField(ShowFieldValue, dialog, size, c->bindings, 0, 0);
        SetDlgItemFieldValue(dialog, kPinXEdit, &pin->pinX, kUnitDefaultDrawing);
        SetDlgItemFieldValue(dialog, kPinYEdit, &pin->pinY, kUnitDefaultDrawing);
        // -1 when the factors match none of the nine places; no button is then drawn as selected.
        c->currentPin = static_cast<SHORT>(PinButtonOfFactors(pin->factorX.number, pin->factorY.number));
        SelectAll(dialog, kWidthEdit);
        return FALSE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(item->CtlID) < kFirstPinButton || static_cast<int>(item->CtlID) > kLastPinButton) return 0;
        DrawPinButton(dialog, item, c);
        return TRUE;
    }
    case WM_COMMAND: break;
    default:
        if (IsLabelColourMessage(message)) {
            const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
            const FormatField* field = nullptr;
            if (id == kPinXLabel) field = &pin->pinX;
            else if (id == kPinYLabel) field = &pin->pinY;
            else if (const int at = FindFieldBinding(c->bindings, c->bindingCount, 0xFFFF, static_cast<WORD>(id)); at >= 0)
                field = &size->fields[at];
            if (!field || id == 0) return 0;
            return static_cast<INT_PTR>(SetFieldStateColors(static_cast<HDC>(wParam), &c->colours, field->state));
        }
        return 0;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    HWND control = static_cast<HWND>(lParam);
    if (id == kPinXEdit || id == kPinYEdit) {
        const bool x = id == kPinXEdit;
        OnFieldEditNotify(dialog, id, control, code, x ? &pin->pinX : &pin->pinY, x ? kPinXLabel : kPinYLabel,
                          kValueLength);
        return TRUE;
    }
    // 217 is the height edit, as in kSizePositionBindings.
    if (id == kWidthEdit || id == 217 || id == kAngleEdit) {
        const int at = FindFieldBinding(c->bindings, c->bindingCount, static_cast<WORD>(id), 0xFFFF);
        if (at < 0) return 0;
        OnFieldEditNotify(dialog, id, control, code, &size->fields[at], c->bindings[at].labelId,
                          id == kAngleEdit ? kValueAngle : kValueLength);
        return TRUE;
    }
    if (code != BN_CLICKED) return 0;
    if (id == kFlipXBox || id == kFlipYBox) {
        ToggleFieldCheck(dialog, id == kFlipXBox ? &c->size->flipX : &c->size->flipY, id, static_cast<WORD>(id));
        return TRUE;
    }
    if (id >= kFirstPinButton && id <= kLastPinButton) {
        // Invalidated before currentPin changes, while the old button is still known.
        if (c->currentPin >= 0) InvalidateDialogItem(dialog, c->currentPin);
        c->currentPin = static_cast<SHORT>(id);
        // A button stands for a place, so both factors are touched together, even if one keeps its
        // value: the top left button sets 0 and 1.
        pin->factorX.state |= kFieldTouched;
        pin->factorY.state |= kFieldTouched;
        pin->factorX.number = kPinFactors[id - kFirstPinButton][0];
        pin->factorY.number = kPinFactors[id - kFirstPinButton][1];
        InvalidateDialogItem(dialog, id);
        return TRUE;
    }
    // Taken before a focus change by Apply, so these two results serve OK alone.
    const bool sizeTouched = AnyField(size, IsFieldTouched) != 0;
    const bool pinTouched = AnyField(AsFieldTable(pin), IsFieldTouched) != 0;
    switch (id) {
    case IDOK: EndDialog(dialog, sizeTouched || pinTouched ? 1 : 0); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case kApply:
        FocusApply(dialog);
        // The focus change read the edit back: look again.
        if (AnyField(size, IsFieldTouched)) {
            CallCommandHandler(c->action, kCmdSizePosition2D, kPhaseDo, c->size);
            ForEachField(RefreshAppliedField, dialog, size, c->bindings, 0, 0);
        }
        if (AnyField(AsFieldTable(pin), IsFieldTouched)) {
            CallCommandHandler(c->action, kCmdSetPin, kPhaseDo, pin);
            // The factors have no edit or label of their own, so changing the state is enough; the
            // pin coordinates below also need theirs brought up to date.
            for (FormatField* f : {&pin->factorX, &pin->factorY})
                if (IsFieldTouched(f)) f->state = kFieldApplied;
            if (MarkFieldApplied(dialog, kPinXLabel, &pin->pinX))
                SetDlgItemFieldValue(dialog, kPinXEdit, &pin->pinX, kUnitDefaultDrawing);
            if (MarkFieldApplied(dialog, kPinYLabel, &pin->pinY))
                SetDlgItemFieldValue(dialog, kPinYEdit, &pin->pinY, kUnitDefaultDrawing);
        }
        return TRUE;
    default: return 0;
    }
}

namespace {

// The form of the action: the primary item a line or not.
bool PrimaryIsOneD(ActionContext* context) {
    for (const SelectionTopItem& item : SelectionTopItems(ActionSelection(context), false))
        if (item.flags & kItemPrimary) return IsOneDKind(item.kindCode);
    return false;
}

// Sets the help context for the time of a dialog; the destructor restores the old one however the
// block is left.
struct HelpContextScope {
    explicit HelpContextScope(DWORD id) : saved(App().helpContext) { App().helpContext = id; }
    ~HelpContextScope() { App().helpContext = saved; }
    DWORD saved;
};

// Fills the records (phase 7) and runs the layout on them with label
// colours made for the run; *error tells a failed fill (no dialog then).
template <class Fill>
INT_PTR FillAndRun(ActionContext* context, WORD layout, DLGPROC proc, FieldStateColours* colours, LPARAM data,
                   Fill fill, WORD* error) {
    // Saved because the fill calls a handler with another phase; it is put back before the dialog
    // runs, and so before the caller uses the context again.
    const WORD phase = context->phase;
    HelpContextScope help(context->commandId);
    CreateFieldStateBrushes(colours);
    *error = fill();
    context->phase = phase;
    INT_PTR result = 0;
    // After a failed fill the result stays 0, which looks like a Cancel, so callers must test the
    // error first.
    if (!*error) result = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(layout), App().frameWindow, proc, data);
    DeleteFieldStateBrushes(colours);
    return result;
}

WORD RunOneD(ActionContext* context, EndpointParams* r) {
    const WORD phase = context->phase;
    // Without a dialog the record goes straight to the command. Do and redo keep their phase; the
    // other phases are passed as 0.
    if (phase != kPhaseDo || context->source == kSourceRepeat)
        return CallCommandHandler(context, kCmdSizePosition1D, phase == kPhaseDo || phase == kPhaseRedo ? phase : 0, r);
    EndpointDialogContext dialog;
    dialog.action = context;
    dialog.record = r;
    WORD e = 0;
    const INT_PTR result = FillAndRun(
        context, kEndpointLayout, EndpointDialogProc, &dialog.colours, reinterpret_cast<LPARAM>(&dialog),
        [&] { return CallCommandHandler(context, kCmdSizePosition1D, kPhaseOperand, r); }, &e);
    if (e) return e;
    if (AnswerOfDialog(result) == DialogAnswer::Failed) return kErrDialogNotShown;
    // Shapes written by Apply have changed whatever button closed the dialog, so a Cancel counts
    // as nothing done just when no field is marked applied.
    bool applied = false;
    for (int i = 0; i < kEndpointFieldCount; ++i) applied = applied || (EndpointField(r, i)->state & kFieldApplied);
    if (AnswerOfDialog(result) == DialogAnswer::Cancel && !applied) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    return CallCommandHandler(context, kCmdSizePosition1D, phase, r);
}

// Calls just the commands that have a touched field. An error from the size command is returned
// before the pin is tried.
WORD ApplyTwoD(ActionContext* context, TwoDOperand* op, WORD phase) {
    if (AnyField(AsFieldTable(&op->size), IsFieldTouched))
        if (WORD e = CallCommandHandler(context, kCmdSizePosition2D, phase, &op->size)) return e;
    if (AnyField(AsFieldTable(&op->pin), IsFieldTouched))
        return CallCommandHandler(context, kCmdSetPin, phase, &op->pin);
    return 0;
}

WORD RunTwoD(ActionContext* context, void* parameter, TwoDOperand* op) {
    const WORD phase = context->phase;
    // The record already holds the values, so they are applied without asking.
    if (phase == kPhaseRedo || (phase == kPhaseDo && context->source == kSourceRepeat))
        return ApplyTwoD(context, op, phase);
    if (phase == kPhaseEnable) return CallCommandHandler(context, kCmdSizePosition2D, 0, parameter);
    if (phase != kPhaseDo) {
        // A pin record of another size has not been set up; it is started afresh and limited to
        // boxes. One with the right size is kept.
        if (op->pin.size != sizeof op->pin) op->pin = PinParams{sizeof op->pin, kPinTwoDOnly, {}, {}, {}, {}};
        if (WORD e = CallCommandHandler(context, kCmdSizePosition2D, 0, &op->size)) return e;
        return CallCommandHandler(context, kCmdSetPin, 0, &op->pin);
    }
    // The dialog starts from the selection, so values the caller left in the record are dropped.
    // The pin size must be set, or the read would replace the filter with the one for all shapes.
    op->size = SizeAngleParams{};
    op->size.size = sizeof op->size;
    op->pin = PinParams{sizeof op->pin, kPinTwoDOnly, {}, {}, {}, {}};
    SizePositionDialogContext dialog;
    dialog.action = context;
    dialog.bindings = kSizePositionBindings;
    dialog.bindingCount = 5;
    dialog.size = &op->size;
    dialog.pin = &op->pin;
    WORD e = 0;
    const INT_PTR result = FillAndRun(
        context, kSizePositionLayout, SizePositionDialogProc, &dialog.colours, reinterpret_cast<LPARAM>(&dialog),
        [&] {
            // A failed size read keeps the pin from being read and the dialog from opening.
            const WORD read = CallCommandHandler(context, kCmdSizePosition2D, kPhaseOperand, &op->size);
            return read ? read : CallCommandHandler(context, kCmdSetPin, kPhaseOperand, &op->pin);
        },
        &e);
    if (e) return e;
    if (AnswerOfDialog(result) == DialogAnswer::Failed) return kErrDialogNotShown;
    int retouched = 0;
    // Summed rather than stopped at the first hit, so that the call is made for all five fields
    // before ApplyTwoD looks for touched ones.
    for (int i = 0; i < 5; ++i) retouched += RetouchAppliedField(&(&op->size.width)[i]);
    bool pinApplied = false;
    for (const FormatField* f : {&op->pin.factorX, &op->pin.factorY, &op->pin.pinX, &op->pin.pinY})
        pinApplied = pinApplied || (f->state & kFieldApplied);
    // As with lines, Cancel means nothing done just when Apply has written nothing before.
    if (!retouched && !pinApplied && AnswerOfDialog(result) == DialogAnswer::Cancel) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    return ApplyTwoD(context, op, phase);
}

}  // namespace

WORD SizePositionDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    switch (context->phase) {
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseRelease:
    case kPhaseReleaseRedo: return 0;
    // One size covers both forms: a box operand takes 2 + 61 + 50 = 113 bytes, the same as
    // EndpointParams.
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(SizePositionOperand), kPropWaitCursor); return 0;
    default: break;
    }
    SizePositionOperand own{};
    const bool enable = context->phase == kPhaseEnable;
    // In the enable phase the parameter is no operand record, so the local one stands in and the
    // parameter itself is handed on to the command. The local one also serves a call without a
    // parameter.
    auto* op = !enable && parameter ? static_cast<SizePositionOperand*>(parameter) : &own;
    // Decided anew on each call from the current selection, without consulting the record.
    if (PrimaryIsOneD(context)) {
        if (enable) return CallCommandHandler(context, kCmdSizePosition1D, 0, parameter);
        // Outside do and redo the record may come in unprepared, so its size is filled in before
        // it is passed on.
        if (context->phase != kPhaseDo && context->phase != kPhaseRedo && op->endpoints.size != sizeof(EndpointParams))
            op->endpoints.size = sizeof(EndpointParams);
        return RunOneD(context, &op->endpoints);
    }
    return RunTwoD(context, parameter, &op->twoD);
}
