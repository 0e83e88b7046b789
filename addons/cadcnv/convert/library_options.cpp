// The converter's options dialog (907): hatch, smart dimensions, display
// layers and colour choices, the conversion template and, for a batch run,
// the destination folder; and the notice that ends a library run (901).
#include <cstdio>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/cadcnv/convert/converter.h"
#include "addons/cadcnv/convert/library.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/paths.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"

namespace {

// The attribute and fit ids must stay consecutive, because the stored option is the id minus the
// first of its range: 112 - 110 gives attributeMode 2.
constexpr int kHatch = 100, kSmart = 101, kSeparate = 102, kTemplate = 104, kBrowse = 105, kColorMapping = 107,
              kColorNames = 108, kAttrNone = 110, kAttrVisible = 111, kAttrAll = 112, kFitExtents = 114,
              kFitView = 115, kFitNamed = 116, kNamedViews = 117, kDestinationLabel = 118, kDestination = 119;

// The dialog edits this copy, and RunConverterOptionsDialog moves it to the context after OK, so a
// cancel loses nothing.
struct OptionsRecord {
    ConverterContext* context = nullptr;
    ConverterOptions options;
    // Set by Browse alone; text typed in the template box changes templatePath but not this.
    bool templateChosen = false;
    std::string templatePath;
    std::string destination;
};

// The buffer starts zeroed, so a missing control gives an empty string; text is cut at 267
// characters.
std::string ItemText(HWND dialog, int id) {
    char text[268] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The controls are set from the record and not read back, which keeps each radio group to one
// checked button. It must therefore run after each change to the check boxes, radio buttons or
// fit.
void RefreshOptions(HWND d, OptionsRecord* r) {
    const int addon = r->context->addon;
    const ConverterOptions& o = r->options;
    CheckDlgButton(d, kHatch, o.convertHatch ? 1 : 0);
    CheckDlgButton(d, kSmart, o.smartDimensions ? 1 : 0);
    CheckDlgButton(d, kSeparate, o.separateDisplayLayers ? 1 : 0);
    CheckDlgButton(d, kColorNames, o.colorInStyleNames ? 1 : 0);
    for (int id = kAttrNone; id <= kAttrAll; ++id) CheckDlgButton(d, id, o.attributeMode == id - kAttrNone ? 1 : 0);
    for (int id = kFitExtents; id <= kFitNamed; ++id) CheckDlgButton(d, id, o.fitPage == id - kFitExtents ? 1 : 0);
    const bool templates = addon == kAddonOpen || addon == kAddonLibrary || addon == kAddonBatch;
    EnableWindow(GetDlgItem(d, kBrowse), templates);
    EnableWindow(GetDlgItem(d, kTemplate), templates);
    EnableWindow(GetDlgItem(d, kDestination), addon == kAddonBatch);
    if (addon == kAddonBatch) {
        EnableWindow(GetDlgItem(d, kFitNamed), FALSE);
        CheckDlgButton(d, kFitNamed, 0);
    }
    // The list of views matters only while the page is fitted to a named view, and not in a batch.
    EnableWindow(GetDlgItem(d, kNamedViews), o.fitPage == 2 && addon != kAddonBatch);
}

void FillNamedViews(HWND d, DXEGRIP drawing, int selected) {
    DXEGRIP views = DXE_GetTable(drawing, kDxfViewTable);
    const int n = views ? DXE_GetTableCount(views) : 0;
    for (int i = 0; i < n; ++i) {
        char name[36] = {};
        DXE_GetViewName(drawing, i, name, sizeof name);
        // Inserting at i keeps the list position equal to the view's index in the table, even in a
        // sorted list. namedView stores that index, so no view may be skipped.
        SendDlgItemMessageA(d, kNamedViews, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    }
    if (views) DXE_ReleaseGrip(views);
    // An index beyond this drawing's views selects nothing.
    if (selected < n) SendDlgItemMessageA(d, kNamedViews, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void Browse(HWND d, OptionsRecord* r) {
    std::string title = CadString(956);
    if (title.empty()) title = "AutoCAD Converter Template";
    std::string filter = CadString(955);
    // "Files#*.pxt" becomes two strings with a zero between them. The zero pushed below ends the
    // second, and the string's own terminator is the extra one that ends the whole filter.
    for (char& ch : filter)
        if (ch == '#') ch = 0;
    filter.push_back(0);
    char file[128] = {};
    OPENFILENAMEA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = d;
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    record.lpstrTitle = title.c_str();
    record.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    // A cancelled or failed choice, such as a path too long for the 128 bytes of file, leaves the
    // record as it was.
    if (!GetOpenFileNameA(&record)) return;
    r->templateChosen = true;
    r->templatePath = file;
    SetDlgItemTextA(d, kTemplate, file);
}

// WM_INITDIALOG gets the record through the dialog parameter, later messages from the window's
// user data. Commands that change a check box, a radio button or the template break out of the
// switch to RefreshOptions; the others return at once.
INT_PTR OptionsDlgProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ReleaseSessionWindow(d);
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        const auto* parameter = reinterpret_cast<const SessionDialogParameter*>(lParam);
        InitSessionDialog(d, parameter, true);
        auto* r = parameter ? static_cast<OptionsRecord*>(Handle32ToAddress(parameter->userData)) : nullptr;
        if (!r || !r->context) {
            // 3 is neither IDOK nor IDCANCEL, so RunConverterOptionsDialog reports a failure.
            CloseSessionDialog(d, 3);
            return TRUE;
        }
        SetDlgItemTextA(d, kTemplate, r->templatePath.c_str());
        if (r->context->addon == kAddonBatch) {
            SetDlgItemTextA(d, kDestination, r->destination.c_str());
        } else {
            ShowWindow(GetDlgItem(d, kDestinationLabel), SW_HIDE);
            ShowWindow(GetDlgItem(d, kDestination), SW_HIDE);
        }
        static const char* const kMappings[] = {"No color (Black and White)", "Use AutoCAD 16 Color Mode",
                                                "Use AutoCAD 256 Color Mode"};
        // Each item carries the value that colorMapping holds, so the command handler does not
        // depend on the order of the list. A stored 16 selects the second item; a value not listed
        // here selects none.
        static const int kValues[] = {1, 16, 255};
        for (int i = 0; i < 3; ++i) {
            SendDlgItemMessageA(d, kColorMapping, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kMappings[i]));
            SendDlgItemMessageA(d, kColorMapping, CB_SETITEMDATA, static_cast<WPARAM>(i), kValues[i]);
            if (kValues[i] == r->options.colorMapping)
                SendDlgItemMessageA(d, kColorMapping, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
        FillNamedViews(d, r->context->drawing, r->options.namedView);
        RefreshOptions(d, r);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* r = static_cast<OptionsRecord*>(Handle32ToAddress(GetWindowUserData(d)));
    if (!r) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    ConverterOptions& o = r->options;
    switch (id) {
    // The option is flipped in the record, and RefreshOptions then sets the box to match.
    case kHatch: o.convertHatch = !o.convertHatch; break;
    case kSmart: o.smartDimensions = !o.smartDimensions; break;
    case kSeparate: o.separateDisplayLayers = !o.separateDisplayLayers; break;
    case kColorNames: o.colorInStyleNames = !o.colorInStyleNames; break;
    case kTemplate:
        // The box also sends focus and update notices; EN_CHANGE is the one that means new text.
        if (code == EN_CHANGE) r->templatePath = ItemText(d, kTemplate);
        return TRUE;
    case kDestination:
        if (code == EN_CHANGE) r->destination = ItemText(d, kDestination);
        return TRUE;
    case kAttrNone:
    case kAttrVisible:
    case kAttrAll: o.attributeMode = id - kAttrNone; break;
    case kFitExtents:
    case kFitView: o.fitPage = id - kFitExtents; break;
    case kFitNamed: {
        o.fitPage = 2;
        const LRESULT at = SendDlgItemMessageA(d, kNamedViews, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives a negative value when nothing is selected, and the first view is
        // taken then.
        o.namedView = at < 0 ? 0 : static_cast<int>(at);
        break;
    }
    case kColorMapping:
    case kNamedViews:
        // Sent when the user accepts an item, not when the list is closed without a choice.
        if (code == CBN_SELENDOK) {
            const LRESULT at = SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0);
            if (at >= 0 && id == kColorMapping)
                o.colorMapping = static_cast<int>(SendDlgItemMessageA(d, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
            if (at >= 0 && id == kNamedViews) o.namedView = static_cast<int>(at);
        }
        return TRUE;
    case kBrowse: Browse(d, r); break;
    // With a bad folder the dialog stays open with the text as typed. A good one remains the
    // process's current folder, which the next batch dialog then offers as its destination.
    case IDOK:
        // A batch's destination must become the current folder.
        if (r->context->addon == kAddonBatch && !SetCurrentDirectoryA(r->destination.c_str())) {
            std::string caption = CadString(926);
            MessageBoxA(d, "Invalid Destination directory was specified.", caption.c_str(), MB_OK | MB_ICONSTOP);
            return TRUE;
        }
        CloseSessionDialog(d, IDOK);
        return TRUE;
    case IDCANCEL: CloseSessionDialog(d, IDCANCEL); return TRUE;
    default: return FALSE;
    }
    RefreshOptions(d, r);
    return TRUE;
}

// The user data is the document's name and is needed only while the texts are filled, so the
// commands do without it. OK and Cancel both end with IDOK: there is nothing to call off.
INT_PTR LibraryNoticeDlgProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ReleaseSessionWindow(d);
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        const auto* parameter = reinterpret_cast<const SessionDialogParameter*>(lParam);
        InitSessionDialog(d, parameter, true);
        const auto* name = parameter ? static_cast<const std::string*>(Handle32ToAddress(parameter->userData)) : nullptr;
        // A name of 32 characters or more ends the dialog with 3, which ShowLibraryNotice returns
        // as kCadFailed.
        if (!name || name->size() >= 32) {
            CloseSessionDialog(d, 3);
            return TRUE;
        }
        // Each pair is a string id and the control that shows it with the name filled in; the
        // result is cut at 159 characters.
        for (auto [id, control] : {std::pair{914, 101}, std::pair{915, 103}}) {
            char text[160];
            std::snprintf(text, sizeof text, CadString(id).c_str(), name->c_str());
            SetDlgItemTextA(d, control, text);
        }
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        CloseSessionDialog(d, IDOK);
        return TRUE;
    }
    (void)lParam;
    return FALSE;
}

}  // namespace

int RunConverterOptionsDialog(ConverterContext* c) {
    OptionsRecord r;
    r.context = c;
    r.options = c->options;
    // The context's own template is shown only while it is in use; otherwise the box starts with
    // string 925.
    r.templatePath = c->useCustomTemplate && !c->templatePath.empty() ? c->templatePath : CadString(925);
    if (c->addon == kAddonBatch) {
        char folder[268] = {};
        GetCurrentDirectoryA(sizeof folder, folder);
        r.destination = folder;
    }
    // Set before the dialog runs, so it holds after a cancel as well.
    c->keepSettings = true;
    // The dialog parameter carries a 32-bit value, so the address travels as a handle. The record
    // lives on this stack frame, which is enough because the call returns only when the dialog has
    // ended; the handle is released straight after.
    DWORD data = AddressToHandle32(&r);
    INT_PTR answer = RunResourceDialog(static_cast<WORD>(c->session), AddonModule(), 907,
                                       HostFrameWindow(static_cast<WORD>(c->session)), OptionsDlgProc, data);
    ReleaseHandle32(data);
    if (answer == IDCANCEL) return kCadCancel;
    if (answer != IDOK) return kCadFailed;
    c->options = r.options;
    if (c->addon == kAddonBatch) {
        c->destination = r.destination;
        c->templatePath = r.templatePath;
        // A batch takes whatever the box holds. An empty box, or string 925 in any mix of case,
        // means the standard template.
        c->useCustomTemplate = !r.templatePath.empty() && LowerName(r.templatePath) != LowerName(CadString(925));
    } else {
        // Outside a batch the choice made through Browse decides.
        c->useCustomTemplate = r.templateChosen;
        if (r.templateChosen) c->templatePath = r.templatePath;
    }
    return kCadOk;
}

// The name is copied and its BSTR freed before the dialog opens. Without a document or a name
// nothing is shown and kCadFailed is returned.
int ShowLibraryNotice(ConverterContext* c) {
    if (!c->document) return kCadFailed;
    BSTR b = nullptr;
    if (FAILED(c->document->Name(&b)) || !b) return kCadFailed;
    std::string name = BstrToAnsi(b);
    SysFreeString(b);
    DWORD data = AddressToHandle32(&name);
    INT_PTR answer = RunResourceDialog(static_cast<WORD>(c->session), AddonModule(), 901,
                                       HostFrameWindow(static_cast<WORD>(c->session)), LibraryNoticeDlgProc, data);
    ReleaseHandle32(data);
    return answer == IDOK ? kCadOk : kCadFailed;
}
