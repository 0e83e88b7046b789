/*
 * Runs the dialog that edits the properties of one page or master and passes the filled record to
 * a command. A command entry takes the caller's record or an empty one, and
 * RunPagePropertiesDialog either runs the command directly or shows the dialog first. While the
 * dialog is open, one PageDialogState holds the data: setup copies the record into the controls,
 * notifications change the state at once, and OK reads back the name, background and shadow. Code
 * here that changes a scale cell calls LoadSizeScaleValues before ShowPageSizeAndScale, so that
 * the texts follow the cells.
 */
#include "dialogs/print/page_properties_dialog.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/field_helpers.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/print/size_scale_dialog.h"
#include "dialogs/engine/unit_lists.h"
#include "document/commands/document_settings.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "text/units.h"
#include "ui/focus_and_keys.h"

namespace {

// kForeground and kBackground must stay neighbours in this order, because CheckRadioButton takes
// them as the first and last of a group.
constexpr int kForeground = 5, kBackground = 6, kName = 7, kBackgroundList = 8, kUnits = 9, kSizeText = 10,
              kScaleText = 11, kNewWindow = 12, kTypeLabel = 21, kBackgroundLabel = 22, kShadowX = 30,
              kShadowY = 31, kSizeScaleButton = 3;
constexpr int kNameChars = 31;
// These two bound the range of name errors, 1301 to 1304, that the dialog reports itself.
constexpr ErrorCode kErrReservedName = 1301, kErrEmptyName = 1304;

// Null until the dialog has its data, which is why the dialog procedure tests the result before
// using it.
PageDialogState* StateOf(HWND dialog) { return reinterpret_cast<PageDialogState*>(GetDialogData(dialog)); }

// A root block too short to contain the flag byte counts as unprotected, and so does a document
// with no root; the size test has to come before the byte is read.
bool BackgroundsProtected(DocumentRecord* d) {
    BlockRef* root = d ? d->root : nullptr;
    return root && root->address && root->size > kRootProtectBackgrounds && root->address[kRootProtectBackgrounds];
}

// The sheet shown in the command window, which may be a master as well as a page, so callers check
// its type. Null without a window.
BlockRef* EditedSheet(PageDialogState* s) {
    DocWindowRecord* w = s->action && s->action->commandWindow ? GetDocWindowRecord(s->action->commandWindow) : nullptr;
    return w ? w->sheet : nullptr;
}

struct BackgroundWalk {
    PageDialogState* state;
    HWND list;
    bool newPage;
};

// Adds one background page to the combo box. A sheet that does not qualify, or whose name cannot
// be read, is left out with result 0, so it does not count as an error of the walk.
ErrorCode AddBackground(void* context, BlockRef* sheet, int) {
    auto* walk = static_cast<BackgroundWalk*>(context);
    PageDialogState* s = walk->state;
    if (!sheet || sheet->type != kPageType || sheet->index != 0xFFFF) return 0;
    // A page being created has no id to compare with yet, so both tests apply just to an existing
    // page: it may not be its own background, and IsBackgroundAllowed must accept the pair.
    if (!walk->newPage && (sheet->id == s->pageId || !IsBackgroundAllowed(s->document, s->pageId, sheet->id)))
        return 0;
    char name[65] = {};
    if (GetObjectName(sheet, name, sizeof name)) {
        ClearErrorTrace();
        return 0;
    }
    // The id is attached at the position the list returns, since a sorted combo box may insert the
    // name anywhere and not at the end.
    const LRESULT at = SendMessageA(walk->list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(walk->list, CB_SETITEMDATA, static_cast<WPARAM>(at), sheet->id);
    return 0;
}

void FillBackgroundList(HWND dialog, PageDialogState* s) {
    HWND list = GetDlgItem(dialog, kBackgroundList);
    s->backgroundList = list;
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    char none[64] = {};
    LoadResString(0, kIdsNoBackground, none, sizeof none);
    const LRESULT first = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
    // The "no background" entry carries 0xFFFF, the same value SelectedBackground gives when
    // nothing is selected, so both cases end up alike in the record.
    SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(first), 0xFFFF);
    BackgroundWalk walk{s, list, s->titleKind == kTitleNewPage};
    if (s->document && s->document->root) ForEachDocumentSheet(s->document->root, kSheetsBackground, AddBackground, &walk);
    ClearErrorTrace();
    // The entry is found by its page id and not by its text. If the record's background is not in
    // the list, nothing gets selected, and reading the list later gives 0xFFFF.
    for (LRESULT i = SendMessageA(list, CB_GETCOUNT, 0, 0) - 1; i >= 0; --i)
        if (static_cast<WORD>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == s->record.backgroundPage) {
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
}

WORD SelectedBackground(HWND dialog) {
    HWND list = GetDlgItem(dialog, kBackgroundList);
    const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
    return at < 0 ? 0xFFFF : static_cast<WORD>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// The combo box shows the unit of the drawing scale. Its 15 entries follow kLengthUnitList, so a
// selected position is also an index into that table, as OnUnitChosen assumes.
void FillUnits(HWND dialog, PageDialogState* s) {
    FillUnitCombo(dialog, GetDlgItem(dialog, kUnits), kLengthUnitList, 15, s->record.cells[kCellDrawingScale].unit);
}

void ShowShadow(HWND dialog, PageDialogState* s) {
    ValueRecord x{}, y{};
    const PageCellValue* c = s->record.cells;
    x.tag = c[kCellShadowX].unit;
    x.number = c[kCellShadowX].value;
    y.tag = c[kCellShadowY].unit;
    // A stored offset of -0.125 is shown as 0.125. ReadShadow turns the sign back for this field,
    // so the two must change together.
    y.number = -c[kCellShadowY].value;  // downward is positive here
    SetDlgItemValue(dialog, kShadowX, &x, x.tag);
    SetDlgItemValue(dialog, kShadowY, &y, y.tag);
}

// Offers a fresh default name after a switch between foreground and background. It does nothing
// once the user has typed a name, or when the name was not a default one to begin with.
void NewDefaultName(HWND dialog, PageDialogState* s) {
    if (!s->nameIsDefault || s->nameEdited || !s->document || !s->document->root) return;
    char name[64] = {};
    if (MakeDefaultPageName(s->document->root, name, sizeof name, s->record.background != 0)) {
        ClearErrorTrace();
        return;
    }
    // The record gets the name before the edit control does. Setting the text sends a notification
    // that compares the control with the record, and a difference there would mark the name as
    // edited by the user.
    std::memset(s->record.name, 0, sizeof s->record.name);
    std::strncpy(s->record.name, name, sizeof s->record.name - 1);
    SetDlgItemTextA(dialog, kName, s->record.name);
}

void InitPagePropertiesDialog(HWND dialog, PageDialogState* s) {
    char title[80] = {};
    if (LoadResString(0, kIdsPageTitles + s->titleKind, title, sizeof title)) SetWindowTextA(dialog, title);
    LoadSizeScaleValues(dialog, s);
    HWND name = GetDlgItem(dialog, kName);
    SendMessageA(name, EM_LIMITTEXT, kNameChars, 0);
    // One buffer for the whole name field, zeroed first so that the text still ends in a null when
    // the name fills its field.
    char text[33] = {};
    std::memcpy(text, s->record.name, sizeof s->record.name);
    SetDlgItemTextA(dialog, kName, text);
    SendMessageA(name, EM_SETSEL, 0, -1);
    SetFocusUnlessSuppressed(name);
    // A master has neither a foreground or background kind nor a background page, so those
    // controls are disabled and the list is not filled.
    if (s->titleKind == kTitleMaster) {
        for (int id : {kBackgroundList, kForeground, kBackground, kTypeLabel, kBackgroundLabel})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    } else {
        if (BackgroundsProtected(s->document)) EnableWindow(GetDlgItem(dialog, kBackground), FALSE);
        CheckRadioButton(dialog, kForeground, kBackground, s->record.background ? kBackground : kForeground);
        FillBackgroundList(dialog, s);
    }
    FillUnits(dialog, s);
    ShowShadow(dialog, s);
    ShowPageSizeAndScale(dialog, s);
    if (App().documentObject && s->titleKind == kTitleNewPage)
        if (HWND box = GetDlgItem(dialog, kNewWindow)) ShowWindow(box, SW_HIDE);
}

// Changes the measurement unit of the drawing side of the scale and, where the two sides go
// together, of the page side too. No selection, or a position past the table, changes nothing.
void OnUnitChosen(HWND dialog, PageDialogState* s) {
    const LRESULT at = SendDlgItemMessageA(dialog, kUnits, CB_GETCURSEL, 0, 0);
    if (at < 0 || at >= 15) return;
    const BYTE unit = kLengthUnitList[at].unit;
    PageCellValue& page = s->record.cells[kCellPageScale];
    PageCellValue& drawing = s->record.cells[kCellDrawingScale];
    // The page side follows only if it had the same unit before, so this test must precede the
    // change to drawing.unit. With cm on the page and m in the drawing, choosing km changes just
    // the drawing side.
    if (page.unit == drawing.unit) page.unit = unit;
    drawing.unit = unit;
    // The flag is shifted down by 8 because spare takes the upper byte of the flag word.
    drawing.spare |= kCellTouched >> 8;
    // An unscaled drawing stays one to one in round numbers: 1 in = 1 in becomes 1 cm = 1 cm, not
    // 2.54 cm = 2.54 cm. The tolerance allows for rounding in the conversions.
    if (page.unit == drawing.unit && std::fabs(PageCellNumber(page) - PageCellNumber(drawing)) <= 1e-9) {
        page.value = drawing.value = ConvertToBaseUnits(1.0, unit);
        page.spare |= kCellTouched >> 8;
    }
    LoadSizeScaleValues(dialog, s);
    ShowPageSizeAndScale(dialog, s);
}

void RunSizeScaleFromButton(HWND dialog, PageDialogState* s) {
    // The nested dialog works on this same state, so the whole of it is copied first and put back
    // on any answer but OK.
    PageDialogState saved = *s;
    const DWORD help = App().helpContext;
    App().helpContext = kSizeScaleLayout;
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSizeScaleLayout), dialog,
                                SizeScaleDialogProc, reinterpret_cast<LPARAM>(s));
    if (AnswerOfDialog(r) == DialogAnswer::Ok) {
        ShowPageSizeAndScale(dialog, s);
        // The nested dialog may have changed the unit of the drawing scale, which the unit list
        // displays.
        FillUnits(dialog, s);
    } else {
        *s = saved;
    }
    App().helpContext = help;
    SetFocusUnlessSuppressed(GetDlgItem(dialog, IDOK));
}

// Reads one shadow field into its cell, starting from the cell's present unit and value. With
// negate, a typed 0.125 is stored as -0.125. If the field cannot be read, the cell stays as it was
// and the result is false.
bool ReadShadow(HWND dialog, int id, PageCellValue* cell, bool negate) {
    ValueRecord v{};
    v.tag = cell->unit;
    v.number = cell->value;
    if (ReadDlgItemValue(dialog, id, &v, kUnitDefaultPage, true, kValueLength)) return false;
    const Measure m{v.tag, negate ? -v.number : v.number};
    StoreCellMeasure(cell, m);
    return true;
}

// Moves the controls into the record when OK is pressed. False means that a field was refused and
// the dialog must stay open; values stored up to that point remain in the record.
bool ReadPagePropertiesResult(HWND dialog, PageDialogState* s) {
    char name[kNameChars + 1] = {};
    GetDlgItemTextA(dialog, kName, name, sizeof name);
    char old[33] = {};
    std::memcpy(old, s->record.name, sizeof s->record.name);
    if (std::strcmp(name, old) != 0) {
        s->record.nameGiven = 1;
        std::memset(s->record.name, 0, sizeof s->record.name);
        std::strncpy(s->record.name, name, sizeof s->record.name - 1);
        BlockRef* sheet = EditedSheet(s);
        if (s->titleKind != kTitleMaster) {
            if (sheet && sheet->type == kPageType && s->titleKind == kTitlePage) {
                char current[64] = {};
                GetObjectName(sheet, current, sizeof current);
                // The name is tried on the real page, so that SetPageName applies its own rules,
                // and the current name is put back directly after a success. The actual renaming
                // is left to the command.
                const ErrorCode e = SetPageName(sheet, name);
                ClearErrorTrace();
                if (!e) SetPageName(sheet, current);
                ClearErrorTrace();
                if (e >= kErrReservedName && e <= kErrEmptyName) {
                    FailPageName(name, dialog, e);
                    return false;
                }
            } else if (!name[0]) {
                FailPageName(name, dialog, kErrEmptyName);
                return false;
            }
            // An existing page is left out of the search so that it does not clash with itself, as
            // when only the case of its name changes. 0xFFFF stands for no page to leave out.
            if (IsPageNameTaken(s->document, name, s->titleKind == kTitlePage ? s->pageId : 0xFFFF)) {
                FailPageName(name, dialog, kErrNameTaken);
                return false;
            }
        }
    }
    s->record.background = IsDlgButtonChecked(dialog, kBackground) ? 1 : 0;
    // For a master the list was never filled, so reading it would replace the record's value with
    // 0xFFFF.
    if (s->titleKind != kTitleMaster) s->record.backgroundPage = SelectedBackground(dialog);
    PageCellValue* c = s->record.cells;
    const int kind = CellKind(c[kCellSizeType]);
    if (kind == kSizeSameAsPrinter) {
        // The page takes the drawing size but keeps its own units, and the cells are written only
        // when a width or height differs.
        if (c[kCellPageWidth].value != s->drawingWidth.value || c[kCellPageHeight].value != s->drawingHeight.value) {
            StoreCellMeasure(&c[kCellPageWidth], Measure{c[kCellPageWidth].unit, s->drawingWidth.value});
            StoreCellMeasure(&c[kCellPageHeight], Measure{c[kCellPageHeight].unit, s->drawingHeight.value});
        }
    } else if (kind == kSizeFitContents) {
        // Here the units are taken over along with the values, unlike in the printer case above.
        StoreCellMeasure(&c[kCellPageWidth], s->drawingWidth);
        StoreCellMeasure(&c[kCellPageHeight], s->drawingHeight);
    }
    // The vertical offset is not read if the horizontal one fails, so one press of OK stops at the
    // first bad field.
    return ReadShadow(dialog, kShadowX, &c[kCellShadowX], false) && ReadShadow(dialog, kShadowY, &c[kCellShadowY], true);
}

struct NameSearch {
    const char* name;
    WORD except;
    bool found;
};

// Names are compared without regard to case, so "Page-1" and "page-1" count as the same. A page
// whose name cannot be read is not a match.
ErrorCode CompareName(void* context, BlockRef* sheet, int) {
    auto* n = static_cast<NameSearch*>(context);
    if (!sheet || sheet->type != kPageType || sheet->id == n->except) return 0;
    char name[64] = {};
    if (GetObjectName(sheet, name, sizeof name) == 0 && strcasecmp(name, n->name) == 0) n->found = true;
    return 0;
}

}  // namespace

// Without a document, a root or a name the answer is false. Errors met while reading names are
// cleared here, since they do not affect the answer.
bool IsPageNameTaken(DocumentRecord* document, const char* name, WORD exceptPage) {
    if (!document || !document->root || !name) return false;
    NameSearch n{name, exceptPage, false};
    ForEachDocumentSheet(document->root, kAllPages, CompareName, &n);
    ClearErrorTrace();
    return n.found;
}

// Builds both lines in the form "kind  (a x b)" and "kind  (a = b)". The kind numbers from the
// cells are added to the first string id of their table, so the string ids must keep the order of
// the kinds.
void ShowPageSizeAndScale(HWND dialog, PageDialogState* s) {
    const int kind = CellKind(s->record.cells[kCellSizeType]);
    const int scale = CellKind(s->record.cells[kCellScaleType]);
    // These two kinds show the drawing's size; the other kinds show the size of the page.
    const bool drawing = kind == kSizeFitContents || kind == kSizeCustomDrawing;
    auto line = [](UINT nameId, const Measure& a, const char* sep, const Measure& b) {
        char name[64] = {}, x[64], y[64];
        LoadResString(0, nameId, name, sizeof name);
        FormatMeasure(a, x, sizeof x);
        FormatMeasure(b, y, sizeof y);
        std::string t = std::string(name) + "  (" + x + sep + y + ")";
        if (t.size() > 128) t.resize(128);
        return t;
    };
    const std::string size = line(kIdsSizeKindNames + kind, drawing ? s->drawingWidth : s->pageWidth, " x ",
                                  drawing ? s->drawingHeight : s->pageHeight);
    const std::string sc = line(kIdsScaleKindNames + scale, s->scalePage, " = ", s->scaleDrawing);
    SetDlgItemTextA(dialog, kSizeText, size.c_str());
    SetDlgItemTextA(dialog, kScaleText, sc.c_str());
}

void FailPageName(const char* name, HWND dialog, ErrorCode error) {
    // Codes outside the range return with no message and leave the focus where it is.
    if (error < kErrReservedName || error > kErrEmptyName) return;
    AlertBoxByStringId(25000 + error, name);
    HWND edit = GetDlgItem(dialog, kName);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

INT_PTR PagePropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // At WM_INITDIALOG the state comes in lParam. Messages that arrive before it, such as
    // WM_SETFONT, find no state and are left to the default handling.
    PageDialogState* s = message == WM_INITDIALOG ? reinterpret_cast<PageDialogState*>(lParam) : StateOf(dialog);
    if (!s) return FALSE;
    if (message == WM_INITDIALOG) {
        InitPagePropertiesDialog(dialog, s);
        // FALSE tells the dialog manager to keep the focus that the setup has already put on the
        // name.
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    switch (id) {
    case kForeground:
    case kBackground:
        CheckRadioButton(dialog, kForeground, kBackground, id);
        s->record.background = id == kBackground ? 1 : 0;
        NewDefaultName(dialog, s);
        return TRUE;
    case kName:
        // Comparing the text with the record separates typing from the program's own updates,
        // which store the name in the record first.
        if (s->nameIsDefault && !s->nameEdited) {
            char text[kNameChars + 1] = {};
            GetDlgItemTextA(dialog, kName, text, sizeof text);
            if (std::strncmp(text, s->record.name, sizeof s->record.name) != 0) s->nameEdited = 1;
        }
        return TRUE;
    case kBackgroundList: s->record.backgroundPage = SelectedBackground(dialog); return TRUE;
    case kUnits:
        if (HIWORD(wParam) == CBN_SELCHANGE) OnUnitChosen(dialog, s);
        return TRUE;
    case kNewWindow:
        s->record.newWindow = s->record.newWindow ? 0 : 1;
        CheckDlgButton(dialog, kNewWindow, s->record.newWindow ? 1 : 0);
        return TRUE;
    case kSizeScaleButton: RunSizeScaleFromButton(dialog, s); return TRUE;
    case IDOK:
        if (ReadPagePropertiesResult(dialog, s)) EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

WORD RunPagePropertiesDialog(ActionContext* context, WORD command, PagePropertiesRecord* record) {
    if (!context || !record) return 0;
    const WORD phase = context->phase;
    if (phase != kPhaseDo && phase != kPhaseEditOnly) return CallCommandHandler(context, command, phase, record);
    // The command's own record: 1345's starts with its word.
    void* parameter = record;
    // The record must lie inside an InsertPageParams when the command is kCmdInsertPage, because
    // the start of that structure is computed from the address of its properties member.
    if (command == kCmdInsertPage) parameter = reinterpret_cast<BYTE*>(record) - offsetof(InsertPageParams, properties);
    const DWORD help = App().helpContext;
    DocWindowRecord* w = context->commandWindow ? GetDocWindowRecord(context->commandWindow) : nullptr;
    App().helpContext = w && w->sheet && w->sheet->type == kMasterType ? kCmdMasterPageProperties : context->commandId;
    WORD result = 0;
    // A repeated action runs without the dialog, and the name is marked as not given, so the one
    // entered last time is not passed off as a new choice.
    if (context->source == kSourceRepeat && phase == kPhaseDo) {
        record->nameGiven = 0;
        result = CallCommandHandler(context, command, phase, parameter);
    } else {
        const WORD layout = command == kCmdInsertPage ? kNewPageLayout : kPagePropertiesLayout;
        result = RunPageDialog(context, command, record, parameter, layout, PagePropertiesDialogProc, phase == kPhaseDo);
    }
    App().helpContext = help;
    return result;
}

// Phases but 1 and 8 take the caller's parameter to the command as it is.
static bool ShowsDialog(ActionContext* context) { return context->phase == kPhaseDo || context->phase == kPhaseEditOnly; }

WORD PagePropertiesDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (!ShowsDialog(context)) return CallCommandHandler(context, kCmdPageProperties, context->phase, parameter);
    auto* record = static_cast<PagePropertiesRecord*>(parameter);
    // Used when the caller gives no record or one whose size field does not match. It lives on
    // this stack frame, which lasts until the dialog and command have returned.
    PagePropertiesRecord own{};
    own.size = sizeof own;
    return RunPagePropertiesDialog(context, kCmdPageProperties,
                                   record && record->size == sizeof *record ? record : &own);
}

WORD NewPageDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (!ShowsDialog(context)) return CallCommandHandler(context, kCmdInsertPage, context->phase, parameter);
    auto* params = static_cast<InsertPageParams*>(parameter);
    // Here the size is not compared: any parameter is taken as a full InsertPageParams, and only
    // null selects the zeroed one.
    InsertPageParams own{};
    own.properties.size = sizeof own.properties;
    return RunPagePropertiesDialog(context, kCmdInsertPage, params ? &params->properties : &own.properties);
}
