/*
 * Runs the Text Block, Font, Paragraph and Tabs dialogs over a table of format fields. Each dialog
 * procedure fetches its context, has StartFormatDialog set up the controls bound in a constant
 * spec, then fills the lists itself. Changes made in a control are stored in the bound field and
 * marked touched; other messages go to HandleFormatDialogMessage with the same spec, which also
 * carries the dialog's validator. Tabs works differently: it edits a scratch stop held in the
 * context and changes the table only on Add or Delete. The language list needs a service table
 * registered beforehand.
 */
#include "dialogs/format/text_format_dialogs.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/base/service_tables.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/format/format_pickers.h"
#include "document/documents/document_record.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/beep.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "text/units.h"

namespace {

constexpr UINT kStrFirstSize = 7768;
constexpr int kSizeItems = 12;
constexpr UINT kStrFirstLanguage = 9800, kLanguageStrings = 41;
// Null until a service table is registered, and FillLanguageList then adds nothing.
const LanguageListServices* g_languages = nullptr;

// Passes an edit notification on to the field bound to that control. The loop index serves for
// both the binding and the field, so the rows of a map must stand in the order of the table's
// fields.
void Notify(HWND dialog, FormatDialogContext* context, const FieldBinding* bindings, int count, WPARAM wParam,
            LPARAM lParam, int kind) {
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    for (int i = 0; i < count; ++i)
        if (bindings[i].kind == kBindEdit && bindings[i].controlId == id)
            if (FormatField* f = ContextField(context, i))
                OnFieldEditNotify(dialog, id, static_cast<HWND>(lParam), code, f, bindings[i].labelId, kind);
}

// Reads the bound edit controls back into their fields and stops at the first that cannot be read,
// leaving later ones unread. A percent-or-text edit is skipped, so a dialog that has one must read
// it itself, as ValidateParagraph does.
bool ReadEdits(HWND dialog, FormatDialogContext* context, const FieldBinding* bindings, int count, int kind) {
    for (int i = 0; i < count; ++i)
        if (bindings[i].kind == kBindEdit && bindings[i].unit != kDisplayPercentOrText)
            if (!ReadFormatEdit(dialog, ContextField(context, i), bindings[i].controlId, bindings[i].unit, kind))
                return false;
    return true;
}

// ---- Text Block ----

const FieldBinding kTextBlockMap[] = {
    {kBindEdit, 63, 7, 6}, {kBindEdit, 63, 11, 10}, {kBindEdit, 63, 5, 4},
    {kBindEdit, 63, 9, 8}, {kBindList, 0, 13, 12},  {kBindList, 0, 256, 14},
};
// Entry 5 is the last row of the map. Two radio buttons and the colour picker all write to this
// one field.
constexpr int kBackgroundEntry = 5, kTransparentRadio = 15, kSolidRadio = 17, kBackgroundPicker = 256;
// Each pair is a button and the command that follows when it is clicked.
const FormatMove kTextBlockMoves[] = {{30, 1067}};
bool ValidateTextBlock(HWND dialog, FormatDialogContext* context) {
    return ReadEdits(dialog, context, kTextBlockMap, 6, kValueLength);
}
// The 6 and the 1 are the lengths of the two arrays and must be changed together with them.
const FormatDialogSpec kTextBlockSpec = {kTextBlockMap, 6, 3, 1329, false, kTextBlockMoves, 1, ValidateTextBlock};

}  // namespace

// The background needs handling of its own, because its field is shown by two radio buttons and a
// picker at once. The vertical list and the edits follow the bindings.
INT_PTR TextBlockDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogContext* context = FormatContextOf(dialog, message, lParam);
    if (!context) return 0;
    if (message == WM_INITDIALOG) {
        StartFormatDialog(dialog, context, kTextBlockSpec);
        FillComboFromStrings(GetDlgItem(dialog, 13), 7754, 3, FieldInteger(ContextField(context, 4)));
        const WORD background = FieldInteger(ContextField(context, kBackgroundEntry));
        // A colour is stored as its picker row plus one, which leaves 0 free to mean none, as 255
        // does. A background of 6 selects row 5; a transparent one is shown with row 1 in the
        // picker.
        const bool transparent = background == 0 || background == 255;
        FillNumberedPicker(dialog, kBackgroundPicker, 0, context->colourCount, transparent ? 1 : background - 1, false);
        CheckDlgButton(dialog, kTransparentRadio, transparent ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kSolidRadio, transparent ? BST_UNCHECKED : BST_CHECKED);
        return TRUE;
    }
    if (message == WM_DRAWITEM)
        return DrawFormatDialogItem(dialog, context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), context);
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wParam), code = HIWORD(wParam);
        FormatField* background = ContextField(context, kBackgroundEntry);
        auto storeColour = [&] {
            // The reverse of the mapping used at the start: row 5 is stored as 6. With no row
            // selected the value is 1, the first colour, never the 0 that would read as
            // transparent.
            const LRESULT at = SendDlgItemMessageA(dialog, kBackgroundPicker, CB_GETCURSEL, 0, 0);
            SetFieldInteger(background, static_cast<WORD>(at < 0 ? 1 : at + 1));
            background->state |= kFieldTouched;
            // Item 14 is the label bound to the background, redrawn because the field's state has
            // just changed.
            InvalidateDialogItem(dialog, 14);
        };
        if (id == kTransparentRadio && code == BN_CLICKED) {
            SetFieldInteger(background, 255);
            background->state |= kFieldTouched;
            CheckDlgButton(dialog, kTransparentRadio, BST_CHECKED);
            CheckDlgButton(dialog, kSolidRadio, BST_UNCHECKED);
            InvalidateDialogItem(dialog, 14);
            return TRUE;
        }
        if (id == kSolidRadio && code == BN_CLICKED) {
            CheckDlgButton(dialog, kTransparentRadio, BST_UNCHECKED);
            CheckDlgButton(dialog, kSolidRadio, BST_CHECKED);
            // The colour comes from the picker's present row. For a dialog opened transparent that
            // is row 1, so clicking Solid stores 2.
            storeColour();
            return TRUE;
        }
        if (id == kBackgroundPicker && code == CBN_SELCHANGE) {
            // Choosing a colour implies a solid background, so the radio buttons follow the picker
            // before the value is stored.
            CheckDlgButton(dialog, kTransparentRadio, BST_UNCHECKED);
            CheckDlgButton(dialog, kSolidRadio, BST_CHECKED);
            storeColour();
            return TRUE;
        }
        if (id == 13 && code == CBN_SELCHANGE) {
            StoreListSelection(dialog, ContextField(context, 4), 13, 12, false);
            return TRUE;
        }
        // There is no return here, so an edit notification still reaches the shared handler after
        // its field has been updated.
        Notify(dialog, context, kTextBlockMap, 6, wParam, lParam, kValueLength);
    }
    return HandleFormatDialogMessage(dialog, message, wParam, lParam, context, kTextBlockSpec);
}

// ---- Font ----

namespace {

const FieldBinding kFontMap[] = {
    {kBindList, 0, 5, 4},      {kBindEdit, 48, 7, 6},     {kBindList, 0, 257, 256},  {kBindList, 0, 11, 10},
    {kBindList, 0, 9, 8},      {kBindStyleBit, 0, 14, 14}, {kBindStyleBit, 0, 15, 15}, {kBindStyleBit, 0, 16, 16},
    {kBindStyleBit, 0, 17, 17}, {kBindList, 0, 13, 12},
};
const FormatMove kFontMoves[] = {{30, 1068}, {31, 1069}, {32, 1070}, {33, 1066}, {34, 1065}};
// The size is the only edit among the font's bindings, so it is read directly instead of through
// ReadEdits.
bool ValidateFont(HWND dialog, FormatDialogContext* context) {
    return ReadFormatEdit(dialog, ContextField(context, 1), 7, 48, kValueLength);
}
const FormatDialogSpec kFontSpec = {kFontMap, 10, 3, 1326, false, kFontMoves, 5, ValidateFont};

// The languages offered, each item's data its language code; the item of
// the entry's code is selected.
void FillLanguageList(HWND list, WORD selected) {
    // Without a registered service the list is left as it is, and the rest of the dialog still
    // works.
    if (!g_languages || !g_languages->LanguageByNameId) return;
    for (UINT i = 0; i < kLanguageStrings; ++i) {
        BYTE code = 0;
        DWORD offered = 0;
        // A nonzero result means the string names no language, and an offered value of 0 means the
        // language is known but not to be listed. Both are skipped.
        if (g_languages->LanguageByNameId(kStrFirstLanguage + i, &code, &offered) != 0 || !offered) continue;
        char text[128];
        if (LoadResString(0, kStrFirstLanguage + i, text, sizeof text) <= 0) continue;
        // The index returned is used for the item data and the selection, not i, because skipped
        // strings make the two differ and a sorted list may place the item elsewhere.
        const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0) continue;
        SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(code));
        if (code == selected) SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

}  // namespace

// Only the pointer is kept, so the table must stay alive while it is registered. Passing null
// withdraws it.
void RegisterLanguageListServices(const LanguageListServices* services) { g_languages = services; }
PLEXA_SERVICE_TABLE(LanguageListServices, g_languages);

// The size combo has its own path, because its edit part can hold a typed value as well as a
// listed one. The four style bits and the lists store their values at once.
INT_PTR FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogContext* context = FormatContextOf(dialog, message, lParam);
    if (!context) return 0;
    if (message == WM_INITDIALOG) {
        StartFormatDialog(dialog, context, kFontSpec);
        // A context without a document passes a null font table instead of reaching through a null
        // pointer.
        FillFontList(GetDlgItem(dialog, 5), context->document ? context->document->fontTable : nullptr,
                     FieldInteger(ContextField(context, 0)));
        // The field holds the picker row itself here, without the plus one that the text
        // background uses.
        FillNumberedPicker(dialog, 257, 0, context->colourCount, FieldInteger(ContextField(context, 2)), false);
        FillComboFromStrings(GetDlgItem(dialog, 11), 7762, 3, FieldInteger(ContextField(context, 3)));
        FillComboFromStrings(GetDlgItem(dialog, 9), 7765, 3, FieldInteger(ContextField(context, 4)));
        FillLanguageList(GetDlgItem(dialog, 13), FieldInteger(ContextField(context, 9)));
        // The sizes offered, none chosen: the edit part shows the entry's size.
        HWND size = GetDlgItem(dialog, 7);
        // The sizes are twelve consecutive strings, 7768 to 7779; one that cannot be loaded is
        // left out.
        for (int i = 0; i < kSizeItems; ++i) {
            char text[32];
            if (LoadResString(0, kStrFirstSize + static_cast<UINT>(i), text, sizeof text) > 0)
                SendMessageA(size, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        if (FormatField* f = ContextField(context, 1)) SetDlgItemFieldValue(dialog, 7, f, 48);
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The font list has a drawing routine of its own, and the other owner-drawn items go to
        // the shared one.
        if (item && item->CtlID == 5) return DrawFontListItem(item, false);
        return DrawFormatDialogItem(dialog, context, item, context);
    }
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wParam), code = HIWORD(wParam);
        if (id >= 14 && id <= 17 && code == BN_CLICKED) {
            // Controls 14 to 17 stand for fields 5 to 8 in order, so control 16 toggles field 5 +
            // 2 = 7.
            ToggleFieldCheck(dialog, ContextField(context, 5 + (id - 14)), id, id);
            return TRUE;
        }
        if (id == 7) {
            FormatField* size = ContextField(context, 1);
            // Typing or choosing only marks the size as touched. The text is not read until the
            // control loses the focus, so a half-typed size is not judged.
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) TouchField(dialog, size, 6);
            // An untouched size is not read back, so merely passing through the control keeps the
            // stored number.
            if (code == CBN_KILLFOCUS && size && IsFieldTouched(size)) {
                ValueRecord v{};
                v.tag = size->tag;
                v.number = size->number;
                // The result is copied only when reading succeeds. Text that cannot be read leaves
                // the field with its former value, and ValidateFont reads the control again.
                if (ReadDlgItemValue(dialog, 7, &v, size->tag, false, kValueLength) == 0)
                    size->tag = v.tag, size->number = v.number;
            }
            // All notifications of the size control end here; those not named are answered with 0
            // and do not reach the shared handler.
            return code == CBN_SELCHANGE || code == CBN_EDITCHANGE || code == CBN_KILLFOCUS;
        }
        if (code == CBN_SELCHANGE) {
            switch (id) {
            case 5: StoreListSelection(dialog, ContextField(context, 0), 5, 4, true); return TRUE;
            case 257: StoreListSelection(dialog, ContextField(context, 2), 257, 256, false); return TRUE;
            case 11: StoreListSelection(dialog, ContextField(context, 3), 11, 10, false); return TRUE;
            case 9: StoreListSelection(dialog, ContextField(context, 4), 9, 8, false); return TRUE;
            // The language's final argument is true so that the item's data, its language code, is
            // stored and not its row: English(US) gives 72, not 1.
            case 13: StoreListSelection(dialog, ContextField(context, 9), 13, 12, true); return TRUE;
            default: break;
            }
        }
    }
    return HandleFormatDialogMessage(dialog, message, wParam, lParam, context, kFontSpec);
}

// ---- Paragraph ----

namespace {

// The rows follow the order of the fields. Row 3, the spacing, has a unit of its own kind, and
// that is what makes ReadEdits pass over it.
const FieldBinding kParagraphMap[] = {
    {kBindEdit, 48, 11, 10}, {kBindEdit, 48, 7, 6},   {kBindEdit, 48, 9, 8},  {kBindEdit, kDisplayPercentOrText, 17, 16},
    {kBindEdit, 48, 13, 12}, {kBindEdit, 48, 15, 14}, {kBindList, 0, 5, 4},
};
constexpr int kSpacingEntry = 3, kSpacingField = 17;
const FormatMove kParagraphMoves[] = {{30, 1067}};

// Shows the spacing as a percentage when it is one, and keeps the entry
// negative then.
void ShowLineSpacing(HWND dialog, FormatField* spacing) {
    if (!spacing) return;
    // The sign is settled after the value has been shown, so the entry ends up negative for a
    // percentage and positive for a length whatever the display step leaves in it.
    SetDlgItemFieldValue(dialog, kSpacingField, spacing, kDisplayPercentOrText);
    NormaliseLineSpacing(spacing);
}

// Reads the plain lengths first and the line spacing after them, since only the spacing may be a
// percentage. False means some text could not be read.
bool ValidateParagraph(HWND dialog, FormatDialogContext* context) {
    if (!ReadEdits(dialog, context, kParagraphMap, 7, kValueLength)) return false;
    FormatField* spacing = ContextField(context, kSpacingEntry);
    if (!spacing) return true;
    ValueRecord v{};
    v.tag = spacing->tag;
    v.number = spacing->number;
    // The default unit is the entry's own tag, except that a percentage passes the default text
    // unit instead.
    if (ReadDlgItemValue(dialog, kSpacingField, &v, spacing->tag == kUnitPercent ? kUnitDefaultText : spacing->tag,
                         true, kValueLengthOrPercent) != 0)
        return false;
    // Reached only after a successful read, so refused text leaves the spacing entry unchanged.
    spacing->tag = v.tag;
    spacing->number = v.number;
    NormaliseLineSpacing(spacing);
    ShowLineSpacing(dialog, spacing);
    return true;
}
const FormatDialogSpec kParagraphSpec = {kParagraphMap, 7, 3, 1327, false, kParagraphMoves, 1, ValidateParagraph};

}  // namespace

// The sign carries the meaning: negative for a percentage, positive for a length. Taking the
// absolute value first lets the call be repeated without harm: 1.5 and -1.5 as percentages both
// give -1.5, and a length of -12 gives 12. Null is ignored.
void NormaliseLineSpacing(FormatField* field) {
    if (!field) return;
    field->number = std::fabs(field->number);
    if (field->tag == kUnitPercent) field->number = -field->number;
}

INT_PTR ParagraphDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogContext* context = FormatContextOf(dialog, message, lParam);
    if (!context) return 0;
    if (message == WM_INITDIALOG) {
        StartFormatDialog(dialog, context, kParagraphSpec);
        // Done once the controls have been set up, so the entry has the right sign even if the
        // user never touches the spacing.
        NormaliseLineSpacing(ContextField(context, kSpacingEntry));
        FillComboFromStrings(GetDlgItem(dialog, 5), 7757, 5, FieldInteger(ContextField(context, 6)));
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == 5 && code == CBN_SELCHANGE) {
            StoreListSelection(dialog, ContextField(context, 6), 5, 4, false);
            return TRUE;
        }
        if (id == kSpacingField) {
            FormatField* spacing = ContextField(context, kSpacingEntry);
            if (spacing) {
                // Read as a length in the text unit or a percentage, stored as the text engine reads it.
                if (spacing->tag == kUnitPercent) spacing->number = -spacing->number;
                OnFieldEditNotify(dialog, id, static_cast<HWND>(lParam), code, spacing, 16, kValueLengthOrPercent);
                NormaliseLineSpacing(spacing);
            }
            // Returned for all notifications of the spacing field, so neither Notify nor the
            // shared handler sees them.
            return 0;
        }
        Notify(dialog, context, kParagraphMap, 7, wParam, lParam, kValueLength);
    }
    return HandleFormatDialogMessage(dialog, message, wParam, lParam, context, kParagraphSpec);
}

// ---- Tabs ----

namespace {

constexpr int kTabList = 4, kTabLabel = 3, kPositionLabel = 5, kPositionField = 6, kAlignLabel = 7,
              kAlignList = 8, kAddButton = 9, kDeleteButton = 10;
constexpr int kEntriesPerStop = 3;

const FieldBinding* TabsMap() {
    // One row for the count and three for each possible stop, 31 rows for ten stops. All rows name
    // the same list and label, as no stop has controls of its own.
    static FieldBinding map[1 + 3 * kTabStopsMost];
    for (FieldBinding& b : map) b = {kBindList, 63, kTabList, kTabLabel};
    return map;
}
const FormatMove kTabsMoves[] = {{30, 1067}};
const FormatDialogSpec& TabsSpec() {
    // Built on first use, so the map is filled before the spec takes its address. There is no
    // validator, because the position field holds a scratch value that enters the table only
    // through Add.
    static const FormatDialogSpec spec = {TabsMap(), 1 + 3 * kTabStopsMost, 29, 1328, false, kTabsMoves, 1, nullptr};
    return spec;
}

int StopCount(FormatDialogContext* c) {
    const int n = FieldInteger(ContextField(c, 0));
    // A count above the limit is cut down, which keeps the index of a stop within the rows the map
    // provides.
    return n > kTabStopsMost ? kTabStopsMost : n;
}
// Entry 0 is the count, so stop 2 has its position in entry 7 and its alignment in entry 8. The
// third entry of a stop is not read here, only carried along by MoveStop.
FormatField* StopPosition(FormatDialogContext* c, int i) { return ContextField(c, 1 + kEntriesPerStop * i); }
FormatField* StopAlignment(FormatDialogContext* c, int i) { return ContextField(c, 2 + kEntriesPerStop * i); }

// Gives a list row: the position, a tab, and the name of the alignment. The tab is what lines the
// names up under the alignment list.
std::string StopText(FormatDialogContext* c, int i) {
    FormatField* p = StopPosition(c, i);
    if (!p) return {};
    ValueRecord v{};
    v.tag = p->tag;
    v.number = p->number;
    char text[64];
    FormatDialogValue(&v, 63, text, sizeof text);
    std::string out = text;
    out += '\t';
    char name[64] = {};
    // The alignment is an offset from string 7787, so 2 loads string 7789. If loading fails, the
    // zeroed buffer leaves the name empty.
    LoadResString(0, 7787u + FieldInteger(StopAlignment(c, i)), name, sizeof name);
    return out + name;
}

void SetDefault(HWND dialog, int id) { SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0); }
void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// Step 3: the selected stop shown for editing.
void ShowStop(HWND dialog, FormatDialogContext* c, int i) {
    HWND list = GetDlgItem(dialog, kTabList);
    // An index outside the stops, such as the -1 of an empty selection, gives the state with
    // nothing to edit: the field is cleared, and Add, Delete and the alignment list are disabled.
    if (i < 0 || i >= StopCount(c)) {
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetDlgItemTextA(dialog, kPositionField, "");
        SetDefault(dialog, IDOK);
        Enable(dialog, kAddButton, false);
        Enable(dialog, kDeleteButton, false);
        Enable(dialog, kAlignList, false);
        SendDlgItemMessageA(dialog, kAlignList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    // The stop is copied into the context, so typing changes the copy and the table keeps the old
    // stop until Add is clicked.
    c->tabPosition = *StopPosition(c, i);
    c->tabAlignment = *StopAlignment(c, i);
    // The copies drop the touched and applied bits, so the labels begin as those of an unedited
    // stop.
    c->tabPosition.state &= static_cast<WORD>(~(kFieldTouched | kFieldApplied));
    c->tabAlignment.state &= static_cast<WORD>(~(kFieldTouched | kFieldApplied));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SetDlgItemFieldValue(dialog, kPositionField, &c->tabPosition, 64);
    SendDlgItemMessageA(dialog, kPositionField, EM_SETSEL, 0, -1);
    InvalidateDialogItem(dialog, kPositionLabel);
    InvalidateDialogItem(dialog, kAlignLabel);
    SendDlgItemMessageA(dialog, kAlignList, CB_SETCURSEL, FieldInteger(&c->tabAlignment), 0);
    // Cleared after the position has been written. Coming from Add the flag is still true, so a
    // change notification raised by that write makes BeginNewStop return at once instead of
    // dropping the row just selected.
    c->newStop = false;
    SetDefault(dialog, IDOK);
    Enable(dialog, kDeleteButton, true);
    Enable(dialog, kAlignList, true);
    Enable(dialog, kAlignLabel, true);
    Enable(dialog, kAddButton, false);
    SetFocus(list);
}

// Step 4: the first change of the edit starts a new stop.
void BeginNewStop(HWND dialog, FormatDialogContext* c) {
    // Later keystrokes of the same edit stop here, so the buttons and the alignment are prepared
    // once for each new stop.
    if (c->newStop) return;
    c->newStop = true;
    // The edit no longer belongs to the selected row. The selection is dropped and Delete
    // disabled, because Delete acts on the selected row.
    SendDlgItemMessageA(dialog, kTabList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Enable(dialog, kAddButton, true);
    Enable(dialog, kDeleteButton, false);
    SetDefault(dialog, kAddButton);
    // A disabled alignment list means no stop was on show, so the new one starts with alignment 0.
    // Otherwise it keeps the alignment of the stop shown before.
    if (!IsWindowEnabled(GetDlgItem(dialog, kAlignList))) {
        SetFieldInteger(&c->tabAlignment, 0);
        c->tabAlignment.state |= kFieldTouched;
        SendDlgItemMessageA(dialog, kAlignList, CB_SETCURSEL, 0, 0);
        Enable(dialog, kAlignList, true);
        Enable(dialog, kAlignLabel, true);
    }
}

void MoveStop(FormatDialogContext* c, int from, int to) {
    // All three entries are copied and the source stays as it was. A caller that shifts several
    // stops must therefore choose an order that does not overwrite one still to be copied.
    for (int k = 0; k < kEntriesPerStop; ++k) *ContextField(c, 1 + kEntriesPerStop * to + k) = *ContextField(c, 1 + kEntriesPerStop * from + k);
    StopPosition(c, to)->state |= kFieldTouched;
    StopAlignment(c, to)->state |= kFieldTouched;
}

void CountChanged(HWND dialog, FormatDialogContext* c, int count) {
    FormatField* n = ContextField(c, 0);
    SetFieldInteger(n, static_cast<WORD>(count));
    // The state is replaced, not added to, so the count becomes a plain changed constant whatever
    // it was before.
    n->state = kFieldTouched | kFieldConstant;
    InvalidateDialogItem(dialog, kTabLabel);
}

// Reads the typed position, finds its place in the ascending order, then either replaces the stop
// there or makes room for a new one. The list row always has the same index as the stop.
void AddStop(HWND dialog, FormatDialogContext* c) {
    ValueRecord v{};
    v.tag = 64;
    v.number = c->tabPosition.number;
    // Text that cannot be read ends the call before the table or the scratch stop is changed.
    if (ReadDlgItemValue(dialog, kPositionField, &v, 64, true, kValueLength) != 0) return;
    c->tabPosition.tag = v.tag;
    c->tabPosition.number = v.number;
    const int count = StopCount(c);
    // The search stops at the first position that is not below the new one, which relies on the
    // stops being in ascending order. For 2.5 among 1, 2 and 3 it gives index 2.
    int at = 0;
    while (at < count && StopPosition(c, at)->number < c->tabPosition.number) ++at;
    const bool replace = at < count && StopPosition(c, at)->number == c->tabPosition.number;
    // The limit concerns new positions only. With ten stops, typing an existing position still
    // replaces that stop.
    if (!replace && count >= kTabStopsMost) {
        MessageBeep(MB_ICONASTERISK);
        return;
    }
    HWND list = GetDlgItem(dialog, kTabList);
    if (!replace) {
        // The shift runs from the last stop down, so each one is copied before its place is taken.
        // With three stops and a new one at index 2, only stop 2 moves, to 3.
        for (int i = count; i > at; --i) MoveStop(c, i - 1, i);
        CountChanged(dialog, c, count + 1);
    }
    FormatField* p = StopPosition(c, at);
    FormatField* a = StopAlignment(c, at);
    p->tag = c->tabPosition.tag;
    p->number = c->tabPosition.number;
    p->state |= kFieldTouched;
    a->number = c->tabAlignment.number;
    a->tag = c->tabAlignment.tag;
    a->state |= kFieldTouched;
    // A replaced stop has its old row removed, since the new text is inserted at the same index in
    // both cases.
    if (replace) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    const std::string text = StopText(c, at);
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.c_str()));
    ShowStop(dialog, c, at);
}

void DeleteStop(HWND dialog, FormatDialogContext* c) {
    HWND list = GetDlgItem(dialog, kTabList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const int count = StopCount(c);
    // LB_GETCURSEL gives -1 when no row is selected, and there is then nothing to delete.
    if (at < 0 || at >= count) return;
    // Here the shift runs upwards, closing the gap from the deleted stop on. The last stop's
    // entries stay behind but lie outside the new count.
    for (int i = static_cast<int>(at); i + 1 < count; ++i) MoveStop(c, i + 1, i);
    CountChanged(dialog, c, count - 1);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    // Selects the stop that took the deleted one's place, or the new last one. Deleting index 2 of
    // three shows index 1, and deleting the only stop gives -1, which clears the edit.
    ShowStop(dialog, c, static_cast<int>(at) < count - 1 ? static_cast<int>(at) : count - 2);
    // ShowStop sets the focus only when it has a stop to show. After the last stop is gone, the
    // focus would otherwise stay on the Delete button that has just been disabled.
    SetFocus(list);
}

}  // namespace

// The scratch stop is edited through the position field and the alignment list, and either of them
// starts a new stop on its first change. These controls are handled completely here.
INT_PTR TabsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogContext* c = FormatContextOf(dialog, message, lParam);
    if (!c) return 0;
    if (message == WM_INITDIALOG) {
        StartFormatDialog(dialog, c, TabsSpec());
        // The dialog opens with a scratch stop at 0 and no row selected, so the alignment has a
        // defined value even if the user types a position at once.
        c->tabPosition = {kFieldConstant, 63, 0};
        c->tabAlignment = {kFieldConstant, 32, 0};
        c->newStop = false;
        FillComboFromStrings(GetDlgItem(dialog, kAlignList), 7787, 4, -1);
        HWND list = GetDlgItem(dialog, kTabList);
        for (int i = 0; i < StopCount(c); ++i) {
            const std::string text = StopText(c, i);
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        // The alignments line up under the alignment list.
        RECT l{}, a{};
        GetWindowRect(list, &l);
        GetWindowRect(GetDlgItem(dialog, kAlignList), &a);
        const int base = LOWORD(GetDialogBaseUnits());
        // List tab stops are measured in dialog units, four to the average character width. An
        // offset of 120 pixels with a base of 8 gives 60. A base of 0 gives 0, and then no tab
        // stop is set.
        int stop = base ? (a.left - l.left) * 4 / base : 0;
        if (stop > 0) SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
        Enable(dialog, kAddButton, false);
        Enable(dialog, kDeleteButton, false);
        Enable(dialog, kAlignList, false);
        Enable(dialog, kAlignLabel, false);
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC) {
        const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
        // The two labels take their colours from the scratch fields, because the bindings know
        // only the list and its label. Other static controls go on to the shared handler.
        const FormatField* f = id == kPositionLabel ? &c->tabPosition : id == kAlignLabel ? &c->tabAlignment : nullptr;
        if (f) return static_cast<INT_PTR>(SetFieldStateColors(static_cast<HDC>(wParam), &c->colours, f->state));
    }
    if (message == WM_COMMAND) {
        const WORD id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case kTabList:
            if (code == LBN_SELCHANGE) ShowStop(dialog, c, static_cast<int>(SendDlgItemMessageA(dialog, kTabList, LB_GETCURSEL, 0, 0)));
            return TRUE;
        case kPositionField:
            // The field also raises EN_CHANGE when the program writes to it, as ShowStop does.
            // Asking for the focus keeps that from starting a new stop when a list row is
            // selected.
            if (code == EN_CHANGE && GetFocus() == static_cast<HWND>(lParam)) BeginNewStop(dialog, c);
            OnFieldEditNotify(dialog, id, static_cast<HWND>(lParam), code, &c->tabPosition, kPositionLabel, kValueLength);
            return TRUE;
        case kAlignList:
            if (code == CBN_SELCHANGE) {
                // Runs before the choice is stored, because it may itself set the alignment to 0.
                BeginNewStop(dialog, c);
                const LRESULT at = SendDlgItemMessageA(dialog, kAlignList, CB_GETCURSEL, 0, 0);
                if (at >= 0) SetFieldInteger(&c->tabAlignment, static_cast<WORD>(at));
                c->tabAlignment.state |= kFieldTouched;
                InvalidateDialogItem(dialog, kAlignLabel);
            }
            return TRUE;
        case kAddButton:
            if (code == BN_CLICKED) AddStop(dialog, c);
            return TRUE;
        case kDeleteButton:
            if (code == BN_CLICKED) DeleteStop(dialog, c);
            return TRUE;
        default: break;
        }
    }
    return HandleFormatDialogMessage(dialog, message, wParam, lParam, c, TabsSpec());
}
