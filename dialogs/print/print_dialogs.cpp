/*
 * Connects the system's print, page setup and save dialogs to the document's print settings and to
 * the print command. Each of the two commands prepares a state on its stack, runs the dialog
 * through RunWithRetry, takes over the result, and finally frees the printer handles and the
 * template. The dialog's hooks find that state through g_print or g_page, set from lCustData at
 * WM_INITDIALOG, so one dialog of each kind can run at a time. A PrintRequest gathers the choices;
 * its pages count from 0, while the dialog's count from 1. Printing to a file adds a save dialog,
 * whose hooks check the chosen name before it closes.
 */
#include "dialogs/print/print_dialogs.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/file_services.h"
#include "render/print_request.h"
#include "core/store/object_store.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/field_helpers.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/files/open_dialog.h"
#include "dialogs/print/printer_setup.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "geometry/base/render_context.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "text/units.h"

namespace {

constexpr UINT kStrPrintToFile = 7863, kMsgOrientation = 7873, kMsgReplace = 4055, kMsgInvalidName = 4056,
               kMsgReadOnlyFile = 25110, kMsgInUse = 25111, kMsgPageRange = 25923;
constexpr BYTE kPlainNumber = 32, kPercent = 33, kPageUnits = 63, kMillimetres = 70, kScaleUnit98 = 98;
constexpr int kMinFitPages = 1, kMaxFitPages = 50;

// Both pointers refer to a state on a command's stack, so they may be used only while the dialog
// that set them is running.
PrintDialogState* g_print = nullptr;
PageSetupDialogState* g_page = nullptr;

// Posts the registered help message of the common dialogs to the frame window, with the dialog's
// handle in lParam. Without a frame window nothing is sent.
void PostHelp(HWND about) {
    if (App().frameWindow)
        PostMessageA(App().frameWindow, RegisterWindowMessageA(HELPMSGSTRINGA), 0, static_cast<LPARAM>(about));
}

void FocusAndSelect(HWND dialog, int id) {
    HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Starts a request for the whole document, with one copy and the document's stored setup. Five
// foreground pages give the range 0 to 4; a document with no pages gives 0 to 0, since pages - 1
// would wrap around.
void FillJob(PrintRequest* job, DocumentRecord* document) {
    *job = PrintRequest{};
    job->size = kPrintRequestSize;
    job->rangeKind = 1;
    const DWORD pages = document ? CountForegroundPages(document) : 0;
    job->lastPage = static_cast<WORD>(pages ? pages - 1 : 0);
    job->copies = 1;
    GetPrintSetup(document, &job->setup);
}

// The layout's template for the run record; false when it cannot be had.
bool TakeLayout(WORD layout, DialogTemplateInfo* info, DialogRunRecord* run) {
    // An index of -1 means that no template is held, and the free functions test for it, so it is
    // set on every path that returns false.
    info->cacheIndex = -1;
    if (!rsvd_appcb.CustomCommonDialog) return false;
    if (GetDialogTemplate(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(layout), info) != 0) {
        info->cacheIndex = -1;
        return false;
    }
    *run = DialogRunRecord{};
    // The run record repeats the template's placement and client size for InitFormatterDialog,
    // which the hooks call when the dialog opens.
    run->templateBlock = info->block;
    run->placementOffset = info->placementOffset;
    run->dialogId = layout;
    run->clientWidth = info->clientWidth;
    run->clientHeight = info->clientHeight;
    run->cacheIndex = info->cacheIndex;
    return true;
}

// In the international settings iMeasure is 0 for metric and 1 for U.S. units. A missing entry is
// read as U.S.
bool MetricMeasure() { return GetProfileIntA("intl", "iMeasure", 1) == 0; }

// The stored device mode of the document, when it is whole.
bool StoredMode(DocumentRecord* document, DEVMODEA* out) {
    if (!document || !document->root) return false;
    BlockRef* part = nullptr;
    if (OpenBlockByType(document->root, &part, kPrinterModeType, 0) != 0) return false;
    // The block is checked against its own size before it is used, because it comes from the
    // stored document.
    bool ok = IsWholePrinterMode(part->address, part->size);
    if (ok) {
        *out = DEVMODEA{};
        // A device mode may carry driver data after the fixed part, so at most the size of the
        // structure is copied. A shorter block leaves the rest zero.
        std::memcpy(out, part->address, std::min<size_t>(part->size, sizeof *out));
    }
    ReleaseBlock(&part, nullptr, 0);
    return ok;
}

// A height of zero gives 1.0, which counts as neither upright nor wide, so the orientation
// question is not asked for it.
double Aspect(double width, double height) { return height <= 1e-9 ? 1.0 : width / height; }

}  // namespace

// The page setup dialog takes whole hundredths of a millimetre or thousandths of an inch. Half an
// inch is 12.7 mm and gives 1270 in metric, or 500 otherwise.
LONG MarginToDialogUnits(double inches, bool metric) {
    return metric ? RoundToInt(ConvertFromBaseUnits(inches, kMillimetres, 14, 0) * 100) : RoundToInt(inches * 1000);
}

// Resets the state without freeing anything, so it must not be called on a state that still holds
// a template. The state's own address is stored for the hook, so it must not be moved or copied
// before the dialog ends.
void InitPrintDialog(PrintDialogState* s, DocumentRecord* document, ActionContext* context) {
    *s = PrintDialogState{};
    s->layout.cacheIndex = -1;
    s->context = context;
    FillJob(&s->job, document);
    PRINTDLGA& p = s->print;
    p.lStructSize = sizeof p;
    p.hwndOwner = App().frameWindow;
    // With job pages 0 to 4 the dialog offers 1 to 5, both as the limits and as the initial range.
    p.nFromPage = p.nMinPage = static_cast<WORD>(s->job.firstPage + 1);
    p.nToPage = p.nMaxPage = static_cast<WORD>(s->job.lastPage + 1);
    p.nCopies = s->job.copies;
    p.hInstance = rsvd_appcb.ResourceModule;
    p.lCustData = reinterpret_cast<LPARAM>(s);
    p.Flags = PD_SHOWHELP;
    // If the template cannot be had, the system's standard dialog appears without the hook, and so
    // without the black and white box.
    if (TakeLayout(kLayoutPrint, &s->layout, &s->run)) {
        p.hPrintTemplate = s->layout.block;
        p.lpfnPrintHook = reinterpret_cast<void*>(&PrintDialogHook);
        p.Flags |= PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATEHANDLE;
    }
}

// Turns the closed dialog's record into the print job. If neither a selection nor a page range was
// chosen, the full range set by FillJob stays.
ErrorCode ReadPrintDialogResult(PrintDialogState* s) {
    const PRINTDLGA& p = s->print;
    PrintRequest& job = s->job;
    if (p.Flags & PD_SELECTION) {
        job.rangeKind = 0;
    } else if (p.Flags & PD_PAGENUMS) {
        // Back to counting from 0: pages 2 to 4 become 1 to 3.
        job.firstPage = static_cast<WORD>(p.nFromPage - 1);
        job.lastPage = static_cast<WORD>(p.nToPage - 1);
    }
    job.collate = (p.Flags & PD_COLLATE) ? 1 : 0;
    job.printerDC = p.hDC;
    job.copies = p.nCopies;
    job.printToFile = 0;
    if (p.Flags & PD_PRINTTOFILE) {
        job.printToFile = 1;
        // Cancelling the file name is passed back unreported, so that the caller can treat it as
        // nothing done. Other errors go through ReportError first.
        if (const ErrorCode e = AskPrintFileName(job.outputName)) return e == kErrCancelled ? e : ReportError(e, nullptr, 1);
    }
    return 0;
}

// The index is reset after the release, so a second call does nothing.
void FreePrintDialogTemplates(PrintDialogState* s) {
    if ((s->print.Flags & PD_ENABLEPRINTTEMPLATEHANDLE) && s->layout.cacheIndex >= 0)
        ReleaseDialogTemplate(s->layout.cacheIndex);
    s->layout.cacheIndex = -1;
}

void InitPageSetupState(PageSetupDialogState* s, DocumentRecord* document, ActionContext* context) {
    *s = PageSetupDialogState{};
    s->layout.cacheIndex = -1;
    s->context = context;
    FillJob(&s->job, document);
    PAGESETUPDLGA& p = s->setup;
    p.lStructSize = sizeof p;
    p.hwndOwner = App().frameWindow;
    p.hInstance = rsvd_appcb.ResourceModule;
    p.lCustData = reinterpret_cast<LPARAM>(s);
    const bool metric = MetricMeasure();
    // The unit flag and the margin conversion below depend on the same metric value; if they
    // disagreed, the dialog would read the margins on the wrong scale.
    p.Flags = PSD_SHOWHELP | PSD_MARGINS | (metric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
    const PrintSetupRecord& r = s->job.setup;
    // The order is that of a RECT: left, top, right, bottom.
    p.rtMargin = {MarginToDialogUnits(r.left.value, metric), MarginToDialogUnits(r.top.value, metric),
                  MarginToDialogUnits(r.right.value, metric), MarginToDialogUnits(r.bottom.value, metric)};
    if (TakeLayout(kLayoutPageSetup, &s->layout, &s->run)) {
        p.hPageSetupTemplate = s->layout.block;
        p.lpfnPageSetupHook = PageSetupHook;
        p.Flags |= PSD_ENABLEPAGESETUPTEMPLATEHANDLE | PSD_ENABLEPAGESETUPHOOK | PSD_NOWARNING;
    }
}

void FreePageSetupTemplates(PageSetupDialogState* s) {
    if ((s->setup.Flags & PSD_ENABLEPAGESETUPTEMPLATEHANDLE) && s->layout.cacheIndex >= 0)
        ReleaseDialogTemplate(s->layout.cacheIndex);
    s->layout.cacheIndex = -1;
}

// The hook for the print dialog. A non-zero result keeps a command from the system's own handling,
// and 0 lets it through, which is how OK and Cancel reach the dialog.
UINT_PTR PrintDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_print = reinterpret_cast<PrintDialogState*>(reinterpret_cast<PRINTDLGA*>(lParam)->lCustData);
        App().helpContext = kLayoutPrint;
        InitFormatterDialog(dialog, &g_print->run);
        CheckDlgButton(dialog, kColourAsBlackBox, g_print->job.blackAndWhite ? 1 : 0);
        return TRUE;
    }
    if (!g_print || message != WM_COMMAND) return 0;
    switch (LOWORD(wParam)) {
    case kColourAsBlackBox:
        // The job holds the setting and the box is redrawn from it, so the two cannot drift apart.
        g_print->job.blackAndWhite = !g_print->job.blackAndWhite;
        CheckDlgButton(dialog, kColourAsBlackBox, g_print->job.blackAndWhite ? 1 : 0);
        return 1;
    case kHelpButton1038: PostHelp(dialog); return 1;
    default: return 0;
    }
}

UINT_PTR PageSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // This must happen before the shared hook is called below, which already needs the job for
        // this same message.
        g_page = reinterpret_cast<PageSetupDialogState*>(reinterpret_cast<PAGESETUPDLGA*>(lParam)->lCustData);
        InitFormatterDialog(dialog, &g_page->run);
    }
    if (!g_page) return 0;
    return ScaleAndMarginsHook(dialog, message, wParam, lParam, &g_page->job, &g_page->validated);
}

// Works directly on the job's setup, so boxes and buttons take effect there at once. After a
// cancel these changes are dropped with the state, because PageSetupCommand stores the setup only
// when the dialog succeeds.
UINT_PTR ScaleAndMarginsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM, PrintRequest* job,
                             DWORD* validated) {
    PrintSetupRecord& s = job->setup;
    if (message == WM_INITDIALOG) {
        App().helpContext = kLayoutPageSetup;
        *validated = 0;
        CheckDlgButton(dialog, kCentreAcrossBox, s.centerHorizontally ? 1 : 0);
        CheckDlgButton(dialog, kCentreDownBox, s.centerVertically ? 1 : 0);
        // Any other unit is replaced by the plain number, the form in which the scale is shown
        // here and read back later.
        if (s.zoom.unit != kPlainNumber && s.zoom.unit != kPercent && s.zoom.unit != kScaleUnit98)
            s.zoom.unit = kPlainNumber;
        ValueRecord scale{};
        scale.tag = kPlainNumber;
        scale.number = s.zoom.value;
        SetDlgItemValue(dialog, kScaleEdit, &scale, kPlainNumber);
        // Counts of 0 in the stored setup are raised to 1, the smallest number ReadScaleAndMargins
        // accepts.
        if (s.pagesAcross < 1) s.pagesAcross = 1;
        if (s.pagesDown < 1) s.pagesDown = 1;
        SetDlgItemInt(dialog, kPagesAcrossEdit, s.pagesAcross, FALSE);
        SetDlgItemInt(dialog, kPagesDownEdit, s.pagesDown, FALSE);
        CheckRadioButton(dialog, kScaleButton, kFitButton, s.fitToPages == 1 ? kFitButton : kScaleButton);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Keeps the radio buttons and the setup's flag in step; both the buttons and typing in an edit
    // go through it.
    auto choose = [&](bool fit) {
        CheckRadioButton(dialog, kScaleButton, kFitButton, fit ? kFitButton : kScaleButton);
        s.fitToPages = fit ? 1 : 0;
    };
    switch (id) {
    case kCentreAcrossBox:
        s.centerHorizontally = !s.centerHorizontally;
        CheckDlgButton(dialog, id, s.centerHorizontally ? 1 : 0);
        return 1;
    case kCentreDownBox:
        s.centerVertically = !s.centerVertically;
        CheckDlgButton(dialog, id, s.centerVertically ? 1 : 0);
        return 1;
    case kScaleEdit:
    case kPagesAcrossEdit:
    case kPagesDownEdit:
        // Typing in an edit selects the option it belongs to. The focus test is needed because
        // filling the edits at setup also sends EN_CHANGE, and that would override the stored
        // choice.
        if (code == EN_CHANGE && GetFocus() == GetDlgItem(dialog, id)) choose(id != kScaleEdit);
        return 0;
    case kScaleButton:
    case kFitButton:
        choose(id == kFitButton);
        FocusAndSelect(dialog, id == kFitButton ? kPagesAcrossEdit : kScaleEdit);
        return 1;
    case IDOK:
        // Returning 1 withholds OK from the system dialog, so it stays open until the fields can
        // be read. Once validated is set they are not read again.
        if (!*validated && !ReadScaleAndMargins(dialog, job, validated)) return 1;  // stays open
        App().helpContext = kLayoutPrint;
        return 0;
    case IDCANCEL:
        *validated = 1;
        App().helpContext = kLayoutPrint;
        return 0;
    case kHelpButton1038: PostHelp(dialog); return 1;
    default: return 0;
    }
}

// Reads the margins first, then only the fields of the chosen option, so a bad entry under the
// other option does not block OK. It returns 0 at the first field refused and leaves validated
// unset.
int ReadScaleAndMargins(HWND dialog, PrintRequest* job, DWORD* validated) {
    PrintSetupRecord& s = job->setup;
    const std::pair<int, UnitValue*> margins[] = {
        {kMarginLeftEdit, &s.left}, {kMarginRightEdit, &s.right}, {kMarginTopEdit, &s.top}, {kMarginBottomEdit, &s.bottom}};
    for (const auto& [id, margin] : margins) {
        ValueRecord v{};
        // A margin with unit 0 is read in kPageUnits. Only the number is taken over below; the
        // margin keeps its own unit.
        if (ReadDlgItemValue(dialog, id, &v, margin->unit ? margin->unit : kPageUnits, true, kValueLength)) return 0;
        margin->value = v.number;
    }
    if (s.fitToPages) {
        for (int id : {kPagesAcrossEdit, kPagesDownEdit}) {
            BOOL ok = FALSE;
            const UINT n = GetDlgItemInt(dialog, id, &ok, FALSE);
            // ok is false for an empty or non-numeric field. The limits are inclusive: 1 and 50
            // pass, 0 and 51 bring up the message.
            if (!ok || n < kMinFitPages || n > kMaxFitPages) {
                MessageBoxByStringId(MB_OK | MB_ICONEXCLAMATION, kMsgPageRange, kMinFitPages, kMaxFitPages);
                FocusAndSelect(dialog, id);
                return 0;
            }
            (id == kPagesAcrossEdit ? s.pagesAcross : s.pagesDown) = static_cast<WORD>(n);
        }
    } else {
        ValueRecord v{};
        if (ReadDlgItemValue(dialog, kScaleEdit, &v, kPlainNumber, true, kValueNumberOrPercent)) return 0;
        double n = v.number;
        // A value tagged as a percentage is a fraction: 0.75 is stored as 75 with the plain number
        // unit.
        if (v.tag == kPercent) n *= 100;
        s.zoom = {v.tag == kPlainNumber || v.tag == kScaleUnit98 ? v.tag : kPlainNumber, n};
    }
    *validated = 1;
    return 1;
}

// Returns 1 if the name may be used and 0 if the file dialog should stay open, with the name
// selected for correction. An existing file needs write access and a yes to the replace question.
int CheckPrintFileName(HWND dialog, int editId, const char* path) {
    UINT message = 0;
    // FileExists gives an error code, so 0 means that the file is there.
    if (FileExists(path) == 0) {
        const ErrorCode e = CheckFileWritable(path);
        ClearErrorTrace();
        if (e == 0) {
            if (AskAboutFile(kMsgReplace, path, true) == IDYES) return 1;
            FocusAndSelect(dialog, editId);
            return 0;
        }
        // Two pairs of codes have fixed messages; the others use the string with their number
        // added to 25000.
        message = e == 110 || e == 1519 ? kMsgReadOnlyFile : e == 111 || e == 1532 ? kMsgInUse : 25000u + e;
    } else {
        ClearErrorTrace();
        // A probe of our own, made only if nothing is there, removed again.
        const HANDLE probe = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
        // CREATE_NEW cannot overwrite anything, so the file deleted here is the empty one just
        // created. It has to be closed before it is deleted.
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
            DeleteFileA(path);
            return 1;
        }
        // The file appeared between the first check and the probe. Starting over leads to the
        // replace question instead of a message about an invalid name.
        if (GetLastError() == ERROR_FILE_EXISTS) return CheckPrintFileName(dialog, editId, path);
        message = kMsgInvalidName;
    }
    AskAboutFile(message, path, false);
    FocusAndSelect(dialog, editId);
    return 0;
}

UINT_PTR PrintFileHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    FileDialogRecord* r = ActiveFileDialog();
    if (!r) return 0;
    if (message == WM_INITDIALOG) {
        InitFormatterDialog(dialog, &r->run);
        FocusFileName(dialog);
        // FALSE keeps the focus on the file name, where the line above has put it.
        return FALSE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == kHelpButton1038 || LOWORD(wParam) == kFileHelpButton)) {
        PostHelp(dialog);
        return 1;
    }
    // For the registered file name message a non-zero result refuses the name and keeps the dialog
    // open, hence the reversal.
    if (message == r->fileNameOk) return CheckPrintFileName(dialog, kFileNameBox, r->open.lpstrFile) ? 0 : 1;
    return 0;
}

UINT_PTR PrintFileExplorerHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialogRecord* r = ActiveFileDialog();
    // The shared hook runs for every message, even when no record is active, and its answer stands
    // unless a case below replaces it.
    const UINT_PTR shared = ExplorerChildHook(child, message, wParam, lParam);
    if (!r) return shared;
    // The hook receives a child window of an Explorer-style dialog; the file name box belongs to
    // the parent.
    HWND parent = GetParent(child);
    if (message == WM_INITDIALOG) FocusFileName(parent);
    if (message == WM_COMMAND && LOWORD(wParam) == kHelpButton1038) {
        PostHelp(child);
        return 1;
    }
    if (message == WM_NOTIFY && reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code == CDN_FILEOK &&
        !CheckPrintFileName(parent, kFileNameBox, r->open.lpstrFile)) {
        // Refusing the file takes both steps: a non-zero message result on the child window and a
        // non-zero return value.
        SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
        return 1;
    }
    return shared;
}

// path is both input and output: it supplies the initial name and is overwritten only on success.
// It must have room for kPrintOutputNameSize characters.
ErrorCode AskPrintFileName(char* path) {
    FileDialogRecord r{};
    // The filter is a list of null-terminated pairs closed by an extra null. The length 8 is given
    // explicitly because the string would otherwise end at its first null.
    StartFileDialogRecord(&r, kStrPrintToFile, std::string("*.*\0*.*\0", 8) + '\0', OFN_HIDEREADONLY);
    // The print-to-file name has the print request's room.
    CopyText(r.file, kPrintOutputNameSize, path);
    OPENFILENAMEA& o = r.open;
    o.nMaxFile = kPrintOutputNameSize;
    UseFileDialogLayout(&r, 1006, 3052, PrintFileHook, PrintFileExplorerHook);
    const DWORD savedHelp = App().helpContext;
    App().helpContext = 1291;
    // The hooks look up the active record, so it has to be set before the dialog starts.
    SetActiveFileDialog(&r);
    DWORD outcome = 0;
    const int ok = RunCommonDialog(kCommonSave, &outcome, &o, true);
    App().helpContext = savedHelp;
    ErrorCode e = 0;
    if (ok) {
        RememberOpenFolder(r.file, o.nFileOffset);
        CopyText(path, kPrintOutputNameSize, r.file);
    } else {
        // A failed dialog with outcome 0 was cancelled by the user; any other outcome is an error
        // of the common dialog.
        e = outcome ? GetCommonDialogError(outcome) : kErrCancelled;
    }
    FreeFileDialog(&r);
    return e;
}

// Returns 1 to go on and 0 if the user cancels. A page whose size cannot be read is passed without
// a question.
int CheckPageOrientation(DocumentRecord* document, BlockRef* page, bool* shown) {
    const DocumentSheetServices* sheets = DocumentSheets();
    PageSizeCells cells{};
    if (!page || !sheets || !sheets->ReadPageSize || sheets->ReadPageSize(page, &cells) != 0) return 1;
    const double pageAspect = Aspect(cells.pageWidth, cells.pageHeight);
    // Without a stored device mode the paper counts as square, which never conflicts with the
    // page.
    double paperAspect = 1.0;
    DEVMODEA mode{};
    if (StoredMode(document, &mode)) {
        double w = 0, h = 0;
        PaperSizeFromDevmode(&mode, &w, &h);
        paperAspect = Aspect(w, h);
    }
    // An 8.5 by 11 page has the ratio 0.77 and 11 by 8.5 paper 1.29, so they lie on different
    // sides of 1 and the question is asked. A square page or paper matches either way.
    if (!((pageAspect < 1 && paperAspect > 1) || (pageAspect > 1 && paperAspect < 1))) return 1;
    *shown = true;
    return AskDocumentOkCancel(kMsgOrientation) == IDOK ? 1 : 0;
}

// Checks the pages of the job against the paper until one brings up the question, so the user is
// asked at most once per print. Fitting to pages skips the check, as does a document without a
// page list.
int ConfirmPrintOrientation(PrintDialogState* s) {
    const PrintRequest& job = s->job;
    if (job.setup.fitToPages) return 1;
    DocumentRecord* document = s->context ? s->context->document : nullptr;
    if (!document || !document->root) return 1;
    BlockRef* list = nullptr;
    if (OpenBlockByType(document->root, &list, kPageListType, 0) != 0) return 1;
    int answer = 1;
    bool shown = false;
    // The current page for a one-page print: the range's first.
    const int first = job.firstPage, last = job.rangeKind ? job.lastPage : job.firstPage;
    // A range may run backwards: from 4 to 2 the loop visits 4, 3 and 2.
    const int step = last >= first ? 1 : -1;
    for (int i = first; !shown; i += step) {
        BlockRef* page = nullptr;
        // A page that cannot be opened is skipped and leaves the answer unchanged.
        if (OpenBlockByIndex(list, &page, static_cast<WORD>(i), 0) == 0) {
            answer = CheckPageOrientation(document, page, &shown);
            ReleaseBlock(&page, nullptr, 0);
        }
        // The end test comes after the page is handled, so the last page is included in both
        // directions.
        if (i == last) break;
    }
    ReleaseBlock(&list, nullptr, 0);
    return answer;
}

namespace {

// The dialog of the kind on the state's record, run again once on the
// default printer when the stored one cannot be used.
template <class Record>
int RunWithRetry(int kind, Record* record, DWORD* outcome, ErrorCode* error, DocumentRecord* document) {
    // The handles are fetched once, before the loop, so the second attempt does not bring back the
    // printer that has just failed.
    GetPrinterSetupGlobals(&record->hDevNames, &record->hDevMode, document);
    for (int attempt = 0;; ++attempt) {
        *outcome = 0;
        if (RunCommonDialog(kind, outcome, record, true)) return 1;
        *error = *outcome ? GetCommonDialogError(*outcome) : 0;
        // Only a printer setup error is tried again, and only once. A return of 0 with *error at 0
        // means the user cancelled, which the callers record as nothing done.
        if (*error != kErrPrinterSetup || attempt > 0) return 0;
        FreePrinterSetupGlobals(&record->hDevNames, &record->hDevMode);
    }
}

}  // namespace

WORD PrintWithDialogCommand(ActionContext* context, void* parameter) {
    if (!context || context->phase != 1) return 0;
    DocumentRecord* document = context->document;
    const DWORD savedHelp = App().helpContext;
    App().helpContext = kLayoutPrint;
    PrintDialogState s;
    InitPrintDialog(&s, document, context);
    DWORD outcome = 0;
    ErrorCode err = 0;
    if (RunWithRetry(kCommonPrint, &s.print, &outcome, &err, document)) {
        err = ReadPrintDialogResult(&s);
        if (!err) {
            // The setup is stored and the printer applied before the orientation check, which
            // reads the document's stored device mode.
            SetPrintSetup(document, &s.job.setup);
            ApplyPrinterSetup(&s.print.hDevNames, &s.print.hDevMode, document);
            if (ConfirmPrintOrientation(&s)) err = RunCommandWithText(document, kCmdPrintRequest, &s.job);
            else context->resultFlags |= kResultNothingDone;
        } else if (err == kErrCancelled) {
            err = 0;
            context->resultFlags |= kResultNothingDone;
        }
    } else if (!err) {
        context->resultFlags |= kResultNothingDone;
    }
    // When nothing is done, no print command receives the device context, so it is deleted here.
    if ((context->resultFlags & kResultNothingDone) && s.print.hDC) DeleteDC(s.print.hDC);
    // The handles and template are freed last on every path, after the printer has been applied
    // from them.
    FreePrinterSetupGlobals(&s.print.hDevNames, &s.print.hDevMode);
    FreePrintDialogTemplates(&s);
    App().helpContext = savedHelp;
    (void)parameter;
    return err;
}

WORD PageSetupCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    // Describing the command needs neither a document nor a dialog: it fills in the properties,
    // among them that there is no undo, and returns.
    if (context->phase == kPhaseDescribe) {
        auto* p = static_cast<CommandProperties*>(parameter);
        if (p) *p = CommandProperties{kLevelDocument, 0, {}, kPropNoUndo};
        return 0;
    }
    if (context->phase != 1) return 0;
    DocumentRecord* document = context->document;
    const DWORD savedHelp = App().helpContext;
    App().helpContext = kLayoutPageSetup;
    PageSetupDialogState s;
    InitPageSetupState(&s, document, context);
    DWORD outcome = 0;
    ErrorCode err = 0;
    if (RunWithRetry(kCommonPageSetup, &s.setup, &outcome, &err, document)) {
        // Reached only when the dialog was accepted, so the margins and scale have been read into
        // the job by then if the hook was in use.
        SetPrintSetup(document, &s.job.setup);
        ApplyPrinterSetup(&s.setup.hDevNames, &s.setup.hDevMode, document);
    } else if (!err) {
        context->resultFlags |= kResultNothingDone;
    }
    FreePrinterSetupGlobals(&s.setup.hDevNames, &s.setup.hDevMode);
    FreePageSetupTemplates(&s);
    App().helpContext = savedHelp;
    return err;
}
