// The print and page setup dialogs on the dialog manager, for the layer's
// printers: the printer of the record's names (a printer that is not there
// fails with PDERR_PRINTERNOTFOUND), else the default one.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/comdlg/common_dialogs.h"
#include "platform/comdlg/own_layout.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

// The printer a dialog works on: its names and its public device mode.
struct Printer {
    // The three names as DEVNAMES carries them, held as strings of their own, so they stay good
    // after WritePrinter frees the blocks they were read from.
    std::string driver, device, port;
    DEVMODEA mode{};
};

// A name by its offset from the start of the block, empty when it cannot be read: an offset inside
// the header (below 8, the size of the four WORDs) or past the end, or a name with no zero before
// the block ends. The search for that zero is bounded by size, so a string is built only from
// bytes of the block.
std::string NameAt(const BYTE* b, size_t size, WORD offset) {
    if (offset < sizeof(DEVNAMES) || offset >= size) return {};
    const void* end = std::memchr(b + offset, 0, size - offset);
    return end ? std::string(reinterpret_cast<const char*>(b + offset)) : std::string();
}

// The record's printer, or the default one when it names none; false with
// the extended error set when it cannot be had.
bool ReadPrinter(HGLOBAL names, HGLOBAL mode, Printer* out) {
    // Only blocks fetched here are kept in these two, and they are what the end of the function
    // frees. The caller's names and mode stay the caller's.
    HGLOBAL ownNames = 0, ownMode = 0;
    if (!names) {
        PRINTDLGA d{};
        d.lStructSize = sizeof d;
        d.Flags = PD_RETURNDEFAULT;
        // Leaves without setting an error of its own: the one PrintDlgA left stands.
        if (!PrintDlgA(&d)) return false;
        names = ownNames = d.hDevNames;
        // The default printer's mode counts only when the caller brought none. A caller's mode
        // without names is thus merged onto the default printer.
        if (!mode) mode = ownMode = d.hDevMode;
        else GlobalFree(d.hDevMode);
    }
    bool ok = false;
    if (const BYTE* b = static_cast<const BYTE*>(GlobalLock(names))) {
        const size_t size = GlobalSize(names);
        if (size >= sizeof(DEVNAMES)) {
            // Copied out instead of read through a cast pointer, so the block's alignment does not
            // matter.
            DEVNAMES n;
            std::memcpy(&n, b, sizeof n);
            out->driver = NameAt(b, size, n.wDriverOffset);
            out->device = NameAt(b, size, n.wDeviceOffset);
            out->port = NameAt(b, size, n.wOutputOffset);
            // Driver and port may be empty; without a device name there is no printer to ask for.
            ok = !out->device.empty();
        }
        GlobalUnlock(names);
    }
    // A printer the layer does not have.
    if (ok && DeviceCapabilitiesA(out->device.c_str(), out->port.c_str(), DC_VERSION, nullptr, nullptr) < 0) ok = false;
    if (ok) {
        // Zeroed first: a mode block shorter than DEVMODEA leaves the rest zero, and a longer one,
        // with the driver's private data after the public part, is cut to the public part.
        DEVMODEA given{};
        // Stays null when there is no mode to merge. Then DM_IN_BUFFER is left out below and the
        // driver is asked for its own settings alone.
        const DEVMODEA* in = nullptr;
        if (mode)
            if (const BYTE* m = static_cast<const BYTE*>(GlobalLock(mode))) {
                std::memcpy(&given, m, std::min<size_t>(GlobalSize(mode), sizeof given));
                GlobalUnlock(mode);
                // The mode counts only if its dmSize reaches past the fields in front of
                // dmFormName, which include the orientation, paper, copies and collate fields this
                // file works with. A zero dmSize, as from an empty block, fails this too.
                if (given.dmSize >= offsetof(DEVMODEA, dmFormName)) in = &given;
            }
        // The driver's mode with what the record asks merged in.
        ExtDeviceMode(0, 0, &out->mode, out->device.data(), out->port.data(), const_cast<DEVMODEA*>(in), nullptr,
                      DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0));
    }
    // One error for the names that could not be read and for the printer that is not there. By now
    // out may already hold some names, so a caller must not use it after false.
    if (!ok) SetCommDlgExtendedError(PDERR_PRINTERNOTFOUND);
    if (ownNames) GlobalFree(ownNames);
    if (ownMode) GlobalFree(ownMode);
    return ok;
}

// A new movable block with the bytes, owned by the caller; 0 when the allocation fails.
HGLOBAL Copy(const void* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* p = h ? GlobalLock(h) : nullptr) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(h);
    }
    return h;
}

// The chosen printer back into the record's blocks (new ones replace them).
void WritePrinter(const Printer& p, HGLOBAL* names, HGLOBAL* mode) {
    // Room for the header comes first, so that the size of the vector is at each moment the offset
    // of the next name from the start of the block.
    std::vector<BYTE> b(sizeof(DEVNAMES));
    auto add = [&](const std::string& s) {
        const WORD at = static_cast<WORD>(b.size());
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return at;
    };
    // The braces matter: a braced list is evaluated left to right, so the names are laid down in
    // the order driver, device, port. With "abc" as the driver and "P1" as the device, the offsets
    // are 8, 12 and 15, each name taking its length and one zero. The last field, 0, does not mark
    // the printer as the default one.
    DEVNAMES n{add(p.driver), add(p.device), add(p.port), 0};
    // The header goes in last, by copy: the offsets are known only now, and the vector may have
    // moved while it grew.
    std::memcpy(b.data(), &n, sizeof n);
    // The old handles are dead from here on. Nothing of them is needed, since p holds its own
    // copies; a caller that kept a second copy of a handle must take the new one from the record.
    if (*names) GlobalFree(*names);
    if (*mode) GlobalFree(*mode);
    *names = Copy(b.data(), b.size());
    *mode = Copy(&p.mode, sizeof p.mode);
}

// --- The print dialog -----------------------------------------------------

constexpr int kRangeAll = 0x420, kRangeSelection = 0x421, kRangePages = 0x422;
constexpr int kFromEdit = 0x480, kToEdit = 0x481, kCopiesEdit = 0x482;
// Each control is reached by its id, so a caller's template has to use these same numbers for its
// controls to be filled and read.
constexpr int kPrintToFileBox = 0x410, kCollateBox = 0x411, kPrinterName = 0x438, kSetupButton = 0x400;

// One open Print dialog. It lives in the frame of RunPrintDialog; the record is the caller's, and
// the printer is a working copy that goes back into the record only after OK.
struct PrintRun {
    PRINTDLGA* record;
    Printer printer;
};

// The hook's answer, or 0 when the record has none. PrintProc takes 0 as "not handled" and goes on
// with the message itself.
UINT_PTR CallPrintHook(PrintRun* run, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const PRINTDLGA* r = run->record;
    if (!(r->Flags & PD_ENABLEPRINTHOOK) || !r->lpfnPrintHook) return 0;
    return reinterpret_cast<LPOFNHOOKPROC>(r->lpfnPrintHook)(dialog, message, wParam, lParam);
}

void InitPrint(HWND dialog, PrintRun* run) {
    const PRINTDLGA* r = run->record;
    SetDlgItemTextA(dialog, kPrinterName, run->printer.device.c_str());
    // Page numbers win over the selection when both flags are set; with neither, the range is All.
    const int range = (r->Flags & PD_PAGENUMS) ? kRangePages : (r->Flags & PD_SELECTION) ? kRangeSelection : kRangeAll;
    // CheckRadioButton clears all buttons with ids from the first to the last given, so the three
    // range ids must stay consecutive, with no other control between them.
    CheckRadioButton(dialog, kRangeAll, kRangePages, range);
    EnableWindow(GetDlgItem(dialog, kRangeSelection), !(r->Flags & PD_NOSELECTION));
    EnableWindow(GetDlgItem(dialog, kRangePages), !(r->Flags & PD_NOPAGENUMS));
    SetDlgItemInt(dialog, kFromEdit, r->nFromPage, FALSE);
    SetDlgItemInt(dialog, kToEdit, r->nToPage, FALSE);
    // A record that leaves the copies at 0 shows 1, as ConfirmPrint would refuse the 0.
    SetDlgItemInt(dialog, kCopiesEdit, r->nCopies ? r->nCopies : 1, FALSE);
    CheckDlgButton(dialog, kCollateBox, (r->Flags & PD_COLLATE) ? 1 : 0);
    CheckDlgButton(dialog, kPrintToFileBox, (r->Flags & PD_PRINTTOFILE) ? 1 : 0);
    // The layout has the Help button in any case; it is only hidden when the record does not ask
    // for it.
    if (!(r->Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(dialog, kFileHelpButton), SW_HIDE);
}

// Reads the controls into the record and the device mode. Both checks, copies and pages, come
// before the first write, so after false the record is as it was and the dialog stays open for
// another try.
bool ConfirmPrint(HWND dialog, PrintRun* run) {
    PRINTDLGA* r = run->record;
    BOOL ok = FALSE;
    const UINT copies = GetDlgItemInt(dialog, kCopiesEdit, &ok, FALSE);
    // ok is FALSE when the text is no number or does not fit, which GetDlgItemInt's result of 0
    // alone would not tell.
    if (!ok || copies < 1 || copies > 999) {
        MessageBoxA(dialog, "The number of copies must be from 1 to 999.", "Print", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The four bits the dialog decides are cleared first, so a record that came with PD_PAGENUMS
    // loses it when the user picks All. The other bits are kept: RunPrintDialog still reads
    // PD_RETURNDC and PD_RETURNIC from them afterwards.
    DWORD flags = r->Flags & ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
    if (IsDlgButtonChecked(dialog, kRangePages)) {
        BOOL a = FALSE, b = FALSE;
        const UINT from = GetDlgItemInt(dialog, kFromEdit, &a, FALSE), to = GetDlgItemInt(dialog, kToEdit, &b, FALSE);
        const UINT lo = r->nMinPage, hi = r->nMaxPage;
        // Both ends are checked against the record's limits, the limits included: with nMinPage 1
        // and nMaxPage 12, the pages 1 and 12 pass while 0 and 13 bring the message.
        if (!a || !b || from < lo || from > hi || to < lo || to > hi) {
            char text[96];
            std::snprintf(text, sizeof text, "Type a page number from %u to %u.", lo, hi);
            MessageBoxA(dialog, text, "Print", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        r->nFromPage = static_cast<WORD>(from);
        r->nToPage = static_cast<WORD>(to);
        flags |= PD_PAGENUMS;
    } else if (IsDlgButtonChecked(dialog, kRangeSelection)) {
        flags |= PD_SELECTION;
    }
    if (IsDlgButtonChecked(dialog, kCollateBox)) flags |= PD_COLLATE;
    if (IsDlgButtonChecked(dialog, kPrintToFileBox)) flags |= PD_PRINTTOFILE;
    r->Flags = flags;
    r->nCopies = static_cast<WORD>(copies);
    // Copies and collation go into the device mode too, so that a DC made from it gets the same
    // values as the record. dmFields has to name them, or a driver takes the fields as not given.
    run->printer.mode.dmCopies = static_cast<SHORT>(copies);
    run->printer.mode.dmCollate = (flags & PD_COLLATE) ? 1 : 0;
    run->printer.mode.dmFields |= DM_COPIES | DM_COLLATE;
    return true;
}

// Setup...: the page setup dialog on the printer the Print dialog shows;
// its paper and orientation are the printer's from then on.
void SetUpPrinter(HWND dialog, Printer* printer) {
    PAGESETUPDLGA setup{};
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = dialog;
    // The page setup gets blocks of its own, made from the working copy. The handles in setup
    // start at 0, so WritePrinter has nothing to free, and the caller's record is not touched.
    WritePrinter(*printer, &setup.hDevNames, &setup.hDevMode);
    if (PageSetupDlgA(&setup)) {
        // Read into a second Printer, since ReadPrinter may fill some names before it fails; the
        // dialog's printer changes only as a whole. The margins set in the page setup are dropped
        // with the record here.
        Printer chosen;
        if (ReadPrinter(setup.hDevNames, setup.hDevMode, &chosen)) *printer = chosen;
    }
    // After OK these are the blocks PageSetupDlgA put in place of the first ones, after Cancel
    // still the first ones. In both cases this function owns them.
    if (setup.hDevNames) GlobalFree(setup.hDevNames);
    if (setup.hDevMode) GlobalFree(setup.hDevMode);
}

// The run of the Print dialog that is open: set by its WM_INITDIALOG and
// cleared when the dialog ends, so that the messages a next dialog gets
// before its own WM_INITDIALOG find none (not a run whose frame has gone).
PrintRun* current = nullptr;

// The dialog procedure. It finds its run through current, as only WM_INITDIALOG carries the
// pointer.
INT_PTR PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        current = reinterpret_cast<PrintRun*>(lParam);
        // The controls are filled before the hook hears of WM_INITDIALOG, so that the hook sees
        // their values and can change them.
        InitPrint(dialog, current);
        // Tested here as well as in CallPrintHook, because here the hook's answer counts even when
        // it is 0: at WM_INITDIALOG, FALSE tells the dialog manager that the hook has set the
        // focus itself. The hook gets the record in lParam, not the run.
        if ((current->record->Flags & PD_ENABLEPRINTHOOK) && current->record->lpfnPrintHook)
            return static_cast<INT_PTR>(CallPrintHook(current, dialog, message, wParam,
                                                      reinterpret_cast<LPARAM>(current->record)));
        return TRUE;
    }
    PrintRun* run = current;
    if (!run) return FALSE;
    // The hook comes before the dialog's own handling, and a nonzero answer ends the matter. A
    // hook can thus swallow IDOK and keep the dialog open.
    if (UINT_PTR r = CallPrintHook(run, dialog, message, wParam, lParam)) return static_cast<INT_PTR>(r);
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        if (ConfirmPrint(dialog, run)) EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case kFromEdit:
    case kToEdit:
        // Typing a page number picks the Pages range. The focus test tells typing from the texts
        // InitPrint sets, which can raise EN_CHANGE as well and would otherwise switch a record
        // that asks for All.
        if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dialog, LOWORD(wParam)))
            CheckRadioButton(dialog, kRangeAll, kRangePages, kRangePages);
        return TRUE;
    case kRangeAll:
    case kRangeSelection:
    case kRangePages:
        if (HIWORD(wParam) == BN_CLICKED) CheckRadioButton(dialog, kRangeAll, kRangePages, LOWORD(wParam));
        return TRUE;
    case kSetupButton:
        // The nested dialog runs to its end inside this message. Its run is held in g_pageRun,
        // apart from current, so the two dialogs do not disturb each other.
        if (HIWORD(wParam) == BN_CLICKED) SetUpPrinter(dialog, &run->printer);
        return TRUE;
    case kFileHelpButton:
        // Help is the owner's business: it gets the registered help message with the dialog's
        // handle. Without an owner the button does nothing.
        if (run->record->hwndOwner)
            SendMessageA(run->record->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA), static_cast<WPARAM>(dialog), 0);
        return TRUE;
    default: return FALSE;
    }
}

// Runs the dialog for PrintDlgA, which gets here through the runner installed below. The result is
// TRUE only after OK, and after a DC when the record asks for one.
BOOL RunPrintDialog(PRINTDLGA* r) {
    PrintRun run{r, {}};
    if (!ReadPrinter(r->hDevNames, r->hDevMode, &run.printer)) return FALSE;
    // The dialog's own layout. An id of -1 is for labels and frames the code does not touch.
    static const LayoutItem kItems[] = {
        {"Static", 0, 6, 6, 40, 9, -1, "Printer:"},
        {"Static", 0, 48, 6, 150, 9, kPrinterName, ""},
        {"Button", BS_GROUPBOX, 6, 20, 150, 62, -1, "Print range"},
        {"Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 32, 60, 10, kRangeAll, "&All"},
        {"Button", BS_AUTORADIOBUTTON, 12, 44, 80, 10, kRangeSelection, "Curr&ent page"},
        {"Button", BS_AUTORADIOBUTTON, 12, 56, 40, 10, kRangePages, "&Pages"},
        {"Static", 0, 24, 68, 20, 9, -1, "&from:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 46, 66, 26, 12, kFromEdit, ""},
        {"Static", 0, 78, 68, 12, 9, -1, "&to:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 92, 66, 26, 12, kToEdit, ""},
        {"Static", 0, 164, 24, 40, 9, -1, "&Copies:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 206, 22, 26, 12, kCopiesEdit, ""},
        {"Button", BS_AUTOCHECKBOX | WS_TABSTOP, 164, 40, 70, 10, kCollateBox, "C&ollate copies"},
        {"Button", BS_AUTOCHECKBOX | WS_TABSTOP, 164, 54, 70, 10, kPrintToFileBox, "Print to fi&le"},
        {"Button", WS_TABSTOP | BS_DEFPUSHBUTTON, 244, 6, 50, 14, IDOK, "OK"},
        {"Button", WS_TABSTOP, 244, 24, 50, 14, IDCANCEL, "Cancel"},
        {"Button", WS_TABSTOP, 244, 42, 50, 14, kSetupButton, "&Setup..."},
        {"Button", WS_TABSTOP, 244, 60, 50, 14, kFileHelpButton, "&Help"},
    };
    const std::vector<BYTE> own = BuildOwnLayout("Print", 300, 90, kItems, std::size(kItems));
    // Tells a template that could not be had from a dialog that could not be run, for the extended
    // error below.
    bool noTemplate = false;
    const INT_PTR result = RunTemplate(r->Flags, PD_ENABLEPRINTTEMPLATEHANDLE, PD_ENABLEPRINTTEMPLATE,
                                       r->hPrintTemplate, r->hInstance, r->lpPrintTemplateName, r->hwndOwner,
                                       PrintProc, reinterpret_cast<LPARAM>(&run), own, &noTemplate);
    // run is about to leave scope, so the pointer must go on each way out, Cancel and failure
    // included.
    current = nullptr;
    if (result != IDOK) {
        // A cancel gives FALSE with error 0; that 0 is how a caller tells it from a failure.
        SetCommDlgExtendedError(noTemplate ? CDERR_NOTEMPLATE : result == -1 ? CDERR_DIALOGFAILURE : 0);
        return FALSE;
    }
    // Only after OK: the record's old blocks are freed and replaced here, while a cancel leaves
    // them as they came.
    WritePrinter(run.printer, &r->hDevNames, &r->hDevMode);
    const Printer& p = run.printer;
    if (r->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // With both flags set the record gets a full DC, not an information context.
        r->hDC = (r->Flags & PD_RETURNDC) ? CreateDCA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &p.mode)
                                          : CreateICA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &p.mode);
        // The names and mode are already in the record at this point, so after this failure too
        // the caller has its new blocks to free.
        if (!r->hDC) {
            SetCommDlgExtendedError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    return TRUE;
}

// --- The page setup dialog -------------------------------------------------

constexpr int kPaperCombo = 0x471, kPortrait = 0x420, kLandscape = 0x421;
// Some ids of the two dialogs are the same number (0x420 is All there and Portrait here). That
// does no harm, as each is looked up within its own dialog.
constexpr int kLeftMargin = 0x483, kTopMargin = 0x484, kRightMargin = 0x485, kBottomMargin = 0x486;
constexpr int kPrinterButton = 0x402;

// One open page setup dialog. papers and sizes run in step with the paper list: entry i of the
// list is papers[i] with the size sizes[i]. Both are empty when the printer reports no papers.
struct PageRun {
    PAGESETUPDLGA* record;
    Printer printer;
    std::vector<WORD> papers;
    std::vector<POINT> sizes;  // tenths of a millimetre, portrait
};

// The record's unit: hundredths of a millimetre with the flag, otherwise thousandths of an inch.
bool Metric(const PAGESETUPDLGA* r) { return (r->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0; }

// A margin of the record's unit as the edit shows it: inches or millimetres.
// The unit stands after the number ("0.25 in", "6.35 mm"); typed without
// one, the number is in the record's unit.
void ShowMargin(HWND dialog, int id, LONG value, bool metric) {
    char text[32];
    // %g drops zeros at the end: 250 thousandths give "0.25 in", 1000 give "1 in", and 2500
    // hundredths give "25 mm".
    std::snprintf(text, sizeof text, metric ? "%g mm" : "%g in", metric ? value / 100.0 : value / 1000.0);
    SetDlgItemTextA(dialog, id, text);
}
// The way back from ShowMargin. *out is written only on success.
bool ReadMargin(HWND dialog, int id, bool metric, LONG* out) {
    char text[32] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    char* end = nullptr;
    double v = std::strtod(text, &end);
    while (end && *end == ' ') ++end;
    if (end && (std::strcmp(end, "in") == 0 || std::strcmp(end, "\"") == 0)) {
        // A unit typed that is not the record's is converted: in a metric record "0.25 in" becomes
        // 6.35 and is stored as 635. The other way, "25.4 mm" in an inch record becomes 1 and is
        // stored as 1000.
        if (metric) v *= 25.4;
        end += std::strlen(end);
    } else if (end && std::strcmp(end, "mm") == 0) {
        if (!metric) v /= 25.4;
        end += 2;
    }
    // Text left over after the number and unit, as in "5 cm", is refused. !(v >= 0) catches NaN as
    // well as negatives, which v < 0 would let through, since strtod accepts "nan". The upper
    // limit holds in the record's unit and turns away infinity.
    if (!end || end == text || *end || !(v >= 0) || v > 1000) return false;
    *out = static_cast<LONG>(std::lround(v * (metric ? 100 : 1000)));
    return true;
}

// The paper in the record's unit, in the orientation.
POINT PaperOf(const PageRun& run, int index, bool landscape) {
    // An index of -1 (nothing chosen) or one past the list falls back to 215.9 by 279.4 mm, which
    // is 8.5 by 11 inches.
    POINT tenths = index >= 0 && index < static_cast<int>(run.sizes.size()) ? run.sizes[static_cast<size_t>(index)]
                                                                           : POINT{2159, 2794};
    const bool metric = Metric(run.record);
    // Tenths of a millimetre times 10 are hundredths; divided by 0.254 they are thousandths of an
    // inch. A paper 2100 wide gives 21000 or, rounded from 8267.7, 8268; the fallback gives 8500
    // by 11000.
    POINT p{static_cast<LONG>(std::lround(metric ? tenths.x * 10.0 : tenths.x / 0.254)),
            static_cast<LONG>(std::lround(metric ? tenths.y * 10.0 : tenths.y / 0.254))};
    // The sizes are kept upright, so landscape is the two swapped.
    return landscape ? POINT{p.y, p.x} : p;
}

UINT_PTR CallPageHook(PageRun* run, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const PAGESETUPDLGA* r = run->record;
    if (!(r->Flags & PSD_ENABLEPAGESETUPHOOK) || !r->lpfnPageSetupHook) return 0;
    return r->lpfnPageSetupHook(dialog, message, wParam, lParam);
}

void InitPage(HWND dialog, PageRun* run) {
    const PAGESETUPDLGA* r = run->record;
    const Printer& p = run->printer;
    // With no buffer this asks only for the number of papers, from which the buffers below get
    // their size. With none, or an error, the list stays empty.
    const int n = DeviceCapabilitiesA(p.device.c_str(), p.port.c_str(), DC_PAPERS, nullptr, &p.mode);
    if (n > 0) {
        run->papers.resize(static_cast<size_t>(n));
        run->sizes.resize(static_cast<size_t>(n));
        // DC_PAPERNAMES writes fixed fields of 64 characters, one for each paper.
        std::vector<char> names(static_cast<size_t>(n) * 64);
        DeviceCapabilitiesA(p.device.c_str(), p.port.c_str(), DC_PAPERS, reinterpret_cast<LPSTR>(run->papers.data()), &p.mode);
        DeviceCapabilitiesA(p.device.c_str(), p.port.c_str(), DC_PAPERSIZE, reinterpret_cast<LPSTR>(run->sizes.data()), &p.mode);
        DeviceCapabilitiesA(p.device.c_str(), p.port.c_str(), DC_PAPERNAMES, names.data(), &p.mode);
        HWND combo = GetDlgItem(dialog, kPaperCombo);
        for (int i = 0; i < n; ++i) {
            // A name that fills its 64 characters has no zero of its own. The string made from
            // exactly 64 adds one, so strlen in the next line stops in time.
            std::string name(&names[static_cast<size_t>(i) * 64], 64);
            name.resize(std::strlen(name.c_str()));
            // The own layout's list is not sorted, so each name goes to the end and stands at
            // index i. ConfirmPage relies on this when it takes the list's index for papers.
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            if (run->papers[static_cast<size_t>(i)] == static_cast<WORD>(p.mode.dmPaperSize))
                SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
    }
    CheckRadioButton(dialog, kPortrait, kLandscape, p.mode.dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
    const RECT m = (r->Flags & PSD_MARGINS) ? r->rtMargin : RECT{1000, 1000, 1000, 1000};
    const bool metric = Metric(r);
    // Without margins from the record the dialog proposes one inch, or 25 mm for a metric record:
    // the 1000 that is an inch in one unit would be only 10 mm in the other.
    const RECT shown = (r->Flags & PSD_MARGINS) ? m
                       : metric               ? RECT{2500, 2500, 2500, 2500}
                                              : m;
    ShowMargin(dialog, kLeftMargin, shown.left, metric);
    ShowMargin(dialog, kTopMargin, shown.top, metric);
    ShowMargin(dialog, kRightMargin, shown.right, metric);
    ShowMargin(dialog, kBottomMargin, shown.bottom, metric);
    if (!(r->Flags & PSD_SHOWHELP)) ShowWindow(GetDlgItem(dialog, kFileHelpButton), SW_HIDE);
}

bool ConfirmPage(HWND dialog, PageRun* run) {
    PAGESETUPDLGA* r = run->record;
    const bool metric = Metric(r);
    RECT m{};
    // Read into a local first, so one bad margin leaves all four of the record as they were.
    if (!ReadMargin(dialog, kLeftMargin, metric, &m.left) || !ReadMargin(dialog, kTopMargin, metric, &m.top) ||
        !ReadMargin(dialog, kRightMargin, metric, &m.right) || !ReadMargin(dialog, kBottomMargin, metric, &m.bottom)) {
        MessageBoxA(dialog, "Type a margin as a number.", "Page Setup", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    r->rtMargin = m;
    // CB_GETCURSEL gives -1 when nothing is chosen; then the mode keeps the paper it had.
    const int index = static_cast<int>(SendDlgItemMessageA(dialog, kPaperCombo, CB_GETCURSEL, 0, 0));
    DEVMODEA& mode = run->printer.mode;
    if (index >= 0 && index < static_cast<int>(run->papers.size())) {
        mode.dmPaperSize = static_cast<SHORT>(run->papers[static_cast<size_t>(index)]);
        // A paper chosen by number replaces a size given by length and width, so those two bits
        // go; left in, they could overrule the choice.
        mode.dmFields = (mode.dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    const bool landscape = IsDlgButtonChecked(dialog, kLandscape) != 0;
    mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmFields |= DM_ORIENTATION;
    // Computed for the orientation just chosen: a landscape page has its width and height swapped.
    r->ptPaperSize = PaperOf(*run, index, landscape);
    return true;
}

// The page setup run whose dialog is open (none between runs).
PageRun* g_pageRun = nullptr;

INT_PTR PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // A reference to the global, so the assignment below sets g_pageRun. Within this function the
    // name hides the Print dialog's current, which may be in use at the same time when Setup
    // opened this dialog.
    PageRun*& current = g_pageRun;
    if (message == WM_INITDIALOG) {
        current = reinterpret_cast<PageRun*>(lParam);
        InitPage(dialog, current);
        if ((current->record->Flags & PSD_ENABLEPAGESETUPHOOK) && current->record->lpfnPageSetupHook)
            return static_cast<INT_PTR>(CallPageHook(current, dialog, message, wParam,
                                                     reinterpret_cast<LPARAM>(current->record)));
        return TRUE;
    }
    PageRun* run = current;
    if (!run) return FALSE;
    // As in the Print dialog, a nonzero answer of the hook keeps the message from the code below.
    if (UINT_PTR r = CallPageHook(run, dialog, message, wParam, lParam)) return static_cast<INT_PTR>(r);
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        if (ConfirmPage(dialog, run)) EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case kPortrait:
    case kLandscape:
        // A layout of the caller's may give plain radio buttons: the dialog checks its own.
        if (HIWORD(wParam) == BN_CLICKED) CheckRadioButton(dialog, kPortrait, kLandscape, LOWORD(wParam));
        return TRUE;
    case kFileHelpButton:
        if (run->record->hwndOwner)
            SendMessageA(run->record->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA), static_cast<WPARAM>(dialog), 0);
        return TRUE;
    default: return FALSE;
    }
}

// PrintDlgA reaches RunPrintDialog through this registration, done by the constructor while static
// objects are set up. It must therefore not lean on objects of other source files, whose order of
// construction is not fixed.
struct InstallRunner {
    InstallRunner() { SetPrintDialogRunner(RunPrintDialog); }
};
const InstallRunner kInstalled;

}  // namespace

BOOL PageSetupDlgA(PAGESETUPDLGA* r) {
    // A null record is told with the same error as one of the wrong size.
    if (!r || r->lStructSize != sizeof *r) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // An error left by an earlier call must not be taken for one of this call.
    SetCommDlgExtendedError(0);
    PageRun run{r, {}, {}, {}};
    if (!ReadPrinter(r->hDevNames, r->hDevMode, &run.printer)) return FALSE;
    static const LayoutItem kItems[] = {
        {"Static", 0, 6, 6, 40, 9, -1, "Si&ze:"},
        {"ComboBox", WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 48, 4, 120, 80, kPaperCombo, ""},
        {"Button", BS_GROUPBOX, 6, 22, 80, 40, -1, "Orientation"},
        {"Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 34, 60, 10, kPortrait, "P&ortrait"},
        {"Button", BS_AUTORADIOBUTTON, 12, 46, 60, 10, kLandscape, "L&andscape"},
        {"Button", BS_GROUPBOX, 92, 22, 120, 40, -1, "Margins"},
        {"Static", 0, 98, 34, 24, 9, -1, "&Left:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 124, 32, 28, 12, kLeftMargin, ""},
        {"Static", 0, 156, 34, 24, 9, -1, "&Right:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 180, 32, 28, 12, kRightMargin, ""},
        {"Static", 0, 98, 48, 24, 9, -1, "&Top:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 124, 46, 28, 12, kTopMargin, ""},
        {"Static", 0, 156, 48, 24, 9, -1, "&Bottom:"},
        {"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 180, 46, 28, 12, kBottomMargin, ""},
        {"Button", WS_TABSTOP | BS_DEFPUSHBUTTON, 222, 6, 50, 14, IDOK, "OK"},
        {"Button", WS_TABSTOP, 222, 24, 50, 14, IDCANCEL, "Cancel"},
        {"Button", WS_TABSTOP, 222, 42, 50, 14, kPrinterButton, "&Printer..."},
        {"Button", WS_TABSTOP, 222, 60, 50, 14, kFileHelpButton, "&Help"},
    };
    const std::vector<BYTE> own = BuildOwnLayout("Page Setup", 278, 80, kItems, std::size(kItems));
    bool noTemplate = false;
    const INT_PTR result = RunTemplate(r->Flags, PSD_ENABLEPAGESETUPTEMPLATEHANDLE, PSD_ENABLEPAGESETUPTEMPLATE,
                                       r->hPageSetupTemplate, r->hInstance, r->lpPageSetupTemplateName, r->hwndOwner,
                                       PageProc, reinterpret_cast<LPARAM>(&run), own, &noTemplate);
    g_pageRun = nullptr;
    // The same rule as in RunPrintDialog: Cancel leaves error 0 and the record's blocks untouched.
    if (result != IDOK) {
        SetCommDlgExtendedError(noTemplate ? CDERR_NOTEMPLATE : result == -1 ? CDERR_DIALOGFAILURE : 0);
        return FALSE;
    }
    WritePrinter(run.printer, &r->hDevNames, &r->hDevMode);
    return TRUE;
}
