/*
 * Lets the user edit the ruler and grid settings of a page or master, and reads or writes them as
 * a command that can be undone. RunRulerGridDialog first has RulerGridCommand fill a record in the
 * operand phase, then the dialog changes that record in place and marks the fields it touches, and
 * a second call to the command writes them. The dialog's state only points at the record, so the
 * record must outlive the dialog.
 */
#include "dialogs/view/ruler_grid_dialog.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/layers/layer_table.h"
#include "formula/values/value_record.h"
#include "model/commands/selection_commands.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/document_windows.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 31750;
constexpr WORD kSheetTypePage = 21, kSheetTypeMaster = 30;
constexpr UINT kIdsFine = 7906;
constexpr int kXRulerList = 10, kYRulerList = 11, kXGridList = 20, kYGridList = 21;
constexpr int kXRulerZero = 14, kYRulerZero = 15, kXSpacing = 22, kYSpacing = 23, kXGridOrigin = 24, kYGridOrigin = 25;
constexpr double kLeastFixedSpacing = 0.001;  // inches

// A density's position here is its list index, so the order must match RulerDensityIndex and the
// strings shown in the lists.
constexpr BYTE kRulerDensities[] = {kRulerFine, kRulerNormal, kRulerCoarse};
constexpr BYTE kGridDensities[] = {kGridFine, kGridNormal, kGridCoarse, kGridFixed};

struct RulerGridDialogState {
    RulerGridParams* record;
    // Set when a list reports a selection, and read on OK to decide whether a spacing needs
    // checking again.
    bool densityChanged[4];  // x ruler, y ruler, x grid, y grid
};

struct DensityList {
    int id;
    bool grid;
    RulerDensityField RulerGridParams::*field;
};
// The order is that of densityChanged: ReadRulerGridResult uses 2 and 3 as the x and y grid in
// both, so the rows can't be moved on their own.
constexpr DensityList kLists[] = {{kXRulerList, false, &RulerGridParams::xRulerDensity},
                                  {kYRulerList, false, &RulerGridParams::yRulerDensity},
                                  {kXGridList, true, &RulerGridParams::xGridDensity},
                                  {kYGridList, true, &RulerGridParams::yGridDensity}};

struct EntryEdit {
    int id;
    FormatField RulerGridParams::*field;
};
// The two ruler spacings of the record have no edit here, so the dialog leaves them as they were
// read.
constexpr EntryEdit kEdits[] = {{kXRulerZero, &RulerGridParams::xRulerOrigin}, {kYRulerZero, &RulerGridParams::yRulerOrigin},
                                {kXSpacing, &RulerGridParams::xGridSpacing},   {kYSpacing, &RulerGridParams::yGridSpacing},
                                {kXGridOrigin, &RulerGridParams::xGridOrigin}, {kYGridOrigin, &RulerGridParams::yGridOrigin}};

bool Modified(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, EM_GETMODIFY, 0, 0) != 0; }

void InitRulerGridDialog(HWND dialog, RulerGridDialogState* s) {
    RulerGridParams* r = s->record;
    for (const EntryEdit& e : kEdits) {
        FormatField* f = &(r->*e.field);
        SetDlgItemFieldValue(dialog, e.id, f, f->tag);
        // Cleared after the text is set, so that Modified answers for the user's typing and not
        // for this filling.
        SendDlgItemMessageA(dialog, e.id, EM_SETMODIFY, 0, 0);
    }
    // Grid lists get four entries and ruler lists three, as a ruler has no fixed density.
    for (const DensityList& l : kLists)
        FillComboFromStrings(GetDlgItem(dialog, l.id), kIdsFine, l.grid ? 4 : 3,
                             RulerDensityIndex((r->*l.field).value, l.grid));
}

// The edit read as a length into its entry (marked to be written); false
// when it failed (the message shown, the edit focused).
bool ReadEntry(HWND dialog, const EntryEdit& e, RulerGridParams* r, bool ranged, double minimum) {
    FormatField* f = &(r->*e.field);
    // The read works on a copy that starts from the present value and unit; the entry changes only
    // when the read succeeds.
    ValueRecord v{};
    v.tag = f->tag;
    v.number = f->number;
    const ErrorCode error = ranged ? ReadDlgItemValueInRange(dialog, e.id, &v, kUnitDefaultDrawing, true, kValueLength, minimum, DBL_MAX)
                                   : ReadDlgItemValue(dialog, e.id, &v, kUnitDefaultDrawing, true, kValueLength);
    if (error) return false;
    f->tag = v.tag;
    f->number = v.number;
    f->state |= kFieldTouched;
    return true;
}

// OK: 1 when anything changed, 0 when nothing did, -1 to stay open.
int ReadRulerGridResult(HWND dialog, RulerGridDialogState* s) {
    RulerGridParams* r = s->record;
    bool read = false;
    for (const EntryEdit& e : kEdits) {
        const bool spacing = e.id == kXSpacing || e.id == kYSpacing;
        if (!spacing) {
            if (!Modified(dialog, e.id)) continue;
            if (!ReadEntry(dialog, e, r, false, 0)) return -1;
            read = true;
            continue;
        }
        const int axis = e.id == kXSpacing ? 2 : 3;
        // A spacing is also read when its grid's density changed, because the least allowed value
        // depends on the density. With a spacing of 0 and the list moved from normal to fixed, the
        // edit is unmodified, yet 0 is now below 0.001 and must be refused.
        if (!Modified(dialog, e.id) && !s->densityChanged[axis]) continue;
        const BYTE density = (r->*kLists[axis].field).value;
        if (!ReadEntry(dialog, e, r, true, density == kGridFixed ? kLeastFixedSpacing : 0)) return -1;
        read = true;
    }
    if (read) return 1;
    // This matters for the ruler lists: a changed grid density has already caused its spacing to
    // be read above, but a changed ruler density reads no edit.
    for (bool changed : s->densityChanged)
        if (changed) return 1;
    return 0;
}

// A record from a replay or a request: every entry a number with a length
// or number unit.
bool IsSoundRecord(RulerGridParams* r) {
    // The size is tested before the fields are used; a larger record passes.
    if (r->size < sizeof *r) return false;
    for (int cell = 0; cell < 12; ++cell) {
        RulerDensityField* d;
        FormatField* f;
        RulerGridCellField(r, cell, &d, &f);
        // Density cells give a null entry and are passed over. Infinities and NaN are refused
        // here, before they can reach a cell.
        if (f && (!IsNumberTag(f->tag) || !std::isfinite(f->number))) return false;
    }
    return true;
}

bool ShowsPageOrMaster(ActionContext* context) {
    ViewWindowInfo info;
    // The order of the tests matters: info is looked at only after the call has succeeded.
    return GetViewWindowInfo(context->commandWindow, &info) == 0 && info.viewType == kViewTypeDrawing &&
           (info.sheetType == kSheetTypePage || info.sheetType == kSheetTypeMaster);
}

}  // namespace

// The grid flag is needed because the same byte means different things: 8 is index 2 (coarse) for
// a ruler but index 0 (fine) for a grid. An unknown density counts as normal, index 1.
int RulerDensityIndex(BYTE density, bool grid) {
    if (grid) return density == kGridFine ? 0 : density == kGridCoarse ? 2 : density == kGridFixed ? 3 : 1;
    return density == kRulerFine ? 0 : density == kRulerCoarse ? 2 : 1;
}

// An index outside the list, such as the -1 of a combo box with no selection, gives normal.
BYTE RulerDensityOfIndex(int index, bool grid) {
    if (grid) return index >= 0 && index < 4 ? kGridDensities[index] : kGridNormal;
    return index >= 0 && index < 3 ? kRulerDensities[index] : kRulerNormal;
}

INT_PTR RulerGridDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state arrives in lParam with WM_INITDIALOG and is fetched from the dialog for later
    // messages. Without it a message is left unhandled.
    auto* s = reinterpret_cast<RulerGridDialogState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s || !s->record) return 0;
    if (message == WM_INITDIALOG) {
        InitRulerGridDialog(dialog, s);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int i = 0; i < 4; ++i) {
        const DensityList& l = kLists[i];
        if (id != l.id) continue;
        if (code != CBN_SELCHANGE) return 0;
        const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
        RulerDensityField& d = s->record->*l.field;
        // The record takes the choice at once, before OK. Picking the first density again still
        // counts as a change, since the flag is not cleared.
        d.value = RulerDensityOfIndex(static_cast<int>(at), l.grid);
        d.state |= kFieldTouched;
        s->densityChanged[i] = true;
        return TRUE;
    }
    switch (id) {
    case IDOK: {
        const int result = ReadRulerGridResult(dialog, s);
        // A result of -1 means an edit could not be read, and the dialog stays open for another
        // try.
        if (result >= 0) EndDialog(dialog, result);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

WORD RulerGridCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    auto* r = static_cast<RulerGridParams*>(parameter);
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(RulerGridParams), 0); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, ShowsPageOrMaster(context)); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand:
    case kPhaseDo:
    case kPhaseRedo: {
        if (!r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
        // The operand phase is exempt because it fills the record instead of using its contents.
        if (context->phase != kPhaseOperand && !IsSoundRecord(r)) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        SheetCursor page;
        if (!OpenActionPage(context, &page)) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
        // Do and redo write through the context's undo unit, while the operand phase only reads.
        // The cursor is released below before either result is returned.
        const ErrorCode e = context->phase == kPhaseOperand ? ReadRulerGridCells(&page, r)
                                                             : WriteRulerGridCells(&page, r, context->undoUnit);
        ReleaseSheetCursor(&page);
        return e;
    }
    default: return 0;
    }
}

WORD RunRulerGridDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    // Without a caller's record a zeroed local one serves, its size set so that it can pass the
    // size check in IsSoundRecord.
    RulerGridParams own{};
    own.size = sizeof own;
    auto* r = parameter ? static_cast<RulerGridParams*>(parameter) : &own;
    if (phase == kPhaseDo && context->source != kSourceRepeat) {
        // This replaces whatever the caller's record held with the page's present settings, all
        // marks cleared, so that later marks come from the dialog.
        if (WORD e = CallCommandHandler(context, kCmdRulerGrid, kPhaseOperand, r)) return ReportError(e, nullptr, kLine + __LINE__);
        // Restored in case the operand call left its own phase in the context, since the last call
        // must run as a do.
        context->phase = phase;
        RulerGridDialogState state{r, {}};
        const INT_PTR result = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kRulerGridLayout),
                                         App().frameWindow, RulerGridDialogProc, reinterpret_cast<LPARAM>(&state));
        WORD error = 0;
        if (!DialogAccepted(context, result, &error)) return error;
    }
    // A repeat comes straight here and applies the record it was given, with no dialog.
    return CallCommandHandler(context, kCmdRulerGrid, 0, r);
}
