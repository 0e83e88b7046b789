// The colour dialog on the dialog manager: 48 basic colours, the caller's 16
// custom colours, and (opened in full, or after "Define Custom Colors") the
// red, green and blue of the current colour with its sample and the button
// that adds it to the custom colours. The hook sees every message first;
// the caller's template stands in for the layout with the same ids.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/comdlg/common_dialogs.h"
#include "platform/comdlg/own_layout.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"

namespace {

constexpr int kBasicCount = 48, kCustomCount = 16, kColumns = 8;

// Eight hues in six shades, from pale to dark.
COLORREF BasicColour(int index) {
    static const BYTE kHues[kColumns][3] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {0, 255, 0},
                                             {0, 255, 255}, {0, 0, 255},   {255, 0, 255}, {128, 128, 128}};
    static const int kShade[6] = {192, 96, 0, -64, -128, -192};  // towards white, then towards black
    // The index runs row by row: the column picks the hue and the row the shade, so index 33 is
    // hue 1 in shade 4.
    const BYTE* h = kHues[index % kColumns];
    const int shade = kShade[index / kColumns];
    BYTE c[3];
    for (int i = 0; i < 3; ++i) {
        // A positive shade moves each channel towards 255, a negative one scales it towards 0. For
        // hue {255, 128, 0}, shade 192 gives (255, 223, 192) and shade -128 gives (127, 63, 0);
        // the division drops the fraction.
        const int v = shade >= 0 ? h[i] + (255 - h[i]) * shade / 255 : h[i] * (255 + shade) / 255;
        c[i] = static_cast<BYTE>(v);
    }
    return RGB(c[0], c[1], c[2]);
}

// The state of one open dialog. It lives on ChooseColorA's stack and points at the caller's
// record, so it is valid just as long as the modal call runs. nextCustom is the slot, 0 to 15,
// that the next added colour goes into.
struct ColourRun {
    CHOOSECOLORA* record;
    COLORREF current;
    int nextCustom;
    bool full;
};
// Links a dialog window to its run: entered on WM_INITDIALOG and erased on WM_NCDESTROY, after
// which the pointer must not be used, as the run dies with ChooseColorA.
std::map<HWND, ColourRun*>& Runs() {
    static std::map<HWND, ColourRun*> runs;
    return runs;
}

bool IsBasic(int id) { return id >= kColourBasicFirst && id < kColourBasicFirst + kBasicCount; }
bool IsCustom(int id) { return id >= kColourCustomFirst && id < kColourCustomFirst + kCustomCount; }

// A result of 0 stands both for no hook and for a hook that left the message alone; ColourProc
// goes on with its own handling in either case.
UINT_PTR CallHook(const ColourRun* run, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const CHOOSECOLORA* r = run->record;
    if (!(r->Flags & CC_ENABLEHOOK) || !r->lpfnHook) return 0;
    return r->lpfnHook(dialog, message, wParam, lParam);
}

constexpr int kFullParts[] = {kColourRedLabel, kColourRed,    kColourGreenLabel, kColourGreen,
                              kColourBlueLabel, kColourBlue, kColourSample,     kColourAdd};

// Controls that the dialog lacks are skipped, so a caller's template may leave some out. The
// define button stays enabled just while there is something left to open and the caller permits
// it.
void ShowFull(HWND dialog, ColourRun* run, bool full) {
    run->full = full;
    for (int id : kFullParts)
        if (HWND w = GetDlgItem(dialog, id)) ShowWindow(w, full ? SW_SHOW : SW_HIDE);
    if (HWND define = GetDlgItem(dialog, kColourDefine))
        EnableWindow(define, !full && !(run->record->Flags & CC_PREVENTFULLOPEN) ? TRUE : FALSE);
}

// The current colour into the three edits and the sample.
void ShowCurrent(HWND dialog, ColourRun* run) {
    // run->current has to be set before this runs. Filling an edit can bring EN_CHANGE back into
    // ReadChannel, which then finds the value that the colour already holds.
    SetDlgItemInt(dialog, kColourRed, GetRValue(run->current), FALSE);
    SetDlgItemInt(dialog, kColourGreen, GetGValue(run->current), FALSE);
    SetDlgItemInt(dialog, kColourBlue, GetBValue(run->current), FALSE);
    if (HWND sample = GetDlgItem(dialog, kColourSample)) InvalidateRect(sample, nullptr, TRUE);
}

// A channel typed into its edit: 0 to 255, else the edit is put right.
void ReadChannel(HWND dialog, ColourRun* run, int id) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
    // An edit that is empty or holds no number leaves the colour as it was, so the user can clear
    // the field and type a new value.
    if (!ok) return;
    if (v > 255) {
        v = 255;
        SetDlgItemInt(dialog, id, v, FALSE);
    }
    BYTE c[3] = {GetRValue(run->current), GetGValue(run->current), GetBValue(run->current)};
    // The three edit ids are consecutive, so the difference is the channel's index: kColourGreen -
    // kColourRed is 1, the green byte. Changing the order of the ids would mix up the channels.
    c[id - kColourRed] = static_cast<BYTE>(v);
    run->current = RGB(c[0], c[1], c[2]);
    if (HWND sample = GetDlgItem(dialog, kColourSample)) InvalidateRect(sample, nullptr, TRUE);
}

// An id in neither grid gets the current colour, which is what the sample shows.
COLORREF SwatchColour(const ColourRun* run, int id) {
    if (IsBasic(id)) return BasicColour(id - kColourBasicFirst);
    if (IsCustom(id)) return run->record->lpCustColors[id - kColourCustomFirst];
    return run->current;
}

void DrawSwatch(const ColourRun* run, const DRAWITEMSTRUCT* item) {
    const int id = static_cast<int>(item->CtlID);
    if (!IsBasic(id) && !IsCustom(id) && id != kColourSample) return;
    RECT r = item->rcItem;
    const COLORREF colour = SwatchColour(run, id);
    // A black edge marks the swatches that equal the current colour. The sample is left out
    // because it matches at all times and would be marked for good.
    HBRUSH edge = CreateSolidBrush(colour == run->current && id != kColourSample ? RGB(0, 0, 0) : RGB(128, 128, 128));
    FrameRect(item->hDC, &r, edge);
    DeleteObject(edge);
    InflateRect(&r, -2, -2);
    HBRUSH fill = CreateSolidBrush(colour);
    FillRect(item->hDC, &r, fill);
    DeleteObject(fill);
}

void Choose(HWND dialog, ColourRun* run, int id) {
    // A click on a custom swatch takes its colour and also makes it the target of the next
    // addition: after slot 5 is clicked, AddCustom overwrites slot 5 and moves on to 6.
    run->current = SwatchColour(run, id);
    if (IsCustom(id)) run->nextCustom = id - kColourCustomFirst;
    ShowCurrent(dialog, run);
    // The black edge may leave one swatch and appear on another, or on several of the same colour,
    // so both grids are repainted instead of tracking the old choice.
    for (int i = 0; i < kBasicCount; ++i) InvalidateRect(GetDlgItem(dialog, kColourBasicFirst + i), nullptr, TRUE);
    for (int i = 0; i < kCustomCount; ++i) InvalidateRect(GetDlgItem(dialog, kColourCustomFirst + i), nullptr, TRUE);
}

void AddCustom(HWND dialog, ColourRun* run) {
    const int at = run->nextCustom;
    // This writes straight into the caller's array, so an added colour stays there even when the
    // dialog is cancelled afterwards. The target then advances and wraps from slot 15 to 0.
    run->record->lpCustColors[at] = run->current;
    run->nextCustom = (at + 1) % kCustomCount;
    InvalidateRect(GetDlgItem(dialog, kColourCustomFirst + at), nullptr, TRUE);
}

void Init(HWND dialog, ColourRun* run) {
    // CC_PREVENTFULLOPEN wins when both flags are set. ShowFull runs in either case, as it also
    // hides the parts and sets the state of the define button.
    ShowFull(dialog, run, (run->record->Flags & CC_FULLOPEN) && !(run->record->Flags & CC_PREVENTFULLOPEN));
    if (HWND help = GetDlgItem(dialog, kFileHelpButton))
        ShowWindow(help, run->record->Flags & CC_SHOWHELP ? SW_SHOW : SW_HIDE);
    // Three digits still allow values up to 999; ReadChannel brings those above 255 down.
    for (int id : {kColourRed, kColourGreen, kColourBlue}) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 3, 0);
    ShowCurrent(dialog, run);
}

INT_PTR ColourProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<ColourRun*>(lParam);
        // The run is entered before Init, so that messages reaching this procedure while Init sets
        // up the controls can find it.
        Runs()[dialog] = run;
        Init(dialog, run);
        // Here a hook's answer is returned even when it is 0, unlike for later messages, since the
        // dialog manager reads it as whether to set the default focus. The hook gets the caller's
        // record as lParam in place of the run.
        if ((run->record->Flags & CC_ENABLEHOOK) && run->record->lpfnHook)
            return static_cast<INT_PTR>(
                CallHook(run, dialog, message, wParam, reinterpret_cast<LPARAM>(run->record)));
        return TRUE;
    }
    auto found = Runs().find(dialog);
    // Messages that arrive before WM_INITDIALOG have no run yet and go to the default handling.
    if (found == Runs().end()) return FALSE;
    ColourRun* run = found->second;
    if (message == WM_NCDESTROY) {
        Runs().erase(found);
        return FALSE;
    }
    if (UINT_PTR r = CallHook(run, dialog, message, wParam, lParam)) return static_cast<INT_PTR>(r);
    if (message == WM_DRAWITEM) {
        DrawSwatch(run, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (IsBasic(id) || IsCustom(id)) {
        if (code == BN_CLICKED) Choose(dialog, run, id);
        return TRUE;
    }
    switch (id) {
    case kColourRed:
    case kColourGreen:
    case kColourBlue:
        if (code == EN_CHANGE) ReadChannel(dialog, run, id);
        return TRUE;
    case kColourDefine:
        ShowFull(dialog, run, true);
        return TRUE;
    case kColourAdd: AddCustom(dialog, run); return TRUE;
    case IDOK:
        // The record's result is written on OK alone, so a cancel leaves rgbResult as the caller
        // set it. A hook that answers this WM_COMMAND with nonzero keeps the dialog open, because
        // this code is then not reached.
        run->record->rgbResult = run->current;
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case kFileHelpButton:
        if (run->record->hwndOwner)
            SendMessageA(run->record->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA), static_cast<WPARAM>(dialog),
                         reinterpret_cast<LPARAM>(run->record));
        return TRUE;
    default: return FALSE;
    }
}

std::vector<BYTE> OwnColourLayout() {
    std::vector<LayoutItem> items;
    items.push_back({"Static", 0, 4, 4, 140, 9, -1, "&Basic colors:"});
    // Swatches sit 18 units apart across and 14 down: index 10 is column 2, row 1, at (40, 28).
    // Just the first one starts a group and is a tab stop, so Tab enters the grid once and the
    // arrow keys move inside it.
    for (int i = 0; i < kBasicCount; ++i)
        items.push_back({"Button", BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                         static_cast<short>(4 + 18 * (i % kColumns)), static_cast<short>(14 + 14 * (i / kColumns)), 16,
                         12, kColourBasicFirst + i, ""});
    items.push_back({"Static", 0, 4, 102, 140, 9, -1, "&Custom colors:"});
    for (int i = 0; i < kCustomCount; ++i)
        items.push_back({"Button", BS_OWNERDRAW | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                         static_cast<short>(4 + 18 * (i % kColumns)), static_cast<short>(112 + 14 * (i / kColumns)), 16,
                         12, kColourCustomFirst + i, ""});
    items.push_back({"Button", WS_TABSTOP, 4, 146, 140, 14, kColourDefine, "&Define Custom Colors >>"});
    items.push_back({"Button", WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 166, 44, 14, IDOK, "OK"});
    items.push_back({"Button", WS_TABSTOP, 52, 166, 44, 14, IDCANCEL, "Cancel"});
    items.push_back({"Button", WS_TABSTOP, 100, 166, 44, 14, kFileHelpButton, "&Help"});
    items.push_back({"Button", BS_OWNERDRAW, 152, 14, 80, 60, kColourSample, ""});
    const char* labels[3] = {"&Red:", "&Green:", "Bl&ue:"};
    // The label ids run on in step with the edit ids, so i serves both. Each label comes right
    // before its edit, because a static's access key moves the focus to the next control that can
    // take it.
    for (int i = 0; i < 3; ++i) {
        items.push_back({"Static", 0, 152, static_cast<short>(82 + 16 * i), 30, 9, kColourRedLabel + i, labels[i]});
        items.push_back({"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 186, static_cast<short>(80 + 16 * i), 30, 12,
                         kColourRed + i, ""});
    }
    items.push_back({"Button", WS_TABSTOP, 152, 146, 80, 14, kColourAdd, "&Add to Custom Colors"});
    return BuildOwnLayout("Color", 238, 186, items.data(), items.size());
}

}  // namespace

BOOL ChooseColorA(CHOOSECOLORA* r) {
    if (!r || r->lStructSize != sizeof *r) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!r->lpCustColors) {
        SetCommDlgExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((r->Flags & CC_ENABLEHOOK) && !r->lpfnHook) {
        SetCommDlgExtendedError(CDERR_NOHOOK);
        return FALSE;
    }
    SetCommDlgExtendedError(0);
    // Without CC_RGBINIT the dialog starts on the first basic colour, (255, 192, 192). With it the
    // top byte is masked off, as the swatches are matched by comparing whole COLORREF values.
    ColourRun run{r, (r->Flags & CC_RGBINIT) ? (r->rgbResult & 0x00FFFFFF) : BasicColour(0), 0, false};
    bool noTemplate = false;
    const INT_PTR result = RunTemplate(r->Flags, CC_ENABLETEMPLATEHANDLE, CC_ENABLETEMPLATE,
                                       r->hInstance, r->hInstance,
                                       r->lpTemplateName, r->hwndOwner, ColourProc, reinterpret_cast<LPARAM>(&run),
                                       OwnColourLayout(), &noTemplate);
    if (result != IDOK) {
        // A missing template is told apart from a dialog that could not be made (-1). A plain
        // cancel leaves the error at 0.
        SetCommDlgExtendedError(noTemplate ? CDERR_NOTEMPLATE : result == -1 ? CDERR_DIALOGFAILURE : 0);
        return FALSE;
    }
    return TRUE;
}
