/*
 * Lets the user create, change, rename and delete styles, then commits the result and may apply it
 * to the selection. DefineStylesCommand prepares one StyleRecord and a buffer for each formatting
 * part, and the dialog edits both through DefineStylesState. A touched flag marks an edit not yet
 * committed; these flags decide the button labels, the highlighted fields and whether a question
 * comes before another style is loaded. CommitStyle sends the record first and the touched parts
 * after it. The dialog's calls to the command handler share one action, so its phase is saved and
 * restored around them.
 */
#include "dialogs/format/define_styles_dialog.h"

#include <cstdlib>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/engine/packed_fields.h"
#include "dialogs/format/style_dialog.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "model/commands/selection_commands.h"
#include "model/masters/sheet_styles.h"
#include "model/structure/change_notices.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/strings.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/style_lists.h"

namespace {

const StyleSheetServices* g_services = nullptr;
constexpr SHORT kLine = 30640;  // trace lines of this file

constexpr int kChange = 3, kDelete = 4, kRename = 5, kPreserveBox = 6, kStyleCombo = 10, kNameLabel = 11,
              kBasedOnList = 12, kBasedOnLabel = 13, kTextBox = 15, kLineBox = 17, kFillBox = 19, kTextButton = 20,
              kTextSwatch = 21, kLineButton = 22, kLineSwatch = 23, kFillButton = 24, kFillSwatch = 25;
// Posted by SelectStyle to its own dialog; the value must not collide with a control id, as both
// arrive as WM_COMMAND.
constexpr UINT kCmdPutNameBack = 20202;
constexpr UINT kStrApplyPending = 4005, kStrApplyBeforeClosing = 4006, kStrNewStyle = 7854, kStrOk = 7855;
// Name errors 1301 to 1305 have their messages at 26301 to 26305.
constexpr UINT kStrNameErrorBase = 26300;
constexpr ErrorCode kErrNameRequired = 1304;
// Styles 0 to 3 can be neither deleted nor renamed, and their include boxes are disabled.
constexpr WORD kFirstUnlockedStyle = 4;
// DefineStylesCommand fills the labels in this order, so a new one has to fit its loading loop
// too.
enum Label { kLabelOk, kLabelApply, kLabelCancel, kLabelClose, kLabelChange, kLabelAdd, kLabelNewStyle };

// Each part's format command, its property command and record size.
struct PartCommands {
    WORD format, property, size;
};
// Indexed by part number, so the rows must follow the order of the kStyle part constants.
constexpr PartCommands kPartCommands[kStylePartCount] = {
    {1065, kCmdLineFormat, kLineBlockSize},           {1066, kCmdFillFormat, kFillBlockSize},
    {1070, kCmdTextBlockFormat, kTextBlockBlockSize}, {1067, kCmdCharacterFormat, kCharacterBlockSize},
    {1068, kCmdParagraphFormat, kParagraphBlockSize}, {1069, kCmdTabsFormat, kTabsBlockSize},
};

// The part a format dialog edits (Corners and Shadow share the line's and
// the fill's records); -1 for another command.
int PartOfCommand(WORD command) {
    if (command == 1334) return kStyleLine;
    if (command == 1333) return kStyleFill;
    for (int i = 0; i < kStylePartCount; ++i)
        if (kPartCommands[i].format == command) return i;
    return -1;
}

bool Touched(WORD flags) { return (flags & kFieldTouched) != 0; }
// The text button's swatch covers text block, character, paragraph and tabs, which must therefore
// have consecutive part numbers.
bool TextPartTouched(const DefineStylesState* s) {
    for (int i = kStyleTextBlock; i <= kStyleTabs; ++i)
        if (Touched(s->partFlags[i])) return true;
    return false;
}

bool NamePending(const StyleRecord* r) { return Touched(r->nameFlags); }
// The preserve box is not counted: switching it alone enables no Change button and brings up no
// question on closing.
bool AnythingPending(const DefineStylesState* s) {
    const StyleRecord* r = s->record;
    if (NamePending(r) || Touched(r->textBasedOn.flags) || Touched(r->lineBasedOn.flags) ||
        Touched(r->fillBasedOn.flags) || Touched(r->includesLine.flags) || Touched(r->includesFill.flags) ||
        Touched(r->includesText.flags))
        return true;
    for (WORD f : s->partFlags)
        if (Touched(f)) return true;
    return false;
}

bool IsLockedStyle(WORD style) { return style < kFirstUnlockedStyle; }

// Clears the touched and applied flags too, so the next edit of a part reads it afresh from the
// style's sheet.
void EmptyParts(DefineStylesState* s) {
    for (int i = 0; i < kStylePartCount; ++i) {
        s->partFlags[i] = kFieldConstant;
        if (!s->parts[i]) continue;
        std::memset(s->parts[i], 0, kPartCommands[i].size);
        // The size was wiped with the rest, and it has to be set again before a handler gets the
        // record.
        s->parts[i]->size = kPartCommands[i].size;
    }
}

bool HasSelection(ActionContext* context) {
    return context && !SelectionTopItems(ActionSelection(context), false).empty();
}

void SetButtonText(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }

void RefreshStyleButtons(HWND dialog, DefineStylesState* s) {
    const StyleRecord* r = s->record;
    const bool pending = AnythingPending(s);
    SetButtonText(dialog, IDOK, s->labels[r->noSelection ? kLabelOk : kLabelApply]);
    // Close is shown once something has been committed and nothing is pending, since there is then
    // nothing left to cancel.
    SetButtonText(dialog, IDCANCEL, s->labels[r->committed && !pending ? kLabelClose : kLabelCancel]);
    if (r->mode == kStyleModeChange || r->mode == kStyleModeAdd) {
        SetButtonText(dialog, kChange, s->labels[r->mode == kStyleModeAdd ? kLabelAdd : kLabelChange]);
        EnableWindow(GetDlgItem(dialog, kChange), pending ? TRUE : FALSE);
    }
    // With a name pending, the name shown need not be that of a stored style, so Delete and Rename
    // wait until it is committed.
    const bool editable = r->style != kNewStyleId && !IsLockedStyle(r->style) && !NamePending(r);
    EnableWindow(GetDlgItem(dialog, kDelete), editable ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kRename), editable ? TRUE : FALSE);
}

struct IncludeBox {
    int box, swatch;
    // The record's fields are packed, so they are read and written by offset; a pointer to one
    // might be misaligned.
    size_t offset;
};
constexpr IncludeBox kIncludes[] = {
    {kLineBox, kLineSwatch, offsetof(StyleRecord, includesLine)},
    {kFillBox, kFillSwatch, offsetof(StyleRecord, includesFill)},
    {kTextBox, kTextSwatch, offsetof(StyleRecord, includesText)},
};
StyleIncludeField GetInclude(const StyleRecord* r, const IncludeBox& b) {
    return ReadPackedField<StyleIncludeField>(r, b.offset);
}
void SetInclude(StyleRecord* r, const IncludeBox& b, const StyleIncludeField& f) { WritePackedField(r, b.offset, f); }

void ShowIncludes(HWND dialog, const DefineStylesState* s) {
    const bool locked = IsLockedStyle(s->record->style);
    for (const IncludeBox& b : kIncludes) {
        CheckDlgButton(dialog, b.box, GetInclude(s->record, b).value ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, b.box), locked ? FALSE : TRUE);
        InvalidateDialogItem(dialog, b.box);
        InvalidateDialogItem(dialog, b.swatch);
    }
}

// The dialog has a single base for all three parts, so they are set together; elsewhere the text's
// base is read for all.
void SetBasedOn(StyleRecord* r, WORD style, WORD flags) {
    r->textBasedOn = r->lineBasedOn = r->fillBasedOn = {flags, style};
}

// The style of the selection: its text, else line, else fill style; 0 when
// it has none.
WORD SelectionStyle(ActionContext* context) {
    ApplyStyleRecord used{};
    used.size = sizeof used;
    used.line = used.fill = used.text = {0, kStyleOfMaster};
    if (!context || !HasSelection(context)) return 0;
    const WORD phase = context->phase;
    const WORD e = CallCommandHandler(context, kCmdApplyStyles, kPhaseOperand, &used);
    context->phase = phase;
    if (e) return 0;
    for (WORD id : {used.text.style, used.line.style, used.fill.style})
        if (id < kNewStyleId) return id;
    return 0;
}

void NewStyleRecord(DefineStylesState* s, bool named, bool initial) {
    StyleRecord* r = s->record;
    r->style = kNewStyleId;
    r->mode = kStyleModeAdd;
    r->nameFlags = kFieldConstant;
    if (named) lstrcpynA(r->name, s->labels[kLabelNewStyle], sizeof r->name);
    SetBasedOn(r, SelectionStyle(s->action), kFieldConstant);
    r->includesLine = r->includesFill = r->includesText = {kFieldConstant, 1};
    // When the dialog opens, the parts stay empty and untouched; otherwise it would start with
    // changes pending.
    if (initial || !s->action) return;
    // A new style starts from the selection's formatting.
    const WORD phase = s->action->phase;
    for (int i = 0; i < kStylePartCount; ++i) {
        if (!s->parts[i]) continue;
        // A part counts as edited only if it could be read and at least one field has a definite
        // value; the others leave no trace in the new style.
        if (CallCommandHandler(s->action, kPartCommands[i].format, kPhaseOperand, s->parts[i]) == 0 &&
            AnyField(s->parts[i], [](const FormatField* f) { return (f->state & kFieldConstant) != 0; }))
            s->partFlags[i] |= kFieldTouched;
        s->action->phase = phase;
    }
    // A part that cannot be read from this selection is no failure of the dialog, so the traces of
    // such errors are dropped.
    ClearErrorTrace();
}

void LoadStyle(DefineStylesState* s, WORD style) {
    StyleRecord* r = s->record;
    if (g_services && g_services->LoadStyleRecord) g_services->LoadStyleRecord(s->document, style, r);
    // Set here as well, so that the record names the chosen style even when no service has filled
    // it.
    r->style = style;
    r->mode = kStyleModeChange;
    r->nameFlags &= static_cast<WORD>(~kFieldTouched);
}

// Gives -1 when nothing matches; passed on to CB_SETCURSEL, that clears the selection.
int FindItemData(HWND list, LPARAM data) {
    const LRESULT n = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) return static_cast<int>(i);
    return -1;
}

void FillStyleCombo(HWND dialog, DefineStylesState* s) {
    HWND combo = GetDlgItem(dialog, kStyleCombo);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (s->document)
        FillStyleList(combo, false, s->document, kStylePartLine | kStylePartFill | kStylePartText, true,
                      kStyleSampleNone, kNoSkippedStyle, -1);
    // Style 0 can serve as a base and stays in the based-on list, but it is not offered for
    // editing here.
    const int first = FindItemData(combo, 0);
    if (first >= 0) SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(first), 0);
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->labels[kLabelNewStyle]));
    if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), kNewStyleId);
}

void SelectInCombo(HWND dialog, WORD style) {
    HWND combo = GetDlgItem(dialog, kStyleCombo);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(FindItemData(combo, style)), 0);
}

void FillBasedOn(HWND dialog, DefineStylesState* s) {
    HWND list = GetDlgItem(dialog, kBasedOnList);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    const WORD style = s->record->style;
    // The style being edited is left out of the list, so it cannot be based on itself; a new one
    // is not listed yet.
    const WORD edited = style == kNewStyleId ? kNoSkippedStyle : style;
    if (s->document)
        FillStyleList(list, false, s->document, kStylePartLine | kStylePartFill | kStylePartText, true,
                      kStyleSampleNone, edited, -1);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(FindItemData(list, s->record->textBasedOn.style)), 0);
}

// The style combo's text (at most 31 characters).
void ComboText(HWND dialog, char name[32]) {
    std::memset(name, 0, 32);
    GetDlgItemTextA(dialog, kStyleCombo, name, 32);
}

void SelectComboText(HWND dialog) {
    HWND combo = GetDlgItem(dialog, kStyleCombo);
    // The range 0 to -1 selects the whole text, so typing replaces the name.
    SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    SetFocus(combo);
}

// The style's sheet as the action's selection, the dialog as its window,
// while the property or format commands run on it.
struct StyleTarget {
    ActionContext* action = nullptr;
    ObjectHandle saved = 0, selection = 0;
    HWND savedWindow = 0;
    WORD savedCommand = 0;
    bool open = false;

    // Saves what it replaces in the action, so targets must end in the reverse order of their
    // making. If the sheet cannot be opened, selection stays 0 and the operand becomes 0, not the
    // drawing's selection.
    StyleTarget(DefineStylesState* s, HWND dialog, WORD style) : action(s->action) {
        if (!action) return;
        saved = action->operand;
        savedWindow = action->commandWindow;
        savedCommand = action->commandId;
        if (g_services && g_services->OpenStyleSelection &&
            g_services->OpenStyleSelection(s->document, style, &selection) == 0)
            open = true;
        action->operand = selection;
        action->commandWindow = dialog;
    }
    // The action gets its own operand back before the style's selection is closed, so it does not
    // keep a closed handle.
    ~StyleTarget() {
        if (!action) return;
        action->operand = saved;
        action->commandWindow = savedWindow;
        action->commandId = savedCommand;
        if (open && g_services->CloseStyleSelection) g_services->CloseStyleSelection(selection);
    }
};

// The style whose sheet the parts are read from and written to: for a new
// style its base.
WORD SheetOfStyle(const StyleRecord* r) {
    const WORD style = r->style, base = r->textBasedOn.style;
    return style == kNewStyleId ? base : style;
}

void ShowNameError(ErrorCode e, const char* name) {
    // Error 1304 shows string 26304 with the name in question; errors outside the range show
    // nothing here.
    if (e >= 1301 && e <= 1305) AskDocumentQuestion(kStrNameErrorBase + (e - 1300), name, false);
}

void PutNameBack(HWND dialog, DefineStylesState* s) {
    SetDlgItemTextA(dialog, kStyleCombo, s->record->name);
    SelectComboText(dialog);
}

LRESULT DrawSwatch(const DRAWITEMSTRUCT* item, DefineStylesState* s) {
    const StyleRecord* r = s->record;
    WORD flags = 0;
    switch (item->CtlID) {
    case kNameLabel: flags = r->nameFlags; break;
    case kBasedOnLabel: flags = r->textBasedOn.flags; break;
    case kTextBox: flags = r->includesText.flags; break;
    case kLineBox: flags = r->includesLine.flags; break;
    case kFillBox: flags = r->includesFill.flags; break;
    case kTextSwatch: flags = TextPartTouched(s) ? kFieldTouched : 0; break;
    case kLineSwatch: flags = s->partFlags[kStyleLine]; break;
    case kFillSwatch: flags = s->partFlags[kStyleFill]; break;
    default: return FALSE;
    }
    // Without a highlight brush, a touched field is drawn like any other.
    HBRUSH touched = s->colours.entries[kColourTouched].brush;
    HBRUSH brush = Touched(flags) && touched ? touched : GetSysColorBrush(COLOR_BTNFACE);
    FillRect(item->hDC, &item->rcItem, brush);
    return TRUE;
}

void ChooseBasedOn(HWND dialog, DefineStylesState* s) {
    const LRESULT at = SendDlgItemMessageA(dialog, kBasedOnList, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    const WORD base =
        static_cast<WORD>(SendDlgItemMessageA(dialog, kBasedOnList, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    StyleRecord* r = s->record;
    // Marked touched, so choosing a base alone is enough to enable Change.
    SetBasedOn(r, base, static_cast<WORD>(kFieldConstant | kFieldTouched));
    InvalidateDialogItem(dialog, kBasedOnLabel);
    StyleRecord from{};
    from.size = sizeof from;
    // Without the service, the base counts as including all three parts.
    from.includesLine = from.includesFill = from.includesText = {kFieldConstant, 1};
    if (g_services && g_services->LoadStyleRecord) g_services->LoadStyleRecord(s->document, base, &from);
    // A part the user has not decided on takes the base's include, unless
    // its formatting was changed here and it is already included.
    const bool formatted[3] = {Touched(s->partFlags[kStyleLine]), Touched(s->partFlags[kStyleFill]),
                               TextPartTouched(s)};
    // The order of formatted is that of kIncludes: line, fill, text. If fill was off and untouched
    // and the base includes it, fill is switched on but not marked touched, so another choice of
    // base can still change it.
    for (int i = 0; i < 3; ++i) {
        StyleIncludeField mine = GetInclude(r, kIncludes[i]);
        if (Touched(mine.flags)) continue;
        if (formatted[i] && mine.value == 1) continue;
        mine.value = GetInclude(&from, kIncludes[i]).value;
        SetInclude(r, kIncludes[i], mine);
    }
    ShowIncludes(dialog, s);
    RefreshStyleButtons(dialog, s);
}

// Typing over a style's name starts a new style based on it: with style 7 shown, the record
// becomes the new style with base 7. Later keystrokes only update the name. Parts already edited
// are kept and go to the new style.
void StartNewStyleFromTyping(HWND dialog, DefineStylesState* s) {
    StyleRecord* r = s->record;
    if (r->style != kNewStyleId) {
        const WORD shown = r->style;
        r->style = kNewStyleId;
        SetBasedOn(r, shown, static_cast<WORD>(kFieldConstant | kFieldTouched));
        FillBasedOn(dialog, s);
    }
    ComboText(dialog, r->name);
    r->nameFlags |= kFieldTouched;
    r->mode = kStyleModeAdd;
    InvalidateDialogItem(dialog, kNameLabel);
    RefreshStyleButtons(dialog, s);
}

void ToggleInclude(HWND dialog, DefineStylesState* s, const IncludeBox& b) {
    StyleIncludeField f = GetInclude(s->record, b);
    f.value = f.value ? 0 : 1;
    // Switching the box twice restores the value but leaves it touched, and so still pending.
    f.flags |= kFieldTouched;
    SetInclude(s->record, b, f);
    CheckDlgButton(dialog, b.box, f.value ? BST_CHECKED : BST_UNCHECKED);
    InvalidateDialogItem(dialog, b.box);
    InvalidateDialogItem(dialog, b.swatch);
    RefreshStyleButtons(dialog, s);
}

void DeleteStyle(HWND dialog, DefineStylesState* s) {
    HWND combo = GetDlgItem(dialog, kStyleCombo);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // The mode tells the define command to delete and makes CommitStyle skip the formatting parts.
    s->record->mode = kStyleModeDelete;
    if (CommitStyle(s, dialog, false) == 0) {
        FillStyleCombo(dialog, s);
        const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        // The entry that moved up into the gap is chosen, or the last one: of five entries,
        // deleting index 2 selects 2, deleting index 4 selects 3.
        const LRESULT next = at < 0 ? 0 : at < n ? at : n - 1;
        const WORD style = static_cast<WORD>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(next), 0));
        // No question is asked, since edits still pending belonged to the deleted style.
        SelectStyle(s, dialog, style, false, true, false);
        s->record->committed = 1;
    } else {
        // The style still exists, so the record goes back to changing it.
        s->record->mode = kStyleModeChange;
    }
    RefreshStyleButtons(dialog, s);
    SetFocus(combo);
}

void RenameStyle(HWND dialog, DefineStylesState* s) {
    StyleRecord* r = s->record;
    ComboText(dialog, r->name);
    // The rename dialog writes straight into the record's name, so a copy is kept for a Cancel.
    const StyleRecord saved = *r;
    if (AnswerOfDialog(RunRenameStyleDialog(dialog, r->name)) != DialogAnswer::Ok) {
        *r = saved;
        return;
    }
    r->committed = 1;
    // The new name counts as pending, so it is highlighted and goes along with the next commit.
    r->nameFlags |= kFieldTouched;
    SetDlgItemTextA(dialog, kStyleCombo, r->name);
    InvalidateDialogItem(dialog, kNameLabel);
    RefreshStyleButtons(dialog, s);
}

void AskAndClose(HWND dialog, DefineStylesState* s) {
    if (!AnythingPending(s)) {
        EndDialog(dialog, 0);
        return;
    }
    const int answer = AskYesNoCancel(kStrApplyBeforeClosing);
    // Yes is posted as a click on OK, so it takes the usual path, and the dialog stays open if the
    // commit fails. Cancel does nothing.
    if (answer == IDYES) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    else if (answer == IDNO) EndDialog(dialog, 0);
}

}  // namespace

void RegisterStyleSheetServices(const StyleSheetServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(StyleSheetServices, g_services);

// Puts another style into the dialog, or returns false when the present one is kept. reload
// refills the style combo, noQuestion drops pending edits without asking, and first marks the
// opening of the dialog.
bool SelectStyle(DefineStylesState* s, HWND dialog, WORD style, bool reload, bool noQuestion, bool first) {
    StyleRecord* r = s->record;
    if (!noQuestion && AnythingPending(s)) {
        const int answer = AskYesNoCancel(kStrApplyPending);
        // Yes leaves the style only if the commit succeeds; No goes on and loses the edits.
        const bool keep = answer == IDCANCEL || (answer == IDYES && CommitStyle(s, dialog, false) != 0);
        if (keep) {
            // The combo already shows the new choice and has to be moved back.
            SelectInCombo(dialog, r->style);
            // A typed name is in no list entry. It is posted because the combo writes its own text
            // into the edit field after the CBN_SELCHANGE handler returns, which would overwrite a
            // name put back now.
            if (NamePending(r)) PostMessageA(dialog, WM_COMMAND, kCmdPutNameBack, 0);
            return false;
        }
    }
    const WORD before = r->style;
    // Must come before the new record is made, which may fill the parts from the selection.
    EmptyParts(s);
    if (style == kStyleOfMaster) style = kNewStyleId;
    if (style == kNewStyleId) {
        NewStyleRecord(s, true, first);
    } else {
        LoadStyle(s, style);
    }
    if (reload) FillStyleCombo(dialog, s);
    SelectInCombo(dialog, r->style);
    // The based-on list leaves out the edited style, so it is stale as soon as that style changes.
    if (reload || before != r->style || first) FillBasedOn(dialog, s);
    InvalidateDialogItem(dialog, kNameLabel);
    InvalidateDialogItem(dialog, kBasedOnLabel);
    ShowIncludes(dialog, s);
    RefreshStyleButtons(dialog, s);
    return true;
}

// Runs the format dialogs on the parts' buffers; the style itself is changed only by CommitStyle.
// A handler may ask for another format dialog by setting nextCommand, and the loop goes on until
// none is asked for, a command has no part here, or an error occurs.
WORD EditStylePart(DefineStylesState* s, HWND dialog, WORD command) {
    ActionContext* action = s->action;
    if (!action) return 0;
    const bool isNew = s->record->style == kNewStyleId;
    StyleTarget target(s, dialog, SheetOfStyle(s->record));
    const WORD phase = action->phase;
    WORD e = 0;
    action->nextCommand = command;
    while (action->nextCommand && !e) {
        const WORD next = action->nextCommand;
        // Cleared before the call, so the loop repeats only if the handler sets it anew.
        action->nextCommand = 0;
        const int part = PartOfCommand(next);
        if (part < 0 || !s->parts[part]) break;
        FormatParamRecord* record = s->parts[part];
        const WORD size = kPartCommands[part].size;
        // Only the first edit reads the sheet. A part already touched or applied holds the user's
        // values, which reading again would overwrite.
        if (!(s->partFlags[part] & (kFieldTouched | kFieldApplied))) {
            e = CallCommandHandler(action, next, kPhaseOperand, record);
            if (e) break;
            // What was read belongs to the base's sheet, so the fields are marked as inherited by
            // the new style.
            if (isNew)
                for (int i = 0; i < FieldCount(record); ++i) MarkFieldInherited(&record->fields[i]);
        }
        // The dialog works on a copy, so after a Cancel or an error the part keeps its former
        // values.
        auto* copy = static_cast<FormatParamRecord*>(std::malloc(size));
        if (!copy) {
            e = kErrOutOfMemory;
            break;
        }
        std::memcpy(copy, record, size);
        // Cleared first, so that the flag seen afterwards can only come from this call.
        action->resultFlags &= ~kResultNothingDone;
        e = CallCommandHandler(action, next, kPhaseEditOnly, copy);
        if (!e && !(action->resultFlags & kResultNothingDone)) {
            std::memcpy(record, copy, size);
            if (AnyField(record, IsFieldTouched)) s->partFlags[part] |= kFieldTouched;
        }
        std::free(copy);
        action->resultFlags &= ~kResultNothingDone;  // the Define Styles dialog goes on
    }
    action->nextCommand = 0;
    action->phase = phase;
    return e ? ReportError(e, nullptr, kLine + 1) : 0;
}

// Commits in a fixed order: the record, the undo of what depends on the style, the touched parts,
// the propagation and, with close, the selection. Returns 0 or the first error; on an early error
// all edits stay pending.
WORD CommitStyle(DefineStylesState* s, HWND dialog, bool close) {
    StyleRecord* r = s->record;
    ActionContext* action = s->action;
    // The label of the new entry is no name for a style, in whatever case it is typed, so the user
    // is sent back to the combo.
    if (r->style == kNewStyleId && lstrcmpiA(r->name, s->labels[kLabelNewStyle]) == 0) {
        AlertBoxByStringId(kStrNameErrorBase + (kErrNameRequired - 1300));
        SelectComboText(dialog);
        return kErrNameRequired;
    }
    if (!action) return 0;
    r->fromDialog = 1;
    const WORD phase = action->phase;
    // This has to come before the parts, which are written to the sheet of r->style; a new style
    // has none of its own until it is defined.
    WORD e = CallCommandHandler(action, kCmdDefineStyle, kPhaseDo, r);
    action->phase = phase;
    if (e) {
        ShowNameError(e, r->name);
        SelectComboText(dialog);
        return e;
    }
    const bool isNew = r->mode == kStyleModeAdd;
    bool applied = false;
    if (r->mode != kStyleModeDelete) {
        // Adds the edited formatting to the parts the record already lists: with line and tabs
        // touched, the line and text bits are set.
        DWORD changed = r->changedParts;
        if (Touched(s->partFlags[kStyleLine])) changed |= kStyleChangedLine;
        if (Touched(s->partFlags[kStyleFill])) changed |= kStyleChangedFill;
        if (TextPartTouched(s)) changed |= kStyleChangedText;
        // Recorded before the sheet and the objects change, or undo would have nothing old to
        // return to. A new style is not used by anything yet.
        if (changed && action->undoUnit && !isNew) RecordStylePropagationUndo(action->undoUnit, r->style, changed);
        WORD first = 0;
        {
            // The block ends the target before propagation and before ApplyStyleToSelection, which
            // needs the action's own selection back.
            StyleTarget target(s, dialog, r->style);
            for (int i = 0; i < kStylePartCount; ++i) {
                if (!Touched(s->partFlags[i]) || !s->parts[i]) continue;
                const WORD err = CallCommandHandler(action, kPartCommands[i].property, kPhaseDo, s->parts[i]);
                action->phase = phase;
                if (err) {
                    // The first error is the one returned, but the remaining parts are still
                    // tried.
                    if (!first) first = err;
                    continue;
                }
                // An applied part is not sent again, yet its buffer stays current, so a further
                // edit starts from it without reading the sheet.
                s->partFlags[i] = static_cast<WORD>((s->partFlags[i] & ~kFieldTouched) | kFieldApplied);
                applied = true;
            }
        }
        if (changed && !isNew && s->document) {
            PropagateStyleChange(s->document, r->style, changed);
            FlushAllChanges();
        }
        e = first;
    }
    // A style that could not be written completely is not applied to the selection.
    if (close && !e) e = ApplyStyleToSelection(action, r);
    action->phase = phase;
    if (applied) {
        const DocumentShellServices* shell = DocumentShell();
        if (shell && shell->RefreshControlBars) shell->RefreshControlBars();
    }
    if (!e && s->document) MarkDocumentDirty(s->document);
    // The record itself has been accepted, so its fields are no longer pending. A part that failed
    // keeps its own touched flag and remains pending for another try.
    constexpr WORD kKeep = static_cast<WORD>(~kFieldTouched);
    r->nameFlags &= kKeep;
    r->textBasedOn.flags &= kKeep;
    r->lineBasedOn.flags &= kKeep;
    r->fillBasedOn.flags &= kKeep;
    r->includesLine.flags &= kKeep;
    r->includesFill.flags &= kKeep;
    r->includesText.flags &= kKeep;
    r->changedParts = 0;
    return e;
}

WORD ApplyStyleToSelection(ActionContext* context, const StyleRecord* record) {
    // An empty selection is a success, so OK still closes the dialog when there is nothing to
    // apply to.
    if (!context || !record || !HasSelection(context)) return 0;
    ApplyStyleRecord apply{};
    apply.size = sizeof apply;
    auto part = [&](const StyleIncludeField& include) {
        return include.value ? StylePart{kFieldTouched, record->style} : StylePart{kFieldTouched, kStyleUnchanged};
    };
    apply.line = part(record->includesLine);
    apply.fill = part(record->includesFill);
    apply.text = part(record->includesText);
    apply.clearLocal = record->clearLocal;
    const WORD phase = context->phase;
    const WORD e = CallCommandHandler(context, kCmdApplyStyles, kPhaseDo, &apply);
    context->phase = phase;
    return e;
}

INT_PTR DefineStylesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<DefineStylesState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!s || !s->record) return 0;
    StyleRecord* r = s->record;
    switch (message) {
    case WM_INITDIALOG:
        SelectStyle(s, dialog, r->style, true, true, true);
        // The box says preserve while the field says clear, so the check mark is its opposite.
        CheckDlgButton(dialog, kPreserveBox, r->clearLocal == 1 ? BST_UNCHECKED : BST_CHECKED);
        SelectComboText(dialog);
        // FALSE keeps the focus SelectComboText has just set; TRUE would let the dialog manager
        // move it.
        return FALSE;
    case WM_DRAWITEM: return DrawSwatch(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), s);
    case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(static_cast<HWND>(lParam));
        if (id != kNameLabel && id != kBasedOnLabel) return 0;
        return static_cast<INT_PTR>(SetFieldStateColors(static_cast<HDC>(wParam), &s->colours,
                                                        id == kNameLabel ? WORD{r->nameFlags} : WORD{r->textBasedOn.flags}));
    }
    case WM_CLOSE: AskAndClose(dialog, s); return TRUE;
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Tested before the control ids and the notification code, as this message comes from no
    // control.
    if (id == static_cast<int>(kCmdPutNameBack)) {
        PutNameBack(dialog, s);
        return TRUE;
    }
    if (id == kStyleCombo) {
        if (code == CBN_SELCHANGE) {
            const LRESULT at = SendDlgItemMessageA(dialog, kStyleCombo, CB_GETCURSEL, 0, 0);
            if (at >= 0)
                SelectStyle(s, dialog,
                            static_cast<WORD>(SendDlgItemMessageA(dialog, kStyleCombo, CB_GETITEMDATA,
                                                                  static_cast<WPARAM>(at), 0)),
                            false, false, false);
        } else if (code == CBN_EDITUPDATE) {
            // The edit field already holds the changed text at this notification, so the name read
            // is the current one.
            StartNewStyleFromTyping(dialog, s);
        }
        return TRUE;
    }
    if (id == kBasedOnList) {
        if (code == CBN_SELCHANGE) ChooseBasedOn(dialog, s);
        return TRUE;
    }
    if (code != BN_CLICKED) return 0;
    for (const IncludeBox& b : kIncludes)
        if (b.box == id) {
            ToggleInclude(dialog, s, b);
            return TRUE;
        }
    switch (id) {
    case kTextButton:
    case kLineButton:
    case kFillButton: {
        EditStylePart(s, dialog, id == kTextButton ? 1067 : id == kLineButton ? 1065 : 1066);
        // All three are redrawn, since one format dialog can lead on to another and touch a
        // different part.
        for (int swatch : {kTextSwatch, kLineSwatch, kFillSwatch}) InvalidateDialogItem(dialog, swatch);
        RefreshStyleButtons(dialog, s);
        return TRUE;
    }
    case kPreserveBox:
        r->clearLocal = r->clearLocal == 1 ? 0 : 1;
        CheckDlgButton(dialog, kPreserveBox, r->clearLocal == 1 ? BST_UNCHECKED : BST_CHECKED);
        return TRUE;
    case kChange:
        if (CommitStyle(s, dialog, false) == 0) {
            r->committed = 1;
            // The combo is refilled, as the name may be new or changed, and no question is needed
            // right after a commit.
            SelectStyle(s, dialog, r->style, true, true, false);
            r->mode = kStyleModeChange;
            RefreshStyleButtons(dialog, s);
        }
        return TRUE;
    case kDelete: DeleteStyle(dialog, s); return TRUE;
    case kRename: RenameStyle(dialog, s); return TRUE;
    case IDOK:
        // A failed commit leaves the dialog open with the user's entries.
        if (CommitStyle(s, dialog, true) == 0) EndDialog(dialog, 1);
        return TRUE;
    // Only edits still pending are lost; what Change or Delete has committed stays.
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

WORD DefineStylesCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    if (phase != kPhaseDo) return CallCommandHandler(context, kCmdDefineStyle, phase, parameter);
    // On a repeat nothing is defined again: the style of the stored record is applied to the
    // present selection.
    if (context->source == kSourceRepeat)
        return parameter ? ApplyStyleToSelection(context, static_cast<const StyleRecord*>(parameter)) : 0;
    StyleRecord own{};
    // With the caller's record in use, the style chosen here is still there for a later repeat.
    StyleRecord* record = parameter ? static_cast<StyleRecord*>(parameter) : &own;
    record->size = sizeof(StyleRecord);
    record->clearLocal = rsvd_appcb.BlastFlag ? 1 : 0;
    record->style = kNewStyleId;
    WORD e = CallCommandHandler(context, kCmdDefineStyle, kPhaseOperand, record);
    // Put back before the dialog opens, since the handler was called in another phase on the same
    // context.
    context->phase = phase;
    if (e) return e;
    record->noSelection = HasSelection(context) ? 0 : 1;
    DefineStylesState state;
    state.action = context;
    state.record = record;
    state.document = context->document;
    CreateFieldStateBrushes(&state.colours);
    // A buffer that cannot be allocated stays null, and the part is then skipped wherever parts
    // are read, edited or committed.
    for (int i = 0; i < kStylePartCount; ++i)
        state.parts[i] = static_cast<FormatParamRecord*>(std::calloc(1, kPartCommands[i].size));
    // The strings begin with the new style's label, which comes last in the enumeration: index 0
    // loads 7855, index 5 loads 7860 and index 6 wraps round to 7854.
    for (int i = 0; i < 7; ++i)
        if (LoadResString(0, kStrNewStyle + (i + 1) % 7, state.labels[i], sizeof state.labels[i]) <= 0)
            state.labels[i][0] = 0;
    const INT_PTR result = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kDefineStylesLayout),
                                     App().frameWindow, DefineStylesDialogProc, reinterpret_cast<LPARAM>(&state));
    // Freed before the result is looked at, so each way out below leaves nothing behind.
    for (FormatParamRecord* p : state.parts) std::free(p);
    DeleteFieldStateBrushes(&state.colours);
    if (AnswerOfDialog(result) == DialogAnswer::Failed) return kErrDialogNotShown;
    // A Cancel after a committed change still counts as something done.
    if (AnswerOfDialog(result) != DialogAnswer::Ok && !record->committed) context->resultFlags |= kResultNothingDone;
    return 0;
}
