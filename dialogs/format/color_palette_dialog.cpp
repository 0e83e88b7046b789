/*
 * Lets the user change a document's colour table in a dialog, working on a copy of it. The command
 * handler fills a local record, the dialog changes that record through ColorPaletteState, and an
 * Apply or an OK hands it back to the handler. Whenever the record's colours change, the GDI
 * palette is rebuilt from them before the buttons are repainted. The focused button is the chosen
 * one, and it is the drawing code that notices a change of focus.
 */
#include "dialogs/format/color_palette_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/field_helpers.h"
#include "dialogs/format/format_pickers.h"
#include "dialogs/engine/message_boxes.h"
#include "document/commands/document_settings.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "render/document_colours.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

// A colour button's id is 1000 plus its entry in the table, so entry 5 is button 1005; other
// controls must stay outside that range, as the source list does with 1025.
constexpr int kApply = 3, kEdit = 4, kFirstButton = 1000, kSourceList = 1025;
constexpr UINT kStrCurrentDrawing = 5173;
constexpr int kNameChars = 63;
// The colour dialog's flags the palette asks for.
constexpr DWORD kColourInit = 0x0001, kColourFullOpen = 0x0002, kColourHelp = 0x0008;

// The name a document is listed by: its file name without folders, else
// "Current Drawing".
std::string SourceName(DocumentRecord* d) {
    const char* path = d && d->root ? StoreFileName(d->root) : nullptr;
    std::string name;
    if (path && *path) {
        name = path;
        const size_t cut = name.find_last_of("\\/");
        if (cut != std::string::npos) name = name.substr(cut + 1);
    } else {
        char text[64] = {};
        LoadResString(0, kStrCurrentDrawing, text, sizeof text);
        name = text;
    }
    return name.substr(0, kNameChars);
}

// Turns the item data set by FillPaletteSourceCombo back into a document: 0x10002 is the third in
// the list. Both walks must take the same order. A built-in palette's id or a place past the end
// gives null.
DocumentRecord* DocumentAt(LPARAM place) {
    LPARAM i = kDocumentSourceBase;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d), ++i)
        if (i == place) return d;
    return nullptr;
}

void MakePalette(ColorPaletteState* s) {
    const WORD count = s->record->colours.count > kPaletteColours ? kPaletteColours : s->record->colours.count;
    // LOGPALETTE already holds one entry, so the buffer is one entry larger than needed; an empty
    // table still gets a valid block.
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (count ? count : 1));
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = count;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* c = s->record->colours.colours + i * 4;
        log->palPalEntry[i] = {c[0], c[1], c[2], 0};
    }
    HPALETTE made = CreatePalette(log);
    if (!made) return;
    // The old palette goes only once the new one exists, so a failed creation leaves the previous
    // one in use.
    if (s->palette) DeleteObject(s->palette);
    s->palette = made;
    s->realise = true;
}

void ColoursChanged(HWND dialog, ColorPaletteState* s) {
    MakePalette(s);
    for (int i = 0; i < s->record->colours.count && i < kPaletteColours; ++i)
        InvalidateDialogItem(dialog, kFirstButton + i);
    // In the edit-only phase Apply stays disabled: the record then goes back to the caller alone.
    if (s->action && s->action->phase != kPhaseEditOnly) EnableWindow(GetDlgItem(dialog, kApply), TRUE);
}

void Apply(HWND dialog, ColorPaletteState* s) {
    if (s->action) {
        // The first Apply records the undo; later ones keep it to the colours
        // from before the dialog.
        UndoUnit* undo = s->action->undoUnit;
        if (s->applied) s->action->undoUnit = nullptr;
        CallCommandHandler(s->action, kCmdColorPalette, 1, s->record);
        // The unit is put back because the action outlives this call and is used again by the next
        // Apply and by OK.
        s->action->undoUnit = undo;
    }
    // Read after the dialog ends, so that a Cancel following an Apply is not reported as nothing
    // done.
    s->applied = true;
    // Apply has the focus when it is clicked, and a disabled button would keep it without
    // answering keys, so the default button and the focus both move to OK.
    EnableWindow(GetDlgItem(dialog, kApply), FALSE);
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    SetFocus(GetDlgItem(dialog, IDOK));
}

}  // namespace

void FillPaletteSourceCombo(HWND dialog, ColorPaletteState* s) {
    HWND combo = GetDlgItem(dialog, kSourceList);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    LPARAM place = kDocumentSourceBase;
    // The place is stored as item data because the combo may sort the names. It advances even when
    // adding a name fails, which keeps it in step with DocumentAt.
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d), ++place) {
        const std::string name = SourceName(d);
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), place);
    }
    WORD id = 0;
    char name[64] = {};
    // CB_INSERTSTRING does not sort, so the two built-in palettes stand at positions 0 and 1 above
    // the documents.
    for (int k = 0; k < 2; ++k) {
        NextPaletteChoice(&id, name, sizeof name);
        const LRESULT at = SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(name));
        if (at < 0) continue;
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), id);
        if (id == s->record->palette) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    // A non-zero palette id names a built-in palette, which the loop above has selected if it was
    // listed.
    if (s->record->palette != 0) return;
    // The action's own document.
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (DocumentAt(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == (s->action ? s->action->document : nullptr)) {
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
}

int CopyColorsFromSelection(HWND dialog, HWND combo, ColorPaletteState* s) {
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return 0;
    const LPARAM source = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    ColourTableRecord& table = s->record->colours;
    if (source < kDocumentSourceBase) {
        // Loading into a local keeps the record's table whole when the resource cannot be read.
        ColourTableRecord loaded{};
        if (LoadColorPaletteResource(static_cast<WORD>(source), &loaded) != 0) return 0;
        table = loaded;
    } else {
        DocumentRecord* d = DocumentAt(source);
        if (!d) return 0;
        // The array starts zeroed and is copied whole, so entries past the document's count become
        // zero instead of keeping the former palette's colours.
        BYTE entries[kPaletteColours][4] = {};
        const WORD n = ReadDocumentColourTable(d->root, entries, kPaletteColours);
        if (n == 0) return 0;
        table.version = kColourTableVersion;
        table.count = n;
        std::memcpy(table.colours, entries, sizeof entries);
    }
    ColoursChanged(dialog, s);
    return 1;
}

int EditPaletteColor(HWND dialog, ColorPaletteState* s) {
    const int entry = s->chosen - kFirstButton;
    if (entry < 0 || entry >= s->record->colours.count) return 0;
    BYTE* c = s->record->colours.colours + entry * 4;
    // The custom colours last as long as the process. They start as greys 8, 24 and so on up to
    // 248; the first is non-zero once filled, which is what the test below relies on.
    static COLORREF custom[16] = {};
    if (!custom[0])
        for (int i = 0; i < 16; ++i) custom[i] = RGB(8 + 16 * i, 8 + 16 * i, 8 + 16 * i);
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = dialog;
    choose.rgbResult = RGB(c[0], c[1], c[2]);
    choose.lpCustColors = custom;
    choose.Flags = kColourInit | kColourFullOpen | kColourHelp;
    DWORD outcome = 0;
    int changed = 0;
    if (RunCommonDialog(kCommonColour, &outcome, &choose, true)) {
        // Red is the low byte, as in a COLORREF: the bytes 255, 128, 0, 0 give 0x80FF. Picking the
        // same colour again therefore changes nothing and leaves Apply as it was.
        const DWORD before = c[0] | (c[1] << 8) | (c[2] << 16) | (static_cast<DWORD>(c[3]) << 24);
        if (before != choose.rgbResult) {
            c[0] = GetRValue(choose.rgbResult), c[1] = GetGValue(choose.rgbResult), c[2] = GetBValue(choose.rgbResult);
            MakePalette(s);
            InvalidateDialogItem(dialog, s->chosen);
            if (s->action && s->action->phase != kPhaseEditOnly) EnableWindow(GetDlgItem(dialog, kApply), TRUE);
            changed = 1;
        }
    } else if (outcome) {
        // A dialog that ends without a colour and with outcome 0 is passed over silently.
        GetCommonDialogError(outcome);
    }
    return changed;
}

void DrawPaletteButton(HWND dialog, ColorPaletteState* s, const DRAWITEMSTRUCT* item) {
    const int id = static_cast<int>(item->CtlID);
    // The old button is invalidated while chosen still names it, so that its black frame gets
    // erased.
    if (GetFocus() == item->hwndItem && s->chosen != id) {
        InvalidateDialogItem(dialog, s->chosen);
        s->chosen = id;
    }
    const bool chosen = s->chosen == id;
    const LONG style = GetWindowLongA(item->hwndItem, GWL_STYLE);
    // Only the chosen button is a tab stop, so Tab enters the group of colours there.
    SetWindowLongA(item->hwndItem, GWL_STYLE, chosen ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    HBRUSH frame = CreateSolidBrush(chosen ? RGB(0, 0, 0) : GetButtonFaceColor());
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    r.left += 1, r.top += 1, r.right -= 1, r.bottom -= 1;
    // The ring in the face colour wipes an old focus rectangle first; DrawFocusRect works by XOR,
    // and a second one on top would erase instead of draw.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_FOCUS)) {
        HBRUSH face = CreateSolidBrush(GetButtonFaceColor());
        FrameRect(dc, &r, face);
        DeleteObject(face);
        if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    }
    if (!(item->itemAction & ODA_DRAWENTIRE)) return;
    const int entry = id - kFirstButton;
    // Buttons beyond the table's count get their frame but no swatch.
    if (entry < 0 || entry >= s->record->colours.count) return;
    HPALETTE old = s->palette ? SelectPalette(dc, s->palette, FALSE) : 0;
    if (s->palette && s->realise) RealizePalette(dc);
    // In a button of 20 by 20, r is now 1 to 19, the swatch 4 to 16 and the black line around it 3
    // to 17.
    RECT swatch{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    const BYTE* c = s->record->colours.colours + entry * 4;
    DrawColorSwatch(dc, &swatch, RGB(c[0], c[1], c[2]));
    RECT around{swatch.left - 1, swatch.top - 1, swatch.right + 1, swatch.bottom + 1};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &around, black);
    DeleteObject(black);
    // The palette must not stay selected in the DC, since MakePalette may delete it at the next
    // change.
    if (s->palette) SelectPalette(dc, old, FALSE);
}

INT_PTR ColorPaletteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<ColorPaletteState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    // Messages that arrive before WM_INITDIALOG find no state yet and are left unhandled.
    if (!s || !s->record) return 0;
    if (message == WM_INITDIALOG) {
        s->chosen = kFirstButton;
        EnableWindow(GetDlgItem(dialog, kApply), FALSE);
        FillPaletteSourceCombo(dialog, s);
        s->helpMessage = RegisterWindowMessageA("commdlg_help");
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        DrawPaletteButton(dialog, s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // A single click needs no work: it moves the focus, and the redraw then makes the button the
    // chosen one. A double click sets chosen itself, not waiting for that redraw.
    if (id >= kFirstButton && id < kFirstButton + kPaletteColours) {
        if (code == BN_DOUBLECLICKED) {
            s->chosen = id;
            EditPaletteColor(dialog, s);
        }
        return TRUE;
    }
    if (id == kSourceList) {
        if (code == CBN_SELCHANGE) CopyColorsFromSelection(dialog, static_cast<HWND>(lParam), s);
        return TRUE;
    }
    if (code != BN_CLICKED) return 0;
    if (id == kEdit) {
        EditPaletteColor(dialog, s);
        return TRUE;
    }
    if (id == kApply) {
        Apply(dialog, s);
        return TRUE;
    }
    // OK and Cancel end up here, unhandled by this procedure.
    return 0;
}

WORD ColorPaletteDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    // A repeated command does not ask again; it goes straight to the handler with the stored
    // parameter.
    const bool dialog = (phase == 1 && context->source != kSourceRepeat) || phase == kPhaseEditOnly;
    if (!dialog) return CallCommandHandler(context, kCmdColorPalette, 0, parameter);
    ColorPaletteParams record{};
    record.size = sizeof record;
    if (WORD e = CallCommandHandler(context, kCmdColorPalette, 7, &record)) return e;
    // The handler shares the context and may have changed its phase, which is tested again below.
    context->phase = phase;
    ColorPaletteState state{&record, kFirstButton, 0, false, context->commandWindow, context, false, 0};
    // The palette has to exist before the first button is drawn.
    MakePalette(&state);
    const HWND owner = App().activeView ? App().activeView : App().frameWindow;
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kColorPaletteLayout), owner,
                                ColorPaletteDialogProc, reinterpret_cast<LPARAM>(&state));
    WORD e = 0;
    if (AnswerOfDialog(r) == DialogAnswer::Failed) {
        e = kErrDialogNotShown;
    } else if (r != 0) {
        // The caller gets the edited colours in both phases, but only phase 1 also carries them
        // out.
        if (parameter) std::memcpy(parameter, &record, sizeof record);
        if (phase == 1) e = CallCommandHandler(context, kCmdColorPalette, 1, &record);
    } else if (!state.applied) {
        context->resultFlags |= kResultNothingDone;
    }
    if (state.palette) DeleteObject(state.palette);
    return e;
}
