/*
 * Lets the user pick a zoom by radio, percentage or word, and passes the result to the apply
 * command. RunZoomDialog fills a local ZoomParams and hands it to ZoomDialogProc inside a
 * ZoomDialogState; the caller's record and the drawing stay untouched until the dialog is
 * accepted. Preset radios store their zoom at the click, while the percent field is read only on
 * OK, and only if the percent radio is the current one. A registered service table supplies the
 * zoom limit and the answer about an in-place container, with defaults when it is absent.
 */
#include "dialogs/view/zoom_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr SHORT kLine = 31600;
constexpr int kFirstRadio = 10, kPercentRadio = 18, kPercentField = 19, kTextZoomBox = 20, kCentreBox = 21;
constexpr UINT kIdsWidth = 7798, kIdsPage = 7799, kIdsZoomRange = 25914, kIdsCannotZoomEmbedded = 4033;
constexpr WORD kCmdOpenInOwnWindow = 1491;
constexpr double kNoWindowMaxZoom = 15.0;
constexpr int kMostPercent = 30000;

// The zoom of radios 10 to 17.
constexpr double kRadioZoom[] = {kZoomDialogWholePage, kZoomDialogPageWidth, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0};

// Only the pointer is kept, so a registered table must outlive its use. Each use tests both the
// table and the member it calls, as either may be null.
const ViewDialogServices* g_services = nullptr;

struct ZoomDialogState {
    ZoomParams* record;
    // The radio now checked, which decides whether OK reads the field. It is kept apart from the
    // zoom because 18 may be chosen while the zoom still equals a preset.
    int radio;
    bool showing;  // the dialog changes the field itself
};

// The range 0 to -1 selects the whole text, so the next key typed replaces it.
void SelectField(HWND dialog) {
    SetFocus(GetDlgItem(dialog, kPercentField));
    SendDlgItemMessageA(dialog, kPercentField, EM_SETSEL, 0, -1);
}

// Draws every control from the record. A forcedRadio other than 0 overrides the radio that fits
// the zoom: with zoom 1.0 and 18 forced, the percent radio is checked and the field shows 100.
void ShowZoom(HWND dialog, ZoomDialogState* s, int forcedRadio) {
    const ZoomParams* r = s->record;
    s->radio = forcedRadio ? forcedRadio : ZoomRadioOf(r->zoom);
    for (int id = kFirstRadio; id <= kPercentRadio; ++id)
        CheckDlgButton(dialog, id, id == s->radio ? BST_CHECKED : BST_UNCHECKED);
    char text[32] = {};
    // The record is tested as well as the radio, so a page zoom keeps its word when the percent
    // radio is forced. OK accepts that word again, as ReadPercentField compares with the same
    // resource strings. A zoom that is not finite, or is 1e9 or more in size, leaves the field
    // empty; the bound also keeps the digits within the buffer.
    if (s->radio == 11 || r->zoom == kZoomDialogPageWidth) LoadStringA(rsvd_appcb.ResourceModule, kIdsWidth, text, sizeof text);
    else if (s->radio == 10 || r->zoom == kZoomDialogWholePage) LoadStringA(rsvd_appcb.ResourceModule, kIdsPage, text, sizeof text);
    else if (std::isfinite(r->zoom) && std::fabs(r->zoom) < 1e9) std::snprintf(text, sizeof text, "%.0f", r->zoom * 100);
    // Setting the text sends EN_CHANGE before the call returns. Without the flag, the handler
    // could take it for typing and move the choice to the percent radio.
    s->showing = true;
    SetDlgItemTextA(dialog, kPercentField, text);
    s->showing = false;
    CheckDlgButton(dialog, kTextZoomBox, r->textAutoZoom ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kCentreBox, r->zoomMode ? BST_CHECKED : BST_UNCHECKED);
}

// A signed whole number and nothing else but spaces around it.
bool ParseWholeNumber(const char* text, long* out) {
    while (*text == ' ') ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    // At least one digit is required, so an empty field or a lone sign is refused.
    if (*text < '0' || *text > '9') return false;
    // The value is held at 1000000, so a long row of digits cannot overflow. That is still far
    // above the highest limit of 30000, so the range check refuses it.
    long n = 0;
    while (*text >= '0' && *text <= '9') n = std::min(n * 10 + (*text++ - '0'), 1000000L);
    while (*text == ' ') ++text;
    if (*text) return false;
    *out = negative ? -n : n;
    return true;
}

// Compares without regard to case. A string that does not load matches nothing, so an empty field
// is not mistaken for a word.
bool MatchesString(const char* text, UINT id) {
    char word[32] = {};
    return LoadStringA(rsvd_appcb.ResourceModule, id, word, sizeof word) > 0 && lstrcmpiA(text, word) == 0;
}

// The field read into the zoom; false (the message shown) when it is
// neither a percentage within range nor one of the two words.
bool ReadPercentField(HWND dialog, ZoomParams* r) {
    char text[16] = {};
    GetDlgItemTextA(dialog, kPercentField, text, sizeof text);
    const int limit = ZoomPercentLimit();
    long n = 0;
    // The zoom is written only when the entry is accepted: 33 becomes 0.33, and a refused entry
    // leaves the record as it was.
    if (ParseWholeNumber(text, &n) && n >= 1 && n <= limit) {
        r->zoom = n / 100.0;
        return true;
    }
    if (MatchesString(text, kIdsWidth)) {
        r->zoom = kZoomDialogPageWidth;
        return true;
    }
    if (MatchesString(text, kIdsPage)) {
        r->zoom = kZoomDialogWholePage;
        return true;
    }
    AlertBoxByStringId(kIdsZoomRange, 1, limit);
    SelectField(dialog);
    return false;
}

}  // namespace

void RegisterViewDialogServices(const ViewDialogServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ViewDialogServices, g_services);

// Drops the fraction of a percent and returns 1 to 30000, so the accepted range is never empty:
// 8.5 gives 850, and 0.004 gives 1.
int ZoomPercentLimit() {
    const double most = g_services && g_services->GetMaxZoom ? g_services->GetMaxZoom() : kNoWindowMaxZoom;
    // The test is made on the double, before the cast, because converting a value too large for
    // int is undefined.
    if (!std::isfinite(most) || most * 100 >= kMostPercent) return kMostPercent;
    return std::max(1, static_cast<int>(most * 100));
}

// The tolerance absorbs rounding in a stored zoom. A NaN fails each comparison and so falls to the
// percent radio.
int ZoomRadioOf(double zoom) {
    for (int i = 0; i < static_cast<int>(std::size(kRadioZoom)); ++i)
        if (std::fabs(kRadioZoom[i] - zoom) <= 1e-9) return kFirstRadio + i;
    return kPercentRadio;
}

INT_PTR ZoomDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<ZoomDialogState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s || !s->record) return 0;
    ZoomParams* r = s->record;
    if (message == WM_INITDIALOG) {
        ShowZoom(dialog, s, 0);
        SelectField(dialog);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
        // focus away from the selected field.
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id >= kFirstRadio && id < kPercentRadio) {
        if (code != BN_CLICKED) return 0;
        r->zoom = kRadioZoom[id - kFirstRadio];
        ShowZoom(dialog, s, 0);
        return TRUE;
    }
    switch (id) {
    case kPercentRadio:
        if (code != BN_CLICKED) return 0;
        // Choosing the percent radio does not change the zoom. It only offers the present value
        // for editing.
        ShowZoom(dialog, s, kPercentRadio);
        SelectField(dialog);
        return TRUE;
    case kPercentField:
        // Only the user's own edits count: not text set by ShowZoom, and not a change while the
        // focus is elsewhere. The radios are set directly here because ShowZoom would overwrite
        // what is being typed.
        if (code == EN_CHANGE && !s->showing && GetFocus() == GetDlgItem(dialog, kPercentField)) {
            s->radio = kPercentRadio;
            for (int radio = kFirstRadio; radio <= kPercentRadio; ++radio)
                CheckDlgButton(dialog, radio, radio == kPercentRadio ? BST_CHECKED : BST_UNCHECKED);
        }
        return TRUE;
    case kTextZoomBox:
    case kCentreBox: {
        if (code != BN_CLICKED) return 0;
        if (id == kTextZoomBox) r->textAutoZoom = r->textAutoZoom ? 0 : 1;
        else r->zoomMode = r->zoomMode ? 0 : 1;
        CheckDlgButton(dialog, id, (id == kTextZoomBox ? r->textAutoZoom : r->zoomMode) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case IDOK:
        // A refused entry returns without EndDialog, so the dialog stays open with the field
        // selected. With a preset radio the field is not read, as the click already stored the
        // zoom.
        if (s->radio == kPercentRadio && !ReadPercentField(dialog, r)) return TRUE;
        // The record may arrive with any nonzero value for an option; it leaves as 0 or 1.
        r->textAutoZoom = r->textAutoZoom ? 1 : 0;
        r->zoomMode = r->zoomMode ? 1 : 0;
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

// Phases that show no dialog go straight to the apply command with the caller's record. Otherwise
// a copy is edited, which lets Cancel simply drop it.
WORD RunZoomDialog(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    const bool show = (phase == kPhaseDo && context->source != kSourceRepeat) || phase == kPhaseEditOnly;
    auto* given = static_cast<ZoomParams*>(parameter);
    if (!show) return CallCommandHandler(context, kCmdApplyZoom, phase, parameter);

    // Inside a container that will not zoom for it, the program offers to
    // open in its own window instead.
    if (IsInPlaceMode() && !(g_services && g_services->ContainerCanZoom && g_services->ContainerCanZoom() == 0)) {
        if (AskYesNo(kIdsCannotZoomEmbedded) == IDYES) SelectCurrentCommand(kCmdOpenInOwnWindow);
        // Set for either answer, since this command itself has changed no zoom.
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    ZoomParams copy{};
    if (phase == kPhaseDo) {
        if (WORD e = CallCommandHandler(context, kCmdApplyZoom, kPhaseOperand, &copy)) return ReportError(e, nullptr, kLine + __LINE__);
        // Puts the phase back to do, whatever the operand call left in the context, before the
        // context is used again below.
        context->phase = phase;
    } else if (given) {
        // In the edit-only phase the dialog starts from the caller's record. Without one the copy
        // is all zeros, shown as 0 under the percent radio.
        copy = *given;
    }
    ZoomDialogState state{&copy, 0, false};
    const INT_PTR result = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kZoomLayout), App().frameWindow,
                                     ZoomDialogProc, reinterpret_cast<LPARAM>(&state));
    WORD error = 0;
    if (!DialogAccepted(context, result, &error)) return error;
    // The accepted values go back to the caller in both phases. In the edit-only phase this is the
    // whole result, as nothing is applied.
    if (given) *given = copy;
    return phase == kPhaseDo ? CallCommandHandler(context, kCmdApplyZoom, kPhaseDo, &copy) : 0;
}
